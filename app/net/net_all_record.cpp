#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

engine::Task NetAllRecord::Run(AllRecordCaller* myCom) {
    engine::WeakRef<AllRecordCaller> caller(myCom);
    co_await Lifecycle(MyApi->AllRecApi, TokenForm(), StoreReply(SysValue::Myallrec, [caller] {
                           if (auto* c = caller.get()) c->GetData();
                       }));
}

}  // namespace app
