// Records of the school web API and of the speech-scoring service, shared by the app and the
// reference server so the two cannot drift apart.
//
// Member names are the JSON keys, letter for letter (including the server's own spellings such
// as `hightlight` and `extention_id`). Reading and writing JSON lives in api/records_json.h.
//
// Empty values: strings are empty, numbers 0, flags false, lists empty. A nested record is a
// plain member, never an optional: when the reply has no such object the member stays
// default-constructed, so game code reads `feedback.error.type` directly and tests
// `feedback.error.type.empty()` for "no error".
//
// Fields the app fills after parsing (loaded pictures and sounds, scene objects, tracker
// handlers, vectors parsed from the decimal strings) are not part of these records: the app
// keeps them in its own side structures next to the record they belong to, so this library
// stays free of the engine. `PointStages::picturePath` is a plain string and stays here.
//
// The decimal-number strings (`pos_x`, `stage_default_x`, ...) are kept as sent; they are turned
// into numbers only where they are used (api::ParseDecimal in api/formats.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace api {

// --- Generic reply and error ---

struct ApiData {
    int32_t school_id = 0;
    std::string token;  // API token returned by login.
    std::string score;  // Result of an upload: points, grade letter or star count, as text.
    bool operator==(const ApiData&) const = default;
};

struct ApiError {
    std::string type;  // Error type key; "TOKEN_EXPIRED" for an expired or superseded token.
    std::string message;
    bool operator==(const ApiError&) const = default;
};

// Shape of every failed reply, and of the successful replies of login and the result uploads.
struct ApiFeedback {
    std::string result;  // "success" when the server did what was asked.
    ApiData data;
    ApiError error;  // Empty (type "") when the reply has no error.
    bool operator==(const ApiFeedback&) const = default;
};

// --- Content file list ---

struct FileListData {
    std::string file;       // Relative to the media download folder and to the local folder.
    int64_t byte_size = 0;  // 64-bit: content files may exceed 2 GiB.
    bool operator==(const FileListData&) const = default;
};

struct FileList {
    std::string result;
    std::string product_id;
    std::string app_version;  // Newest app version, digits separated by dots.
    std::vector<FileListData> data;
    bool operator==(const FileList&) const = default;
};

// --- News ---

struct NewsListData {
    int32_t news_id = 0;
    std::string date;
    std::string title;
    std::string content;
    bool hightlight = false;  // The first item with this set is the top news.
    bool operator==(const NewsListData&) const = default;
};

struct NewsList {
    std::string result;
    std::vector<NewsListData> data;
    bool operator==(const NewsList&) const = default;
};

// --- Extension material ---

struct ExtListData {
    int32_t extention_id = 0;
    std::string cover;  // Picture file name, relative to the local folder.
    std::string title;
    std::string content;
    bool operator==(const ExtListData&) const = default;
};

struct ExtList {
    std::string result;
    std::string product_id;
    std::vector<ExtListData> data;
    bool operator==(const ExtList&) const = default;
};

// --- Campus maps ---

struct MapListPoint {
    int32_t point_id = 0;
    std::string title;
    std::string pos_x;  // Decimal numbers: position from the picture's centre, in half-sizes.
    std::string pos_y;
    bool operator==(const MapListPoint&) const = default;
};

struct MapListData {
    int32_t map_id = 0;
    std::string title;
    std::string cover;  // Map picture file name, relative to the local folder.
    float cover_scale = 0;
    std::vector<MapListPoint> points;
    bool operator==(const MapListData&) const = default;
};

struct MapList {
    std::string result;
    std::string product_id;
    std::vector<MapListData> data;
    bool operator==(const MapList&) const = default;
};

// --- Courses of a point ---

struct PointQuesOpts {
    std::string option;
    bool operator==(const PointQuesOpts&) const = default;
};

// One word, AR target, mission stage or question; which fields a course uses depends on its type.
struct PointQues {
    int32_t question_id = 0;
    std::string title_chi;
    std::string title_eng;
    int32_t best_record = 0;
    std::string content;
    std::string cover;
    std::string audio;
    int32_t mode = 0;
    std::string question_title;
    std::string question_video;
    std::string question_audio;
    std::string question_picture;
    std::vector<PointQuesOpts> question_options;
    std::string answer_title;
    std::string answer_3d;
    std::string answer_picture;
    std::string answer_video;
    std::string answer_audio;
    std::string database_id;  // Name of the image target in the course's AR data set.
    bool operator==(const PointQues&) const = default;
};

struct PinQuesOpts {
    std::string option;
    bool operator==(const PinQuesOpts&) const = default;
};

struct PinQues {
    int32_t question_id = 0;
    int32_t mode = 0;
    std::string question_title;
    std::string question_video;
    std::string question_audio;
    std::string question_picture;
    std::string question_content;
    std::vector<PinQuesOpts> question_options;
    std::string answer_title;
    std::string answer_audio;
    bool operator==(const PinQues&) const = default;
};

// One marker in a panorama stage.
struct StagePins {
    int32_t pin_id = 0;
    int32_t mode = 0;  // 1 way, 2 dialogue, 3 information card, 4 question.
    std::string pos_x;
    std::string pos_y;
    std::string pos_z;
    int32_t angle = 0;
    int32_t target_stage_id = 0;
    std::string target_stage_x;
    std::string target_stage_y;
    std::string target_stage_z;
    std::string npc_name;
    std::string npc_picture;
    std::vector<PinQues> questions;
    bool is_finished = false;  // Sent by the server; set by the app when the marker is completed.
    bool operator==(const StagePins&) const = default;
};

// One panorama stage.
struct PointStages {
    int32_t stage_id = 0;
    std::string title;
    std::string picture;
    std::string stage_default_x;
    std::string stage_default_y;
    std::string stage_default_z;
    std::vector<StagePins> pins;
    std::string picturePath;  // Filled by the app: "file://" + local folder + picture.
    bool operator==(const PointStages&) const = default;
};

// One course.
struct PointData {
    int32_t course_id = 0;
    std::string cover;
    std::string title;
    int32_t type = 0;  // 1 dictionary, 2 AR multimedia, 3 AR matching game, 4 mission, 5 panorama.
    std::string database_file;       // Resource package file name, e.g. "name.zip".
    float time_limitation = 0;       // Seconds (AR matching game).
    std::vector<float> score_level;  // Pass marks indexed by grade.
    std::vector<PointQues> questions;
    std::string picture;
    std::vector<PointStages> stages;
    bool operator==(const PointData&) const = default;
};

struct PointList {
    std::string result;
    std::string product_id;
    std::vector<PointData> data;
    bool operator==(const PointList&) const = default;
};

// --- Learning records ---

struct AllRecordDetail {
    int32_t course_id = 0;
    int32_t type = 0;
    int32_t complete_count = 0;
    int32_t total = 0;
    bool operator==(const AllRecordDetail&) const = default;
};

struct AllRecordData {
    int32_t point_id = 0;
    std::string title;
    std::string cover;
    float percent = 0;  // 0 to 100.
    std::vector<AllRecordDetail> records;
    bool operator==(const AllRecordData&) const = default;
};

struct AllRecord {
    std::string result;
    std::vector<AllRecordData> data;
    bool operator==(const AllRecord&) const = default;
};

struct OneRecordDetail {
    std::string title;
    bool is_finished = false;
    bool operator==(const OneRecordDetail&) const = default;
};

struct OneRecordData {
    int32_t course_id = 0;
    int32_t type = 0;
    std::vector<OneRecordDetail> records;
    int32_t total = 0;
    bool operator==(const OneRecordData&) const = default;
};

struct OneRecord {
    std::string result;
    std::vector<OneRecordData> data;
    bool operator==(const OneRecord&) const = default;
};

struct StageData {
    int32_t stage_id = 0;
    std::string stage_title;
    std::string pin_info_record;  // Progress texts, shown as sent.
    std::string pin_conversation_record;
    std::string pin_game_record;
    bool operator==(const StageData&) const = default;
};

struct StageRecord {
    std::string result;
    std::vector<StageData> data;
    bool operator==(const StageRecord&) const = default;
};

// --- Results built by the activities and uploaded as form fields ---

// create_time fields hold the local time as "yyyy-MM-dd HH:mm:ssZ" (api::FormatUniversalSortable);
// the form sends them without the last character (api::CreateTimeForForm).

struct SendSingle {
    int32_t question_id = 0;
    int32_t mode = 0;  // 1 spoken dictionary word, 2 AR multimedia target, 5 panorama marker.
    std::string create_time;
    float score = 0;
    bool is_watch_video = false;
    std::string score_source_data;  // Mode 1: the speech service's VoiceResult written as JSON.
    int32_t point_id = 0;
    int32_t pin_id = 0;
    bool operator==(const SendSingle&) const = default;
};

struct SendCourse {
    int32_t point_id = 0;
    int32_t course_id = 0;
    int32_t mode = 0;  // The course's activity type.
    float cost_time = 0;
    std::string create_time;
    int32_t count_correct_pair = 0;
    int32_t count_wrong_pair = 0;
    int32_t count_wrong_discover_choice = 0;
    int32_t count_wrong_discover_recording = 0;
    int32_t count_wrong_discover_text = 0;
    int32_t count_wrong_discover_sentence = 0;
    int32_t count_wrong_discover_spell = 0;
    bool operator==(const SendCourse&) const = default;
};

struct SendCount {
    int32_t point_id = 0;
    int32_t course_id = 0;
    float cost_time = 0;
    std::string create_time;
    bool operator==(const SendCount&) const = default;
};

// --- Speech-scoring reply ---

// Declaration order is the key order of the JSON written back into score_source_data.
struct VoiceResult {
    std::string Id;
    std::string AudioUrl;
    std::string ImageUrl;
    float Score = 0;
    std::vector<float> WordScores;
    bool operator==(const VoiceResult&) const = default;
};

}  // namespace api
