/*
 * Loads a school description into the database and lists the media files it names. Loading hands
 * the text to ImportSchool and turns the accounts it issues into DemoPupil entries. Listing never
 * touches the database: it parses the JSON on its own and walks the tree recursively, gathering
 * strings found under known keys. HasSchool lets a caller find out first whether a school is
 * already there.
 */
#include "server/demo.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/school_file.h"

namespace server {

using nlohmann::json;

namespace {

// With exceptions switched off, malformed JSON comes back as a discarded value, which is not an
// object, so bad syntax and a missing "school" key end in the same error.
json Parse(std::string_view description) {
    json school = json::parse(description, nullptr, false);
    if (!school.is_object() || !school.contains("school"))
        throw std::runtime_error("not a school description");
    return school;
}

}  // namespace

bool HasSchool(Database& db) {
    auto query = db.Prepare("SELECT 1 FROM schools LIMIT 1");
    return query.Step();
}

std::vector<DemoPupil> LoadSchool(Database& db, std::string_view description,
                                  uint32_t hash_iterations) {
    ImportOptions options;
    options.hash_iterations = hash_iterations;
    std::vector<DemoPupil> pupils;
    // SchoolFileError is rethrown as a plain runtime_error, so callers need not know the
    // importer's error type; its text is kept behind a prefix.
    try {
        for (auto& issued : ImportSchool(db, std::string(description), options))
            pupils.push_back({std::move(issued.account), std::move(issued.password)});
    } catch (const SchoolFileError& error) {
        throw std::runtime_error(std::string("school description: ") + error.what());
    }
    return pupils;
}

std::vector<std::string> ReferencedMedia(std::string_view description) {
    static constexpr const char* kFileKeys[] = {
        "cover",          "picture",          "audio",          "question_video",
        "question_audio", "question_picture", "answer_picture", "answer_video",
        "answer_audio",   "npc_picture",      "database_file"};
    std::vector<std::string> files;
    // A std::function rather than a plain lambda, because the body has to call itself by name.
    std::function<void(const json&)> walk = [&](const json& node) {
        if (node.is_array()) {
            for (const json& item : node) walk(item);
        } else if (node.is_object()) {
            for (const auto& [key, value] : node.items()) {
                bool file_key =
                    std::find_if(std::begin(kFileKeys), std::end(kFileKeys),
                                 [&](const char* k) { return key == k; }) != std::end(kFileKeys);
                // A 3D model is fetched as the asset bundle "android_" + its name.
                const bool model = key == "answer_3d";
                // An empty string names no file. A key from the list that holds an object or array
                // is not taken as a name either, but falls to the branch below and is still
                // searched.
                if ((file_key || model) && value.is_string() && !value.get<std::string>().empty()) {
                    // For example "answer_3d": "cat" yields "android_cat", while "audio":
                    // "cat.mp3" stays as it is.
                    std::string name = (model ? "android_" : "") + value.get<std::string>();
                    // A linear search instead of a set keeps the names in the order they were
                    // first met.
                    if (std::find(files.begin(), files.end(), name) == files.end())
                        files.push_back(name);
                } else if (key != "content_files") {
                    walk(value);
                }
            }
        }
    };
    walk(Parse(description));
    return files;
}

}  // namespace server
