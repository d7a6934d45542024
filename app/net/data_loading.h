// The data-loading overlay that several scenes carry: shown while the dispatcher has a counted
// request in flight.
#pragma once
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;

// Shows its overlay from the first frame with a request in flight to the first frame with none.
class DataLoading : public engine::Component {
  public:
    NetCenter* MyCenter = nullptr;
    engine::GameObject* DataLoadingRoot = nullptr;
    engine::Animator* MyLoadingAni = nullptr;
    bool isShow = false;

    void Awake() override;
    void Update() override;
    void ShowLoading();
    void HideLoading();
};

}  // namespace app
