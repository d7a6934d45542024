// Application services of the platform: identity, folders, permissions, reachability, URLs,
// deep links, and the seeded random source. Tests and the automation set every one of them.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

class Application {
public:
    struct Data {
        std::string productName = "Sorvanta";
        std::string version = "1.0.0";
        std::string persistentDataPath = "/tmp/sorvanta-data";
        std::string temporaryCachePath = "/tmp/sorvanta-cache";
        NetworkReachability reachability = NetworkReachability::ReachableViaLocalArea;
        std::vector<std::string> openedUrls;
        std::string absoluteURL;  // the deep link the app was started with, if any
        // When set, the device's local date and time reads this (tests, automation).
        std::optional<std::tm> fixedLocalTime;
    };
    static Data& State();
    static void Reset();

    static const std::string& productName() { return State().productName; }
    static const std::string& version() { return State().version; }
    static const std::string& persistentDataPath() { return State().persistentDataPath; }
    static const std::string& temporaryCachePath() { return State().temporaryCachePath; }
    static NetworkReachability internetReachability() { return State().reachability; }
    // Records the address (openedUrls) and hands it to the backend's opener, when one is set:
    // the desktop opens the user's browser, the headless backend only records.
    static void OpenURL(const std::string& url);
    using UrlOpener = std::function<void(const std::string&)>;
    static void SetUrlOpener(UrlOpener opener);
    // The device's local date and time (calendar fields, whole seconds, no time zone).
    static std::tm LocalNow();

    // Deep links: listeners hear every link opened while the app runs.
    using DeepLinkListener = std::function<void(const std::string&)>;
    static int AddDeepLinkListener(DeepLinkListener fn);
    static void RemoveDeepLinkListener(int id);
    static void DeliverDeepLink(const std::string& uri);
};

// True when `uri` begins with "SCHEME://", the scheme in any case (URI schemes ignore case).
bool HasUriScheme(std::string_view uri, std::string_view scheme);

// Runtime permissions. The backend's policy decides what a request does.
class Permission {
public:
    static constexpr const char* Microphone = "android.permission.RECORD_AUDIO";
    static constexpr const char* Camera = "android.permission.CAMERA";
    static constexpr const char* ExternalStorageWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

    enum class Policy { Granted, Denied, GrantOnRequest };
    static bool HasUserAuthorizedPermission(const std::string& name);
    static void RequestUserPermission(const std::string& name);
    static void SetPolicy(const std::string& name, Policy p);
    static const std::vector<std::string>& Requests();  // every request, in order
    static void Reset();  // every permission granted, no requests
};

// The one random source of the app. Seeded by tests and the automation.
class Random {
public:
    static void InitState(uint32_t seed);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    // An int in [min, max), as the engine's integer range does.
    static int Range(int min, int max);
    static float value() { return Range(0.0f, 1.0f); }
    static std::mt19937& Generator();
};

}  // namespace engine
