#include "api/formats.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

void NetPointList::Run(int pnum, PointListCaller* myCom) {
    engine::WWWForm form;
    form.AddField("point_id", api::FormatInt(pnum));
    form.AddField("token", SysValue::myToken);
    engine::WeakRef<PointListCaller> caller(myCom);
    KeepsList("points-" + api::FormatInt(pnum));
    Begin(MyApi->QuesApi, form, StoreReply(SysValue::Mypoint, [caller] {
                           if (auto* c = caller.get()) c->GetSuccess();
                       }));
}

}  // namespace app
