#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/IMGUI/Tests/IMGUIFixture.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
InputEvent MouseEvent(int64_t type, float x, float y, float dx = 0.0f, float dy = 0.0f)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.delta = Vector2f(dx, dy);
    return event;
}

TEST(GUIClipState, AWindowPushedPartlyOffScreenKeepsItsCornerAsOrigin)
{
    GUIClipState clip;
    InputEvent event = MouseEvent(kInputMouseDown, 30.0f, 40.0f, 5.0f, 5.0f);
    clip.BeginOnGUI(event);
    EXPECT_EQ(event.mousePosition, Vector2f(30.0f, 40.0f));
    EXPECT_EQ(clip.m_InsideClip, -1);

    // A screen-sized parent, then a window cut 20 pixels at the left edge.
    clip.Push(event, Rectf{0.0f, 0.0f, 200.0f, 100.0f}, Vector2f(), Vector2f(), false);
    clip.Push(event, Rectf{-20.0f, 10.0f, 50.0f, 50.0f}, Vector2f(), Vector2f(), false);
    const GUIClipEntry* top = clip.GetTop();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->physicalRect.x, 0.0f);
    EXPECT_EQ(top->physicalRect.y, 10.0f);
    EXPECT_EQ(top->physicalRect.width, 30.0f);
    EXPECT_EQ(top->scrollOffset.x, -20.0f);
    EXPECT_EQ(event.mousePosition, Vector2f(50.0f, 30.0f)) << "window coordinates start at its corner";
    EXPECT_EQ(event.delta, Vector2f(5.0f, 5.0f));
    EXPECT_EQ(clip.m_InsideClip, 0) << "x 30 lies right of the visible 0..30";
    EXPECT_EQ(clip.m_VisibleRect.x, 20.0f);
    EXPECT_EQ(clip.m_VisibleRect.width, 30.0f);

    // A push inside a rect of no width is empty, never negative.
    clip.Push(event, Rectf{10.0f, 0.0f, 0.0f, 10.0f}, Vector2f(), Vector2f(), false);
    clip.Push(event, Rectf{-5.0f, 0.0f, 3.0f, 10.0f}, Vector2f(), Vector2f(), false);
    EXPECT_EQ(clip.GetTop()->physicalRect.width, 0.0f);

    for (int i = 0; i < 4; ++i)
        clip.Pop(event);
    LogCapture log;
    clip.EndOnGUI(event);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(event.mousePosition, Vector2f(30.0f, 40.0f));
    EXPECT_EQ(event.delta, Vector2f(5.0f, 5.0f));
}

TEST(GUIClipState, MisuseIsReportedAndLeavesTheStackUsable)
{
    LogCapture log;
    GUIClipState clip;
    InputEvent event = MouseEvent(kInputLayout, 10.0f, 10.0f);
    clip.Push(event, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, Vector2f(), Vector2f(), false);
    EXPECT_TRUE(log.Contains(LogModeError, "GUIClip pushing empty stack not allowed."));
    EXPECT_EQ(clip.GetCount(), 0);

    clip.BeginOnGUI(event);
    clip.Pop(event);
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid GUIClip stack popping"));
    EXPECT_EQ(clip.GetCount(), 1);

    clip.Push(event, Rectf{0.0f, 0.0f, 5.0f, 5.0f}, Vector2f(), Vector2f(), false);
    clip.EndOnGUI(event);
    EXPECT_TRUE(log.Contains(LogModeError, "GUI Error: You are pushing more GUIClips than you are popping."));

    log.Clear();
    clip.Reset();
    clip.EndOnGUI(event);
    EXPECT_TRUE(log.Contains(LogModeError, "GUI Error: You are popping more GUIClips than you are pushing."));

    // Ignore and Used events are not checked.
    log.Clear();
    for (int64_t type : {kInputIgnore, kInputUsed})
    {
        event.type = kInputLayout;
        clip.BeginOnGUI(event);
        clip.Push(event, Rectf{0.0f, 0.0f, 5.0f, 5.0f}, Vector2f(), Vector2f(), false);
        event.type = type;
        clip.EndOnGUI(event);
    }
    EXPECT_EQ(log.Count(), 0u);
}

TEST(GUIClipState, TheGUIMatrixMustBeInvertibleAndRewritesTheMouse)
{
    GUIClipState clip;
    InputEvent event = MouseEvent(kInputMouseMove, 40.0f, 20.0f);
    clip.BeginOnGUI(event);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    clip.SetMatrix(event, scale);
    EXPECT_EQ(event.mousePosition, Vector2f(20.0f, 10.0f));

    LogCapture log;
    Matrix4x4f flat;
    flat.SetScale(Vector3f(3.0f, 3.0f, 0.0f));
    clip.SetMatrix(event, flat);
    EXPECT_TRUE(log.Contains(LogModeError, "Ignoring invalid matrix assinged to GUI.matrix"));
    EXPECT_EQ(clip.GetMatrix().Get(0, 0), 2.0f);
    EXPECT_EQ(event.mousePosition, Vector2f(20.0f, 10.0f));
}

// The clip rectangle a repaint passes on is the running area's.
class GUIClipStateTest : public IMGUITest
{
};

TEST_F(GUIClipStateTest, TheClipTextureMatrixMapsTheRectOntoTheOpaqueInterior)
{
    const Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf{10.0f, 20.0f, 100.0f, 50.0f});
    const Vector3f topLeft = m.MultiplyPoint3(Vector3f(10.0f, 20.0f, 0.0f));
    const Vector3f bottomRight = m.MultiplyPoint3(Vector3f(110.0f, 70.0f, 0.0f));
    EXPECT_FLOAT_EQ(topLeft.x, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 15.0f / 16.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, 15.0f / 16.0f);
    EXPECT_EQ(topLeft.z, 1.0f);

    EXPECT_TRUE(std::isinf(CalculateGUIClipTextureMatrix(Rectf{0.0f, 0.0f, 0.0f, 5.0f}).Get(0, 0)));

    InputEvent repaint = MouseEvent(kInputRepaint, 0.0f, 0.0f);
    GUIClipState clip;
    clip.BeginOnGUI(repaint);
    clip.Push(repaint, Rectf{5.0f, 6.0f, 7.0f, 8.0f}, Vector2f(), Vector2f(), false);
    EXPECT_EQ(GetGUIClipRect().width, 7.0f) << "a repaint passes the visible rect on";
    EXPECT_EQ(GetGUIClipRect().x, 0.0f);
}

// With a graphics device, which a repaint sets up for each clip.
class GUIClipOnDeviceTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RenderTest::ProvideAreas();
        Zemra::RegisterIMGUIStartup();
    }
};

// A script's group of NaN (a rect made of a division by zero) has no pixels to set the device
// up for: the repaint goes on, and the clip after it is the parent's again.
TEST_F(GUIClipOnDeviceTest, AGroupOfNaNRepaintsWithoutPixels)
{
    const float nan = std::nanf("");
    InputEvent repaint = MouseEvent(kInputRepaint, 0.0f, 0.0f);
    GUIClipState clip;
    clip.BeginOnGUI(repaint);
    clip.Push(repaint, Rectf{5.0f, 6.0f, 7.0f, 8.0f}, Vector2f(), Vector2f(), false);
    clip.Push(repaint, Rectf{nan, nan, nan, nan}, Vector2f(), Vector2f(), true);
    clip.Pop(repaint);
    EXPECT_EQ(GetGUIClipRect().width, 7.0f);
    clip.Pop(repaint);
    clip.EndOnGUI(repaint);
}
} // namespace
