// A developer scene to try the illustrated dictionary before the course menu reaches it: after
// a sign-in (the maps are in SysValue::Mymap), it lists the points of every map; a point's
// dictionary courses come from the school server, and tapping one opens it as the course menu
// would (SysValue::nowPointTitle, SysValue::menuNum, VocListCtrl::SetUI).
#include "app/core/main_language.h"
#include "app/core/sys_value.h"
#include "app/net/net_center.h"
#include "app/scenes/common_widgets.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"
#include "app/scenes/voc_list_screen.h"

namespace app {

using namespace engine;

namespace {

// Stands in for the course menu. ListPoints makes the point buttons, OpenPoint asks for a point's
// courses, GetSuccess turns the answer into course buttons, and a course button opens the
// dictionary. On closing, the dictionary calls ReNewRec through MyLocCtrl, which asks for the
// courses again.
class VocTestMenu : public Component, public PointListCaller, public CourseMenuCaller {
  public:
    NetCenter* MyNet = nullptr;
    VocListCtrl* MyVoc = nullptr;
    GameObject* PointRoot = nullptr;
    GameObject* CourseRoot = nullptr;
    Text* Hint = nullptr;

    void Awake() override {
        if (auto* net = Find(SysValue::NetCtrlObj)) MyNet = net->GetComponent<NetCenter>();
    }
    // The list waits for Start because BuildVocTestScene sets PointRoot and Hint after adding the
    // component.
    void Start() override { ListPoints(); }

    void ListPoints() {
        float y = 380;
        if (SysValue::Mymap)
            for (const auto& map : SysValue::Mymap->data)
                for (const auto& point : map.points) {
                    // The callback keeps its own copy of the point, so it does not depend on the
                    // map list staying in memory.
                    ui::ButtonWith(*PointRoot, "VocTestPoint", {{0.5f, 0.5f}, {0, y}, {560, 84}},
                                   point.title, "VocTestMenu.OpenPoint",
                                   [this, point] { OpenPoint(point); });
                    y -= 100;
                }
        static const std::string pick = "選一個地點，再選一個圖解字典課程";
        static const std::string pickS = "选一个地点，再选一个图解字典课程";
        static const std::string login = "請先登入，地圖清單才會載入";
        static const std::string loginS = "请先登入，地图清单才会载入";
        // `y` moves down by 100 per button, so a value still at 380 means no point was listed and
        // the hint asks for a sign-in.
        Hint->text = y < 380 ? SysValue::Pick(pick, pickS) : SysValue::Pick(login, loginS);
    }

    void OpenPoint(const api::MapListPoint& point) {
        // Set before the request, because the dictionary's title, its reports and ReNewRec read
        // the point from here.
        SysValue::nowPointTitle = point;
        if (MyNet) MyNet->GetPointList(point.point_id, this);
    }

    // The point's courses have arrived: one button per dictionary course.
    void GetSuccess() override {
        // Counting down keeps the remaining indices valid even if a child leaves the list at once,
        // and the test before the decrement stops the unsigned index at 0.
        for (size_t i = CourseRoot->childCount(); i-- > 0;) Destroy(CourseRoot->child(i));
        float y = 0;
        const auto& courses = SysValue::Mypoint->data;
        for (size_t i = 0; i < courses.size(); ++i) {
            if (courses[i].type != 1) continue;
            ui::ButtonWith(*CourseRoot, "VocTestCourse", {{0.5f, 0.5f}, {0, y}, {560, 84}},
                           courses[i].title, "VocListCtrl.SetUI",
                           [this, i] {
                               // menuNum is the index in the full course list, not among the
                               // buttons: with types 2, 1, 1 the first button sets 1. It must be
                               // set before SetUI, which reads the course through it.
                               SysValue::menuNum = static_cast<int>(i);
                               MyVoc->SetUI();
                           },
                           {0.2f, 0.62f, 0.45f, 1});
            y -= 100;
        }
    }

    void ReNewRec() override {
        if (MyNet && SysValue::nowPointTitle)
            MyNet->GetPointList(SysValue::nowPointTitle->point_id, this);
    }
};

}  // namespace

void BuildVocTestScene() {
    GameObject& canvas = ui::Canvas("VocTestCanvas");
    ui::Panel(canvas, "Background", ui::Fill(), {0.95f, 0.97f, 1, 1}).raycastTarget = false;
    auto& lang = canvas.AddChild("MainLanguage").AddComponent<MainLanguage>();
    ui::Label(canvas, "VocTestTitle", {{0.5f, 1}, {0, -70}, {600, 70}},
              ui::T("圖解字典", "图解字典"), 44);
    auto& menu = canvas.AddChild("VocTestMenu").AddComponent<VocTestMenu>();
    menu.Hint = &ui::Label(canvas, "VocTestHint", {{0.5f, 1}, {0, -140}, {640, 50}}, "", 26);
    menu.PointRoot = &ui::Node(canvas, "VocTestPoints", ui::Fill());
    menu.CourseRoot = &ui::Node(canvas, "VocTestCourses", {{0.5f, 0.5f}, {0, -250}, {600, 300}});
    VocListCtrl& voc = BuildVocListScreen(canvas, &lang);
    // The link back: the menu opens the dictionary through MyVoc, and CloseUI calls the menu
    // through MyLocCtrl.
    voc.MyLocCtrl = &menu;
    menu.MyVoc = &voc;
    BuildCommonWidgets(canvas);
}

}  // namespace app
