// Dragging cameras and resizing widgets on a real UI driven through the shell's touches: the
// camera pans against the finger once its smooth start has armed, discards a reversed wheel's
// leftover and refuses to work without content bounds; a resize handle stops at the minimum.

#include "testing/LogCapture.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"
#include "toolkit/Interaction/UIDragResize.h"
#include "toolkit/Interaction/UIDraggableCamera.h"

#include <gtest/gtest.h>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;

class DragTest : public ControlTest
{
protected:
    // Finger 1 pressed at `from`, moved through each point (a frame each), not lifted.
    void PressAndMove(float from, std::initializer_list<float> through)
    {
        Touch(from, ::TouchPhase::kBegan);
        InputFrame();
        for (float x : through)
        {
            Touch(x, ::TouchPhase::kMoved);
            InputFrame();
        }
    }
};

TEST_F(DragTest, TheCameraPansAgainstTheFingerOnlyAfterItsSmoothStartArmed)
{
    // Content far larger than the view, so no constraint takes part.
    UIWidget* content = AddControl("Content", 0.0f, 0.0f, false);
    content->SetDimensions(4000, 4000);
    UIDraggableCamera* cam = m_Events->gameObject()->AddComponent<UIDraggableCamera>();
    cam->rootForBounds = m_Panel->transform();
    // The camera is no parent of the handle: the handle names it.
    AddControl("Handle", 0.0f)->gameObject()->AddComponent<UIDragCamera>()->draggableCamera = cam;
    Frame();
    ZemraEngine::Transform* t = m_Events->transform();
    const float start = t->localPosition().x;

    // Past the drag threshold: the first drag message only arms the drag.
    PressAndMove(0.0f, {-60.0f});
    EXPECT_EQ(t->localPosition().x, start);
    Touch(-80.0f, ::TouchPhase::kMoved);
    InputFrame();
    EXPECT_NEAR(t->localPosition().x, start + 20.0f, 1e-3f);
    EXPECT_GT(cam->currentMomentum().x, 0.0f);
    Touch(-80.0f, ::TouchPhase::kEnded);
    InputFrame();
}

TEST_F(DragTest, AReversedWheelDropsTheLeftoverAndNoContentRootDisablesTheCamera)
{
    UIDraggableCamera* cam = m_Events->gameObject()->AddComponent<UIDraggableCamera>();
    {
        LogCapture capture;
        Frame();
        EXPECT_FALSE(cam->enabled());
        EXPECT_TRUE(capture.ContainsText("needs the 'Root For Bounds' parameter to be set"));
    }
    cam->set_enabled(true);
    cam->scrollWheelFactor = 2.0f;
    struct Case
    {
        float delta;
        float scroll;
    };
    // 0 counts as positive: after a negative amount it resets too.
    const Case cases[] = {{1.0f, 2.0f}, {0.5f, 3.0f}, {-1.0f, -2.0f}, {0.0f, 0.0f}, {-0.5f, -1.0f}};
    for (const Case& c : cases)
    {
        cam->Scroll(c.delta);
        EXPECT_EQ(cam->mScroll, c.scroll) << c.delta;
    }
}

TEST_F(DragTest, AResizeHandleDraggedFarLeftStopsTheWidthAtTheMinimum)
{
    UIWidget* target = AddControl("Target", 0.0f, 0.0f, false);
    target->SetDimensions(200, 200);
    UIDragResize* handle = AddControl("Handle", 0.0f)->gameObject()->AddComponent<UIDragResize>();
    handle->target = target;
    Frame();
    // The drag starts past the threshold, at -50: the size follows the finger from there.
    PressAndMove(0.0f, {-50.0f, -70.0f});
    EXPECT_EQ(target->width(), 180);
    Touch(-300.0f, ::TouchPhase::kMoved);
    InputFrame();
    EXPECT_EQ(target->width(), 100);
    EXPECT_EQ(target->height(), 200);
    Touch(-300.0f, ::TouchPhase::kEnded);
    InputFrame();
}
} // namespace
