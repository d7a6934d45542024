// Reading the API records from JSON replies and writing them back.
//
// Reading is lenient and never throws (short of running out of memory):
// - a key the record does not have is ignored; a missing key leaves its member empty;
// - a member whose value has the wrong type (null, a string where a number is expected, an
//   object where a list is expected, ...) is left empty; the rest of the record still reads;
// - a JSON number in a string member is taken as its text: by ReadRecord character for
//   character as the reply wrote it ("85.0", "0.10", "1e21"), save that an integer is written
//   back in plain decimal (the library hands integers over as values: "-0" reads "0"); by
//   from_json, which sees only the values, other numbers in their shortest form ("1e+21");
// - int members take JSON integers and integral JSON floats ("5.0") inside their range; a number
//   outside int32 (int64 for byte_size) or a fractional one leaves the member 0;
// - float members take any JSON number that fits a float; one beyond the float range leaves 0
//   (a number beyond the double range makes the whole text invalid JSON);
// - bool members take only true and false;
// - inside a list, an entry of the wrong type stays in the list as an empty entry, so indexes
//   (courses, grades) keep their meaning.
// Reading into an existing record first resets it, so nothing of its old contents survives.
//
// Writing puts the keys in declaration order (nlohmann::ordered_json) and floats in their
// shortest round-trip form, marked as floats the way the JSON library does (0.1f -> 0.1,
// 87.0f -> 87.0). WriteRecord(VoiceResult) gives the compact JSON the app sends as
// score_source_data: {"Id":..,"AudioUrl":..,"ImageUrl":..,"Score":..,"WordScores":[..]}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "api/records.h"

// Applies X to every record type of the API.
#define SORVANTA_API_RECORDS(X)                                                                 \
    X(ApiFeedback)                                                                              \
    X(ApiData) X(ApiError) X(FileList) X(FileListData) X(NewsList) X(NewsListData) X(ExtList)   \
        X(ExtListData) X(MapList) X(MapListData) X(MapListPoint) X(PointList) X(PointData)      \
            X(PointQues) X(PointQuesOpts) X(PointStages) X(StagePins) X(PinQues) X(PinQuesOpts) \
                X(AllRecord) X(AllRecordData) X(AllRecordDetail) X(OneRecord) X(OneRecordData)  \
                    X(OneRecordDetail) X(StageRecord) X(StageData) X(SendSingle) X(SendCourse)  \
                        X(SendCount) X(VoiceResult)

namespace api {

#define SORVANTA_API_DECLARE_JSON(Type)                               \
    void from_json(const nlohmann::json& json, Type& record);         \
    void from_json(const nlohmann::ordered_json& json, Type& record); \
    void to_json(nlohmann::json& json, const Type& record);           \
    void to_json(nlohmann::ordered_json& json, const Type& record);   \
    bool ReadRecord(std::string_view text, Type& record);             \
    std::string WriteRecord(const Type& record);

// from_json / to_json: the hooks of nlohmann::json (j.get<FileList>(), json j = record).
// ReadRecord: parses JSON text into the record; false when the text is not valid JSON, is beyond
//   the limits below, or its top level is not an object (the record is then left empty).
// WriteRecord: compact JSON text; bytes that are not valid UTF-8 are replaced, never thrown on.
SORVANTA_API_RECORDS(SORVANTA_API_DECLARE_JSON)

#undef SORVANTA_API_DECLARE_JSON

// Limits of a JSON text that is read at all: no reply of the API comes near them, and a text
// beyond them (a hostile or broken server's) would cost memory out of all proportion.
inline constexpr size_t kMaxJsonBytes = 8 * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;  // arrays and objects inside each other

// The record parsed from JSON text; nullopt when the text is not valid JSON (truncated, empty),
// is longer or deeper than the limits above, or its top level is not an object.
template <class T>
std::optional<T> ParseRecord(std::string_view text) {
    T record;
    if (!ReadRecord(text, record)) return std::nullopt;
    return record;
}

}  // namespace api
