// The school file: a school's content (maps, points, courses, their questions, stages and pins,
// news, extensions, content files, settings) and its pupils, as one JSON document. The keys are
// the API's own, plus the nesting and a `key` on every map, point, course, question, stage and
// pin that names it within its parent, so that a file imported again finds what it imported
// before (docs/school-format.md, server/school.schema.json). This file describes the shapes and
// checks a document against them.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/roster.h"

namespace server {

enum class FieldKind {
    kText,      // a string
    kKey,       // a string of letters, digits and -_. naming the item within its parent
    kDecimal,   // a decimal number, written as a string or a number; kept as a string
    kNumber,    // a number
    kInteger,   // a whole number
    kFlag,      // true or false
    kTexts,     // an array of strings
    kNumbers,   // an array of numbers
    kList,      // an array of objects of the field's item shape
    kSettings,  // an object of the known settings, each a string
};

// What a string names in the media folder, when it is not empty.
enum class FileRole {
    kNone,
    kMedia,    // a file
    kModel,    // a 3-D model: the asset bundle "android_" + the name
    kPackage,  // a course's resource package: a zip file named *.zip
};

struct Shape;

struct Field {
    const char* name;
    FieldKind kind;
    bool required = false;
    FileRole file = FileRole::kNone;
    const Shape* items = nullptr;  // kList
};

struct Shape {
    const char* what;  // "course", for messages
    std::vector<Field> fields;
    const Field* Find(const std::string& name) const;
};

// The shapes, from the document down.
const Shape& SchoolShape();
const Shape& PupilShape();
const Shape& NewsShape();
const Shape& ExtensionShape();
const Shape& MapShape();
const Shape& PointShape();
const Shape& CourseShape();
const Shape& QuestionShape();
const Shape& StageShape();
const Shape& PinShape();
const Shape& PinQuestionShape();

// The settings a school file may hold.
inline const std::vector<std::string> kSchoolSettings = {"app_version", "product_id"};

// Every problem of the document, each with its JSON path ("$.maps[0].points[1].title"). Media
// names are checked against `media` (the folder the server serves) when it is given.
std::vector<Problem> CheckSchoolFile(const nlohmann::json& school,
                                     const std::optional<std::filesystem::path>& media);

// The text as JSON, or one problem at "$" saying where the syntax is wrong.
std::optional<nlohmann::json> ParseSchoolFile(const std::string& text,
                                              std::vector<Problem>& problems);

// A decimal field's value as stored: strings as they are, numbers as JSON writes them.
std::string DecimalText(const nlohmann::json& value);

}  // namespace server
