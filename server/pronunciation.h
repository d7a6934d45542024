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

// How the recogniser's evidence becomes points. The measures of a take (PronunciationEvidence)
// are joined into one figure, `ratio + coverage_weight * coverage + worst_word_weight * worst
// word's ratio - rival_weight * max(0, rival gain - rival_margin)`, which goes through a line
// joining anchors (points outside the anchors are those of the nearest one); an item of one word
// has anchors of its own, since a word gives less evidence than a sentence, and only a word has
// a rival gain (a sentence's counts as none). The weights and anchors were set on takes of items
// and voices of our own, right and wrong (tools/speech/calibrate; docs/speech-scoring.md): right
// takes lie above the 80 anchor, other sentences and words below the 60 (sentence) and 50 (word)
// anchors.
struct Anchor {
    double evidence, points;
};
struct ScoreScale {
    double coverage_weight = 50;
    double worst_word_weight = 0.3;
    double rival_weight = 2;
    double rival_margin = 10;
    std::vector<Anchor> sentence = {{-40, 0}, {-12, 59}, {-7, 80}, {20, 100}};
    std::vector<Anchor> word = {{-120, 0}, {-85, 49}, {-75, 80}, {-20, 100}};
    double Evidence(double ratio, double coverage, double worst_word_ratio,
                    double rival_gain = NAN) const;
    static double Points(const std::vector<Anchor>& anchors, double evidence);
};

// What one scoring run found, kept for calibration and the tests.
struct PronunciationEvidence {
    // The mean, per frame, of the expected words' acoustic score less that of free phones (which
    // follow the model's phone bigrams) over the same frames, in the recogniser's units: 0 when
    // the words explain the sound as well as any phones could, far below for other words. Over
    // all the expected words' frames, per word of the sentence (NaN for a word never heard), and
    // the lowest of the words'.
    double ratio = NAN;
    std::vector<double> word_ratio;
    double worst_word_ratio = NAN;
    // An item of one word only: the recogniser also hears the take as any one of a few thousand
    // common words (or the asked one), and this is how much better, per frame of the asked word,
    // the best of them explains the take than the asked word does (0 when it is the asked word or
    // sounds the same); `rival_word` is the one it heard.
    double rival_gain = NAN;
    std::string rival_word;
    double combined = NAN;         // ScoreScale::Evidence of the measures, which the anchors map
    double decoded_seconds = 0;    // the part of the recording that was decoded
    bool matched_grammar = false;  // the recogniser reached the end of the sentence
    bool second_hearing = false;   // the sentence was heard again through the open filter
    double word_coverage = 0;      // share of the spoken frames inside the expected words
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
    enum class DecoderUse { sentence, word };
    std::unique_ptr<Decoder> Acquire(DecoderUse use, bool any_use = false);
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
