/*
 * Registers two script commands. "send" parses its words into a course, single or count request
 * and passes it to the NetCenter on the network object. "outbox" reads the ResultOutbox of the
 * same object: without arguments it reports the counts, with "until" it runs the headless backend
 * until the pending count matches or the time is up. Wrong usage and a missing network object end
 * as an AutomationError.
 */
#include "app/entry/upload_commands.h"

#include <sstream>

#include "api/formats.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/net/net_uploads.h"
#include "app/net/result_outbox.h"
#include "engine/core/engine.h"

namespace app {

namespace {

using Args = std::vector<std::string>;
using engine::Automation;
using engine::AutomationError;

constexpr const char* kSendUsage =
    "send course POINT COURSE MODE [COUNT...] | send single POINT ITEM MODE [SCORE] | "
    "send count POINT COURSE";
constexpr const char* kOutboxUsage = "outbox | outbox until PENDING [TIMEOUT]";

// Looked up again at each call, so a command run without the object fails with a script error.
engine::GameObject& NetworkObject() {
    auto* net = engine::Find(SysValue::NetCtrlObj);
    if (!net) throw AutomationError("no network object " + SysValue::NetCtrlObj);
    return *net;
}

NetCenter& Dispatcher() {
    return *NetworkObject().GetComponent<NetCenter>();
}

ResultOutbox& Outbox() {
    auto* outbox = ResultOutbox::Of(NetworkObject());
    if (!outbox) throw AutomationError("the network object has no outbox");
    return *outbox;
}

// Send checks the word count before any call here, so at() finds each index; `what` names the
// argument for the parser.
int Int(const Args& a, size_t i, const char* what) {
    return Automation::ParseInt(a.at(i), what);
}

// The counts of a course run, in the order of its form: the game's right and wrong pairs, the
// mission's five wrong counts.
void SendCourse(const Args& a) {
    api::SendCourse run;
    run.point_id = Int(a, 1, "POINT");
    run.course_id = Int(a, 2, "COURSE");
    run.mode = Int(a, 3, "MODE");
    run.cost_time = 60;
    run.create_time = CreateTimeNow();
    int32_t* counts[] = {&run.count_correct_pair,          &run.count_wrong_pair,
                         &run.count_wrong_discover_choice, &run.count_wrong_discover_recording,
                         &run.count_wrong_discover_text,   &run.count_wrong_discover_sentence,
                         &run.count_wrong_discover_spell};
    // Mode 4 skips the two pair counts. In "send course 3 7 4 1 0" the 1 lands in counts[2] and
    // the 0 in counts[3], so five counts fit; other modes start at counts[0] and take seven.
    const size_t first = run.mode == 4 ? 2 : 0;
    for (size_t i = 4; i < a.size(); ++i) {
        if (first + i - 4 >= std::size(counts))
            throw AutomationError("usage: " + std::string(kSendUsage));
        *counts[first + i - 4] = Int(a, i, "COUNT");
    }
    auto& net = Dispatcher();
    // A code already held is kept; SetCode runs only while there is none.
    if (net.random_code.empty()) net.SetCode();
    net.DoSendCourse(run, nullptr, nullptr);
}

// A spoken word (mode 1) takes the recording in the cache folder, as the dictionary does.
void SendSingle(const Args& a) {
    api::SendSingle one;
    one.point_id = Int(a, 1, "POINT");
    // Parsed before ITEM because it decides the target: mode 5 stores ITEM in pin_id, other modes
    // in question_id.
    one.mode = Int(a, 3, "MODE");
    (one.mode == 5 ? one.pin_id : one.question_id) = Int(a, 2, "ITEM");
    one.create_time = CreateTimeNow();
    if (a.size() > 4) one.score = Automation::ParseFloat(a[4], "SCORE");
    // Built after the optional SCORE is read, so the text carries the same score as the field.
    one.score_source_data = R"({"Id":"automation","Score":)" + api::FormatGeneral(one.score) + "}";
    Dispatcher().DoSendSingle(one, nullptr);
}

std::string Send(const Args& a) {
    const std::string kind = a.empty() ? "" : a[0];
    if (kind == "course" && a.size() >= 4) {
        SendCourse(a);
    } else if (kind == "single" && (a.size() == 4 || a.size() == 5)) {
        SendSingle(a);
    } else if (kind == "count" && a.size() == 3) {
        auto& net = Dispatcher();
        if (net.random_code.empty()) net.SetCode();
        net.DoSendCount(TimeCountRecord(Int(a, 1, "POINT"), Int(a, 2, "COURSE")));
    } else {
        throw AutomationError("usage: " + std::string(kSendUsage));
    }
    return {};
}

std::string Describe(ResultOutbox& outbox) {
    std::ostringstream out;
    out << "pending=" << outbox.store().List().size() << " set_aside=" << outbox.store().SetAside();
    return out.str();
}

}  // namespace

// The outbox command keeps a reference to the backend, which must outlive it.
void AddUploadCommands(engine::Automation& automation, engine::HeadlessBackend& backend) {
    automation.AddCommand("send", kSendUsage, Send);
    automation.AddCommand("outbox", kOutboxUsage, [&backend](const Args& a) {
        if (a.empty()) return Describe(Outbox());
        if (a[0] != "until" || a.size() < 2 || a.size() > 3)
            throw AutomationError("usage: " + std::string(kOutboxUsage));
        const size_t want = static_cast<size_t>(Automation::ParseInt(a[1], "PENDING"));
        const float timeout = a.size() == 3 ? Automation::ParseFloat(a[2], "TIMEOUT") : 10;
        // The outbox is looked at once a second of game time, not every frame: each look reads
        // the folder.
        float waited = 0;
        while (Outbox().store().List().size() != want) {
            // Checked before running on: a TIMEOUT of 2.5 gives looks at 0, 1, 2 and 3 seconds and
            // fails at the last; 0 fails after one look.
            if (waited >= timeout)
                throw AutomationError("timed out waiting for " + std::to_string(want) +
                                      " pending results: " + Describe(Outbox()));
            backend.RunFor(1);
            waited += 1;
        }
        return std::string();
    });
}

}  // namespace app
