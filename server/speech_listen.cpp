/*
 * Turns one posted recording into a speech score. The body is parsed and its rate checked before
 * the shared scorer is asked for, so a bad recording is reported as the caller's mistake even
 * where no speech model is installed.
 */
#include "server/speech_listen.h"

#include <stdexcept>
#include <string>

#include "server/errors.h"
#include "server/pronunciation.h"

namespace server {

SpeechScore ListenToRecording(std::string_view wav, std::string_view sentence) {
    auto pcm = ReadWav(wav);
    if (!pcm) throw ApiFailure(ErrorType::kMissingParam, "the body is no 16-bit PCM WAV file");
    if (pcm->rate < kLowestSpeechRate || pcm->rate > kHighestSpeechRate)
        throw ApiFailure(ErrorType::kMissingParam,
                         "the recording has " + std::to_string(pcm->rate) +
                             " samples a second; the speech service takes 8000 to 48000");
    auto& scorer = SharedPronunciationScorer();
    if (!scorer.Available())
        throw std::runtime_error("the speech model is not installed (pocketsphinx-en-us)");
    return scorer.Score(*pcm, sentence).score;
}

}  // namespace server
