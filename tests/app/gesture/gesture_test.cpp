/*
 * Plays raw touches, and in one test hand-set mouse and key state, into the gesture reader, then
 * checks the drag offset, spread distance and turn angle it leaves in static fields. A touch takes
 * effect only once frames run, so tests alternate touches with frames and let frames pass after a
 * lift before starting the next gesture. Because results and screen size are shared by the whole
 * process, fixtures and tests reset them. The later tests run the app up to its login scene and
 * follow the mark shown under a finger.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/gesture/show_touch_pos.h"
#include "app/gesture/ui_ctrl_action.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_builder.h"
#include "engine/core/input.h"
#include "engine/ui/raycast.h"
#include "tests/app/support/app_fixture.h"

using app::UICtrlAction;
using engine::Vec2;

namespace {

// The gesture reader alone on a 1080 x 1920 screen, driven by raw touches.
struct GestureTest : apptest::AppFixture {
    // The reader's results are static and would carry over from an earlier test, so they are
    // cleared before a new reader is made. The width set here also fixes the drag threshold used
    // below: a tenth of 1080 is 108.
    GestureTest() {
        engine::Screen::SetSize(1080, 1920);
        UICtrlAction::ResetShared();
        reader = &engine->CreateObject("Gestures").AddComponent<UICtrlAction>();
    }
    // Screen size outlives the fixture. At 720 x 1280, which the touch mark tests start from,
    // layout units equal pixels.
    ~GestureTest() override { engine::Screen::SetSize(720, 1280); }
    void Down(int id, Vec2 p) { backend->TouchDown(id, p); }
    void Move(int id, Vec2 p) { backend->TouchMove(id, p); }
    void Up(int id, Vec2 p) { backend->TouchUp(id, p); }
    // Fingers 0 and 1 go down at a and b, then move to c and d.
    void TwoFingers(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        Down(0, a);
        Down(1, b);
        // A two-finger gesture becomes active on the frame after the second finger lands. With one
        // frame here, the moves would arrive before there was a start to measure from.
        Frames(2);
        Move(0, c);
        Move(1, d);
        Frames(1);
    }
    UICtrlAction* reader;
};

TEST_F(GestureTest, DragPassesTheThresholdOfATenthOfTheWidth) {
    EXPECT_EQ(UICtrlAction::DragThreshold(), 108);
    // The offset must exceed the threshold: 108 is still no drag, 109 is.
    struct Case {
        float moved;
        bool active;
    } cases[] = {{108, false}, {109, true}};
    for (const auto& c : cases) {
        Down(0, {200, 300});
        Frames(1);
        Move(0, {200 + c.moved, 300});
        Frames(1);
        EXPECT_EQ(UICtrlAction::isSingleAct, c.active) << c.moved;
        if (c.active) {
            EXPECT_EQ(UICtrlAction::nowVector, Vec2(c.moved, 0));
        }
        // Coming back nearer keeps an active drag with its last offset.
        Move(0, {210, 300});
        Frames(1);
        EXPECT_EQ(UICtrlAction::isSingleAct, c.active);
        Up(0, {210, 300});
        // The lifted finger still counts on the first of these frames; the second clears the drag
        // and the start point, so the next case measures from a fresh start.
        Frames(2);
        EXPECT_FALSE(UICtrlAction::isSingleAct);
        EXPECT_EQ(reader->touchpos, Vec2(0, 0));
    }
}

// A touchpos of (0, 0) also means that no start is held, so a finger landing exactly there looks
// as if it had not started. The start is taken one frame later, at (150, 0), and the move to 300
// then gives an offset of 150, not 300.
TEST_F(GestureTest, AFingerDownAtTheOriginStartsItsDragOnTheNextFrame) {
    Down(0, {0, 0});
    Frames(1);
    EXPECT_EQ(reader->touchpos, Vec2(0, 0));
    Move(0, {150, 0});
    Frames(1);
    // The start is taken where the finger is now, so nothing has moved yet.
    EXPECT_EQ(reader->touchpos, Vec2(150, 0));
    EXPECT_FALSE(UICtrlAction::isSingleAct);
    Move(0, {300, 0});
    Frames(1);
    EXPECT_TRUE(UICtrlAction::isSingleAct);
    EXPECT_EQ(UICtrlAction::nowVector, Vec2(150, 0));
}

TEST_F(GestureTest, SpreadAndPinchMeasureFromTheStartDistance) {
    Down(0, {400, 800});
    Down(1, {700, 800});
    Frames(1);
    EXPECT_FALSE(UICtrlAction::isDoubleAct);  // active from the frame after the second finger
    Frames(1);
    EXPECT_TRUE(UICtrlAction::isDoubleAct);
    // The fingers start 300 apart, so 420 gives 120 and 250 gives -50. The second case would read
    // -170 if distance were measured from the previous frame instead of the start.
    struct Case {
        float apart, distance;
    } cases[] = {{420, 120}, {250, -50}};
    for (const auto& c : cases) {
        Move(1, {400 + c.apart, 800});
        Frames(1);
        EXPECT_FLOAT_EQ(UICtrlAction::nowDistance, c.distance);
        EXPECT_FLOAT_EQ(UICtrlAction::nowAngle, 0);
    }
    // A lifted finger still counts on the frame it lifts.
    Up(1, {650, 800});
    Frames(2);
    EXPECT_FALSE(UICtrlAction::isDoubleAct);
    EXPECT_EQ(UICtrlAction::nowDistance, 0);
    // The remaining finger starts a new one-finger drag from where it is.
    EXPECT_EQ(reader->touchpos, Vec2(400, 800));
}

TEST_F(GestureTest, AQuarterTurnReadsNinetyOneWayAndTwoSeventyTheOther) {
    struct Case {
        Vec2 end0, end1;
        float angle;
    } cases[] = {
        {{500, 400}, {500, 600}, 90},   // counter-clockwise
        {{500, 600}, {500, 400}, 270},  // clockwise
    };
    // The line from finger 0 to finger 1 starts as (200, 0). Ending as (0, 200) is a turn of 90;
    // ending as (0, -200) reads 270 rather than -90, since touch angles stay between 0 and 360.
    for (const auto& c : cases) {
        TwoFingers({400, 500}, {600, 500}, c.end0, c.end1);
        EXPECT_TRUE(UICtrlAction::isDoubleAct);
        EXPECT_NEAR(UICtrlAction::nowAngle, c.angle, 1e-3);
        Up(0, c.end0);
        Up(1, c.end1);
        Frames(2);
    }
}

TEST(AngleBetweenVector2, StaysFiniteAndInRange) {
    // The angle runs counter-clockwise from a to b, so (1, -1), 45 degrees clockwise of (1, 0),
    // reads 360 - 45 = 315. A zero vector has no direction and dividing by its length would give
    // NaN; the expected answer there is 0.
    struct Case {
        Vec2 a, b;
        float angle;
    } cases[] = {
        {{1, 0}, {1, 0}, 0},    {{1, 0}, {-1, 0}, 180},
        {{1, 0}, {0, 1}, 90},   {{1, 0}, {0, -1}, 270},
        {{1, 0}, {1, -1}, 315}, {{3, 0}, {0, 0}, 0},  // both fingers on one pixel
        {{0, 0}, {0, 0}, 0},    {{1, 0}, {1, 1}, 45},
    };
    for (const auto& c : cases) {
        float r = UICtrlAction::AngleBetweenVector2(c.a, c.b);
        EXPECT_TRUE(std::isfinite(r));
        EXPECT_GE(r, 0);
        // A full turn must read 0, so 360 itself is outside the range.
        EXPECT_LT(r, 360);
        EXPECT_NEAR(r, c.angle, 2e-3) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST_F(GestureTest, TwoFingersOnOnePixelNeverGiveNaN) {
    TwoFingers({500, 500}, {500, 500}, {500, 500}, {500, 500});
    EXPECT_TRUE(UICtrlAction::isDoubleAct);
    EXPECT_FALSE(std::isnan(UICtrlAction::nowAngle));
    EXPECT_EQ(UICtrlAction::nowAngle, 0);
    EXPECT_EQ(UICtrlAction::nowDistance, 0);
}

TEST_F(GestureTest, MouseAndKeyVariants) {
    // No frames run in this test: each direct call to the reader is one step on the input state
    // set just before it.
    auto& in = engine::Input::State();
    in.mousePosition = {100, 100};
    reader->SingleUIMouse();  // button up: the start is remembered
    in.mouseDown[0] = true;
    in.mousePosition = {150, 100};
    reader->SingleUIMouse();
    EXPECT_FALSE(UICtrlAction::isSingleAct);
    // Measured from the remembered (100, 100), the earlier move to 150 was 50, below the threshold
    // of 108, while this one is 200 and starts the drag.
    in.mousePosition = {300, 100};
    reader->SingleUIMouse();
    EXPECT_TRUE(UICtrlAction::isSingleAct);
    EXPECT_EQ(UICtrlAction::nowVector, Vec2(200, 0));

    // Up and down change only the distance, left and right only the angle. Unlike the touch angle,
    // this one is a signed step, so left gives -1 and not 359.
    struct Case {
        const char* key;
        float distance, angle;
    } cases[] = {{"up", 0.1f, 0}, {"Down", -0.1f, 0}, {"right", 0, 1}, {"Left", 0, -1}};
    for (const auto& c : cases) {
        // Cleared by hand so that no case depends on what the key before it left behind.
        UICtrlAction::nowDistance = UICtrlAction::nowAngle = 0;
        in.keys = {c.key};
        reader->ZoomRotaUIKey();
        EXPECT_TRUE(UICtrlAction::isDoubleAct) << c.key;
        EXPECT_FLOAT_EQ(UICtrlAction::nowDistance, c.distance) << c.key;
        EXPECT_FLOAT_EQ(UICtrlAction::nowAngle, c.angle) << c.key;
    }
    // With no key held the gesture ends, and the -1 left by the last case must go back to 0.
    in.keys.clear();
    reader->ZoomRotaUIKey();
    EXPECT_FALSE(UICtrlAction::isDoubleAct);
    EXPECT_EQ(UICtrlAction::nowAngle, 0);
}

TEST_F(GestureTest, AFingerOnTheInterfaceIsSeenAsSuch) {
    engine::GameObject& canvas = app::ui::Canvas("GestureCanvas");
    app::ui::Panel(canvas, "Card", {{0.5f, 0.5f}, {0, 0}, {200, 200}}, {1, 1, 1, 1});
    EXPECT_FALSE(reader->CheckUItouch());  // no finger
    // The card is centred, so the middle of the 1080 x 1920 screen lies on it and a point near the
    // corner does not.
    struct Case {
        Vec2 at;
        bool onInterface;
    } cases[] = {{{540, 960}, true}, {{40, 40}, false}};
    for (const auto& c : cases) {
        Down(0, c.at);
        Frames(1);
        EXPECT_EQ(reader->CheckUItouch(), c.onInterface) << c.at.x;
        Up(0, c.at);
        Frames(2);
    }
}

// The touch mark as the app builds it: in the start scene, kept across scenes.
struct TouchMarkTest : apptest::AppFixture {
    // Throws if the mark is missing, which fails the test instead of reading a bad pointer.
    engine::GameObject* Mark() { return engine->FindAll("TouchEffectCtrl/MyEffect").at(0); }
    engine::Animator& Animator() {
        return *engine->FindAll("TouchEffectCtrl").at(0)->GetComponent<engine::Animator>();
    }
};

TEST_F(TouchMarkTest, ShowsOncePerTouchSequenceWhereTheFirstFingerLanded) {
    StartToLogin();
    ASSERT_EQ(engine->FindAll("TouchEffectCtrl").size(), 1u);
    size_t before = Animator().history().size();
    backend->TouchDown(0, {360, 640});
    Frames(2);
    EXPECT_EQ(Mark()->rect.anchoredPosition, Vec2(360, 640));
    EXPECT_EQ(Animator().currentState(), "ShowTouchEffect");
    // One showing adds two history entries, the hide state and then the show state. Counting from
    // the size before the touch leaves out whatever played during start-up.
    ASSERT_EQ(Animator().history().size(), before + 2);
    EXPECT_EQ(Animator().history()[before], "ShowTouchEffectHide");
    // Dragging and a second finger neither move it nor show it again.
    backend->TouchMove(0, {500, 700});
    backend->TouchDown(1, {100, 100});
    Frames(3);
    EXPECT_EQ(Mark()->rect.anchoredPosition, Vec2(360, 640));
    EXPECT_EQ(Animator().history().size(), before + 2);
    // The mark is never what a tap hits.
    for (engine::GameObject* hit : engine::RaycastAll({360, 640})) EXPECT_NE(hit, Mark());
    backend->TouchUp(0, {500, 700});
    backend->TouchUp(1, {100, 100});
    // Both fingers must be up before a touch counts as a new sequence; the next one then adds two
    // more entries, making four.
    Frames(2);
    backend->TouchDown(0, {90, 1000});
    Frames(2);
    EXPECT_EQ(Mark()->rect.anchoredPosition, Vec2(90, 1000));
    EXPECT_EQ(Animator().history().size(), before + 4);
}

TEST_F(TouchMarkTest, LandsUnderTheFingerAtAnyScreenSizeAndOrientation) {
    StartToLogin();
    struct Case {
        engine::ScreenOrientation orientation;
        int width, height;
        Vec2 touch, mark;  // screen pixels, layout units
    } cases[] = {
        {engine::ScreenOrientation::Portrait, 720, 1280, {360, 640}, {360, 640}},
        {engine::ScreenOrientation::Portrait, 360, 640, {180, 320}, {360, 640}},
        {engine::ScreenOrientation::LandscapeLeft, 1280, 720, {1000, 600}, {1000, 600}},
        {engine::ScreenOrientation::LandscapeLeft, 2560, 1440, {2000, 1200}, {1000, 600}},
    };
    // Touches are scaled from pixels to layout units: on a 360-wide portrait screen (180, 320)
    // doubles to (360, 640), and at 2560 x 1440 (2000, 1200) halves to (1000, 600).
    for (const Case& c : cases) {
        engine::Screen::SetOrientation(c.orientation);
        engine::Screen::SetSize(c.width, c.height);
        backend->TouchDown(0, c.touch);
        Frames(2);
        EXPECT_EQ(Mark()->rect.anchoredPosition, c.mark) << c.width << "x" << c.height;
        backend->TouchUp(0, c.touch);
        Frames(2);
    }
    // The checks above are EXPECTs, which do not leave the test, so a mismatch still reaches this
    // restore of the shared screen state.
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    engine::Screen::SetSize(720, 1280);
}

// A count of 0 would mean a scene load destroyed the mark, and 2 that a load added another beside
// the kept one.
TEST_F(TouchMarkTest, SurvivesSceneChangesAsOneObject) {
    StartToLogin();
    for (int i = 0; i < 2; ++i) {
        engine->LoadScene(app::kLoginScene);
        Frames(2);
    }
    EXPECT_EQ(engine->FindAll("TouchEffectCtrl").size(), 1u);
    EXPECT_EQ(engine->FindAll("MyEffect").size(), 1u);
}

}  // namespace
