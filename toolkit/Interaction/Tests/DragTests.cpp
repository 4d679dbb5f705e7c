// Dragging cameras and resizing widgets on a real UI driven through the shell's touches: the
// camera pans against the finger once its smooth start has armed, discards a reversed wheel's
// leftover and refuses to work without content bounds; a resize handle stops at the minimum; a
// dragged object follows the finger, coasts on release and stays inside its panel.

#include "testing/LogCapture.h"
#include "toolkit/Interaction/Events/UIDragObject.h"
#include "toolkit/Interaction/Events/UIDragResize.h"
#include "toolkit/Interaction/Scrolling/UIDraggableCamera.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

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

class DragObjectTest : public DragTest
{
protected:
    // A handle at the centre dragging a separate 100 x 100 target (no collider) at the centre.
    UIDragObject* AddDragged()
    {
        m_Target = AddControl("Target", 0.0f, 0.0f, false);
        UIDragObject* drag = AddControl("Handle", 0.0f)->gameObject()->AddComponent<UIDragObject>();
        drag->target = m_Target->transform();
        Frame();
        return drag;
    }
    float TargetX() { return m_Target->transform()->localPosition().x; }

    UIWidget* m_Target = nullptr;
};

TEST_F(DragObjectTest, TheTargetFollowsTheFingerAndCoastsIntoWholePixelsAfterRelease)
{
    UIDragObject* drag = AddDragged();
    // The first drag message only records where the finger is on the plane.
    PressAndMove(0.0f, {-60.0f});
    EXPECT_EQ(TargetX(), 0.0f);
    Touch(-80.5f, ::TouchPhase::kMoved);
    InputFrame();
    // No panel is known before the target coasts, so the drag itself is not rounded.
    EXPECT_NEAR(TargetX(), -20.5f, 1e-3f);
    EXPECT_EQ(m_Target->transform()->localPosition().y, 0.0f);
    EXPECT_LT(drag->mMomentum.x, 0.0f);
    Touch(-80.5f, ::TouchPhase::kEnded);
    InputFrame();
    const float released = TargetX();
    InputFrames(20);
    EXPECT_LT(TargetX(), released);
    // The momentum has died away: the target rests.
    const float rest = TargetX();
    EXPECT_EQ(rest, std::round(rest));
    InputFrames(40);
    EXPECT_EQ(TargetX(), rest);
}

TEST_F(DragObjectTest, AMovementFactorOfZeroOnAnAxisHoldsThatAxis)
{
    UIDragObject* drag = AddDragged();
    drag->set_dragMovement(Vector3(0.0f, 1.0f, 0.0f));
    PressAndMove(0.0f, {-60.0f, -100.0f});
    EXPECT_EQ(TargetX(), 0.0f);
    Touch(-100.0f, ::TouchPhase::kEnded);
    InputFrames(10);
    EXPECT_EQ(TargetX(), 0.0f);
}

TEST_F(DragObjectTest, ARestrictedTargetStaysInsideThePanelAtOnceOrSpringsBackOnRelease)
{
    m_Panel->set_clipping(UIDrawCall::Clipping::ConstrainButDontClip);
    m_Panel->set_baseClipRegion(ZemraEngine::Vector4(0.0f, 0.0f, 400.0f, 400.0f));
    struct Case
    {
        UIDragObject::DragEffect effect;
        // Target x while the finger is still held 300 px to the left.
        float held;
    };
    // The region's left edge is at -200: a 100 px target stops with its centre at -150.
    const Case cases[] = {{UIDragObject::DragEffect::None, -150.0f},
                          {UIDragObject::DragEffect::MomentumAndSpring, -240.0f}};
    for (const Case& c : cases)
    {
        UIDragObject* drag = AddDragged();
        drag->restrictWithinPanel = true;
        drag->dragEffect = c.effect;
        PressAndMove(0.0f, {-60.0f, -300.0f});
        EXPECT_EQ(TargetX(), c.held) << int(c.effect);
        EXPECT_EQ(drag->panelRegion, m_Panel);
        Touch(-300.0f, ::TouchPhase::kEnded);
        InputFrames(60);
        EXPECT_NEAR(TargetX(), -150.0f, 0.5f) << int(c.effect);
        ZemraEngine::Object::Destroy(drag->gameObject());
        ZemraEngine::Object::Destroy(m_Target->gameObject());
        Frame();
    }
}

TEST_F(DragObjectTest, AnOldWheelFactorBecomesScrollMomentumAndTheWheelMovesTheTarget)
{
    UIWidget* target = AddControl("Target", 0.0f, 0.0f, false);
    ZemraEngine::GameObject* handle = AddControl("Handle", 0.0f)->gameObject();
    handle->SetActive(false);
    UIDragObject* drag = handle->AddComponent<UIDragObject>();
    drag->target = target->transform();
    drag->scrollWheelFactor = 2.0f;
    handle->SetActive(true);
    EXPECT_EQ(drag->scrollWheelFactor, 0.0f);
    EXPECT_TRUE(Near(drag->scrollMomentum, Vector3(2.0f, 2.0f, 0.0f)));
    EXPECT_EQ(drag->contentRect, target);
    const Vector3 start = target->transform()->position();
    drag->OnScroll(1.0f);
    InputFrames(30);
    // A positive wheel turn moves the target along the scroll momentum.
    EXPECT_GT(target->transform()->position().x, start.x);
    EXPECT_GT(target->transform()->position().y, start.y);
}
} // namespace
