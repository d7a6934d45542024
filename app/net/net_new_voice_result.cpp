/*
 * Has a recording scored by the speech service and keeps trying until a usable reply arrives.
 * NowVoice reads the file into memory, waits while the app is offline, posts the bytes and hands
 * the parsed result to the owner. An unreadable file, a failed post and an unusable reply all end
 * in the same failure step and pause before the loop starts over.
 */
#include "app/net/net_new_voice_result.h"

#include <nlohmann/json.hpp>

#include "app/net/api_link.h"
#include "app/net/net_offline.h"
#include "app/net/net_uploads.h"
#include "engine/core/log.h"
#include "engine/web/web_request.h"
#include "engine/web/www_form.h"

namespace app {

namespace {
constexpr const char* kWavType = "audio/wav";
}

// Without escaping, an "&" or "#" in the sentence would cut the stext value short.
std::string VoiceRequestUrl(const std::string& voiceLink, const std::string& sentence) {
    return voiceLink + "ERS?stext=" + engine::UrlEscape(sentence);
}

std::optional<api::VoiceResult> ParseVoiceResult(const std::string& reply) {
    const auto json = nlohmann::json::parse(reply, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto score = json.find("Score");
    // A Score of 80 passes; "80" in quotes is a JSON string and is refused.
    if (score == json.end() || !score->is_number()) return std::nullopt;
    return api::ParseRecord<api::VoiceResult>(reply);
}

void NetNewVoiceResult::Action(const std::string& nowSentence, VoiceResultCaller* myComA,
                               VoiceResultCaller* myComB, VoiceResultCaller* myComC) {
    StartTask(NowVoice(nowSentence, myComA, myComB, myComC));
}

// Resumes when the file has been read, when each post has finished, and 3 s after a failure.
engine::Task NetNewVoiceResult::NowVoice(std::string nowSentence, VoiceResultCaller* myComA,
                                         VoiceResultCaller* myComB, VoiceResultCaller* myComC) {
    // Weak references, because a screen may be destroyed during any of the waits below; an owner
    // that is null or gone is skipped at the handover.
    const engine::WeakRef<VoiceResultCaller> owners[] = {myComA, myComB, myComC};
    const std::string url = VoiceRequestUrl(MyApi->VoiceLink, nowSentence);
    const std::string fileUrl = "file://" + RecordingFilePath();
    engine::WebRequest::Bytes body;
    for (;;) {
        // Declared inside the loop, so each attempt starts without the reply or error of the one
        // before.
        std::string reply, error;
        // Once read, the bytes are reused, so a retry posts this same take even if the file has
        // changed since.
        if (body.empty()) {
            auto file = engine::WebRequest::Get(fileUrl);
            co_await file;
            if (!file->failed()) body = file->bytes();
            if (body.empty()) error = "the recording cannot be read (" + file->error() + ")";
        }
        if (!body.empty() && WhileOffline() == OfflineStep::Wait) {
            // The take is kept here, in memory, and scored once the network is back.
            if (auto* offline = NetOffline::Of(gameObject())) offline->TakeKept();
            co_await UntilOnline();
        }
        // Still empty means the read failed: error is already set, and the attempt goes straight
        // to the failure step.
        if (!body.empty()) {
            auto request = engine::WebRequest::PostRaw(url, body, kWavType);
            LimitApiRequest(*request);
            co_await request;
            reply = request->text();
            error = request->error();
            if (!request->failed()) {
                if (auto voice = ParseVoiceResult(reply)) {
                    for (const auto& owner : owners)
                        if (auto* caller = owner.get()) caller->GetVoiceResult(*voice);
                    Finish();
                    co_return;
                }
                // A post that went through but brought no usable score is retried like a failed
                // one.
                error = "reply is not a VoiceResult with a Score";
            }
        }
        if (!error.empty()) engine::Debug::Log(std::string(ClassName()) + ": " + error);
        RecordFailure(reply, error);
        co_await engine::WaitForSeconds(3.0f);
    }
}

}  // namespace app
