/*
 * Requests the learning records with SysValue::Myallrec as their store, holding the caller weakly
 * because its screen may close before the reply.
 */
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

void NetAllRecord::Run(AllRecordCaller* myCom) {
    engine::WeakRef<AllRecordCaller> caller(myCom);
    KeepsList("records");
    Begin(MyApi->AllRecApi, TokenForm(), StoreReply(SysValue::Myallrec, [caller] {
                           if (auto* c = caller.get()) c->GetData();
                       }));
}

}  // namespace app
