/*
 * Requests the map list with SysValue::Mymap as its store and the content check as its caller.
 */
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

void NetMapList::Run(FileCheckCaller* myCom) {
    KeepsList("maps");
    Begin(MyApi->MapApi, TokenForm(), StoreReply(SysValue::Mymap, OtherDataCallback(myCom)));
}

}  // namespace app
