// The speech service's listening scorer: how well a recording sounds like the expected English
// sentence, judged by a speech recogniser and its US English acoustic model. docs/speech-scoring.md
// describes the method, its limits and its calibration.
#pragma once

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/scoring.h"

namespace server {

// The sentence as words the recogniser's dictionary knows. Each word of the sentence (split at
// white space) gives zero or more dictionary words: punctuation and case are dropped, whole
// numbers are spelled out ("200" is "two hundred").
struct SpokenWords {
    std::vector<std::vector<std::string>> per_word;  // one entry per word of the sentence
};

// How the recogniser's evidence becomes points, each through a line joining anchors (points
// outside the anchors are those of the nearest one). The anchors were set on takes of the demo
// school's items, right and wrong (tools/speech/calibrate; docs/speech-scoring.md): the 60 and 80
// anchors lie close together since right and wrong takes lie apart, so few takes land between.
struct Anchor {
    double evidence, points;
};
struct ScoreScale {
    // The words' acoustic evidence: the mean, per frame, of the expected words' acoustic score
    // less that of free phones over the same frames (recogniser units; 0 when the words explain
    // the sound as well as any phones could).
    std::vector<Anchor> ratio = {{-100, 0}, {-50, 59}, {-40, 80}, {0, 100}};
    // The share of the spoken frames inside the expected words rather than silence.
    std::vector<Anchor> coverage = {{0, 0}, {0.25, 59}, {0.32, 80}, {0.7, 100}};
    static double Points(const std::vector<Anchor>& anchors, double evidence);
};

// What one scoring run found, kept for calibration and the tests.
struct PronunciationEvidence {
    double ratio = NAN;              // over the expected words' frames (ScoreScale::ratio)
    std::vector<double> word_ratio;  // per word of the sentence; NaN for a word never heard
    double decoded_seconds = 0;      // the part of the recording that was decoded
    bool matched_grammar = false;    // the recogniser reached the end of the sentence
    double word_coverage = 0;        // share of the spoken frames inside the expected words
};

struct PronunciationScore {
    SpeechScore score;
    PronunciationEvidence evidence;
};

// The longest part of a recording that is decoded: the spoken span is cut to it, and the score is
// lowered in the share of the span left out. A take of a word or sentence needs a few seconds.
constexpr double kMaxDecodedSeconds = 20.0;

// Scores recordings against sentences with decoders made from the acoustic model in
// `model_dir` (its `en-us` folder and `cmudict-en-us.dict`). A decoder serves one recording at a
// time; up to `decoders` are made as requests need them and kept for the next ones.
class PronunciationScorer {
  public:
    PronunciationScorer(std::filesystem::path model_dir, int decoders, ScoreScale scale = {});
    ~PronunciationScorer();
    PronunciationScorer(const PronunciationScorer&) = delete;
    PronunciationScorer& operator=(const PronunciationScorer&) = delete;

    // False when the model's files are not there.
    bool Available() const;
    // Throws std::runtime_error when the model cannot be loaded.
    PronunciationScore Score(const Pcm& pcm, std::string_view sentence);
    SpokenWords Words(std::string_view sentence);

    class Decoder;

  private:
    std::unique_ptr<Decoder> Acquire();
    void Release(std::unique_ptr<Decoder> decoder);

    std::filesystem::path model_dir_;
    int max_decoders_;
    ScoreScale scale_;
    std::mutex mutex_;
    std::condition_variable idle_changed_;
    std::vector<std::unique_ptr<Decoder>> idle_;
    int made_ = 0;
};

// The model folder this build was made against (Debian's pocketsphinx-en-us), unless the
// environment's SORVANTA_SPEECH_MODEL names another.
std::filesystem::path DefaultSpeechModelDir();

// The server's one scorer, made on first use with as many decoders as the machine has cores.
PronunciationScorer& SharedPronunciationScorer();

}  // namespace server
