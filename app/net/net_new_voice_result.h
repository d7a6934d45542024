// The speech request: the last recording ("myfile.wav" in the temporary cache folder) posted as
// the raw body to the speech service, VoiceLink + "ERS?stext=" + the expected sentence escaped,
// with no token and no other field. The service answers a VoiceResult whose Score the owner
// judges.
//
// It lives as a component of the network object from NetCenter::SendNewVoice until its reply
// has been handed over, counted in DefNum. A failed attempt (no connection, an HTTP error, a
// reply that is not a JSON object with a numeric Score, a recording that cannot be read) is
// listed once on the dispatcher's failure lists, as the other requests' failures are, and tried
// again 3 s later without limit: the same bytes once they have been read, the file again while
// it could not be. An empty body is never posted. The owner is called once, and only while it
// is alive; the entry leaves the failure lists on success.
#pragma once
#include <optional>
#include <string>

#include "app/net/callers.h"
#include "app/net/net_request.h"

namespace app {

// VoiceLink + "ERS?stext=" + the sentence in the engine's URL escaping (UTF-8, a space as "+").
std::string VoiceRequestUrl(const std::string& voiceLink, const std::string& sentence);
// The speech service's reply; nothing unless it is a JSON object with a numeric "Score".
std::optional<api::VoiceResult> ParseVoiceResult(const std::string& reply);

class NetNewVoiceResult : public NetRequest {
  public:
    const char* ClassName() const override { return "NetNewVoiceResult"; }

    // The dispatcher starts this task directly.
    engine::Task NowVoice(std::string nowSentence, VoiceResultCaller* myComA,
                          VoiceResultCaller* myComB, VoiceResultCaller* myComC);
    // The entry point the other request classes have: starts NowVoice.
    void Action(const std::string& nowSentence, VoiceResultCaller* myComA,
                VoiceResultCaller* myComB, VoiceResultCaller* myComC);
};

}  // namespace app
