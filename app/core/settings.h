// Settings of the app: build-time defaults, overridden by a config file and command-line flags.
#pragma once
#include <string>

namespace app {

// The edition of this executable: false for the traditional-script edition, true for the
// simplified one. Defined by the edition file linked into each executable.
extern const bool kSimplifiedEdition;
// The edition in force; tests may override it to try both editions in one executable.
bool SimplifiedEdition();
void OverrideEditionForTests(int simplified);  // 0 or 1; -1 removes the override

struct AppSettings {
    std::string productName;
    std::string version;
    std::string cloudLink, testLink, chinaLink, voiceLink;
    std::string tokenKey, tokenIv;  // secrets: never logged
    std::string ssoLink, storeLink;
    // Set when a config file or Set() named the page itself; SetServer() then leaves it alone.
    bool ssoLinkNamed = false, storeLinkNamed = false;

    // The build's defaults.
    static AppSettings Defaults();
    // The settings in force for this run.
    static AppSettings& Current();

    // "key = value" lines; '#' starts a comment. Keys are the field names above.
    // Returns an error text, empty on success.
    std::string LoadConfigFile(const std::string& path);
    std::string Set(const std::string& key, const std::string& value);
    // The three school base URLs become url, the speech base url + "api/", and the sign-on
    // portal and store page, unless named on their own, the server's url + "sso" and "store"
    // (where the reference server serves them).
    void SetServer(std::string url);
};

}  // namespace app
