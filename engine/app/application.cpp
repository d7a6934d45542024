/*
 * Holds the process-wide state behind the platform services in statics: application data,
 * deep-link listeners, the URL opener, permissions and one random generator. The static methods
 * work on it without locking. Application::Reset clears the first three; permissions have their
 * own Reset, and InitState reseeds the generator.
 */
#include "engine/app/application.h"

#include <cctype>

#include "engine/core/log.h"

namespace engine {
namespace {
std::map<int, Application::DeepLinkListener>& Listeners() {
    static std::map<int, Application::DeepLinkListener> l;
    return l;
}
// Reset does not set this back, so an id from before a Reset cannot remove a listener added after
// it.
int g_nextListener = 1;
Application::UrlOpener& Opener() {
    static Application::UrlOpener opener;
    return opener;
}

struct PermissionState {
    std::map<std::string, Permission::Policy> policy;
    std::map<std::string, bool> granted;
    std::vector<std::string> requests;
};
PermissionState& Perms() {
    static PermissionState p;
    return p;
}
}  // namespace

Application::Data& Application::State() {
    static Data d;
    return d;
}
void Application::Reset() {
    State() = Data{};
    Listeners().clear();
    Opener() = nullptr;
}

std::tm Application::LocalNow() {
    if (State().fixedLocalTime) return *State().fixedLocalTime;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void Application::OpenURL(const std::string& url) {
    State().openedUrls.push_back(url);
    Debug::Log("OpenURL " + url);
    if (Opener()) Opener()(url);
}

void Application::SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

bool HasUriScheme(std::string_view uri, std::string_view scheme) {
    if (uri.size() < scheme.size() + 3 || uri.substr(scheme.size(), 3) != "://") return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(uri[i])) !=
            std::tolower(static_cast<unsigned char>(scheme[i])))
            return false;
    return true;
}

int Application::AddDeepLinkListener(DeepLinkListener fn) {
    int id = g_nextListener++;
    Listeners()[id] = std::move(fn);
    return id;
}
void Application::RemoveDeepLinkListener(int id) { Listeners().erase(id); }

void Application::DeliverDeepLink(const std::string& uri) {
    // Stored before the listeners run, so one that reads absoluteURL sees the link it is being
    // told about.
    State().absoluteURL = uri;
    auto copy = Listeners();  // a listener may remove itself
    // A listener removed by an earlier one during this loop still hears this link, because the
    // copy holds it.
    for (auto& [id, fn] : copy) fn(uri);
}

bool Permission::HasUserAuthorizedPermission(const std::string& name) {
    auto& p = Perms();
    auto pol = p.policy.find(name);
    // A permission with no policy counts as granted, which is why an empty state grants
    // everything.
    if (pol == p.policy.end() || pol->second == Policy::Granted) return true;
    return p.granted[name];
}

void Permission::RequestUserPermission(const std::string& name) {
    auto& p = Perms();
    p.requests.push_back(name);
    auto pol = p.policy.find(name);
    // Under Denied the request is recorded but changes nothing.
    if (pol != p.policy.end() && pol->second == Policy::GrantOnRequest) p.granted[name] = true;
}

void Permission::SetPolicy(const std::string& name, Policy pol) {
    Perms().policy[name] = pol;
    // Also drops an earlier grant: after a change to GrantOnRequest the permission must be
    // requested again.
    Perms().granted[name] = pol == Policy::Granted;
}
const std::vector<std::string>& Permission::Requests() { return Perms().requests; }
void Permission::Reset() { Perms() = PermissionState{}; }

std::mt19937& Random::Generator() {
    // The fixed seed gives the same sequence in every run until InitState is called.
    static std::mt19937 g(12345);
    return g;
}
void Random::InitState(uint32_t seed) { Generator().seed(seed); }

float Random::Range(float min, float max) {
    // Closed interval: draw 24 bits and scale so that both ends can come out.
    uint32_t bits = Generator()() >> 8;
    // The largest draw, 16777215, is divided by itself and gives exactly 1; 24 bits fit a float
    // without rounding.
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    // The distribution needs ordered bounds. Range(3, 3) returns 3 and draws nothing, so the
    // sequence does not advance.
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Generator());
}

}  // namespace engine
