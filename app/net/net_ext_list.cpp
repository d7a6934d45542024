/*
 * Requests the extension list with SysValue::Myext as its store and the content check as its
 * caller.
 */
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

void NetExtList::Run(FileCheckCaller* myCom) {
    KeepsList("ext");
    Begin(MyApi->ExtApi, TokenForm(), StoreReply(SysValue::Myext, OtherDataCallback(myCom)));
}

}  // namespace app
