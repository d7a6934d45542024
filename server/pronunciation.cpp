#include "server/pronunciation.h"

#include <pocketsphinx.h>
#include <sphinxbase/fsg_model.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>

namespace server {

double ScoreScale::Evidence(double ratio, double coverage, double worst_word_ratio,
                            double rival_gain) const {
    double rival = std::isnan(rival_gain) ? 0 : std::max(0.0, rival_gain - rival_margin);
    return ratio + coverage_weight * coverage + worst_word_weight * worst_word_ratio -
           rival_weight * rival;
}

double ScoreScale::Points(const std::vector<Anchor>& anchors, double evidence) {
    if (anchors.empty() || std::isnan(evidence)) return 0;
    if (evidence <= anchors.front().evidence) return anchors.front().points;
    for (size_t i = 1; i < anchors.size(); ++i)
        if (evidence <= anchors[i].evidence) {
            const Anchor& a = anchors[i - 1];
            const Anchor& b = anchors[i];
            return a.points +
                   (b.points - a.points) * (evidence - a.evidence) / (b.evidence - a.evidence);
        }
    return anchors.back().points;
}

namespace {

// The recogniser's rate. The acoustic model was trained on 16 kHz speech; the posted 8 kHz takes
// are brought up to it. (An 8 kHz front end with the filter bank cut at 3.5 kHz, the model
// otherwise the same, lost the sentence's path on 118 of 270 right calibration takes, against 16
// this way; docs/speech-scoring.md.)
constexpr int kDecoderRate = 16000;
constexpr int kDecoderFramesPerSecond = 100;
// Silence kept before the first and after the last spoken frame, so the recogniser sees the
// onset and the release of the speech.
constexpr double kMarginSeconds = 0.25;

double OneDecimal(double value) {
    return std::round(value * 10) / 10;
}

std::vector<std::string> SplitWords(std::string_view sentence) {
    std::vector<std::string> words;
    std::string word;
    for (char c : sentence) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// English words for a whole number below a million.
std::vector<std::string> NumberWords(long number) {
    static const char* const kOnes[] = {"zero",    "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                        "fifty", "sixty", "seventy", "eighty", "ninety"};
    std::vector<std::string> words;
    if (number >= 1000) {
        words = NumberWords(number / 1000);
        words.push_back("thousand");
        number %= 1000;
        if (number == 0) return words;
    }
    if (number >= 100) {
        words.push_back(kOnes[number / 100]);
        words.push_back("hundred");
        number %= 100;
        if (number == 0) return words;
    }
    if (number >= 20) {
        words.push_back(kTens[number / 10]);
        if (number % 10) words.push_back(kOnes[number % 10]);
    } else if (number > 0 || words.empty()) {
        words.push_back(kOnes[number]);
    }
    return words;
}

// The written word as the dictionary spells it: lower case, letters, digits and inner
// apostrophes only.
std::string DictionaryForm(const std::string& word) {
    std::string form;
    for (char c : word) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80)
            form += static_cast<char>(std::tolower(u));
        else if (c == '\'' && !form.empty())
            form += c;
    }
    while (!form.empty() && form.back() == '\'') form.pop_back();
    return form;
}

// The rivals of an asked word: the likeliest words of the model's English word list.
const char* const kCommonWords[] = {
#include "server/common_words.inc"
};

bool IsFiller(std::string_view word) {
    return word.empty() || word.front() == '<' || word.front() == '[' || word == "(NULL)";
}

struct Segment {
    std::string word;
    int first = 0, last = 0;  // frames, inclusive
    int32_t acoustic = 0;     // log score of the frames under this word's models
};

// A windowed-sinc filter from one rate to another, cut at `cutoff_share` of the lower of the two
// Nyquist frequencies. (Straight interpolation leaves mirror images of the speech above 4 kHz,
// which the model hears as hiss: it cut the right takes' words short.) The output rate over the
// input rate is `up`/`down` in lowest terms, so output sample i lies at input position i * down /
// up: there are only `up` different fractional positions (two from 8 to 16 kHz), and each one's
// taps are worked out once.
class Resampler {
  public:
    Resampler(int in_rate, int out_rate, double cutoff_share) {
        int common = std::gcd(in_rate, out_rate);
        up_ = out_rate / common;
        down_ = in_rate / common;
        constexpr int kHalfTaps = 16;
        const double step = static_cast<double>(in_rate) / out_rate;
        const double cutoff = cutoff_share / 2 * std::min(1.0, 1.0 / step);  // of the input rate
        const double reach = kHalfTaps / (2 * cutoff);  // input samples each side
        phases_.resize(up_);
        for (int p = 0; p < up_; ++p) {
            double fraction = static_cast<double>(p) / up_;
            Phase& phase = phases_[p];
            phase.first = static_cast<int>(std::ceil(fraction - reach));
            int last = static_cast<int>(std::floor(fraction + reach));
            for (int j = phase.first; j <= last; ++j) {
                double x = j - fraction;
                double sinc = x == 0 ? 1 : std::sin(2 * M_PI * cutoff * x) / (M_PI * x);
                double window = 0.5 + 0.5 * std::cos(M_PI * x / reach);
                phase.taps.push_back(sinc * window);
            }
        }
    }

    // Output sample `i` of the input starting at input sample `start` (samples outside `in` are 0).
    double At(const std::vector<float>& in, long start, size_t i) const {
        auto offset = static_cast<long long>(i) * down_;
        long base = start + static_cast<long>(offset / up_);
        const Phase& phase = phases_[offset % up_];
        long from = base + phase.first;
        long size = static_cast<long>(in.size());
        long j0 = std::max(0L, -from);
        long j1 = std::min(static_cast<long>(phase.taps.size()), size - from);
        double sum = 0;
        for (long j = j0; j < j1; ++j) sum += in[from + j] * phase.taps[j];
        return sum;
    }

  private:
    struct Phase {
        int first = 0;  // input sample of the first tap, from the output sample's position down
        std::vector<double> taps;
    };
    int up_ = 1, down_ = 1;
    std::vector<Phase> phases_;
};

// How far up the resampling filter reaches, as a share of the lower Nyquist frequency. The usual
// filter stops short of it and leaves nothing above an 8 kHz take's 4 kHz; but the model, trained
// on 16 kHz speech, hears an "s" by its hiss up there, and on voices whose "s" lies mostly above
// 4 kHz the sentence's path lost its way between words ("sister drinks"). The open filter lets
// the mirror image of the top of the band through, a little hiss above 4 kHz where the take has
// hiss below it. Heard that way from the start, takes came out no better on the whole (right
// sentences 83.0 % at 80 and up against 84.3 %, and more different words with a star), so it is
// only a sentence's second hearing, when the first cannot follow the grammar
// (docs/speech-scoring.md).
constexpr double kUsualCutoff = 0.9;
constexpr double kOpenCutoff = 1.0;

// Samples of `pcm` from `from` to `to` (seconds) at the recogniser's rate as 16-bit integers.
std::vector<int16_t> DecoderAudio(const Pcm& pcm, double from, double to, int out_rate,
                                  double cutoff_share) {
    const Resampler resampler(pcm.rate, out_rate, cutoff_share);
    size_t count = static_cast<size_t>(std::max(0.0, (to - from) * out_rate));
    std::vector<int16_t> audio(count);
    const long start = std::lround(from * pcm.rate);
    // One step of dither, the same for every run over the same take: exact digital silence has no
    // spectrum to speak of, and the model, trained on recordings, scores it badly (right takes
    // padded with zeros reached 80 in 80 % of cases against 87 % with dither).
    std::minstd_rand dither(1);
    std::uniform_real_distribution<double> step_of(-0.5, 0.5);
    for (size_t i = 0; i < count; ++i) {
        double dithered =
            resampler.At(pcm.samples, start, i) * 32767 + step_of(dither) + step_of(dither);
        audio[i] = static_cast<int16_t>(std::lround(std::clamp(dithered, -32767.0, 32767.0)));
    }
    return audio;
}

// The acoustic scores of `segments` spread evenly over their frames, in the recogniser's own
// units (a scaled log likelihood, each frame's best model at 0).
std::vector<double> PerFrame(const std::vector<Segment>& segments, int frames) {
    std::vector<double> per_frame(static_cast<size_t>(std::max(frames, 0)), 0.0);
    for (const auto& s : segments) {
        int length = s.last - s.first + 1;
        if (length <= 0) continue;
        double each = static_cast<double>(s.acoustic) / length;
        for (int f = std::max(s.first, 0); f <= s.last && f < frames; ++f) per_frame[f] = each;
    }
    return per_frame;
}

double MeanRatio(const std::vector<double>& forced, const std::vector<double>& free, int first,
                 int last) {
    first = std::max(first, 0);
    last = std::min<int>(last, static_cast<int>(forced.size()) - 1);
    if (last < first) return NAN;
    double sum = 0;
    for (int f = first; f <= last; ++f) sum += forced[f] - free[f];
    return sum / (last - first + 1);
}

// Whether the expected words' segments hold every word of the grammar.
bool FollowsGrammar(const std::vector<Segment>& segments, size_t words) {
    return static_cast<size_t>(std::count_if(segments.begin(), segments.end(), [](const auto& s) {
               return !IsFiller(s.word);
           })) >= words;
}

double AcousticTotal(const std::vector<Segment>& segments) {
    double total = 0;
    for (const auto& s : segments) total += s.acoustic;
    return total;
}

// The share of the spoken 20 ms frames (by level) that fall inside the expected words' segments
// rather than the silence between them: speech the sentence has no words for is silence to the
// recogniser.
double VoicedShareInWords(const std::vector<Segment>& segments, const std::vector<double>& levels,
                          double from) {
    size_t voiced = 0, inside = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] < kVoicedRms) continue;
        int frame = static_cast<int>(std::lround(
            (i + 0.5) * kFrameSeconds * kDecoderFramesPerSecond - from * kDecoderFramesPerSecond));
        ++voiced;
        for (const auto& s : segments)
            if (!IsFiller(s.word) && frame >= s.first && frame <= s.last) {
                ++inside;
                break;
            }
    }
    return voiced ? static_cast<double>(inside) / voiced : 0;
}

}  // namespace

// What a decoder is for (DecoderUse). A sentence's decoder has two searches: the expected sentence
// (set per recording) and a loop of free phones, the yardstick of how well any English sounds could
// explain the same frames. A word's decoder has a third, any one of the common words, and scores
// every senone on every frame, so that the scores of its searches can be compared with each other
// (otherwise each search's frame scores are relative to the best of the models it keeps alive,
// and a search among thousands of words keeps more alive than one word does). That doubles the
// cost of a frame, which a word's short take affords and a sentence's would not need.
class PronunciationScorer::Decoder {
  public:
    Decoder(const std::filesystem::path& model_dir, DecoderUse use) : use_(use) {
        std::string hmm = (model_dir / "en-us").string();
        std::string dict = (model_dir / "cmudict-en-us.dict").string();
        std::string rate = std::to_string(kDecoderRate);
        // The phone loop uses context-independent phones: with triphones it takes some twenty
        // times as long and judges no better. The beams are wide since the sentence's grammar is
        // small: with the defaults a slow or unusual voice falls off the grammar's only path.
        // Noise removal keeps its estimate from one recording to the next, and silence removal
        // dropped frames at the phone loop's start so that its segments no longer lined up with
        // the sentence's: both off, so a recording's score depends on it alone and both searches
        // number the same frames.
        const char* all_senones = use == DecoderUse::word ? "yes" : "no";
        cmd_ln_t* config = cmd_ln_init(
            nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(), "-samprate",
            rate.c_str(), "-allphone_ci", "yes", "-beam", "1e-80", "-pbeam", "1e-80", "-wbeam",
            "1e-60", "-fsgusefiller", "no", "-remove_noise", "no", "-remove_silence", "no",
            "-compallsen", all_senones, "-logfn", "/dev/null", nullptr);
        if (!config) throw std::runtime_error("the speech model's settings were refused");
        decoder_ = ps_init(config);
        cmd_ln_free_r(config);
        if (!decoder_) throw std::runtime_error("the speech model cannot be loaded");
        // The phone loop follows the model's phone bigrams where the folder has them: without them
        // any phone may follow any other, and the loop hears many more phones than were said.
        auto phone_lm = model_dir / "en-us-phone.lm.bin";
        std::error_code error;
        bool have_lm = std::filesystem::is_regular_file(phone_lm, error);
        if (ps_set_allphone_file(decoder_, "phones", have_lm ? phone_lm.c_str() : nullptr) < 0)
            throw std::runtime_error("the phone loop cannot be made");
        if (use == DecoderUse::word && !SetCommonWords())
            throw std::runtime_error("the common words' search cannot be made");
    }
    ~Decoder() { ps_free(decoder_); }
    DecoderUse Use() const { return use_; }

    bool Knows(const std::string& word) {
        char* phones = ps_lookup_word(decoder_, word.c_str());
        bool known = phones != nullptr;
        ckd_free(phones);
        return known;
    }

    // The words in order, each once, silence allowed before, between and after them. The model's
    // other fillers (noise, and a model of any speech at all) are left out on purpose: they would
    // take in words that are not the sentence's at little cost.
    bool SetSentence(const std::vector<std::string>& words) {
        fsg_model_t* fsg = fsg_model_init("sentence", ps_get_logmath(decoder_), 1.0,
                                          static_cast<int32>(words.size()) + 1);
        fsg->start_state = 0;
        fsg->final_state = static_cast<int32>(words.size());
        for (size_t i = 0; i < words.size(); ++i)
            fsg_model_trans_add(fsg, static_cast<int32>(i), static_cast<int32>(i + 1), 0,
                                fsg_model_word_add(fsg, words[i].c_str()));
        fsg_model_add_silence(fsg, "<sil>", -1, 0.005f);
        ps_set_search(decoder_, "phones");
        ps_unset_search(decoder_, "sentence");
        bool set = ps_set_fsg(decoder_, "sentence", fsg) >= 0;
        fsg_model_free(fsg);  // the search keeps its own reference
        return set;
    }

    // Any one of the common words, with silence before and after it.
    bool SetCommonWords() {
        fsg_model_t* fsg = fsg_model_init("common words", ps_get_logmath(decoder_), 1.0, 2);
        fsg->start_state = 0;
        fsg->final_state = 1;
        for (const char* word : kCommonWords)
            if (Knows(word)) fsg_model_trans_add(fsg, 0, 1, 0, fsg_model_word_add(fsg, word));
        fsg_model_add_silence(fsg, "<sil>", -1, 0.005f);
        bool set = ps_set_fsg(decoder_, "common words", fsg) >= 0;
        fsg_model_free(fsg);
        return set;
    }

    std::vector<Segment> Decode(const char* search, const std::vector<int16_t>& audio,
                                int* frames) {
        std::vector<Segment> segments;
        *frames = 0;
        if (ps_set_search(decoder_, search) < 0 || ps_start_utt(decoder_) < 0) return segments;
        ps_process_raw(decoder_, audio.data(), audio.size(), FALSE, TRUE);
        ps_end_utt(decoder_);
        *frames = ps_get_n_frames(decoder_);
        int32 best = 0;
        if (!ps_get_hyp(decoder_, &best)) return segments;
        for (ps_seg_t* seg = ps_seg_iter(decoder_); seg; seg = ps_seg_next(seg)) {
            Segment s;
            s.word = ps_seg_word(seg);
            ps_seg_frames(seg, &s.first, &s.last);
            int32 language = 0, back = 0;
            ps_seg_prob(seg, &s.acoustic, &language, &back);
            segments.push_back(std::move(s));
        }
        return segments;
    }

  private:
    DecoderUse use_;
    ps_decoder_t* decoder_ = nullptr;
};

PronunciationScorer::PronunciationScorer(std::filesystem::path model_dir, int decoders,
                                         ScoreScale scale)
    : model_dir_(std::move(model_dir)), max_decoders_(std::max(decoders, 1)), scale_(scale) {}

PronunciationScorer::~PronunciationScorer() = default;

bool PronunciationScorer::Available() const {
    std::error_code error;
    return std::filesystem::is_regular_file(model_dir_ / "en-us" / "mdef", error) &&
           std::filesystem::is_regular_file(model_dir_ / "cmudict-en-us.dict", error);
}

// A decoder for `use`: an idle one, a new one while fewer than the most are made, or, when the
// idle ones are all of the other use, a new one in place of one of them. With `any_use` (looking
// words up) an idle decoder of either use will do.
std::unique_ptr<PronunciationScorer::Decoder> PronunciationScorer::Acquire(DecoderUse use,
                                                                           bool any_use) {
    std::unique_lock lock(mutex_);
    idle_changed_.wait(lock, [&] { return !idle_.empty() || made_ < max_decoders_; });
    auto fits = std::find_if(idle_.begin(), idle_.end(),
                             [&](const auto& d) { return any_use || d->Use() == use; });
    if (fits != idle_.end()) {
        auto decoder = std::move(*fits);
        idle_.erase(fits);
        return decoder;
    }
    std::unique_ptr<Decoder> replaced;
    if (made_ == max_decoders_) {
        replaced = std::move(idle_.back());
        idle_.pop_back();
    } else {
        ++made_;
    }
    lock.unlock();
    replaced.reset();
    try {
        return std::make_unique<Decoder>(model_dir_, use);
    } catch (...) {
        lock.lock();
        --made_;
        idle_changed_.notify_one();
        throw;
    }
}

void PronunciationScorer::Release(std::unique_ptr<Decoder> decoder) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(decoder));
    idle_changed_.notify_one();
}

SpokenWords PronunciationScorer::Words(std::string_view sentence) {
    auto decoder = Acquire(DecoderUse::sentence, true);
    SpokenWords spoken;
    for (const auto& written : SplitWords(sentence)) {
        std::string form = DictionaryForm(written);
        std::vector<std::string> words;
        bool digits = !form.empty() && form.size() <= 6 &&
                      std::all_of(form.begin(), form.end(), [](char c) { return std::isdigit(c); });
        if (digits)
            words = NumberWords(std::strtol(form.c_str(), nullptr, 10));
        else if (!form.empty())
            words.push_back(form);
        std::erase_if(words, [&](const std::string& w) { return !decoder->Knows(w); });
        spoken.per_word.push_back(std::move(words));
    }
    Release(std::move(decoder));
    return spoken;
}

PronunciationScore PronunciationScorer::Score(const Pcm& pcm, std::string_view sentence) {
    PronunciationScore result;
    SpeechScore& score = result.score;
    score.seconds = pcm.rate > 0 ? static_cast<double>(pcm.samples.size()) / pcm.rate : 0;
    SpokenWords spoken = Words(sentence);
    score.word_scores.assign(spoken.per_word.size(), 0.0);
    result.evidence.word_ratio.assign(spoken.per_word.size(), NAN);

    std::vector<std::string> grammar;
    std::vector<size_t> owner;  // the sentence word each grammar word came from
    for (size_t w = 0; w < spoken.per_word.size(); ++w)
        for (const auto& word : spoken.per_word[w]) {
            grammar.push_back(word);
            owner.push_back(w);
        }

    auto levels = FrameLevels(pcm);
    auto loud = [](double level) { return level >= kVoicedRms; };
    auto first = std::find_if(levels.begin(), levels.end(), loud);
    if (first == levels.end() || grammar.empty()) return result;  // silence, or nothing to hear
    auto last = std::find_if(levels.rbegin(), levels.rend(), loud);
    double spoken_from = (first - levels.begin()) * kFrameSeconds;
    double spoken_to = (levels.rend() - last) * kFrameSeconds;
    double from = std::max(0.0, spoken_from - kMarginSeconds);
    double to = std::min(score.seconds, spoken_to + kMarginSeconds);
    double decoded_share = 1;
    if (to - from > kMaxDecodedSeconds) {
        decoded_share = kMaxDecodedSeconds / (to - from);
        to = from + kMaxDecodedSeconds;
        spoken_to = std::min(spoken_to, to);
    }
    result.evidence.decoded_seconds = to - from;
    auto audio = DecoderAudio(pcm, from, to, kDecoderRate, kUsualCutoff);

    const bool one_word = grammar.size() == 1;
    auto decoder = Acquire(one_word ? DecoderUse::word : DecoderUse::sentence);
    struct Return {
        PronunciationScorer* scorer;
        std::unique_ptr<Decoder>* decoder;
        ~Return() { scorer->Release(std::move(*decoder)); }
    } give_back{this, &decoder};
    if (!decoder->SetSentence(grammar)) return result;
    int forced_frames = 0, free_frames = 0;
    auto forced_segments = decoder->Decode("sentence", audio, &forced_frames);
    if (!one_word && !FollowsGrammar(forced_segments, grammar.size())) {
        // The second hearing (kOpenCutoff): both searches hear the same audio again.
        audio = DecoderAudio(pcm, from, to, kDecoderRate, kOpenCutoff);
        forced_segments = decoder->Decode("sentence", audio, &forced_frames);
        result.evidence.second_hearing = true;
    }
    auto free_segments = decoder->Decode("phones", audio, &free_frames);
    // Both searches see the same frames (silence removal is off, above); the last frame of
    // each search's last segment bounds what is compared.
    int frames = std::min(forced_frames, free_frames);
    if (!free_segments.empty()) frames = std::min(frames, free_segments.back().last + 1);
    if (!forced_segments.empty()) frames = std::min(frames, forced_segments.back().last + 1);
    auto forced = PerFrame(forced_segments, frames);
    auto free = PerFrame(free_segments, frames);

    // Per word: its frames under the expected words against the same frames under free phones.
    std::vector<int> word_first(spoken.per_word.size(), -1), word_last(spoken.per_word.size(), -1);
    size_t next = 0;
    for (const auto& s : forced_segments) {
        if (IsFiller(s.word) || next >= grammar.size()) continue;
        size_t w = owner[next++];
        if (word_first[w] < 0) word_first[w] = s.first;
        word_last[w] = s.last;
    }
    result.evidence.matched_grammar = next == grammar.size();
    if (one_word && word_first[0] >= 0) {
        // Both searches run over the whole take, silence and all, and every frame's scores are
        // on one scale (a word's decoder scores every senone), so the difference of their totals
        // is how much better the best common word explains the word's frames.
        int rival_frames = 0;
        auto rival = decoder->Decode("common words", audio, &rival_frames);
        double gain = rival.empty() || rival_frames != forced_frames
                          ? 0
                          : AcousticTotal(rival) - AcousticTotal(forced_segments);
        result.evidence.rival_gain = gain / (word_last[0] - word_first[0] + 1);
        for (const auto& s : rival)
            if (!IsFiller(s.word)) result.evidence.rival_word = s.word;
    }
    result.evidence.word_coverage = VoicedShareInWords(forced_segments, levels, from);
    // A take of other words, or of noise, leaves most of its sound to the silence between the
    // expected words; the words' frames are then judged by how well they sound like them against
    // the free phones, and a word replaced or left out drags its sentence down through the worst
    // word's ratio.
    const double coverage = result.evidence.word_coverage;
    const double rival = result.evidence.rival_gain;
    const auto& anchors = one_word ? scale_.word : scale_.sentence;
    double weighted = 0, worst = INFINITY;
    int word_frames = 0;
    size_t heard = 0;
    for (size_t w = 0; w < spoken.per_word.size(); ++w) {
        if (spoken.per_word[w].empty() || word_first[w] < 0) continue;
        double ratio = MeanRatio(forced, free, word_first[w], word_last[w]);
        int length = word_last[w] - word_first[w] + 1;
        result.evidence.word_ratio[w] = ratio;
        score.word_scores[w] =
            OneDecimal(ScoreScale::Points(anchors, scale_.Evidence(ratio, coverage, ratio, rival)));
        weighted += ratio * length;
        word_frames += length;
        worst = std::min(worst, ratio);
        ++heard;
    }
    if (heard == 0 || word_frames == 0) return result;
    result.evidence.ratio = weighted / word_frames;
    result.evidence.worst_word_ratio = worst;
    result.evidence.combined = scale_.Evidence(result.evidence.ratio, coverage, worst, rival);
    size_t known = std::count_if(spoken.per_word.begin(), spoken.per_word.end(),
                                 [](const auto& words) { return !words.empty(); });
    double points = ScoreScale::Points(anchors, result.evidence.combined);
    score.score = OneDecimal(points * decoded_share * heard / known);
    // A word the dictionary does not know is not judged on its own: it shares the sentence's score.
    for (size_t w = 0; w < spoken.per_word.size(); ++w)
        if (spoken.per_word[w].empty()) score.word_scores[w] = score.score;
    return result;
}

std::filesystem::path DefaultSpeechModelDir() {
    if (const char* dir = std::getenv("SORVANTA_SPEECH_MODEL"); dir && *dir) return dir;
    return SORVANTA_SPEECH_MODEL_DIR;
}

PronunciationScorer& SharedPronunciationScorer() {
    static PronunciationScorer scorer(
        DefaultSpeechModelDir(),
        static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    return scorer;
}

}  // namespace server
