#include "app/core/sys_value.h"
#include "app/net/api_link.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

void NetSendSingle::Run(const api::SendSingle& nowsend, StarResultCaller* myCom) {
    engine::WeakRef<StarResultCaller> caller(myCom);
    caller_ = caller;
    onReply_ = HandFeedback([caller](const api::ApiFeedback& reply) {
        if (auto* c = caller.get()) c->GetStarResult(reply);
    });
    if (nowsend.mode == 1)
        StartTask(ReadRecordingThenSend(nowsend));
    else
        BeginUpload(MyApi->SingleResApi, SendSingleForm(nowsend, SysValue::myToken, {}), onReply_);
}

// Resumes once the recording has been read, at the earliest one frame after the dispatch.
engine::Task NetSendSingle::ReadRecordingThenSend(api::SendSingle nowsend) {
    const std::string path = RecordingFilePath();
    auto recording = engine::WebRequest::Get("file://" + path);
    co_await *recording;
    if (recording->failed()) {
        engine::Debug::Log("spoken answer not sent, its recording is unreadable: " + path + " " +
                           recording->error());
        MyNet->DefNum -= 1;
        if (auto* c = caller_.get()) c->StarResultFailed();
        engine::Destroy(*this);
        co_return;
    }
    BeginUpload(MyApi->SingleResApi, SendSingleForm(nowsend, SysValue::myToken, recording->bytes()),
                onReply_);
}

}  // namespace app
