// The speech endpoint's judgement of one posted recording: the checks a body must pass, then the
// listening scorer (server/pronunciation.h).
#pragma once

#include <string_view>

#include "server/scoring.h"

namespace server {

// The rates a recording may have: the app records at the lowest; the others are brought to the
// recogniser's rate like it.
constexpr int kLowestSpeechRate = 8000;
constexpr int kHighestSpeechRate = 48000;

// Throws ApiFailure (MISSING_PARAM) for a body that is no 16-bit PCM WAV file or has a rate
// outside the range above, std::runtime_error when the speech model is not installed. Silence,
// an empty take and noise are scored (low), not refused.
SpeechScore ListenToRecording(std::string_view wav, std::string_view sentence);

}  // namespace server
