// The network banner: offline, superseded or expired token, and requests too slow; its button
// leads back to the login screen.
#pragma once
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;

class NetMessage : public engine::Component {
public:
    NetCenter* MyCenter = nullptr;
    engine::GameObject* NetMessageRoot = nullptr;
    engine::Animator* MyMessageAni = nullptr;
    float waitTime = 30;
    bool isShow = false;
    engine::Text* errorMessage = nullptr;
    bool isError = false;

    void Awake() override;
    void Update() override;
    void ShowMessage();
    void HideMessage();
    // Bound to the banner's button.
    void BackHome();

private:
    void Report(const std::string& traditional, const std::string& simplified);
};

}  // namespace app
