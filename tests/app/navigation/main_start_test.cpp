// Entering Main: the map behind the AR warning, the top news once it is confirmed, and the
// texts of both editions.
#include <gtest/gtest.h>

#include "app/core/lang_zh.h"
#include "app/core/main_language.h"
#include "app/media/video_root.h"
#include "app/navigation/news_ctrl.h"
#include "app/tracking/dynamic_data_set_loader.h"
#include "engine/ar/camera_view.h"
#include "tests/app/navigation/main_fixture.h"

using namespace app;
using namespace maintest;

namespace {

// Makes one news item whose text and date follow from its title, so a test can rebuild the
// expected values by calling it again. The day's last digit is the title length modulo 9: "second"
// has six letters and gets 06, while "first", "plain" and "third" all get 05 and can't be told
// apart by date.
api::NewsListData News(const std::string& title, bool top) {
    return {0, "2024-09-0" + std::to_string(title.size() % 9), title, title + " text", top};
}

struct MainStartTest : MainFixture {
    // The news and the map list have to be in SysValue before LoadMain, because that call already
    // runs Main's first frames. The single map has a local picture, so showing it needs no
    // download.
    void EnterWithNews(std::vector<api::NewsListData> news, int simplified = 0) {
        WritePicture("maps/m.png", 40, 20);
        OpenLogin(simplified);
        SysValue::Mynews = api::NewsList{"success", std::move(news)};
        SetMaps({Map("Campus", "maps/m.png", 1, {Point(1, "Library", "0.5", "0.5")})});
        LoadMain();
    }
    bool Shown(const std::string& name) { return Active(name); }
};

}  // namespace

// The warning is checked twice: on entry, and again after MapShown has run frames until the
// picture and marker are there. The second check shows that finishing the map does not take the
// warning away.
TEST_F(MainStartTest, TheMapIsSetUpBehindTheWarningAndTheTopNewsWaitsForItsConfirmation) {
    EnterWithNews({News("first", true)});
    EXPECT_TRUE(Shown("ARWarning"));
    ASSERT_TRUE(MapShown());
    EXPECT_TRUE(Shown("ARWarning"));
    EXPECT_EQ(map->AllMarks.size(), 1u);
    EXPECT_EQ(map->MapMenuBtnText->text, "Campus");
    // The list does hold a highlighted item, so the panel is hidden here because the warning is
    // still open and not for lack of news.
    EXPECT_FALSE(Shown("TopNews"));
    // The scene's video panel holds the packaged empty video, loaded and hidden.
    auto* video = engine->FindAll("MainVideoRoot").at(0)->GetComponent<VideoRoot>();
    EXPECT_EQ(video->MyLink, VideoRoot::kBlankVideo);
    EXPECT_TRUE(video->isVideoLoad);
    EXPECT_FALSE(video->gameObject().activeInHierarchy());

    // Confirming the warning is what brings up the top news. Closing the news is a separate press.
    ASSERT_TRUE(Press("ARWarningBtn"));
    EXPECT_FALSE(Shown("ARWarning"));
    EXPECT_TRUE(Shown("TopNews"));
    ASSERT_TRUE(Press("TopNewsCloseBtn"));
    EXPECT_FALSE(Shown("TopNews"));
}

// Login opens once, then every case puts its own news in SysValue and loads Main afresh, so no
// case sees the panel a former one left open.
TEST_F(MainStartTest, TheTopNewsIsTheFirstHighlightedItemAndNoneWithoutOne) {
    const struct {
        const char* name;
        std::vector<api::NewsListData> news;
        const char* shown;  // title, or null for no top news
    } cases[] = {{"no news", {}, nullptr},
                 {"none highlighted", {News("a", false), News("b", false)}, nullptr},
                 {"the first of several",
                  {News("plain", false), News("second", true), News("third", true)},
                  "second"}};
    OpenLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SysValue::Mynews = api::NewsList{"success", c.news};
        // With no maps there is no picture to wait for, and the case is about the news alone.
        SetMaps({});
        LoadMain();
        auto* news = engine->Find("NewsCtrl")->GetComponent<NewsCtrl>();
        // Emptied before the press, so a title found afterwards must have been written by
        // confirming the warning and not by the scene.
        news->TopNewsTitle->text = "";
        ASSERT_TRUE(Press("ARWarningBtn"));
        EXPECT_EQ(Shown("TopNews"), c.shown != nullptr);
        // Without a highlighted item only the hidden panel matters; the text fields are compared
        // just for a shown item.
        if (!c.shown) continue;
        EXPECT_EQ(news->TopNewsTitle->text, c.shown);
        EXPECT_EQ(news->TopNewsConent->text, std::string(c.shown) + " text");
        // The date is rebuilt from the same title, so this checks that date, title and text all
        // come from one item and not from a neighbour in the list.
        EXPECT_EQ(news->TopNewsDate->text, News(c.shown, true).date);
    }
}

// The first pass checks the entry made by EnterWithNews, the second and third check the LoadMain
// at the end of the pass before. A warning remembered as confirmed across scenes would fail from
// the second pass on.
TEST_F(MainStartTest, TheWarningShowsOnEveryEntryIntoMainAlsoAfterLogoutAndLogin) {
    EnterWithNews({});
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(Shown("ARWarning"));
        ASSERT_TRUE(Press("ARWarningBtn"));
        EXPECT_FALSE(Shown("ARWarning"));
        ReloadLogin();  // logout
        LoadMain();     // and in again
    }
}

// Compares the labels with the simplified text set through the binding table, which pairs a label
// name with a slot in MainLanguage and a field in LanguageSet. A label added to these screens
// needs both a binding and an entry in the list below.
TEST_F(MainStartTest, TheSimplifiedEditionNamesTheKindsAndFillsTheLabelsOfItsScreens) {
    EnterWithNews({}, 1);
    // The simplified edition swaps the whole array of kind names; the next check pins one literal
    // entry, so two equally wrong arrays would not pass.
    EXPECT_EQ(menu->BtnTxts, menu->BtnZhTxts);
    EXPECT_EQ(menu->BtnTxts[0], "图解字典");
    auto* lang = engine->Find("MainLanguage")->GetComponent<MainLanguage>();
    const LanguageSet texts = LangZh::SimplifiedTexts();
    // Every label these screens own is wired, named after its label, and shows its field.
    const std::vector<std::string> owned{"ARWarningBtnText",
                                         "ARWarningMsg",
                                         "LocMenuBackText",
                                         "LocMenuInfoBackText",
                                         "LocMenuStartBtnText",
                                         "LocMenuStartTxt",
                                         "MapMenuListText",
                                         "TopNewsMsgTitle",
                                         "VocInfoTxtText",
                                         "VocInfoTxtText4",
                                         "ARInfoTxtText1",
                                         "GameInfoTxtText3",
                                         "MissionInfoTxtText4",
                                         "SurInfoTxtText",
                                         "SurInfoTxtText4",
                                         "DetailAR",
                                         "DetailGame",
                                         "DetailMission",
                                         "VocListBackText",
                                         "VocRecHint",
                                         "VocRecStateText",
                                         "VocRecTimeTitle",
                                         "ARShowBackText",
                                         "ARGameBackText",
                                         "ARGameLeaveText",
                                         "ARGameLeaveNoText",
                                         "ARGameLeaveYes",
                                         "ARGameResultHint",
                                         "ARGameResultBtnText",
                                         "MissionBackText"};
    // Each name is looked up in the table first. The two ASSERTs stop the test before a missing
    // binding or an unwired slot would be dereferenced.
    for (const auto& name : owned) {
        const MainLanguage::Binding* binding = nullptr;
        for (const auto& b : MainLanguage::Bindings())
            if (name == b.label) binding = &b;
        ASSERT_NE(binding, nullptr) << name;
        // The binding holds pointers to members: slot picks the Text pointer in this component,
        // and text picks the matching field of the language set further down.
        engine::Text* label = lang->*binding->slot;
        ASSERT_NE(label, nullptr) << name;
        // Comparing the object's name catches a slot wired to the wrong label, which a text check
        // could miss where two labels share the same words.
        EXPECT_EQ(label->gameObject().name, name);
        EXPECT_EQ(label->text, texts.*binding->text) << name;
    }
}

// Entered with simplified left at 0, so the kind names must be the traditional ones. Index 4 is
// the fifth kind.
TEST_F(MainStartTest, TheTraditionalEditionKeepsTheScenesKindNames) {
    EnterWithNews({});
    EXPECT_EQ(menu->BtnTxts[4], "環景闖關");
    EXPECT_EQ(engine->Find("ARWarningBtnText")->GetComponent<engine::Text>()->text, "我知道了");
}

// Follows the tracker through two entries: first with the runtime not initialized, then with it
// already running. In both, the camera object ends up active while its TrackerCamera component
// stays disabled.
TEST_F(MainStartTest, TheTrackerStartsOnlyOnceTheWarningIsConfirmedAndTheCameraStaysOff) {
    EnterWithNews({});
    auto& tracker = engine::ar::Tracker::Get();
    auto* loader = engine->Find("DynamicDataSetLoader")->GetComponent<DynamicDataSetLoader>();
    engine::GameObject& cameraObject = *loader->ARCamera;
    auto* camera = cameraObject.GetComponent<engine::ar::TrackerCamera>();
    // As an activity left it on a previous visit: the object off, its component on.
    cameraObject.SetActive(false);
    // Switched on by hand so that the later check for a disabled component proves the start turned
    // it off, and did not just find it that way.
    camera->SetEnabled(true);
    // A few frames with the warning still open give an early start the chance to show itself
    // before the state is checked.
    Frames(3);
    EXPECT_EQ(tracker.state(), engine::ar::RuntimeState::NotInitialized);

    ASSERT_TRUE(Press("ARWarningBtn"));
    EXPECT_NE(tracker.state(), engine::ar::RuntimeState::NotInitialized);
    EXPECT_FALSE(cameraObject.activeSelf());  // the runtime is not up yet
    // The object is switched on some frames after the press, once the runtime is up, so this has
    // to wait instead of checking at once.
    ASSERT_TRUE(RunUntil([&] { return cameraObject.activeSelf(); }, 1));
    EXPECT_TRUE(loader->IsTrackerEnabled());
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(tracker.cameraRunning());

    // Next time in, the runtime is up already: the first step of the wait does it all.
    LoadMain();
    // Loading the scene again builds new objects, so the loader must be looked up anew; the
    // pointers and references from the first visit must not be used past this point. Only the
    // tracker reference is shared by both visits.
    loader = engine->Find("DynamicDataSetLoader")->GetComponent<DynamicDataSetLoader>();
    // Switched off first, so that finding it active after the press shows the loader did it. There
    // is no RunUntil this time.
    loader->ARCamera->SetActive(false);
    ASSERT_TRUE(Press("ARWarningBtn"));
    EXPECT_TRUE(loader->ARCamera->activeSelf());
    EXPECT_FALSE(loader->ARCamera->GetComponent<engine::ar::TrackerCamera>()->enabled());
}
