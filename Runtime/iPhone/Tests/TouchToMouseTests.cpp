#include "Runtime/iPhone/TouchToMouse.h"

#include "Runtime/iPhone/DeviceState.h"

#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/shell/ShellPointerAndKeys.h"
#include "platform/shell/ShellTouches.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>

namespace
{
class FakeInput : public TouchMouseInput
{
public:
    bool GetMouseFromTouches() override { return mouseFromTouches; }
    void SetKeyState(int keyCode, bool down) override { keys[keyCode] = down; }
    Vector2f GetMousePosition() override { return position; }
    void SetMousePosition(const Vector2f& p) override { position = p; }
    Vector4f GetMouseDelta() override { return delta; }
    void SetMouseDelta(const Vector4f& d) override { delta = d; }
    void QueueEvent(const GuiMouseEvent& event) override { events.push_back(event); }

    bool mouseFromTouches = true;
    std::map<int, bool> keys;
    Vector2f position;
    Vector4f delta;
    std::vector<GuiMouseEvent> events;
};

ShellTouch Touch(float x, float y, TouchPhase phase, bool updated = true)
{
    ShellTouch touch;
    touch.position = Vector2f(x, y);
    touch.phase = phase;
    touch.updatedThisFrame = updated;
    return touch;
}

class TouchToMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        InitScreenManager();
        UpdateScreenSurfaceSizeIOS(640, 1136, kPortrait);
        SetTouchMouseInput(&m_Input);
    }
    void TearDown() override
    {
        SetShellTouchesForFrame({});
        (void)TakeShellPointerAndKeys();
        ReleaseScreenManager();
        StartupDriver::Shutdown();
    }

    // One frame with these touches; answers the events it queued.
    std::vector<GuiMouseEvent> Frame(std::vector<ShellTouch> touches)
    {
        m_Input.events.clear();
        SetShellTouchesForFrame(std::move(touches));
        SimulateMouseWithTouches();
        return m_Input.events;
    }

    FakeInput m_Input;
};

using Type = GuiMouseEventType;
} // namespace

TEST_F(TouchToMouseTest, OneFingerDownHeldAndLiftedOverThreeFrames)
{
    auto frame1 = Frame({Touch(100, 200, TouchPhase::kBegan)});
    ASSERT_EQ(frame1.size(), 2u);
    EXPECT_EQ(frame1[0].type, Type::kMouseMove);
    EXPECT_EQ(frame1[0].button, 0);
    EXPECT_EQ(frame1[0].mousePosition, Vector2f(100, 1136 - 200)) << "top-left origin";
    EXPECT_EQ(frame1[0].delta, Vector2f(100, 200));
    EXPECT_EQ(frame1[0].pressure, 1.0f);
    EXPECT_EQ(frame1[0].clickCount, 1);
    EXPECT_EQ(frame1[1].type, Type::kMouseDown);
    EXPECT_EQ(frame1[1].button, 0);
    EXPECT_TRUE(m_Input.keys.at(323));
    EXPECT_EQ(m_Input.keys.count(324), 0u) << "buttons not held now nor last frame are left alone";

    EXPECT_TRUE(Frame({Touch(100, 200, TouchPhase::kStationary)}).empty());

    auto frame3 = Frame({Touch(100, 200, TouchPhase::kEnded)});
    ASSERT_EQ(frame3.size(), 2u);
    EXPECT_EQ(frame3[0].type, Type::kMouseUp);
    EXPECT_EQ(frame3[0].button, 0);
    EXPECT_EQ(frame3[0].mousePosition, Vector2f(100, 936));
    EXPECT_EQ(frame3[1].type, Type::kMouseUp);
    EXPECT_EQ(frame3[1].mousePosition, Vector2f(FLT_MAX, FLT_MAX));
    EXPECT_EQ(frame3[1].pressure, 0.0f);
    EXPECT_EQ(frame3[1].clickCount, 0);
    EXPECT_FALSE(m_Input.keys.at(323));
}

TEST_F(TouchToMouseTest, TwoFingersMovingTogetherDragWithButtonOneAtTheirMean)
{
    Frame({Touch(100, 100, TouchPhase::kBegan), Touch(200, 100, TouchPhase::kBegan)});
    EXPECT_TRUE(m_Input.keys.at(323));
    EXPECT_TRUE(m_Input.keys.at(324));
    for (int step = 1; step <= 3; ++step)
    {
        const float dy = 10.0f * step;
        auto events =
            Frame({Touch(100, 100 + dy, TouchPhase::kMoved), Touch(200, 100 + dy, TouchPhase::kMoved)});
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, Type::kMouseDrag);
        EXPECT_EQ(events[0].button, 1);
        EXPECT_EQ(m_Input.position, Vector2f(150, 100 + dy));
        EXPECT_EQ(events[0].delta, Vector2f(0, 10));
    }
}

TEST_F(TouchToMouseTest, WithTheFlagClearedKeysStayButEventsAreQueued)
{
    m_Input.mouseFromTouches = false;
    auto events = Frame({Touch(10, 10, TouchPhase::kBegan)});
    EXPECT_TRUE(m_Input.keys.empty());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, Type::kMouseDown);
}

TEST_F(TouchToMouseTest, ThirdFingerHoldsButtonTwoButQueuesNoEvent)
{
    Frame({Touch(0, 0, TouchPhase::kBegan)});
    Frame({Touch(0, 0, TouchPhase::kStationary, false), Touch(0, 0, TouchPhase::kBegan, false)});
    auto events =
        Frame({Touch(0, 0, TouchPhase::kStationary, false), Touch(0, 0, TouchPhase::kStationary, false),
               Touch(0, 0, TouchPhase::kBegan, false)});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(m_Input.keys.at(325));
    Frame({});
    EXPECT_FALSE(m_Input.keys.at(323));
    EXPECT_FALSE(m_Input.keys.at(324));
    EXPECT_FALSE(m_Input.keys.at(325));
}

// An input that lists its key reports in order.
class KeyOrder : public FakeInput
{
public:
    explicit KeyOrder(std::vector<std::pair<int, bool>>& order) : m_Order(order) {}
    void SetKeyState(int keyCode, bool down) override { m_Order.emplace_back(keyCode, down); }

private:
    std::vector<std::pair<int, bool>>& m_Order;
};

// The shell's other reports: the back key's press and release in one frame, the pointer
// moving the mouse only while no finger is down, the wheel as the frame's scroll.
TEST_F(TouchToMouseTest, KeysThePointerAndTheWheelReachTheInputAfterTheTouches)
{
    std::vector<std::pair<int, bool>> keys;
    KeyOrder input(keys);
    SetTouchMouseInput(&input);

    ReportShellKeyEvent(kShellBackKeyCode, true);
    ReportShellKeyEvent(kShellBackKeyCode, false);
    ReportShellPointerHover(Vector2f(30, 40));
    ReportShellPointerHover(Vector2f(50, 60)); // the last place counts
    ReportShellScroll(Vector2f(0, 1));
    ReportShellScroll(Vector2f(0, 2)); // steps add up
    SetShellTouchesForFrame({});
    SimulateMouseWithTouches();
    ApplyShellPointerAndKeys();
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{27, true}, {27, false}}));
    EXPECT_EQ(input.position, Vector2f(50, 60));
    EXPECT_EQ(input.delta.x, 50.0f);
    EXPECT_EQ(input.delta.y, 60.0f);
    EXPECT_EQ(input.delta.z, 0.0f);
    EXPECT_EQ(input.delta.w, 3.0f);

    // Nothing reported: the next frame takes nothing over, and what another source set stays.
    keys.clear();
    input.delta = Vector4f(1, 2, 3, 4);
    ApplyShellPointerAndKeys();
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(input.delta.z, 3.0f);
    EXPECT_EQ(input.delta.w, 4.0f);

    // A finger down owns the mouse: the pointer's report is dropped, the wheel still scrolls.
    SetShellTouchesForFrame({Touch(200, 300, TouchPhase::kBegan)});
    SimulateMouseWithTouches();
    ReportShellPointerHover(Vector2f(5, 5));
    ReportShellScroll(Vector2f(-1, 0));
    ApplyShellPointerAndKeys();
    EXPECT_EQ(input.position, Vector2f(200, 300));
    EXPECT_EQ(input.delta.z, -1.0f);
    SetTouchMouseInput(&m_Input);
}

// Two presses of the back key during one slow frame are two presses: the second, and what came
// after it, reach the next frame in their order. A key held down (its repeats) stays one press.
TEST_F(TouchToMouseTest, AKeyPressedTwiceInOneFrameIsPressedAgainInTheNext)
{
    std::vector<std::pair<int, bool>> keys;
    KeyOrder input(keys);
    SetTouchMouseInput(&input);
    constexpr int kFour = '4';
    for (const auto& [code, down] : std::vector<std::pair<int, bool>>{
             {27, true}, {27, false}, {27, true}, {27, false}, {kFour, true}, {kFour, false}})
        ReportShellKeyEvent(code, down);
    ApplyShellPointerAndKeys();
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{27, true}, {27, false}}));
    keys.clear();
    ReportShellKeyEvent(27, true); // reported while the next frame ran
    ApplyShellPointerAndKeys();
    EXPECT_EQ(keys,
              (std::vector<std::pair<int, bool>>{{27, true}, {27, false}, {kFour, true}, {kFour, false}}));
    keys.clear();
    ApplyShellPointerAndKeys();
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{27, true}}));

    keys.clear();
    for (int repeat = 0; repeat < 2; ++repeat)
        ReportShellKeyEvent(27, true);
    ReportShellKeyEvent(27, false);
    ApplyShellPointerAndKeys();
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{27, true}, {27, true}, {27, false}}));
    SetTouchMouseInput(&m_Input);
}
