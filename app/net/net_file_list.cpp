/*
 * Requests the content file list, and supplies the token form and the content check's callback
 * that other catalogue requests share.
 */
#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_catalogue.h"

namespace app {

engine::WWWForm TokenForm() {
    engine::WWWForm form;
    form.AddField("token", SysValue::myToken);
    return form;
}

std::function<void()> OtherDataCallback(FileCheckCaller* myCom) {
    // Captures a weak reference, not the pointer, since the content check may be destroyed before
    // the callback runs.
    return [caller = engine::WeakRef<FileCheckCaller>(myCom)] {
        if (auto* c = caller.get()) c->GetOtherDataSuccess();
    };
}

void NetFileList::Run(FileCheckCaller* myCom) {
    engine::WWWForm form = TokenForm();
    form.AddField("device", "android");
    engine::WeakRef<FileCheckCaller> caller(myCom);
    KeepsList("files");
    Begin(MyApi->MediaApi, form, StoreReply(SysValue::Myfile, [caller] {
                           if (auto* c = caller.get()) c->GetFileListSuccess();
                       }));
}

}  // namespace app
