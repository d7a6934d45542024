// The result uploads: one answer (NetSendSingle), one course run (NetSendCourse) and a time
// count (NetSendCount). An activity builds the record and hands it to NetCenter::DoSendSingle,
// DoSendCourse or DoSendCount; the request then lives the common request life (counted in
// DefNum, a failure recorded once and retried every 3 s with the very same form, stopped by an
// expired token) and hands the server's reply to the screen that sent it, if that screen is
// still open. Each upload is also kept on disk until the server has acknowledged it, and carries
// an idempotency key (app/net/result_outbox.h), so that it survives the app being closed and is
// stored once however often it is sent.
//
// The forms are built by the functions below, so that whatever else sends or keeps a result
// (a later retry store, a test) builds exactly what the requests post:
//
//   time count   token, point_id, course_id, cost_time, create_time, random_code
//   course       token, point_id, course_id, cost_time, create_time, then by mode:
//                  1, 2, 5  random_code
//                  3        count_correct_pair, count_wrong_pair
//                  4        count_wrong_discover_choice, _recording, _text, _sentence, _spell
//   single       token, point_id, then pin_id (mode 5) or question_id (any other mode),
//                create_time, then by mode:
//                  1        score, score_source_data, the file part answer_recording_audio
//                  2        is_watch_video = "True", only when the video was watched
//
// Values: integers in decimal, floats in the general format (10 -> "10", 87.5 -> "87.5"),
// create_time without its closing "Z". No "mode" field is sent: the server tells the kinds
// apart by the fields present. The recording goes as "myfile.wav" with the type "audio/wav",
// which makes the form a multipart form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "api/records.h"
#include "app/net/callers.h"
#include "app/net/net_request.h"

namespace app {

// The recording of the last spoken answer, written by the voice recorder: "myfile.wav" in the
// app's temporary cache folder.
inline constexpr const char* kRecordingFileName = "myfile.wav";
std::string RecordingFilePath();

// The create_time of a result made now: the device's local date and time as
// "yyyy-MM-dd HH:mm:ssZ" (not converted to universal time).
std::string CreateTimeNow();

// The time count an activity posts each time SysValue::counttime seconds of it have gone by:
// its cost_time is always that full interval, never the time the frames happened to add up to.
api::SendCount TimeCountRecord(int32_t point_id, int32_t course_id);

// The forms, with the token (and the run code) given rather than read, so they can be built
// for any moment.
engine::WWWForm SendCountForm(const api::SendCount& nowsend, const std::string& token,
                              const std::string& randomCode);
engine::WWWForm SendCourseForm(const api::SendCourse& nowsend, const std::string& token,
                               const std::string& randomCode);
// `recording`: the bytes of the recording file, sent for mode 1 only.
engine::WWWForm SendSingleForm(const api::SendSingle& nowsend, const std::string& token,
                               const std::vector<uint8_t>& recording);

// Reported every SysValue::counttime seconds while an activity is open; the reply is not read
// and nobody is called back.
class NetSendCount : public NetRequest {
  public:
    const char* ClassName() const override { return "NetSendCount"; }
    void Run(const api::SendCount& nowsend);
};

// A course run. The reply goes to myComA (the matching game), then to myComB (the mission).
class NetSendCourse : public NetRequest {
  public:
    const char* ClassName() const override { return "NetSendCourse"; }
    void Run(const api::SendCourse& nowsend, CourseResultCaller* myComA,
             CourseResultCaller* myComB);
};

// One answer. A spoken answer (mode 1) first reads the recording file; its bytes go into the
// form, so every retry re-posts the recording as it was then, even if a newer one has been
// saved since. A recording that cannot be read ends the upload (logged, the caller told by
// StarResultFailed): the server takes no spoken answer without it, and retrying could only post
// a later recording.
class NetSendSingle : public NetRequest {
  public:
    const char* ClassName() const override { return "NetSendSingle"; }
    void Run(const api::SendSingle& nowsend, StarResultCaller* myCom);

  private:
    engine::Task ReadRecordingThenSend(api::SendSingle nowsend);
    ReplyHandler onReply_;
    engine::WeakRef<StarResultCaller> caller_;
};

}  // namespace app
