/*
 * Stores one server reply per owner and list as a JSON file and gives it back only if the file
 * names that same pair. Keep and Find both refuse an empty owner or a bad list name before PathOf
 * builds a path from them. The file repeats owner and list next to the reply so that Find can
 * compare them with what was asked. IsGoodListReply is a separate test that Keep does not run
 * itself.
 */
#include "app/net/list_cache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "api/records_json.h"
#include "app/net/outbox_store.h"
#include "engine/core/log.h"

namespace app {

namespace fs = std::filesystem;

// The name becomes part of a file path, so "/" and "." must not pass; "points-12" does, "Maps"
// does not.
bool ListCache::IsListName(const std::string& list) {
    if (list.empty() || list.size() > 64) return false;
    for (char c : list)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

std::string ListCache::PathOf(const std::string& owner, const std::string& list) const {
    return folder_ + "/" + Sha256Hex(owner) + "/" + list + ".json";
}

bool ListCache::Keep(const std::string& owner, const std::string& list, const std::string& reply) {
    if (owner.empty() || !IsListName(list)) return false;
    const std::string path = PathOf(owner, list);
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    nlohmann::ordered_json j;
    j["owner"] = owner;
    j["list"] = list;
    j["reply"] = reply;
    std::string text;
    try {
        text = j.dump();
    } catch (const nlohmann::json::type_error&) {
        return false;  // not UTF-8: no reply the app could have read either
    }
    if (!WriteFileDurably(path, text)) {
        engine::Debug::LogWarning("lists: the " + list + " list could not be kept");
        return false;
    }
    return true;
}

std::optional<std::string> ListCache::Find(const std::string& owner,
                                           const std::string& list) const {
    if (owner.empty() || !IsListName(list)) return std::nullopt;
    std::ifstream in(PathOf(owner, list), std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    // A kept reply is never larger than a reply the requests read; anything beyond is not ours.
    const size_t cap = api::kMaxJsonBytes * 2 + 4096;
    char chunk[8192];
    // The last, shorter chunk makes read fail, but gcount still tells its size: 10000 bytes arrive
    // as 8192 and then 1808.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > cap) return std::nullopt;
    }
    // With exceptions turned off, broken JSON gives a discarded value, which the is_object test
    // below refuses.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    // j is const, and there j[key] is undefined for an absent key, so contains has to be asked
    // first.
    auto isText = [&j](const char* key) { return j.contains(key) && j[key].is_string(); };
    if (!j.is_object() || !isText("owner") || !isText("list") || !isText("reply") ||
        j["owner"] != owner || j["list"] != list) {
        engine::Debug::LogWarning("lists: the kept " + list + " list is not one of this pupil's");
        return std::nullopt;
    }
    return j["reply"].get<std::string>();
}

bool IsGoodListReply(const std::string& reply) {
    const auto j = nlohmann::json::parse(reply, nullptr, false);
    if (!j.is_object()) return false;
    const auto result = j.find("result");
    // A reply without "result" counts as good; one whose result is "fail" or not a string does
    // not.
    return result == j.end() || (result->is_string() && *result == "success");
}

}  // namespace app
