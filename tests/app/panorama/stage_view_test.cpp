// The stage view: help pages, turning and zooming by touch, the gyroscope, the touch lock,
// markers drawn and tapped through the view's projection, finishing pins, moving between
// stages and the open cases of pins and stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "app/gesture/ui_ctrl_action.h"
#include "app/panorama/pin_panel.h"
#include "app/scenes/icons.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/raycast.h"
#include "tests/app/panorama/pano_fixture.h"
#include "tests/app/support/covered_controls.h"
#include "tests/engine/render/reference_images.h"

using namespace app;
using engine::Quaternion;
using engine::Vec2;
using engine::Vec3;

namespace {

float Pitch(const engine::PanoCamera& c) {
    return c.rotation().EulerAngles().x;
}
float Heading(const engine::PanoCamera& c) {
    return c.rotation().EulerAngles().y;
}
// Degrees apart on the circle.
float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

struct PanelStub : engine::Component, PinPanel {
    MakerBtn* opened = nullptr;
    void SetUI(MakerBtn& marker) override { opened = &marker; }
};

struct StageViewTest : apptest::PanoFixture {
    void SetUp() override {
        PanoFixture::SetUp();
        Open();
        pano.menu->CloseHelpUI();
        RunFor(SurMainCtrl::kMaskSeconds);  // the opening cover covers markers until it goes
    }
    // One finger from `from`, moved by `by` over a few frames, then lifted.
    void Drag(Vec2 from, Vec2 by) {
        backend->TouchDown(0, from);
        Frames(1);
        for (int i = 1; i <= 4; ++i) {
            backend->TouchMove(0, from + by * (i / 4.0f));
            Frames(1);
        }
        backend->TouchUp(0, from + by);
        Frames(2);  // a frame without fingers between gestures, as a hand gives
    }
    // Two fingers held `gap` pixels apart for a frame, then `to` apart, held for `seconds`.
    void Pinch(float gap, float to, float seconds) {
        const Vec2 c{640, 360};
        backend->TouchDown(0, c - Vec2{gap / 2, 0});
        backend->TouchDown(1, c + Vec2{gap / 2, 0});
        Frames(1);
        backend->TouchMove(0, c - Vec2{to / 2, 0});
        backend->TouchMove(1, c + Vec2{to / 2, 0});
        RunFor(seconds);
        backend->TouchUp(0, c - Vec2{to / 2, 0});
        backend->TouchUp(1, c + Vec2{to / 2, 0});
        Frames(2);
    }
};

}  // namespace

TEST_F(StageViewTest, HelpOpensOnItsFirstPageAndPagesStopAtBothEnds) {
    auto& menu = *pano.menu;
    struct Step {
        int move;  // +1 forward, -1 back, 0 open again
        int page;
    } steps[] = {{0, 0}, {-1, 0}, {+1, 1}, {+1, 2}, {+1, 2}, {-1, 1}, {0, 0}};
    for (const Step& s : steps) {
        if (s.move == 0)
            menu.SetHelpUI();
        else
            menu.HelpNextUI(s.move > 0);
        EXPECT_EQ(menu.HelpPage, s.page);
        EXPECT_TRUE(menu.SurHelpRoot->activeSelf());
        for (size_t i = 0; i < menu.SurHelpDots.size(); ++i) {
            const bool current = static_cast<int>(i) == s.page;
            EXPECT_EQ(menu.SurHelpDots[i]->fontSize, menu.SurHelpDotSize[current ? 1 : 0]);
            EXPECT_EQ(menu.SurHelpDots[i]->color, menu.SurHelpDotSprite[current ? 1 : 0]);
            EXPECT_EQ(menu.SurHelpFile[i]->activeSelf(), current);
        }
    }
    menu.CloseHelpUI();
    EXPECT_FALSE(menu.SurHelpRoot->activeSelf());
}

TEST_F(StageViewTest, ADragTurnsFromWhereItBeganWithinThePitchLimits) {
    ASSERT_EQ(engine::Screen::width(), 1280);
    ASSERT_EQ(engine::Screen::height(), 720);
    struct Case {
        Vec2 by;
        float pitch, heading;
    } cases[] = {
        {{0, 720}, 90, 0},      // a full-height drag upwards looks straight down
        {{0, 1000}, 90, 0},     // and no further
        {{0, -360}, 315, 0},    // half the height downwards looks up by 45
        {{0, -1000}, 270, 0},   // straight up at most, never past it
        {{-320, 0}, 0, 22.5f},  // a quarter of the width to the left turns right
        {{100, 0}, 0, 0},       // under a tenth of the width: no drag at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.by.x << "," << c.by.y);
        pano.camera->SetRotation(Quaternion::Identity());
        Drag({640, 20}, c.by);
        EXPECT_LT(AngleGap(Pitch(*pano.camera), c.pitch), 0.01f);
        EXPECT_LT(AngleGap(Heading(*pano.camera), c.heading), 0.01f);
    }
}

TEST_F(StageViewTest,
       ASpreadZoomsInToFortyDegreesInAboutOnePointTwoSecondsAndAPinchOutToOneHundredTen) {
    EXPECT_EQ(pano.camera->fieldOfView, TouchCtrl::kResetFov);
    Pinch(300, 420, 1.15f);
    EXPECT_GT(pano.camera->fieldOfView, 40);
    EXPECT_LT(pano.camera->fieldOfView, 44);
    Pinch(300, 420, 1);
    EXPECT_EQ(pano.camera->fieldOfView, 40);
    Pinch(420, 250, 3);
    EXPECT_NEAR(pano.camera->fieldOfView, 110, 1e-4);
}

TEST_F(StageViewTest, TheTouchLockStopsDragPinchAndGyroscope) {
    SysValue::TouchLock = true;
    Drag({640, 20}, {0, 600});
    Pinch(300, 420, 0.5f);
    pano.menu->SetGyro();
    engine::Input::State().gyroAttitude = Quaternion::Euler(0, 60, 0);
    Frames(3);
    EXPECT_EQ(pano.camera->rotation(), Quaternion::Identity());
    EXPECT_EQ(pano.camera->fieldOfView, TouchCtrl::kResetFov);
    SysValue::TouchLock = false;
    Frames(1);
    EXPECT_NE(pano.camera->rotation(), Quaternion::Identity());
}

TEST_F(StageViewTest, TheGyroscopeButtonTogglesItsIconAndTheGyroscopeSteersHalfwayEachFrame) {
    EXPECT_TRUE(engine::Input::gyroEnabled);
    EXPECT_EQ(pano.menu->SurMenuRotate->text, icons::kGyroOff);
    const Quaternion attitude = Quaternion::Euler(20, 30, 0);
    engine::Input::State().gyroAttitude = attitude;
    pano.menu->SetGyro();
    const Quaternion before = pano.camera->rotation();
    Frames(1);
    EXPECT_EQ(pano.menu->SurMenuRotate->text, icons::kGyroOn);
    const Quaternion want =
        Quaternion::Slerp(before, CameraControllerByGyro::ConvertRotation(attitude), 0.5f);
    const Quaternion got = pano.camera->rotation();
    EXPECT_NEAR(std::fabs(got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w), 1,
                1e-5);
    // While it steers, a drag turns nothing.
    const Quaternion steered = pano.camera->rotation();
    pano.menu->SetGyro();
    Frames(1);
    EXPECT_EQ(pano.menu->SurMenuRotate->text, icons::kGyroOff);
    EXPECT_EQ(pano.camera->rotation(), steered);
    // A phone lying flat, screen up, looks straight down through its back.
    EXPECT_TRUE(Vec3::ApproxEqual(
        CameraControllerByGyro::ConvertRotation(Quaternion::Identity()) * Vec3{0, 0, 1},
        {0, -1, 0}));
}

TEST_F(StageViewTest, MarkersShowTheIconOfTheirKindAndFinishingSendsOneReport) {
    ASSERT_EQ(pano.makers->MakerBtnList.size(), 3u);
    EXPECT_EQ(Marker(0).MyBtnIcon->text, icons::kArrowUp);
    EXPECT_EQ(Marker(1).MyBtnIcon->text, icons::kChat);
    EXPECT_EQ(Marker(2).MyBtnIcon->text, icons::kDone);  // finished from the start
    EXPECT_EQ(Marker(2).MyBtnDisc->color, Marker(2).MyTypes[2].fincolor);
    EXPECT_TRUE(Marker(0).PointName->gameObject().activeSelf());
    EXPECT_EQ(Marker(0).PointName->text, "Hall");
    EXPECT_FALSE(Marker(1).PointName->gameObject().activeSelf());

    Marker(1).SendData();
    EXPECT_EQ(Marker(1).MyBtnIcon->text, icons::kDone);
    EXPECT_TRUE(SysValue::Mypoint->data[0].stages[0].pins[1].is_finished);
    ASSERT_TRUE(RunUntil([this] { return net->DefNum == 0; }, 5));
    const auto reports = Posts("exam/send_single_test_result");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].fieldValue("pin_id"), "102");
    EXPECT_EQ(reports[0].fieldValue("point_id"), "5");
    EXPECT_FALSE(reports[0].field("question_id"));
}

TEST_F(StageViewTest, MarkersAreDrawnAndTappedWhereTheProjectionPutsThemAtEveryFieldOfView) {
    for (float fov : {40.0f, 89.0f, 110.0f}) {
        SCOPED_TRACE(fov);
        pano.camera->SetRotation(Quaternion::Euler(5, 8, 0));
        pano.camera->fieldOfView = fov;
        Frames(1);
        const auto projected =
            pano.view->Projection().ToScreen(engine::WorldPosition(Marker(1).gameObject()));
        ASSERT_TRUE(projected);
        const Vec2 at = projected->point;
        const Vec2 centre = ButtonCenter(1);
        EXPECT_NEAR(centre.x, at.x, 0.5f);
        EXPECT_NEAR(centre.y, at.y, 0.5f);
        EXPECT_EQ(engine::ButtonAt(at), Marker(1).MyBtnObj->GetComponent<engine::Button>());
        // Drawn there: the disc's colour beside the icon, in the frame the window shows.
        const engine::Frame frame = engine::Renderer::Get().Render(1280, 720);
        const float beside = 31 * Marker(1).gameObject().rect.localScale.x;
        const engine::Rgba8 px =
            frame.At(static_cast<int>(at.x + beside), 719 - static_cast<int>(at.y));
        const engine::Rgba8 disc = engine::Rgba8::From(Marker(1).MyBtnDisc->color);
        EXPECT_NEAR(px.r, disc.r, 8);
        EXPECT_NEAR(px.g, disc.g, 8);
        EXPECT_NEAR(px.b, disc.b, 8);
    }
    // Zoomed in, the marker is larger on the screen.
    pano.camera->fieldOfView = 40;
    Frames(1);
    const float zoomedIn = Marker(1).gameObject().rect.localScale.x;
    pano.camera->fieldOfView = 110;
    Frames(1);
    EXPECT_GT(zoomedIn, 2 * Marker(1).gameObject().rect.localScale.x);
    // Behind the camera, nothing shows and nothing can be hit.
    pano.camera->SetRotation(Quaternion::Euler(0, 180, 0));
    Frames(1);
    EXPECT_FALSE(Marker(1).MyBtnObj->activeInHierarchy());
}

TEST_F(StageViewTest, TheViewDrawsNothingOverItsControls) {
    Frames(2);
    EXPECT_EQ(apptest::CoveredControls(), std::vector<std::string>{});
    EXPECT_TRUE(engine::testing::MatchesReference(engine::Renderer::Get().Render(640, 360),
                                                  "panorama_view"));
}

namespace {

// A turn of the camera (pitch and heading) that shows the world point nearest to `target`.
Quaternion TurnShowing(engine::ViewProjection projection, Vec3 point, Vec2 target) {
    Vec2 best{0, 0};
    float bestGap = std::numeric_limits<float>::max();
    for (const auto& [span, step] : {std::pair{180.0f, 1.0f}, std::pair{1.5f, 0.05f}}) {
        const Vec2 around = best;
        for (float pitch = around.x - std::min(span, 80.0f); pitch <= around.x + span;
             pitch += step)
            for (float yaw = around.y - span; yaw <= around.y + span; yaw += step) {
                projection.rotation = Quaternion::Euler(pitch, yaw, 0);
                const auto shown = projection.ToScreen(point);
                if (!shown) continue;
                const float gap = (shown->point - target).Magnitude();
                if (gap < bestGap) {
                    bestGap = gap;
                    best = {pitch, yaw};
                }
            }
    }
    return Quaternion::Euler(best.x, best.y, 0);
}

}  // namespace

TEST_F(StageViewTest, AMarkerTurnedUnderAFixedControlIsDrawnClearOfItAndStaysTappable) {
    struct Case {
        const char* control;
        Vec2 at;  // where in the control's box the marker's point is turned to, 0..1
    };
    const Case cases[] = {
        {"SurLocMenuOpenBtn", {0.5f, 0.5f}},  // a low marker right on the stage menu's button
        {"SurLocMenuOpenBtn", {1.0f, 0.9f}},  // half over it
        {"SurHelpBtn", {0.2f, 0.5f}},
        {"SurCloseBtn", {0.5f, 0.0f}},
    };
    const Vec3 point = engine::WorldPosition(Marker(1).gameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.at.x) + "," +
                     std::to_string(c.at.y));
        const engine::Rect control = engine::ScreenRect(*engine->Find(c.control));
        const Vec2 target{control.x + c.at.x * control.width, control.y + c.at.y * control.height};
        pano.camera->SetRotation(TurnShowing(pano.view->Projection(), point, target));
        Frames(1);
        const auto shown = pano.view->Projection().ToScreen(point);
        ASSERT_TRUE(shown);
        ASSERT_LT((shown->point - target).Magnitude(), 4);
        ASSERT_TRUE(Marker(1).MyBtnObj->activeInHierarchy());
        // The ring as drawn, a circle whatever way the marker is turned.
        const Vec2 centre = ButtonCenter(1);
        const float radius =
            Marker(1).MyBtnObj->FindChild("Ring")->GetComponent<engine::Text>()->fontSize * 0.5f *
            Marker(1).gameObject().rect.localScale.x * engine::CanvasScale();
        const Vec2 nearest{std::clamp(centre.x, control.x, control.x + control.width),
                           std::clamp(centre.y, control.y, control.y + control.height)};
        EXPECT_GE((centre - nearest).Magnitude(), radius - 1);
        // Whole on the view, next to the control, not somewhere else.
        const engine::Rect view = engine::ScreenRect(pano.view->gameObject());
        EXPECT_TRUE(view.Contains(centre - Vec2{radius, radius}) &&
                    view.Contains(centre + Vec2{radius, radius}))
            << centre.x << "," << centre.y;
        EXPECT_LT((centre - target).Magnitude(), control.width + 2 * radius);
        EXPECT_EQ(engine::ButtonAt(centre), Marker(1).MyBtnObj->GetComponent<engine::Button>());
        EXPECT_EQ(apptest::CoveredControls(), std::vector<std::string>{});
    }
}

TEST_F(StageViewTest, AMarkerKeepsItsSizeAsTheViewTurnsItTowardsThePicturesEdge) {
    const engine::Vec3 p = engine::WorldPosition(Marker(1).gameObject());
    const float yaw = std::atan2(p.x, p.z) * 180 / std::numbers::pi_v<float>;
    const float pitch = -std::atan2(p.y, std::hypot(p.x, p.z)) * 180 / std::numbers::pi_v<float>;
    pano.camera->fieldOfView = 89;
    pano.camera->SetRotation(Quaternion::Euler(pitch, yaw, 0));
    Frames(1);
    const float inTheMiddle = Marker(1).gameObject().rect.localScale.x;
    pano.camera->SetRotation(Quaternion::Euler(pitch, yaw + 50, 0));
    Frames(1);
    ASSERT_TRUE(Marker(1).MyBtnObj->activeInHierarchy());
    const float x = ButtonCenter(1).x;
    EXPECT_TRUE(x < 300 || x > 980) << x;  // near an edge of the 1280-wide view
    EXPECT_NEAR(Marker(1).gameObject().rect.localScale.x, inTheMiddle, 0.02f * inTheMiddle);
}

TEST_F(StageViewTest, AMovePinLeadsToItsStageFacingItsTargetWhileTheStageItselfFacesItsDefault) {
    const Vec2 arrow = ButtonCenter(0);
    // The move pin's arrow turns by its angle (index 1 of the list) in the picture.
    // (within the slant a billboard off the centre of the view takes on)
    EXPECT_NEAR(Marker(0).MyBtnObj->rect.rotationZ, Marker(0).AngleList[1], 2.0f);
    Tap(arrow);
    EXPECT_EQ(pano.menu->nowStage, 1);
    EXPECT_EQ(pano.menu->SurMenuLocText->text, "Hall");
    ASSERT_EQ(pano.makers->MakerBtnList.size(), 1u);
    // target (1, 0, 0): looking along (-1, 0, 0), heading 270.
    EXPECT_LT(AngleGap(Heading(*pano.camera), 270), 0.01f);
    EXPECT_TRUE(Vec3::ApproxEqual(pano.camera->rotation() * Vec3{0, 0, 1}, {-1, 0, 0}));
    pano.menu->SetMarkers(1);  // as the stage menu shows it: default (0, 0, -1), looking back
    EXPECT_TRUE(Vec3::ApproxEqual(pano.camera->rotation() * Vec3{0, 0, 1}, {0, 0, -1}));
    // The way back, from the hall's pin behind.
    pano.camera->SetRotation(Quaternion::Euler(0, 180, 0));
    Frames(1);
    Tap(ButtonCenter(0));
    EXPECT_EQ(pano.menu->nowStage, 0);
    EXPECT_EQ(pano.makers->MakerBtnList.size(), 3u);
}

TEST_F(StageViewTest, TheNextStagesPictureReplacesThePreviousOneWhichIsFreed) {
    ASSERT_TRUE(pano.view->texture);
    std::weak_ptr<engine::Texture2D> first = pano.view->texture;
    const int live = engine::Resources::LiveTextureCount();
    pano.menu->SetMarkers(1);
    Frames(2);
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(pano.view->texture);
    EXPECT_EQ(engine::Resources::LiveTextureCount(), live);
    EXPECT_FALSE(pano.menu->SurMenuLoadingMask->activeSelf());
    // A stage without a picture shows the plain backdrop, not the last stage's place.
    SysValue::Mypoint->data[0].stages[0].picturePath.clear();
    pano.menu->SetMarkers(0);
    Frames(2);
    EXPECT_FALSE(pano.view->texture);
    EXPECT_TRUE(engine::Debug::Contains("stage 0 has no picture"));
    EXPECT_FALSE(pano.menu->SurMenuLoadingMask->activeSelf());
}

TEST_F(StageViewTest, PinsOfUnknownKindsAnglesOutsideTheListAndMissingStagesAreHandled) {
    auto& pins = SysValue::Mypoint->data[0].stages[0].pins;
    pins[0].angle = 99;
    pins[0].target_stage_id = 999;
    pins[2].mode = 7;
    pano.menu->SetMarkers(0);
    Frames(1);
    EXPECT_TRUE(engine::Debug::Contains("unknown kind 7"));
    EXPECT_FALSE(Marker(2).gameObject().activeSelf());
    pano.makers->DeActiveMakers(&Marker(1).gameObject());
    EXPECT_FALSE(Marker(0).gameObject().activeSelf());
    EXPECT_TRUE(Marker(1).gameObject().activeSelf());
    pano.makers->ActiveMakers();
    EXPECT_TRUE(Marker(0).gameObject().activeSelf());
    EXPECT_FALSE(Marker(2).gameObject().activeSelf());
    EXPECT_TRUE(engine::Debug::Contains("angle 99 is not in the list"));
    EXPECT_NEAR(Marker(0).MyBtnObj->rect.rotationZ, 0, 1.0f);
    EXPECT_TRUE(engine::Debug::Contains("missing stage 999"));
    EXPECT_FALSE(Marker(0).PointName->gameObject().activeSelf());
    Marker(0).BtnAction();
    EXPECT_EQ(pano.menu->nowStage, 0);
    // A stage without pins shows no markers.
    SysValue::Mypoint->data[0].stages[1].pins.clear();
    pano.menu->SetMarkers(1);
    EXPECT_TRUE(pano.makers->MakerBtnList.empty());
}

TEST_F(StageViewTest, SetCameraRotDefinesTheZeroAndTheVerticalDirections) {
    struct Case {
        Vec3 rot;
        Vec3 forward;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}},   // the "0" defaults: straight ahead
        {{0, 1, 0}, {0, -1, 0}},  // (x, y) are reflected: looking straight down
        {{0, -4, 0}, {0, 1, 0}},  // straight up
        {{0, 0, 1}, {0, 0, 1}},  {{1, 0, 0}, {-1, 0, 0}}, {{0, 0, -2}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const Quaternion q = SurMenuCtrl::CameraRotFor(c.rot);
        const Vec3 e = q.EulerAngles();
        EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
        EXPECT_TRUE(Vec3::ApproxEqual(q * Vec3{0, 0, 1}, c.forward))
            << c.rot.x << "," << c.rot.y << "," << c.rot.z;
        EXPECT_NEAR(e.z, 0, 1e-3);
    }
}

TEST_F(StageViewTest, PinsWhosePanelIsMissingSayItOpensLaterAndTheViewKeepsTurning) {
    Marker(1).MyDiagCtrl = nullptr;  // as a pin whose panel the scene does not wire
    Tap(ButtonCenter(1));
    EXPECT_FALSE(SysValue::TouchLock);
    EXPECT_TRUE(pano.menu->SurPinHint->gameObject().activeInHierarchy());
    EXPECT_FALSE(pano.menu->SurPinHint->text.empty());
    RunFor(SurMenuCtrl::kPinHintSeconds + 0.1f);
    EXPECT_FALSE(pano.menu->SurPinHint->gameObject().activeInHierarchy());
    // With a panel, the tap locks the view and opens it with this marker.
    auto& panel = engine->CreateObject("Panel").AddComponent<PanelStub>();
    Marker(1).MyDiagCtrl = &panel;
    Tap(ButtonCenter(1));
    EXPECT_TRUE(SysValue::TouchLock);
    EXPECT_EQ(panel.opened, &Marker(1));
    SysValue::TouchLock = false;
}

TEST_F(StageViewTest, TheViewAsksToBeDrawnOnlyWhenTheCameraOrItsPictureChanged) {
    const uint64_t still = pano.view->ContentVersion();
    auto& renderer = engine::Renderer::Get();
    Frames(1);
    const uint64_t frame = renderer.Fingerprint(1280, 720);
    Frames(3);
    EXPECT_EQ(pano.view->ContentVersion(), still);
    EXPECT_EQ(renderer.Fingerprint(1280, 720), frame);  // markers and all: nothing to redraw
    pano.camera->SetRotation(Quaternion::Euler(0, 1, 0));
    EXPECT_NE(pano.view->ContentVersion(), still);
    Frames(1);
    EXPECT_NE(renderer.Fingerprint(1280, 720), frame);
    const uint64_t turned = pano.view->ContentVersion();
    pano.camera->fieldOfView = 60;
    EXPECT_NE(pano.view->ContentVersion(), turned);
}

TEST_F(StageViewTest, TheWindowsArrowKeysTurnTheViewUnlessItIsLocked) {
    struct Case {
        const char* key;
        float pitch, heading;
        bool locked;
    } cases[] = {
        {"Right", 0, 30, false}, {"Left", 0, 330, false}, {"Up", 330, 0, false},
        {"Down", 30, 0, false},  {"Right", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        pano.camera->SetRotation(Quaternion::Identity());
        SysValue::TouchLock = c.locked;
        backend->KeyDown(c.key);
        RunFor(0.5f);
        backend->KeyUp(c.key);
        Frames(1);
        EXPECT_LT(AngleGap(Pitch(*pano.camera), c.pitch), 2.1f);
        EXPECT_LT(AngleGap(Heading(*pano.camera), c.heading), 2.1f);
    }
    SysValue::TouchLock = false;
}
