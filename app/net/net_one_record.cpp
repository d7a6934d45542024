#include "api/formats.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

// Read later, when a course's start panel opens: nobody is called back.
void NetOneRecord::Run(int pnum) {
    engine::WWWForm form;
    form.AddField("point_id", api::FormatInt(pnum));
    form.AddField("token", SysValue::myToken);
    KeepsList("record-" + api::FormatInt(pnum));
    Begin(MyApi->SingleRecApi, form, StoreReply(SysValue::Myonerec));
}

}  // namespace app
