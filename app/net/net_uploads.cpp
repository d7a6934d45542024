#include "app/net/net_uploads.h"

#include "api/formats.h"
#include "app/core/sys_value.h"
#include "app/net/net_offline.h"
#include "app/net/result_outbox.h"
#include "engine/app/application.h"

namespace app {

std::string RecordingFilePath() {
    return engine::Application::temporaryCachePath() + "/" + kRecordingFileName;
}

std::string CreateTimeNow() {
    return api::FormatUniversalSortable(engine::Application::LocalNow());
}

api::SendCount TimeCountRecord(int32_t point_id, int32_t course_id) {
    api::SendCount record;
    record.point_id = point_id;
    record.course_id = course_id;
    record.cost_time = SysValue::counttime;
    record.create_time = CreateTimeNow();
    return record;
}

namespace {

// Fields 1 to 5 of the time count and the course result.
engine::WWWForm CourseHead(int32_t point_id, int32_t course_id, float cost_time,
                           const std::string& create_time, const std::string& token) {
    engine::WWWForm form;
    form.AddField("token", token);
    form.AddField("point_id", api::FormatInt(point_id));
    form.AddField("course_id", api::FormatInt(course_id));
    form.AddField("cost_time", api::FormatGeneral(cost_time));
    form.AddField("create_time", api::CreateTimeForForm(create_time));
    return form;
}

}  // namespace

engine::WWWForm SendCountForm(const api::SendCount& nowsend, const std::string& token,
                              const std::string& randomCode) {
    auto form = CourseHead(nowsend.point_id, nowsend.course_id, nowsend.cost_time,
                           nowsend.create_time, token);
    form.AddField("random_code", randomCode);
    return form;
}

engine::WWWForm SendCourseForm(const api::SendCourse& nowsend, const std::string& token,
                               const std::string& randomCode) {
    auto form = CourseHead(nowsend.point_id, nowsend.course_id, nowsend.cost_time,
                           nowsend.create_time, token);
    auto count = [&form](const char* name, int32_t value) {
        form.AddField(name, api::FormatInt(value));
    };
    switch (nowsend.mode) {
        case 1:
        case 2:
        case 5:
            form.AddField("random_code", randomCode);
            break;
        case 3:
            count("count_correct_pair", nowsend.count_correct_pair);
            count("count_wrong_pair", nowsend.count_wrong_pair);
            break;
        case 4:
            count("count_wrong_discover_choice", nowsend.count_wrong_discover_choice);
            count("count_wrong_discover_recording", nowsend.count_wrong_discover_recording);
            count("count_wrong_discover_text", nowsend.count_wrong_discover_text);
            count("count_wrong_discover_sentence", nowsend.count_wrong_discover_sentence);
            count("count_wrong_discover_spell", nowsend.count_wrong_discover_spell);
            break;
        // An unknown mode sends the five common fields alone.
        default:
            break;
    }
    return form;
}

engine::WWWForm SendSingleForm(const api::SendSingle& nowsend, const std::string& token,
                               const std::vector<uint8_t>& recording) {
    engine::WWWForm form;
    form.AddField("token", token);
    form.AddField("point_id", api::FormatInt(nowsend.point_id));
    if (nowsend.mode == 5)
        form.AddField("pin_id", api::FormatInt(nowsend.pin_id));
    else
        form.AddField("question_id", api::FormatInt(nowsend.question_id));
    form.AddField("create_time", api::CreateTimeForForm(nowsend.create_time));
    if (nowsend.mode == 1) {
        form.AddField("score", api::FormatGeneral(nowsend.score));
        form.AddField("score_source_data", nowsend.score_source_data);
        // The part is added whatever its size; NetSendSingle gets here with mode 1 only after the
        // file has been read.
        form.AddBinaryData("answer_recording_audio", recording, kRecordingFileName, "audio/wav");
    } else if (nowsend.mode == 2 && nowsend.is_watch_video) {
        form.AddField("is_watch_video", api::FormatBool(true));
    }
    return form;
}

void NetRequest::BeginUpload(std::string url, engine::WWWForm form, ReplyHandler onSuccess) {
    const std::string key = NewIdempotencyKey();
    ResultOutbox* outbox = ResultOutbox::Of(gameObject());
    const std::string entry = outbox ? outbox->Keep(*this, key, form) : std::string();
    SetIdempotencyKey(key);
    if (auto* offline = NetOffline::Of(gameObject()); offline && !entry.empty())
        offline->ResultKept();
    engine::WeakRef<ResultOutbox> kept(outbox);
    Begin(std::move(url), std::move(form),
          [kept, entry, handOn = std::move(onSuccess)](const std::string& body) {
              if (!handOn(body)) return false;
              if (auto* o = kept.get(); o && !entry.empty()) o->Acknowledged(entry);
              return true;
          });
}

}  // namespace app
