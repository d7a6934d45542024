// Field lists of the API records: VisitFields(record, visit) calls visit("key", member) for every
// member, in declaration order. The JSON reader and writer are built on it, and so are the tests
// that fill every field of every record.
//
// Each list is checked at compile time against the number of members of its record, so a member
// added to records.h without being listed here breaks the build instead of being dropped from
// the JSON silently.
#pragma once

#include <concepts>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>  // NLOHMANN_JSON_PASTE: applies a macro to each argument.
#include <type_traits>

#include "api/records.h"

namespace api::fields {

// Converts to any member type; only used unevaluated, to count aggregate members.
struct AnyMember {
    // Declared without a body because it is never called: the compiler only checks that the
    // conversion would fit, deducing T from the member being initialized.
    template <class T>
    operator T() const;
};

// Counts by trial: each step adds one more AnyMember to the braces until T refuses them. ApiError
// accepts one and two initializers but not three, so the result is 2. A nested record takes a
// single AnyMember by conversion, so ApiFeedback counts 3, not the members inside its data and
// error. T has to stay an aggregate; a user-declared constructor would break the count.
template <class T, class... Members>
consteval std::size_t AggregateMemberCount() {
    if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
        return AggregateMemberCount<T, Members..., AnyMember>();
    } else {
        return sizeof...(Members);
    }
}

// The key text and the member access come from the same token, so they cannot differ, and renaming
// a member also renames its JSON key.
#define SORVANTA_API_VISIT_MEMBER(member) visit(#member, record.member);
// Gives one string per listed member; the trailing comma is allowed in the array initializer that
// collects them.
#define SORVANTA_API_MEMBER_NAME(member) #member,

// The constraint ties each overload to exactly one record type, while remove_const lets the same
// body serve the reader, which passes a mutable record, and the writer, which passes a const one.
// The assertion compares counts only, so names must be kept in declaration order by hand.
#define SORVANTA_API_FIELDS(Type, ...)                                                    \
    template <class Record, class Visitor>                                                \
    requires std::same_as<std::remove_const_t<Record>, Type>                              \
    void VisitFields(Record& record, Visitor&& visit) {                                   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SORVANTA_API_VISIT_MEMBER, __VA_ARGS__)) \
    }                                                                                     \
    static_assert(                                                                        \
        AggregateMemberCount<Type>() ==                                                   \
            [] {                                                                          \
                const char* names[] = {NLOHMANN_JSON_EXPAND(                              \
                    NLOHMANN_JSON_PASTE(SORVANTA_API_MEMBER_NAME, __VA_ARGS__))};         \
                return std::size(names);                                                  \
            }(),                                                                          \
        "every member of " #Type " must be listed in its field list")

// Three names here against three members in ApiData satisfy the assertion. A new member goes into
// the struct and into this list at the same position.
SORVANTA_API_FIELDS(ApiData, school_id, token, score);
SORVANTA_API_FIELDS(ApiError, type, message);
// The nested data and error are handed to the visitor whole; the JSON reader and writer then
// recurse through the lists of those types.
SORVANTA_API_FIELDS(ApiFeedback, result, data, error);
SORVANTA_API_FIELDS(FileListData, file, byte_size);
SORVANTA_API_FIELDS(FileList, result, product_id, app_version, data);
SORVANTA_API_FIELDS(NewsListData, news_id, date, title, content, hightlight);
SORVANTA_API_FIELDS(NewsList, result, data);
SORVANTA_API_FIELDS(ExtListData, extention_id, cover, title, content);
SORVANTA_API_FIELDS(ExtList, result, product_id, data);
SORVANTA_API_FIELDS(MapListPoint, point_id, title, pos_x, pos_y);
SORVANTA_API_FIELDS(MapListData, map_id, title, cover, cover_scale, points);
SORVANTA_API_FIELDS(MapList, result, product_id, data);
SORVANTA_API_FIELDS(PointQuesOpts, option);
// A list member such as question_options counts as one name however many entries it holds; this
// record has 19.
SORVANTA_API_FIELDS(PointQues, question_id, title_chi, title_eng, best_record, content, cover,
                    audio, mode, question_title, question_video, question_audio, question_picture,
                    question_options, answer_title, answer_3d, answer_picture, answer_video,
                    answer_audio, database_id);
SORVANTA_API_FIELDS(PinQuesOpts, option);
// Close to PointQues but not interchangeable with it: this one has question_content and lacks the
// word titles and the picture, video and 3D answers.
SORVANTA_API_FIELDS(PinQues, question_id, mode, question_title, question_video, question_audio,
                    question_picture, question_content, question_options, answer_title,
                    answer_audio);
SORVANTA_API_FIELDS(StagePins, pin_id, mode, pos_x, pos_y, pos_z, angle, target_stage_id,
                    target_stage_x, target_stage_y, target_stage_z, npc_name, npc_picture,
                    questions, is_finished);
// picturePath is filled by the app, yet being listed it is also written to JSON, and read if a
// reply contains that key.
SORVANTA_API_FIELDS(PointStages, stage_id, title, picture, stage_default_x, stage_default_y,
                    stage_default_z, pins, picturePath);
SORVANTA_API_FIELDS(PointData, course_id, cover, title, type, database_file, time_limitation,
                    score_level, questions, picture, stages);
SORVANTA_API_FIELDS(PointList, result, product_id, data);
SORVANTA_API_FIELDS(AllRecordDetail, course_id, type, complete_count, total);
SORVANTA_API_FIELDS(AllRecordData, point_id, title, cover, percent, records);
SORVANTA_API_FIELDS(AllRecord, result, data);
SORVANTA_API_FIELDS(OneRecordDetail, title, is_finished);
SORVANTA_API_FIELDS(OneRecordData, course_id, type, records, total);
SORVANTA_API_FIELDS(OneRecord, result, data);
SORVANTA_API_FIELDS(StageData, stage_id, stage_title, pin_info_record, pin_conversation_record,
                    pin_game_record);
SORVANTA_API_FIELDS(StageRecord, result, data);
SORVANTA_API_FIELDS(SendSingle, question_id, mode, create_time, score, is_watch_video,
                    score_source_data, point_id, pin_id);
SORVANTA_API_FIELDS(SendCourse, point_id, course_id, mode, cost_time, create_time,
                    count_correct_pair, count_wrong_pair, count_wrong_discover_choice,
                    count_wrong_discover_recording, count_wrong_discover_text,
                    count_wrong_discover_sentence, count_wrong_discover_spell);
SORVANTA_API_FIELDS(SendCount, point_id, course_id, cost_time, create_time);
// WriteRecord uses ordered_json, which keeps insertion order, so the order of this list decides
// the key order in the text. A swap here would still pass the count check.
SORVANTA_API_FIELDS(VoiceResult, Id, AudioUrl, ImageUrl, Score, WordScores);

#undef SORVANTA_API_FIELDS
#undef SORVANTA_API_MEMBER_NAME
#undef SORVANTA_API_VISIT_MEMBER

// A record type with a field list.
template <class T>
concept Record = requires(T& record) {
    // The generic empty visitor accepts members of whatever type, so the test depends only on a
    // matching VisitFields existing. Strings, numbers and vectors have none, which steers them to
    // the other Read and Write overloads in the JSON code.
    VisitFields(record, [](const char*, auto&) {});
};

}  // namespace api::fields
