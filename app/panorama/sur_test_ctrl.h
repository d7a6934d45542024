// The developer scene's way into a panorama course until the course menu opens it: walks the
// chosen map's points, asking each for its courses, and starts the first panorama course found.
#pragma once
#include "app/net/callers.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace app {

class NetCenter;
class SurMainCtrl;

class SurTestCtrl : public engine::Component, public PointListCaller {
  public:
    NetCenter* MyNet = nullptr;
    SurMainCtrl* MyMainCtrl = nullptr;
    engine::Text* SurTestStatus = nullptr;

    void Awake() override;
    // Looks for the course from the first point on; bound to the scene's start button.
    void FindCourse();
    void GetSuccess() override;

    static constexpr int kPanoramaType = 5;

  private:
    void AskPoint();
    void Say(const std::string& text);
    size_t point_ = 0;
};

}  // namespace app
