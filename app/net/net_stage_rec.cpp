#include "api/formats.h"
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

void NetStageRec::Run(int courseid, StageRecCaller* myCom) {
    logBodyOnFailure = true;
    engine::WWWForm form;
    form.AddField("course_id", api::FormatInt(courseid));
    form.AddField("token", SysValue::myToken);
    engine::WeakRef<StageRecCaller> caller(myCom);
    KeepsList("stages-" + api::FormatInt(courseid));
    Begin(MyApi->StageRecApi, form, StoreReply(SysValue::Mystagerec, [caller] {
                           if (auto* c = caller.get()) c->GenUI();
                       }));
}

}  // namespace app
