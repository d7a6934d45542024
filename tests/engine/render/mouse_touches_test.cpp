// The desktop mouse as touches, without a window: clicks, two-finger drags and the wheel.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backends/headless.h"
#include "engine/backends/sdl_pointer.h"
#include "tests/engine/render/render_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

struct MouseTouchesTest : RenderTest {
    HeadlessBackend backend{engine};
    MouseTouches mouse{backend};
    InputSpy& spy = engine.CreateObject("Spy").AddComponent<InputSpy>();

    MouseTouchesTest() { mouse.SetWindowSize(360, 640); }
    // One frame as the window runs it, the events before it having been given already: the
    // engine's frame, then the mouse's step that opens the next frame before its events.
    const std::vector<Touch>& Frame() {
        backend.Frame();
        mouse.BeginFrame();
        return spy.touches.back();
    }
    static float Spread(const std::vector<Touch>& t) {
        return (t[1].position - t[0].position).Magnitude();
    }
};

TEST_F(MouseTouchesTest, TheLeftButtonIsOneFinger) {
    mouse.Press(10, 20, false);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[0].position, (Vec2{10.5f, 619.5f}));
    EXPECT_EQ(Input::mousePosition(), (Vec2{10.5f, 619.5f}));

    mouse.Drag(30, 20);
    touches = Frame();
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(touches[0].deltaPosition, (Vec2{20, 0}));
    // Holding still is stationary; a drag without the button does nothing.
    EXPECT_EQ(Frame()[0].phase, TouchPhase::Stationary);
    mouse.Release(30, 20);
    EXPECT_EQ(Frame()[0].phase, TouchPhase::Ended);
    mouse.Drag(50, 50);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(MouseTouchesTest, TheWheelSpreadsAndTurnsTwoFingersThenLiftsThem) {
    mouse.Wheel(1, 0);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[1].phase, TouchPhase::Began);
    // Across the centre, a quarter of the narrow side from it.
    EXPECT_EQ(touches[0].position, (Vec2{90, 320}));
    EXPECT_EQ(touches[1].position, (Vec2{270, 320}));

    touches = Frame();  // the first notch's move
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    EXPECT_NEAR(Spread(touches), 180 * MouseTouches::kWheelStep, 0.01);

    mouse.Wheel(-2, 0);
    mouse.Wheel(0, 9);  // a quarter turn
    touches = Frame();
    EXPECT_NEAR(Spread(touches), 180 / MouseTouches::kWheelStep, 0.01);
    EXPECT_NEAR(touches[1].position.x, 180, 0.01);
    EXPECT_GT(touches[1].position.y, 320);

    int frames = 0;
    while (!Frame().empty() && frames < 20) ++frames;
    EXPECT_EQ(frames, MouseTouches::kWheelQuietFrames);
    EXPECT_EQ(spy.touches[spy.touches.size() - 2][0].phase, TouchPhase::Ended);
}

TEST_F(MouseTouchesTest, AClickEndsAWheelGestureAndComesDownAFrameLater) {
    mouse.Wheel(1, 0);
    Frame();
    mouse.Press(100, 100, false);
    mouse.Release(100, 100);
    auto touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
    // The click, pressed and released in one frame, still begins and ends.
    touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[0].position, (Vec2{100.5f, 539.5f}));
    EXPECT_TRUE(Frame().empty());
}

}  // namespace
