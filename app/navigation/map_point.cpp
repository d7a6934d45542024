/*
 * Places a marker once the map picture has a texture, and opens the course menu on a tap. SetUI
 * stores the record and starts WaitMapPic, which polls MapCtrl frame by frame and then turns the
 * record's two position texts into an offset.
 */
#include "app/navigation/map_point.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "app/core/sys_value.h"
#include "app/navigation/loc_menu_ctrl.h"
#include "app/navigation/map_ctrl.h"
#include "engine/core/log.h"

namespace app {

float MapPoint::ParsePosition(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    // from_chars accepts a leading minus but no plus, so "+.5" has to reach it as ".5".
    if (begin < end && *begin == '+') ++begin;
    float value = 0;
    auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::fixed);
    // The whole text must be consumed: "12px" stops at the p and "1e3" at the e, so both count as
    // errors.
    if (begin == end || error != std::errc() || stop != end || !std::isfinite(value)) {
        engine::Debug::Log("MapPoint: position \"" + text + "\" is not a decimal number, 0 taken");
        return 0;
    }
    return value;
}

void MapPoint::SetUI(const api::MapListPoint& nowData) {
    Mydata = nowData;
    if (MapPointTitle) MapPointTitle->text = Mydata.title;
    StartTask(WaitMapPic());
}

engine::Task MapPoint::WaitMapPic() {
    co_await engine::WaitNextFrame{};
    co_await engine::WaitForEndOfFrame{};
    auto hasPicture = [this] {
        auto* picture = MyCtrl ? MyCtrl->MapPicture() : nullptr;
        return picture && picture->texture;
    };
    while (!hasPicture()) co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (!MyCtrl || !MyCtrl->MapObj) co_return;
    const engine::Vec2 size = MyCtrl->MapObj->rect.sizeDelta;
    // A position is a fraction of half the picture's size: at a width of 800, a pos_x of 0.25
    // gives 800 * 0.5 * 0.25 = 100.
    gameObject().rect.anchoredPosition = {size.x * 0.5f * ParsePosition(Mydata.pos_x),
                                          size.y * 0.5f * ParsePosition(Mydata.pos_y)};
}

void MapPoint::ClickAction() {
    SysValue::nowPointTitle = Mydata;
    if (MyCtrl && MyCtrl->MyLocCtrl) MyCtrl->MyLocCtrl->SetUI();
}

}  // namespace app
