/*
 * Holds the settings in force and the edition switch. Current() starts from the build's defaults
 * on its first call; LoadConfigFile() then passes each key and value to Set(), which writes one
 * field or hands "server" to SetServer(). Later calls overwrite earlier ones, so the order of the
 * lines matters.
 */
#include "app/core/settings.h"

#include <fstream>
#include <utility>

namespace app {

namespace {
// Negative means no override; 1 forces the simplified edition and any other non-negative value the
// traditional one.
int g_editionOverride = -1;
}
bool SimplifiedEdition() {
    return g_editionOverride >= 0 ? g_editionOverride == 1 : kSimplifiedEdition;
}
void OverrideEditionForTests(int simplified) {
    g_editionOverride = simplified;
}

AppSettings AppSettings::Defaults() {
    AppSettings s;
    s.productName = SORVANTA_PRODUCT_NAME;
    s.version = SORVANTA_VERSION;
    s.cloudLink = SORVANTA_CLOUD_LINK;
    s.testLink = SORVANTA_TEST_LINK;
    s.chinaLink = SORVANTA_CHINA_LINK;
    s.voiceLink = SORVANTA_VOICE_LINK;
    s.tokenKey = SORVANTA_TOKEN_KEY;
    s.tokenIv = SORVANTA_TOKEN_IV;
    s.ssoLink = SORVANTA_SSO_LINK;
    s.storeLink = SORVANTA_STORE_LINK;
    return s;
}

AppSettings& AppSettings::Current() {
    static AppSettings s = Defaults();
    return s;
}

namespace {
// Endpoint paths are appended to a base URL, so a base written without its closing "/" would
// glue the path onto the port or the last folder ("http://host:8099api/...").
std::string WithClosingSlash(std::string url) {
    // An empty URL stays empty rather than becoming "/".
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}
bool IsBaseUrl(const std::string& key) {
    return key == "cloudLink" || key == "testLink" || key == "chinaLink" || key == "voiceLink";
}
}  // namespace

// With "base" the school links become "base/", the speech link "base/api/" and an unnamed sign-on
// link "base/sso". The speech link has no such flag, so a "server" set after "voiceLink" replaces
// it.
void AppSettings::SetServer(std::string url) {
    url = WithClosingSlash(std::move(url));
    cloudLink = testLink = chinaLink = url;
    voiceLink = url + "api/";
    if (!ssoLinkNamed) ssoLink = url + "sso";
    if (!storeLinkNamed) storeLink = url + "store";
}

std::string AppSettings::Set(const std::string& key, const std::string& value) {
    std::string* fields[] = {&productName, &version,  &cloudLink, &testLink, &chinaLink,
                             &voiceLink,   &tokenKey, &tokenIv,   &ssoLink,  &storeLink};
    // Must keep the same order as fields, since the index found here picks the field to write.
    const char* names[] = {"productName", "version",  "cloudLink", "testLink", "chinaLink",
                           "voiceLink",   "tokenKey", "tokenIv",   "ssoLink",  "storeLink"};
    if (key == "server") {
        SetServer(value);
        return {};
    }
    ssoLinkNamed |= key == "ssoLink";
    storeLinkNamed |= key == "storeLink";
    for (size_t i = 0; i < std::size(names); ++i)
        if (key == names[i]) {
            *fields[i] = IsBaseUrl(key) ? WithClosingSlash(value) : value;
            return {};
        }
    return "unknown setting \"" + key + "\"";
}

namespace {
std::string Trim(const std::string& s) {
    // Dropping "\r" lets files with Windows line ends load too.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

// Stops at the first bad line and returns its number; settings from the lines before it stay
// applied.
std::string AppSettings::LoadConfigFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot read config file " + path;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Splits at the first "=", so a value may itself contain "=".
        size_t eq = t.find('=');
        if (eq == std::string::npos)
            return path + ":" + std::to_string(n) + ": expected key = value";
        std::string err = Set(Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)));
        if (!err.empty()) return path + ":" + std::to_string(n) + ": " + err;
    }
    return {};
}

}  // namespace app
