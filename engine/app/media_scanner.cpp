/*
 * Works out the user's pictures folder from the environment and one settings file, and logs new
 * pictures. PicturesFolder tries its sources in turn; an empty path from FromUserDirs sends it on
 * to the next. The folder is neither created nor checked for existence.
 */
#include "engine/app/media_scanner.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

namespace {

std::string EnvOr(const char* name, const std::string& fallback = {}) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// A user-dirs.dirs value: "$HOME/Pictures" or an absolute path, in double quotes.
std::filesystem::path FromUserDirs(const std::filesystem::path& file, const std::string& home) {
    // A file that cannot be opened yields no lines, so the result is the empty path.
    std::ifstream in(file);
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            // With a home of /home/u, $HOME/Pictures loses its first five characters and becomes
            // /home/u/Pictures.
            value = home + value.substr(5);
        }
        // A relative value is passed over and the search goes on with later lines.
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

}  // namespace

std::filesystem::path MediaScanner::PicturesFolder() {
    const std::string own = EnvOr("XDG_PICTURES_DIR");
    if (!own.empty() && own.front() == '/') return own;
    const std::string home = EnvOr("HOME");
    const std::string config =
        EnvOr("XDG_CONFIG_HOME", home.empty() ? std::string() : home + "/.config");
    if (!config.empty())
        if (auto listed = FromUserDirs(std::filesystem::path(config) / "user-dirs.dirs", home);
            !listed.empty())
            return listed;
    if (home.empty()) return {};
    return std::filesystem::path(home) / "Pictures";
}

void MediaScanner::ScanFile(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) Debug::Log("media scanner: new picture " + path);
}

}  // namespace engine
