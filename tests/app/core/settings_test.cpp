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

// The reference server serves the sign-on portal and the store page beside its API, so giving
// the server points them there, unless the config file names them itself, before or after.
TEST(Settings, TheServerBringsItsPortalPagesUnlessTheyAreNamed) {
    struct Case {
        const char* lines;
        const char* sso;
        const char* store;
    } cases[] = {
        {"server = http://host:8099", "http://host:8099/sso", "http://host:8099/store"},
        {"ssoLink = https://portal.test/login\nserver = http://host:8099/",
         "https://portal.test/login", "http://host:8099/store"},
        {"server = http://host:8099\nstoreLink = https://store.test", "http://host:8099/sso",
         "https://store.test"},
    };
    for (const auto& c : cases) {
        AppSettings settings = FromConfig(std::string(c.lines) + "\n");
        EXPECT_EQ(settings.ssoLink, c.sso) << c.lines;
        EXPECT_EQ(settings.storeLink, c.store) << c.lines;
    }
    // --server comes after the config file: a portal the file names stays.
    AppSettings named = FromConfig("ssoLink = https://portal.test/login\n");
    named.SetServer("http://127.0.0.1:41234/");
    EXPECT_EQ(named.ssoLink, "https://portal.test/login");
    EXPECT_EQ(named.storeLink, "http://127.0.0.1:41234/store");
}
