// Small widgets that several scenes carry: the download hint, the version label and the
// test-mode hint. The data-loading overlay, which follows the dispatcher, is in app/net.
#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

// Shown while a course or content package is fetched or unpacked. The flag is a plain bool,
// not a counter: the last loader to finish, or any one, clears it.
class DownLoadHint : public engine::Component {
public:
    static bool isLoad;
    engine::GameObject* DownLoadHintRoot = nullptr;
    engine::Text* DownLoadHintText = nullptr;
    void Awake() override;
    void Update() override;
    // Every loader lives in the hint's scene: when it goes, nothing is loading any more.
    void OnDestroy() override;

    // A fetch gave up: the hint shows the failure message for kFailureSeconds, whatever isLoad
    // says meanwhile, then goes back to following isLoad.
    static void ShowFailure();
    static constexpr float kFailureSeconds = 4;
    static const std::string& FailureText();

private:
    static float failureShownAt_;  // game time; below 0 while no failure is pending
    std::string loadingText_;
};

class LogoVersion : public engine::Component {
public:
    engine::Text* MyText = nullptr;
    void Start() override;
};

class TestModeHint : public engine::Component {
public:
    engine::GameObject* MyHint = nullptr;
    engine::GameObject* GPSCheat = nullptr;
    bool isPress = false;
    void Awake() override;

private:
    engine::Task InitialSet();
};

}  // namespace app
