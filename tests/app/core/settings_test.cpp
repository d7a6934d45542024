/*
 * Checks how LoadConfigFile turns single config lines into the addresses of AppSettings, above all
 * the closing slash of base URLs. Every case goes through a real temporary file and fresh
 * settings, so none sees the values of another.
 */
#include "app/core/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using app::AppSettings;

namespace {

// A config file of the given lines, read into fresh settings.
AppSettings FromConfig(const std::string& lines, std::string* error = nullptr) {
    // The process id keeps test processes running side by side from overwriting each other's file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("sorvanta-settings-" + std::to_string(getpid()) + ".conf");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // LoadConfigFile opens the path.
    std::ofstream(path) << lines;
    AppSettings settings;
    std::string message = settings.LoadConfigFile(path.string());
    std::filesystem::remove(path);
    if (error) *error = message;
    return settings;
}

}  // namespace

TEST(Settings, BaseUrlsFromTheConfigFileEndWithASlash) {
    struct Case {
        const char* line;
        std::string AppSettings::*field;
        const char* expected;
    } cases[] = {
        {"cloudLink = http://host:8099", &AppSettings::cloudLink, "http://host:8099/"},
        {"cloudLink = http://host:8099/", &AppSettings::cloudLink, "http://host:8099/"},
        {"testLink = http://host/school", &AppSettings::testLink, "http://host/school/"},
        {"chinaLink = https://cn.example.test", &AppSettings::chinaLink,
         "https://cn.example.test/"},
        {"voiceLink = http://speech:7000/api", &AppSettings::voiceLink, "http://speech:7000/api/"},
        {"cloudLink =", &AppSettings::cloudLink, ""},  // no server given: nothing to close
        {"server = http://host:8099", &AppSettings::chinaLink, "http://host:8099/"},
        {"server = http://host:8099", &AppSettings::voiceLink, "http://host:8099/api/"},
        // Only base URLs are closed; other addresses stay as written.
        {"ssoLink = http://host/sso", &AppSettings::ssoLink, "http://host/sso"},
    };
    for (const auto& c : cases) {
        std::string error;
        AppSettings settings = FromConfig(std::string(c.line) + "\n", &error);
        EXPECT_EQ(error, "") << c.line;
        EXPECT_EQ(settings.*c.field, c.expected) << c.line;
    }
}
