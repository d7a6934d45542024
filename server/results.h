// Storing what the app reports: single results, course results and time counts, each with the
// pupil, the device's time, the server's time and (where the app sends one) the run code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/accounts.h"
#include "server/catalogue.h"
#include "server/db.h"

namespace server {

enum class SingleKind { kSpokenWord = 1, kArTarget = 2, kPanoramaPin = 5 };

// The kind of single result a question takes, from its course's type (dictionary words and AR
// multimedia targets); DATA_NOT_FOUND when the question is not one of those at the point.
SingleKind QuestionKind(Database& db, const Pupil& pupil, int64_t point_id, int64_t question_id);
// DATA_NOT_FOUND unless the pin is in a panorama course at the point.
void RequirePinAt(Database& db, const Pupil& pupil, int64_t point_id, int64_t pin_id);

struct SingleResult {
    int64_t point_id = 0;
    SingleKind kind = SingleKind::kArTarget;
    int64_t item_id = 0;  // question_id, or pin_id for a panorama pin
    std::string create_time;
    double score = 0;               // spoken word
    std::string score_source_data;  // spoken word
    std::string recording;          // spoken word: the WAV bytes
    bool watched_video = false;     // AR target
};

// Stores the result; returns the reply's score: the stars of a spoken word, else empty.
std::string RecordSingle(Database& db, const Pupil& pupil, const SingleResult& result, int64_t now);

struct CourseResult {
    int64_t point_id = 0;
    CourseRef course;
    double cost_time = 0;
    std::string create_time;
    std::optional<std::string> random_code;  // dictionary, AR multimedia, panorama
    int correct_pairs = 0, wrong_pairs = 0;  // matching game
    // Mission: choice, recording, text, sentence, spell.
    int wrong_choice = 0, wrong_recording = 0, wrong_text = 0, wrong_sentence = 0, wrong_spell = 0;
};

// Stores the run; returns the reply's score: the game's points, the mission's grade, else empty.
std::string RecordCourse(Database& db, const Pupil& pupil, const CourseResult& result, int64_t now);

struct TimeCount {
    int64_t point_id = 0;
    int64_t course_id = 0;
    double cost_time = 0;
    std::string create_time;
    std::string random_code;
};

void RecordTimeCount(Database& db, const Pupil& pupil, const TimeCount& count, int64_t now);

}  // namespace server
