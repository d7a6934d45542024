// The rules by which the server turns what a pupil did into what the app shows: the AR matching
// game's points, the mission's grade letter, a dictionary word's stars, and the speech score of a
// recording. docs/server.md states them for people.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Points of one AR matching game: 100 for every question matched, shared out over the course's
// questions, less 5 per wrong match, between 0 and 100.
int GamePoints(int correct_pairs, int wrong_pairs, int question_count);

// Grade of one mission run from its wrong answers per stage that can be answered wrongly (the
// read-aloud, letter-link, choice, sentence-order and spelling stages): A with none, B up to half
// a wrong answer per such stage, C up to one, D above.
std::string MissionGrade(int wrong_answers, int gradable_stages);

// Stars of one spoken dictionary word: 3 from 85 points, 2 from 70, 1 from 50, else 0.
int SpeechStars(double score);

// A WAV file's samples: the first channel, -1 to 1.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

// The samples of a 16-bit PCM WAV file; nullopt when the bytes are no such file.
std::optional<Pcm> ReadWav(std::string_view bytes);

// RMS level of each whole 20 ms frame of the recording.
std::vector<double> FrameLevels(const Pcm& pcm);

// A 20 ms frame at this RMS level or louder (about -34 dBFS) counts as spoken.
constexpr double kVoicedRms = 0.02;
constexpr double kFrameSeconds = 0.02;

struct SpeechScore {
    double score = 0;                 // 0 to 100, one decimal
    std::vector<double> word_scores;  // one per word of the sentence
    double seconds = 0;               // length of the recording
};

// Scores a 16-bit PCM WAV recording against the sentence the pupil was asked to say; nullopt when
// the bytes are no such file. The score compares the time actually spoken (20 ms frames louder
// than -34 dBFS) with the time the sentence needs and weighs it by how loud the speech was.
std::optional<SpeechScore> ScoreRecording(std::string_view wav, std::string_view sentence);

// Seconds a pupil needs to say the sentence: 0.3 s plus 0.075 s per Latin letter or digit and
// 0.25 s per CJK character, at least 0.5 s.
double ExpectedSpeechSeconds(std::string_view sentence);

}  // namespace server
