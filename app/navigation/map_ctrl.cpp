/*
 * Shows one map of the school with its point markers, and a paged list for choosing among the
 * maps. SetUI starts DoSetUI, which clears the old map, fetches the chosen cover, hands the
 * picture to NetCenter and then creates the markers. Choosing again during a download starts a
 * second run, so each run takes a ticket and stops after the fetch if a newer one exists. The
 * list's buttons are built on its first opening and kept, while the markers are rebuilt for each
 * map.
 */
#include "app/navigation/map_ctrl.h"

#include <string>

#include "app/content/content_fetch.h"
#include "app/core/sys_value.h"
#include "app/core/template_list.h"
#include "app/core/widgets.h"
#include "app/navigation/loc_menu_ctrl.h"
#include "app/navigation/map_list_btn.h"
#include "app/navigation/map_point.h"
#include "app/net/net_center.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace app {

void MapCtrl::Awake() {
    if (auto* net = engine::Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    AllMarks.clear();
    ListBtns.clear();
    ListPages = 0;
    NowPage = 0;
}

// Keeps the go button in step with whether a point is chosen, and touches it only when the two
// differ.
void MapCtrl::Update() {
    if (GoPointBtn && GoPointBtn->activeSelf() != SysValue::nowPointTitle.has_value())
        GoPointBtn->SetActive(SysValue::nowPointTitle.has_value());
}

engine::RawImage* MapCtrl::MapPicture() const {
    return MapObj ? MapObj->GetComponent<engine::RawImage>() : nullptr;
}

void MapCtrl::DestroyPicture() {
    if (auto* picture = MapPicture()) picture->texture.reset();
}

engine::Task MapCtrl::DoSetUI() {
    // Raised before the first wait, so a run that is still downloading finds its own number out of
    // date.
    const unsigned ticket = ++setUiTicket_;
    DownLoadHint::isLoad = true;
    if (MapMenuBG) MapMenuBG->SetActive(false);
    DestroyPicture();
    // Old markers go at once, so none can be tapped over an empty or different map.
    ClearPoint();

    if (MapFailHint) MapFailHint->SetActive(false);
    const bool noMap = !SysValue::Mymap || SysValue::Mymap->data.empty();
    if (MapEmptyHint) MapEmptyHint->SetActive(noMap);
    if (noMap) {
        engine::Debug::Log("MapCtrl: the school has no map to show");
        DownLoadHint::isLoad = false;
        co_return;
    }
    if (MyMapNum < 0 || MyMapNum >= static_cast<int>(SysValue::Mymap->data.size())) {
        engine::Debug::Log("MapCtrl: no map " + std::to_string(MyMapNum) + ", showing the first");
        // An index that doesn't fit the present list falls back to the first map and doesn't fail.
        MyMapNum = 0;
    }
    SysValue::mapNum = MyMapNum;
    // A copy: the record must outlive a reply that replaces the list while the picture loads.
    const api::MapListData map = SysValue::Mymap->data[MyMapNum];

    FetchResult fetched = FetchResult::Ready;
    co_await FetchContent(map.cover, fetched);
    // A run that was overtaken leaves without touching the hint or the screen, since both now
    // belong to the newer run.
    if (!IsCurrent(ticket)) co_return;
    if (MapMenuBtnText) MapMenuBtnText->text = map.title;
    if (fetched != FetchResult::Ready) {
        // The download hint has said why; the pupil may try again from here.
        if (MapFailHint) MapFailHint->SetActive(true);
        DownLoadHint::isLoad = false;
        co_return;
    }

    // A picture of a map chosen before this one may have landed while this one downloaded.
    DestroyPicture();
    if (MyNet) MyNet->GetLoadPic(map.cover, MapObj, map.cover_scale);
    // Undoes any shift of the previous map, so the new one starts from its origin.
    if (MapObj) MapObj->rect.anchoredPosition = {0, 0};

    CreateMarkers(map.points);
    DownLoadHint::isLoad = false;
}

// Copies of the marker template, one per point in order, each placing itself once the
// picture is there.
void MapCtrl::CreateMarkers(const std::vector<api::MapListPoint>& points) {
    if (!StageMark || !StageRoot) return;
    CopyTemplate(
        *StageMark, *StageRoot, static_cast<int>(points.size()),
        [this, &points](engine::GameObject& mark, int n) {
            if (auto* marker = mark.GetComponent<MapPoint>()) {
                // A copy whose template already names a controller keeps it.
                if (!marker->MyCtrl) marker->MyCtrl = this;
                marker->SetUI(points[n]);
            }
        },
        AllMarks);
}

void MapCtrl::SetUI() {
    StartTask(DoSetUI());
}

void MapCtrl::ClearPoint() {
    DestroyInOrder(AllMarks);
}

void MapCtrl::SetMenuUI() {
    if (!MapMenuBG) return;
    // The same call opens and closes the list.
    if (MapMenuBG->activeSelf()) {
        MapMenuBG->SetActive(false);
        return;
    }
    // Every opening starts on the first page, whatever page was left.
    NowPage = 0;
    MapMenuBG->SetActive(true);
    if (ListBtns.empty()) CreateListButtons();
    ShowPage();
    for (size_t i = 0; i < ListBtns.size(); ++i)
        if (auto* listBtn = ListBtns[i]->GetComponent<MapListBtn>())
            listBtn->isSelectShow(static_cast<int>(i) == MyMapNum);
}

// The first opening only: one button per map, in map order; they stay for later openings.
void MapCtrl::CreateListButtons() {
    if (!MapMenuListBtn || !MapMenuListRoot || !SysValue::Mymap) return;
    // The template is switched on while it is copied, so that the copies start out active, and is
    // hidden again afterwards.
    MapMenuListBtn->SetActive(true);
    const auto& maps = SysValue::Mymap->data;
    for (size_t i = 0; i < maps.size(); ++i) {
        auto& button = engine::Engine::Get().Instantiate(*MapMenuListBtn, MapMenuListRoot);
        button.rect.anchoredPosition = {0, 0};
        button.rect.localScale = {1, 1, 1};
        if (auto* listBtn = button.GetComponent<MapListBtn>()) {
            if (!listBtn->MyCtrl) listBtn->MyCtrl = this;
            listBtn->SetUI(static_cast<int>(i), maps[i].title);
        }
        ListBtns.push_back(&button);
    }
    MapMenuListBtn->SetActive(false);
    StartTask(SetPages());
}

// Once the frame's layout has given the list its height.
engine::Task MapCtrl::SetPages() {
    co_await engine::WaitForEndOfFrame{};
    if (!MapMenuListRoot) co_return;
    const float height = engine::PlacementOf(*MapMenuListRoot).local.height;
    // The fraction is cut off, which makes ListPages the last page's index and not the number of
    // pages. Two full pages with one gap between them measure just under two steps, giving 1:
    // pages 0 and 1.
    ListPages = static_cast<int>(height / (kPageHeight + kPageGap));
    // ShowPage ran before the height was known, with ListPages still 0, so the arrows have to be
    // set again.
    ShowPageArrows();
}

void MapCtrl::ShowPage() {
    if (MapMenuListRoot)
        MapMenuListRoot->rect.anchoredPosition = {0, NowPage * kPageHeight + NowPage * kPageGap};
    // The list moves by one page height plus one gap per page, and the arrows follow the new
    // position.
    ShowPageArrows();
}

void MapCtrl::ShowPageArrows() {
    auto show = [](engine::Button* arrow, bool usable) {
        if (!arrow) return;
        // An arrow that leads nowhere stays visible but faded and can't be pressed.
        arrow->interactable = usable;
        if (auto* image = arrow->gameObject().GetComponent<engine::Image>())
            image->color.a = usable ? 1.0f : 0.3f;
    };
    show(MapMenuListLastBtn, NowPage > 0);
    show(MapMenuListNextBtn, NowPage < ListPages);
}

void MapCtrl::MapMenuListLast() {
    if (NowPage <= 0) return;
    --NowPage;
    ShowPage();
}

void MapCtrl::MapMenuListNext() {
    if (NowPage >= ListPages) return;
    ++NowPage;
    ShowPage();
}

void MapCtrl::GoPoint() {
    // Opens the course menu, which reads the chosen point from SysValue itself.
    if (SysValue::nowPointTitle && MyLocCtrl) MyLocCtrl->SetUI();
}

}  // namespace app
