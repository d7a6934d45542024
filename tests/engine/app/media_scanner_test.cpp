// Where the desktop keeps shared pictures, found as xdg-user-dir finds the pictures folder.
#include "engine/app/media_scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/scoped_env.h"

namespace {

using engine::MediaScanner;
using testsupport::ScopedEnv;

// Runs PicturesFolder through a table of environments, each setting the variable, the home and an
// optional listing in a config folder of the test's own. The expected order is an absolute
// variable, then the listing, then Pictures under the home, and an empty path without a home.
TEST(MediaScanner, PicturesFolderFollowsTheUsersDirectoriesAndGivesNothingWithoutAHome) {
    const auto config = std::filesystem::temp_directory_path() /
                        ("sorvanta-user-dirs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    struct Case {
        const char* name;
        std::optional<std::string> own, home, userDirsLine;
        std::string folder;
    };
    const Case cases[] = {
        {"its own variable", "/data/pics", "/home/pupil", std::nullopt, "/data/pics"},
        {"listed in user-dirs.dirs", std::nullopt, "/home/pupil",
         R"(XDG_PICTURES_DIR="$HOME/Bilder")", "/home/pupil/Bilder"},
        {"an absolute listing", std::nullopt, "/home/pupil", R"(XDG_PICTURES_DIR="/srv/p")",
         "/srv/p"},
        {"a relative variable is ignored", "pics", "/home/pupil", std::nullopt,
         "/home/pupil/Pictures"},
        {"no listing", std::nullopt, "/home/pupil", std::nullopt, "/home/pupil/Pictures"},
        {"no home", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share the folder, so a listing left by the one before would change the next
        // result.
        std::filesystem::remove(config / "user-dirs.dirs");
        if (c.userDirsLine)
            std::ofstream(config / "user-dirs.dirs") << "# made by a test\n"
                                                     << *c.userDirsLine << "\n";
        // Pointing the config folder here keeps the real user's listing out; the three settings
        // last until the end of this pass.
        ScopedEnv own("XDG_PICTURES_DIR", c.own), home("HOME", c.home),
            conf("XDG_CONFIG_HOME", config.string());
        EXPECT_EQ(MediaScanner::PicturesFolder().string(), c.folder);
    }
    std::filesystem::remove_all(config);
}

}  // namespace
