// One marker of the campus map: placed over its point once the map picture is there, and the
// way into that point's course menu.
#pragma once
#include <string>

#include "api/records.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class MapCtrl;

class MapPoint : public engine::Component {
  public:
    MapCtrl* MyCtrl = nullptr;
    api::MapListPoint Mydata;
    // Shows the point's name beside the marker (may stay unwired).
    engine::Text* MapPointTitle = nullptr;

    void SetUI(const api::MapListPoint& nowData);
    engine::Task WaitMapPic();
    void ClickAction();

    // A marker coordinate as the server writes it ("0.25", "-1", "+.5"), read the same way in
    // every locale. Anything else is logged and read as 0, which puts the marker at the middle.
    static float ParsePosition(const std::string& text);
};

}  // namespace app
