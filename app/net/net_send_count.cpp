/*
 * Posts one time count with the current token and run code, and accepts whatever reply body comes
 * back.
 */
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"

namespace app {

void NetSendCount::Run(const api::SendCount& nowsend) {
    BeginUpload(MyApi->CountResApi, SendCountForm(nowsend, SysValue::myToken, MyNet->random_code),
          [](const std::string&) { return true; });  // the reply is not read
}

}  // namespace app
