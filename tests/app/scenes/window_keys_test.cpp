// The window's keys in the main scene, panel by panel: with a panel up, Esc presses its close
// or back control and Return a dialog's default button, as a tap on it would, and the control
// is then out of the pupil's way.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycast.h"
#include "engine/ui/widgets.h"
#include "tests/app/navigation/main_fixture.h"

using namespace engine;

namespace {

struct Case {
    const char* panel;
    const char* control;  // the control the key stands for: its operation or its name
    bool fromCourse;      // opened from the course menu, which stays up under it
};

struct WindowKeysTest : maintest::MainFixture {
    void SetUp() override {
        EnterMain({maintest::Map("Campus", "maps/m.png", 1, {})});
        backend->afterInput = [] { EventSystem::Process(); };  // as the app's window does
        ASSERT_TRUE(Press("ARWarningBtn"));
        Frames(1);
    }

    // The buttons bound to an operation, or of that name.
    static std::vector<Button*> BoundTo(const std::string& binding) {
        std::vector<Button*> found;
        for (GameObject* root : Engine::Get().Roots())
            root->ForEach([&](GameObject& object) {
                auto* button = object.GetComponent<Button>();
                if (button && (button->binding == binding || object.name == binding))
                    found.push_back(button);
            });
        return found;
    }

    // Shows the panel the button is on (every hidden object above it), as its controller
    // would; returns what it showed, to hide again.
    static std::vector<GameObject*> ShowPanelOf(GameObject& control) {
        std::vector<GameObject*> shown;
        for (GameObject* o = &control; o; o = o->parent())
            if (!o->activeSelf()) {
                o->SetActive(true);
                shown.push_back(o);
            }
        return shown;
    }

    void Key(const char* name) {
        backend->KeyDown(name);
        backend->KeyUp(name);
        Frames(1);
    }

    // For each panel: shown alone, the key presses its control once (whichever of the panel's
    // controls bound to that operation is on top), and the control is then closed or covered.
    void PressEach(const char* key, std::span<const Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.panel);
            const std::vector<Button*> controls = BoundTo(c.control);
            ASSERT_FALSE(controls.empty()) << c.control;
            Button* control = controls.front();
            menu->LocMenuRoot->SetActive(c.fromCourse);
            const std::vector<GameObject*> shown = ShowPanelOf(control->gameObject());
            Frames(1);
            ASSERT_EQ(ButtonAt(ScreenCenter(control->gameObject())), control) << "covered";
            int presses = 0;
            for (Button* b : controls) b->AddListener([&presses] { ++presses; });
            Key(key);
            EXPECT_EQ(presses, 1) << c.control;
            EXPECT_NE(ButtonAt(ScreenCenter(control->gameObject())), control);
            for (Button* b : controls) b->onClick.pop_back();
            for (GameObject* o : shown) o->SetActive(false);
            // A reload that a close started.
            if (GameObject* loading = Find("DataLoadingRoot")) loading->SetActive(false);
            Frames(1);
        }
    }
};

}  // namespace

TEST_F(WindowKeysTest, EscPressesTheCloseOrBackControlOfEveryPanelThatHasOne) {
    const Case cases[] = {
        {"the dictionary", "VocListCtrl.CloseUI", true},
        {"the dictionary's recording panel", "VocListCtrl.CloseRecUI", true},
        {"the learning records", "ShowRecCtrl.CloseUI", false},
        {"a learning record's detail", "ShowRecCtrl.CloseDetail", false},
        {"the top news", "NewsCtrl.CloseTopUI", false},
        {"the download panel", "FileDownLoad.CloseUI", false},
        {"the map list", "MapMenuCloseBtn", false},
        {"the course menu", "LocMenuCtrl.CloseUI", false},
        {"AR multimedia", "ARMediaCtrl.CloseUI", true},
        {"the full-screen video", "ARShowFullScreen.CloseUI", true},
        {"the AR photo", "ARPhotoCtrl.CloseUI", true},
        {"the AR game", "ARGameCtrl.IsCloseUIOpen", true},
        {"the AR game's leave panel", "ARGameCtrl.IsCloseUIClose", true},
        {"the mission", "MissionCtrl.IsCloseUIOpen", true},
        {"the mission's leave panel", "MissionCtrl.IsCloseUIClose", true},
        {"the panorama", "SurMainCtrl.CloseUI", true},
        {"the panorama's help", "SurMenuCtrl.CloseHelpUI", true},
        {"the panorama's stage list", "SurLocMenuCtrl.CloseUI", true},
        {"the panorama's dialogue", "SurDiagCtrl.CloseUI", true},
        {"the panorama's information card", "SurInfoCtrl.CloseUI", true},
        {"the panorama's sound card", "SurInfoACtrl.CloseUI", true},
        {"the panorama's picture card", "SurInfoPCtrl.CloseUI", true},
        {"the panorama's video card", "SurInfoVCtrl.CloseUI", true},
        {"the panorama's question", "SurQuesCtrl.OpenLeaveUI", true},
        {"the panorama's question's leave panel", "SurQuesCtrl.CloseLeaveUI", true},
    };
    PressEach("Escape", cases);
}

TEST_F(WindowKeysTest, ReturnPressesTheDefaultButtonOfADialog) {
    const Case cases[] = {
        {"the top news", "TopNewsCloseBtn", false},
        {"a learning record's detail", "RecordDetailCloseBtn", false},
        {"the AR game's leave panel", "ARGameLeaveNoBtn", true},
        {"the mission's leave panel", "MissionLeaveNoBtn", true},
        {"the panorama's help", "SurMenuCtrl.CloseHelpUI", true},
        {"the panorama's question's leave panel", "SurMissionLeaveCancel", true},
    };
    PressEach("Return", cases);
}
