#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

void NetMapList::Run(FileCheckCaller* myCom) {
    engine::WeakRef<FileCheckCaller> caller(myCom);
    Begin(MyApi->MapApi, TokenForm(), StoreReply(SysValue::Mymap, [caller] {
                           if (auto* c = caller.get()) c->GetOtherDataSuccess();
                       }));
}

}  // namespace app
