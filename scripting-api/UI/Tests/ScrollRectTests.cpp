// The scroll view through the event system: the content's bounds and normalized positions, drags
// by movement type with the elastic spring back, inertia and its deceleration, the scroll wheel
// on one or both axes, scrollbars kept in step both ways, and the view without content or
// without a rect transform.

#include "scripting-api/UI/Controls/ScrollRect.h"
#include "scripting-api/UI/Controls/Scrollbar.h"
#include "scripting-api/UI/Tests/ControlFixture.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UI::ScrollRect;
using UITesting::Strings;
using MovementType = UI::ScrollRect::MovementType;

namespace
{
// Records "position <x> <y>".
void Scrolled(zrt::Object*, Vector2 position)
{
    char text[64];
    std::snprintf(text, sizeof(text), "position %g %g", position.x, position.y);
    UITesting::Events().push_back(text);
}

std::string Named(MovementType type)
{
    static const char* const kNames[] = {"Unrestricted", "Elastic", "Clamped"};
    return kNames[int32_t(type)];
}

class ScrollRectTest : public ControlTesting::ControlTest
{
protected:
    // A view 400 x 100 across the screen (x 0..400, y 100..200; its own space -200..200 and
    // -50..50) drawn by a graphic, whose content is 800 x 300 with its pivot and anchors at the
    // view's upper left corner: at (0, 0) it shows the content's upper left part.
    ScrollRect* NewView(MovementType type = MovementType::Elastic,
                        const Vector2& contentSize = Vector2(800, 300))
    {
        auto* view = NewControl<ScrollRect>("View", Vector2(200, 150), Vector2(400, 100));
        RectTransform* content = UITesting::NewRect("Content", view->transform());
        content->set_anchorMin(Vector2(0, 1));
        content->set_anchorMax(Vector2(0, 1));
        content->set_pivot(Vector2(0, 1));
        content->set_sizeDelta(contentSize);
        content->set_anchoredPosition(Vector2(0, 0));
        view->set_content(content);
        view->set_movementType(type);
        view->onValueChanged()->AddListener(&Scrolled);
        Frame();
        UITesting::Events().clear();
        return view;
    }
    // A scrollbar of the given direction and size on the screen with a handle spanning its
    // sliding area.
    UI::Scrollbar* NewBar(UI::Scrollbar::Direction direction, const Vector2& centre, const Vector2& size)
    {
        auto* bar = NewControl<UI::Scrollbar>("Scrollbar", centre, size);
        bar->set_direction(direction);
        bar->set_handleRect(Stretched("Handle", Stretched("Sliding Area", bar->transform())));
        return bar;
    }
    static Vector2 At(ScrollRect* view) { return view->content()->anchoredPosition(); }
    // The left button pressed at (100, 150), moved 10 pixels right (the drag begins there) and
    // then by `by`.
    void DragBy(const Vector2& by)
    {
        PressAt(Vector2(100, 150));
        DragTo(Vector2(110, 150));
        DragTo(Vector2(110, 150) + by);
    }
    // The wheel turned by `delta` over the view for one frame.
    void Wheel(const Vector2& delta)
    {
        PointerTo(200, 150);
        m_Input->SetMouseScrollDelta(Vector2f(delta.x, delta.y));
        Step();
        m_Input->SetMouseScrollDelta(Vector2f(0, 0));
    }
};

TEST_F(ScrollRectTest, TheNormalizedPositionFollowsTheContentsBoundsInTheView)
{
    struct Case
    {
        Vector2 contentSize, position;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {Vector2(800, 300), Vector2(0, 0), 0.0f, 1.0f},
        {Vector2(800, 300), Vector2(-400, 200), 1.0f, 0.0f},
        {Vector2(800, 300), Vector2(-100, 50), 0.25f, 0.75f},
        // Past the ends the position runs past 0 and 1.
        {Vector2(800, 300), Vector2(40, -20), -0.1f, 1.1f},
        // Smaller than the view: as large as the view from the content's pivot (its upper left
        // corner), so 0 (1) only once the view's minimum lies past the content's.
        {Vector2(100, 50), Vector2(0, 0), 0.0f, 0.0f},
        {Vector2(100, 50), Vector2(-10, -10), 1.0f, 1.0f},
    };
    ScrollRect* view = NewView();
    for (const Case& c : cases)
    {
        const std::string when = "content " + std::to_string(c.contentSize.x) + " at " +
                                 std::to_string(c.position.x) + ", " + std::to_string(c.position.y);
        view->content()->set_sizeDelta(c.contentSize);
        view->content()->set_anchoredPosition(c.position);
        EXPECT_NEAR(view->horizontalNormalizedPosition(), c.horizontal, 1e-5f) << when;
        EXPECT_NEAR(view->verticalNormalizedPosition(), c.vertical, 1e-5f) << when;
    }

    // Setting moves the content's local position; a change of 0.01 units or less is ignored and
    // keeps the speed, a larger one stops the axis's speed.
    view->content()->set_sizeDelta(Vector2(800, 300));
    view->set_normalizedPosition(Vector2(0.5f, 0.5f));
    EXPECT_NEAR(At(view).x, -200.0f, 1e-3f);
    EXPECT_NEAR(At(view).y, 100.0f, 1e-3f);
    view->set_velocity(Vector2(50, 50));
    view->set_normalizedPosition(Vector2(0.50001f, 0.5f));
    EXPECT_EQ(view->velocity(), Vector2(50, 50));
    EXPECT_NEAR(At(view).x, -200.0f, 1e-3f);
    view->set_horizontalNormalizedPosition(0.6f);
    EXPECT_NEAR(At(view).x, -240.0f, 1e-3f);
    EXPECT_EQ(view->velocity(), Vector2(0, 50));
    view->set_horizontalNormalizedPosition(0.60125f);
    EXPECT_NEAR(At(view).x, -240.5f, 1e-3f) << "half a unit is a move";
}

TEST_F(ScrollRectTest, ADragMovesTheContentAsItsMovementTypeAllows)
{
    struct Case
    {
        MovementType type;
        bool horizontal;
        float by, x;
    };
    // The content starts at its left limit: a drag right pulls it past the edge (elastic: by
    // RubberDelta (100, 400), 48.4 units), a drag left moves it within its range.
    const Case cases[] = {
        {MovementType::Unrestricted, true, 100.0f, 100.0f}, {MovementType::Elastic, true, 100.0f, 48.3516f},
        {MovementType::Clamped, true, 100.0f, 0.0f},        {MovementType::Clamped, true, -100.0f, -100.0f},
        {MovementType::Clamped, true, -500.0f, -400.0f},    {MovementType::Elastic, true, -100.0f, -100.0f},
        {MovementType::Unrestricted, false, -100.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const std::string when =
            Named(c.type) + (c.horizontal ? "" : " vertical only") + " by " + std::to_string(c.by);
        ScrollRect* view = NewView(c.type);
        view->set_horizontal(c.horizontal);
        DragBy(Vector2(c.by, 0));
        EXPECT_NEAR(At(view).x, c.x, 1e-3f) << when;
        EXPECT_EQ(At(view).y, 0.0f) << when;
        Release();
        ZemraEngine::Object::DestroyImmediate(view->gameObject());
        Frame();
    }
    EXPECT_NEAR(ScrollRect::RubberDelta(100, 400), 48.3516f, 1e-3f);
    EXPECT_NEAR(ScrollRect::RubberDelta(-100, 400), -48.3516f, 1e-3f);
    EXPECT_EQ(ScrollRect::RubberDelta(0, 400), 0.0f);

    // Released past its edge, elastic content springs back over about its smoothing time.
    ScrollRect* view = NewView(MovementType::Elastic);
    DragBy(Vector2(100, 0));
    MouseButton(0, false);
    // The drag's outward speed carries it on at first.
    Frames(10, 0.02);
    EXPECT_GT(At(view).x, 0.0f);
    EXPECT_LT(At(view).x, 12.0f) << "three quarters of the way back after 0.2 s";
    Frames(40, 0.02);
    EXPECT_NEAR(At(view).x, 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, ReleasedContentCoastsAndSlowsByTheDecelerationRate)
{
    ScrollRect* view = NewView(MovementType::Unrestricted);
    // A drag of 100 units in a 0.1 s frame: 1,000 units a second, carried on after the release.
    DragBy(Vector2(-100, 0));
    EXPECT_NEAR(view->velocity().x, -1000.0f, 0.5f);
    // The speed is smoothed over the frames: one of 0.02 s takes a fifth of its own speed.
    MouseTo(0, 150);
    Frame(0.02);
    EXPECT_NEAR(view->velocity().x, -900.0f, 0.5f);
    Release();
    EXPECT_LT(At(view).x, -150.0f) << "it moved on in the release's frame";

    // Rate 0.135: a tenth of the speed kept after one second of frames, stopped below 1.
    view->content()->set_anchoredPosition(Vector2(0, 0));
    view->set_velocity(Vector2(1000, 0));
    for (int frame = 0; frame < 100; ++frame)
        Frame(0.01);
    EXPECT_NEAR(view->velocity().x, 135.0f, 0.5f);
    EXPECT_GT(At(view).x, 400.0f);
    for (int frame = 0; frame < 300; ++frame)
        Frame(0.01);
    EXPECT_EQ(view->velocity(), Vector2(0, 0));
    const Vector2 stopped = At(view);
    Frame(0.01);
    EXPECT_EQ(At(view), stopped);

    // Without inertia the speed goes at once; clamped content never coasts past its limits.
    view->set_inertia(false);
    view->set_velocity(Vector2(1000, 0));
    Frame(0.01);
    EXPECT_EQ(view->velocity(), Vector2(0, 0));
    EXPECT_EQ(At(view), stopped);
    view->set_inertia(true);
    view->set_movementType(MovementType::Clamped);
    view->content()->set_anchoredPosition(Vector2(0, 0));
    view->set_velocity(Vector2(1000, -1000));
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.01);
    EXPECT_EQ(At(view), Vector2(0, 0));
}

TEST_F(ScrollRectTest, AFrameOfNoDurationGivesTheDragNoSpeed)
{
    ScrollRect* view = NewView(MovementType::Unrestricted);
    DragBy(Vector2(-100, 0));
    const Vector2 speed = view->velocity();
    MouseTo(-40, 150);
    Frame(0.0);
    EXPECT_TRUE(std::isfinite(view->velocity().x));
    EXPECT_EQ(view->velocity(), speed) << "the speed of the last timed frame";
    Release();
    EXPECT_TRUE(std::isfinite(At(view).x));
}

TEST_F(ScrollRectTest, TheWheelScrollsAlongTheAllowedAxes)
{
    struct Case
    {
        MovementType type;
        bool horizontal, vertical;
        Vector2 start, wheel, end;
    };
    // Sensitivity 10; the content's range is x -400..0 and y 0..200. Wheel up moves it down.
    const Case cases[] = {
        {MovementType::Elastic, true, true, Vector2(-100, 100), Vector2(0, 1), Vector2(-100, 90)},
        {MovementType::Elastic, true, true, Vector2(-100, 100), Vector2(2, 0), Vector2(-80, 100)},
        // One axis: the larger component scrolls along it.
        {MovementType::Elastic, false, true, Vector2(-100, 100), Vector2(3, 1), Vector2(-100, 130)},
        {MovementType::Elastic, false, true, Vector2(-100, 100), Vector2(1, 3), Vector2(-100, 70)},
        {MovementType::Elastic, true, false, Vector2(-100, 100), Vector2(1, 3), Vector2(-130, 100)},
        // At the top edge: clamped content stays.
        {MovementType::Clamped, true, true, Vector2(-100, 0), Vector2(0, 1), Vector2(-100, 0)},
        {MovementType::Unrestricted, true, true, Vector2(-100, 0), Vector2(0, 1), Vector2(-100, -10)},
    };
    ScrollRect* view = NewView();
    view->set_scrollSensitivity(10.0f);
    for (const Case& c : cases)
    {
        const std::string when = Named(c.type) + (c.horizontal ? " horizontal" : "") +
                                 (c.vertical ? " vertical" : "") + " wheel " + std::to_string(c.wheel.x) +
                                 ", " + std::to_string(c.wheel.y);
        view->set_movementType(c.type);
        view->set_horizontal(c.horizontal);
        view->set_vertical(c.vertical);
        view->content()->set_anchoredPosition(c.start);
        Wheel(c.wheel);
        EXPECT_NEAR(At(view).x, c.end.x, 1e-3f) << when;
        EXPECT_NEAR(At(view).y, c.end.y, 1e-3f) << when;
    }

    // Elastic content is pushed past its edge by the wheel and springs back.
    view->set_movementType(MovementType::Elastic);
    view->content()->set_anchoredPosition(Vector2(-100, 0));
    Wheel(Vector2(0, 1));
    EXPECT_LT(At(view).y, 0.0f) << "past the top edge";
    EXPECT_GT(At(view).y, -10.0f) << "already springing back";
    Frames(20, 0.05);
    EXPECT_NEAR(At(view).y, 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, TheScrollbarsShowTheViewAndMoveTheContent)
{
    ScrollRect* view = NewView();
    UI::Scrollbar* across = NewBar(UI::Scrollbar::Direction::LeftToRight, Vector2(200, 90), Vector2(400, 20));
    UI::Scrollbar* down = NewBar(UI::Scrollbar::Direction::BottomToTop, Vector2(390, 250), Vector2(20, 100));
    view->set_horizontalScrollbar(across);
    view->set_verticalScrollbar(down);
    view->content()->set_anchoredPosition(Vector2(-100, 50));
    EXPECT_EQ(Step(), Strings{"position 0.25 0.75"});
    EXPECT_FLOAT_EQ(across->size(), 0.5f) << "400 of 800 in view";
    EXPECT_FLOAT_EQ(across->value(), 0.25f);
    EXPECT_FLOAT_EQ(down->size(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(down->value(), 0.75f);
    EXPECT_EQ(At(view), Vector2(-100, 50)) << "the scrollbars' echo moves nothing";

    // A scrollbar moves the content at once and stops its axis.
    view->set_velocity(Vector2(30, 30));
    down->set_value(0.0f);
    EXPECT_NEAR(At(view).y, 200.0f, 1e-3f);
    EXPECT_EQ(view->velocity(), Vector2(30, 0));
    view->StopMovement();
    across->set_value(1.0f);
    EXPECT_NEAR(At(view).x, -400.0f, 1e-3f);
    EXPECT_EQ(Step(), Strings{"position 1 0"});

    // Pulled 50 units past its top edge, the handle shows 50 of 300 units.
    view->content()->set_anchoredPosition(Vector2(-400, -50));
    Step();
    EXPECT_NEAR(down->size(), 50.0f / 300.0f, 1e-5f);

    // A replaced scrollbar no longer moves the content.
    Frames(20, 0.05);
    view->set_verticalScrollbar(nullptr);
    const Vector2 settled = At(view);
    down->set_value(0.5f);
    EXPECT_EQ(At(view), settled);
    view->set_verticalScrollbar(down);
    down->set_value(0.25f);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0.25f, 1e-5f);
    // Disabled, the view lets go of its scrollbars.
    view->set_enabled(false);
    down->set_value(0.75f);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0.25f, 1e-5f);
}

TEST_F(ScrollRectTest, ARightButtonDragStopsTheCoastingAndMovesNothing)
{
    ScrollRect* view = NewView(MovementType::Unrestricted);
    PointerTo(100, 150);
    view->set_velocity(Vector2(500, 0));
    const Vector2 before = At(view);
    MouseButton(1, true);
    Step();
    EXPECT_EQ(view->velocity(), Vector2(0, 0));
    DragTo(Vector2(200, 150));
    EXPECT_EQ(At(view), before);
    MouseButton(1, false);
    Step();
}

TEST_F(ScrollRectTest, WithoutContentTheViewIgnoresEverything)
{
    ScrollRect* view = NewView();
    ZemraEngine::Object::DestroyImmediate(view->content()->gameObject());
    EXPECT_FALSE(view->IsActive());
    Wheel(Vector2(0, 1));
    DragBy(Vector2(50, 0));
    Release();
    EXPECT_EQ(UITesting::Events(), Strings{});
    // The positions are those of zero-sized content at the view's centre.
    EXPECT_EQ(view->normalizedPosition(), Vector2(0, 0));

    // A view object without a rect transform is refused.
    auto* plain = GameObject::New("Plain")->AddComponent<ScrollRect>();
    try
    {
        (void)plain->normalizedPosition();
        ADD_FAILURE() << "the view must be a rect transform";
    }
    catch (const zrt::ManagedException& failure)
    {
        EXPECT_EQ(failure.GetException()->GetMessage(), "Specified cast is not valid.");
    }
    // Its layout rebuild would raise the same.
    plain->set_enabled(false);
}
} // namespace
