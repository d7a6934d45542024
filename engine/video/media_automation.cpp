/*
 * Registers the "video" and "audio" text commands, which let a script control and check media in a
 * running scene. Each handler checks its words, resolves the path to an object, finds the
 * component on it or below it, and then acts or prints one line. Failures of every kind found here
 * leave as an AutomationError whose text names the usage or the actual state. The "until" form is
 * the one that runs frames through the headless backend; the others act at once.
 */
#include "engine/video/media_automation.h"

#include <cstdio>
#include <sstream>

#include "engine/automation/automation.h"
#include "engine/video/video_player.h"

namespace engine {
namespace {

using Args = std::vector<std::string>;
constexpr const char* kVideoUsage =
    "video PATH [play|pause|stop | seek MS | load LINK | expect STATE [FROM_MS TO_MS] | until "
    "STATE [TIMEOUT]]";

// Compares against the names VideoStateName gives, so the words accepted here are the same ones
// Describe prints.
VideoState ParseState(const std::string& word) {
    for (VideoState s :
         {VideoState::NotReady, VideoState::Ready, VideoState::Ended, VideoState::Playing,
          VideoState::Paused, VideoState::Stopped, VideoState::Error})
        if (word == VideoStateName(s)) return s;
    throw AutomationError(
        "a video state is notready, ready, ended, playing, paused, stopped or error, not \"" +
        word + "\"");
}

std::string Describe(const VideoPlayer& p) {
    std::ostringstream out;
    out << "state=" << VideoStateName(p.state()) << " position=" << p.position()
        << " duration=" << p.duration() << " link=\"" << EscapeText(p.link()) << "\"";
    return out.str();
}

// The count includes the path and the verb: 3 words check the state alone, 5 check the position
// too. Four words are refused, since a range needs both ends.
void ExpectState(const VideoPlayer& p, const Args& a) {
    if (a.size() != 3 && a.size() != 5) throw AutomationError(std::string("usage: ") + kVideoUsage);
    if (p.state() != ParseState(a[2]))
        throw AutomationError("expected the video to be " + a[2] + ", it is " +
                              VideoStateName(p.state()));
    if (a.size() == 3) return;
    const int from = Automation::ParseInt(a[3], "FROM_MS"),
              to = Automation::ParseInt(a[4], "TO_MS");
    // Both ends belong to the range: with 500 and 600, positions 500 and 600 pass and 601 fails.
    if (p.position() < from || p.position() > to)
        throw AutomationError("expected the position between " + a[3] + " and " + a[4] +
                              " ms, it is " + std::to_string(p.position()));
}

}  // namespace

void AddMediaCommands(Automation& automation, HeadlessBackend& backend) {
    automation.AddCommand("video", kVideoUsage, [&automation, &backend](const Args& a) {
        if (a.empty()) throw AutomationError(std::string("usage: ") + kVideoUsage);
        auto* p = automation.Resolve(a[0]).GetComponentInChildren<VideoPlayer>();
        if (!p) throw AutomationError(a[0] + " has no video player");
        const std::string verb = a.size() > 1 ? a[1] : "";
        // n counts the path and the verb as well, so "PATH seek MS" needs 3. It is checked before
        // the player is touched, so a wrong count changes nothing.
        auto need = [&](size_t n) {
            if (a.size() != n) throw AutomationError(std::string("usage: ") + kVideoUsage);
        };
        if (verb.empty()) return Describe(*p);
        if (verb == "play" || verb == "pause" || verb == "stop") {
            need(2);
            if (verb == "play") p->Play();
            if (verb == "pause") p->Pause();
            if (verb == "stop") p->Stop();
        } else if (verb == "seek") {
            need(3);
            p->Seek(Automation::ParseInt(a[2], "MS"));
        } else if (verb == "load") {
            need(3);
            p->Load(a[2]);
        } else if (verb == "expect") {
            ExpectState(*p, a);
        } else if (verb == "until") {
            if (a.size() != 3 && a.size() != 4)
                throw AutomationError(std::string("usage: ") + kVideoUsage);
            // Parsed before any frame runs, so a misspelt state fails at once instead of using up
            // the timeout.
            const VideoState wanted = ParseState(a[2]);
            const float timeout = a.size() == 4 ? Automation::ParseSeconds(a[3], "TIMEOUT") : 10;
            if (!backend.RunUntil([&] { return p->state() == wanted; }, timeout))
                throw AutomationError("timed out waiting for the video to be " + a[2] + "; " +
                                      Describe(*p));
        } else {
            throw AutomationError(std::string("usage: ") + kVideoUsage);
        }
        // Success prints nothing. The explicit std::string matches the type Describe returns,
        // which the lambda needs for its deduced return type.
        return std::string();
    });
    automation.AddCommand("audio", "audio PATH", [&automation](const Args& a) {
        if (a.size() != 1) throw AutomationError("usage: audio PATH");
        auto* s = automation.Resolve(a[0]).GetComponentInChildren<AudioSource>();
        if (!s) throw AutomationError(a[0] + " has no audio source");
        char buf[160];
        // Without a clip the length prints as 0.00 and the name as empty. The string from
        // EscapeText lives until the call ends, so its c_str() stays valid, and text beyond the
        // buffer is cut off.
        std::snprintf(buf, sizeof buf, "playing=%d time=%.2f length=%.2f clip=\"%s\"",
                      s->isPlaying() ? 1 : 0, s->time(), s->clip ? s->clip->length() : 0.0f,
                      s->clip ? EscapeText(s->clip->name).c_str() : "");
        return std::string(buf);
    });
}

}  // namespace engine
