// The scrollbar through the event system: the value, size and steps clamped and the handle
// placed along each direction, a drag of the handle from its grab, paging towards a held
// pointer every frame, the arrow keys' steps against navigation, and copies keeping the stored
// settings.

#include "scripting-api/UI/Controls/Scrollbar.h"
#include "scripting-api/UI/Tests/ControlFixture.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UI::Scrollbar;
using UITesting::Strings;
using Direction = UI::Scrollbar::Direction;
using ZemraEngine::Events::PersistentListenerMode;

namespace
{
bool Horizontal(Direction direction)
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
}

std::string Named(Direction direction)
{
    static const char* const kNames[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return kNames[int32_t(direction)];
}

class ScrollbarTest : public ControlTesting::ControlTest
{
protected:
    // A scrollbar centred on the screen, its track 200 pixels long (x 100..300, or y 50..250) and
    // 20 wide, with a drawn handle in a sliding area spanning it, and a listener.
    Scrollbar* NewScrollbar(Direction direction, float size = 0.25f, float value = 0.0f)
    {
        const bool horizontal = Horizontal(direction);
        auto* bar = NewControl<Scrollbar>("Scrollbar", Vector2(200, 150),
                                          horizontal ? Vector2(200, 20) : Vector2(20, 200));
        bar->set_direction(direction);
        RectTransform* handle = Stretched("Handle", Stretched("Sliding Area", bar->transform()));
        handle->gameObject()->AddComponent<CanvasRenderer>();
        handle->gameObject()->AddComponent<TestGraphic>();
        bar->set_handleRect(handle);
        bar->set_size(size);
        bar->set_value(value);
        bar->onValueChanged()->AddListener(&ControlTesting::RecordValue);
        Frame();
        UITesting::Events().clear();
        return bar;
    }
    // The screen point at the fraction of the track from its left or bottom end.
    static Vector2 TrackPoint(Direction direction, float fraction)
    {
        return Horizontal(direction) ? Vector2(100 + 200 * fraction, 150) : Vector2(200, 50 + 200 * fraction);
    }
    // The handle's centre on the screen, as a fraction of the track from its left or bottom end.
    static float HandleCentre(Scrollbar* bar)
    {
        const int axis = Horizontal(bar->direction()) ? 0 : 1;
        return (bar->handleRect()->anchorMin()[axis] + bar->handleRect()->anchorMax()[axis]) / 2.0f;
    }
};

TEST_F(ScrollbarTest, TheValueAndSizeAreClampedAndPlaceTheHandleAlongEachDirection)
{
    struct Case
    {
        Direction direction;
        float value, size;
        int32_t steps;
        float readValue, readSize, from, to;
    };
    const Case cases[] = {
        // Five steps: 0.3 x 4 = 1.2 rounds to 1, a quarter; moved 0.25 x (1 - 0.2).
        {Direction::LeftToRight, 0.3f, 0.2f, 5, 0.25f, 0.2f, 0.2f, 0.4f},
        {Direction::RightToLeft, 0.3f, 0.2f, 0, 0.3f, 0.2f, 0.56f, 0.76f},
        // Halves round away from zero: 0.5 x 2 = 1 of two steps' span.
        {Direction::BottomToTop, 0.25f, 0.5f, 3, 0.5f, 0.5f, 0.25f, 0.75f},
        {Direction::BottomToTop, 1.5f, -1.0f, 0, 1.0f, 0.0f, 1.0f, 1.0f},
        {Direction::TopToBottom, -1.0f, 2.0f, 0, 0.0f, 1.0f, 0.0f, 1.0f},
        {Direction::TopToBottom, 0.8f, 0.5f, 0, 0.8f, 0.5f, 0.1f, 0.6f},
    };
    for (const Case& c : cases)
    {
        const std::string when = Named(c.direction) + " value " + std::to_string(c.value) + " size " +
                                 std::to_string(c.size) + " steps " + std::to_string(c.steps);
        Scrollbar* bar = NewScrollbar(c.direction);
        bar->set_numberOfSteps(c.steps);
        bar->set_size(c.size);
        bar->set_value(c.value);
        EXPECT_FLOAT_EQ(bar->value(), c.readValue) << when;
        EXPECT_FLOAT_EQ(bar->size(), c.readSize) << when;
        const int axis = Horizontal(c.direction) ? 0 : 1;
        EXPECT_NEAR(bar->handleRect()->anchorMin()[axis], c.from, 1e-5f) << when;
        EXPECT_NEAR(bar->handleRect()->anchorMax()[axis], c.to, 1e-5f) << when;
        EXPECT_EQ(bar->handleRect()->anchorMin()[1 - axis], 0.0f) << when << ": spans the bar across";
        EXPECT_EQ(bar->handleRect()->anchorMax()[1 - axis], 1.0f) << when;
        ZemraEngine::Object::DestroyImmediate(bar->gameObject());
    }
}

TEST_F(ScrollbarTest, AStepKeepingTheStoredValueSendsNothingButStoresTheNewOne)
{
    Scrollbar* bar = NewScrollbar(Direction::LeftToRight, 0.2f, 0.0f);
    bar->set_numberOfSteps(5);
    EXPECT_FLOAT_EQ(bar->stepSize(), 0.25f);
    bar->set_value(0.25f);
    EXPECT_EQ(UITesting::Events(), Strings{"0.25"});
    UITesting::Events().clear();
    bar->set_value(0.3f);
    EXPECT_EQ(UITesting::Events(), Strings{}) << "0.3 steps to the stored 0.25";
    EXPECT_FLOAT_EQ(bar->m_Value, 0.3f) << "the raw value is kept";
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);

    // A new count steps the raw value again and reports it.
    bar->set_numberOfSteps(3);
    EXPECT_EQ(UITesting::Events(), Strings{"0.5"});
    bar->set_numberOfSteps(0);
    EXPECT_FLOAT_EQ(bar->stepSize(), 0.1f);
    EXPECT_FLOAT_EQ(bar->value(), 0.3f) << "continuous again";
}

TEST_F(ScrollbarTest, DraggingTheHandleFollowsThePointerFromWhereItWasGrabbed)
{
    const Direction directions[] = {Direction::LeftToRight, Direction::RightToLeft, Direction::BottomToTop,
                                    Direction::TopToBottom};
    for (Direction direction : directions)
    {
        const std::string when = Named(direction);
        Scrollbar* bar = NewScrollbar(direction, 0.25f, 0.0f);
        const bool reversed = bar->reverseValue();
        // Pressed 9 pixels and grabbed (the drag begins at the first pixel's move) 10 pixels past
        // its centre towards higher values.
        const float towards = reversed ? -1.0f : 1.0f;
        const float grab = HandleCentre(bar) + towards * 0.05f;
        EXPECT_EQ(PressAt(TrackPoint(direction, grab - towards * 0.005f)), Strings{})
            << when << ": a press on the handle";
        EXPECT_EQ(DragTo(TrackPoint(direction, grab)), Strings{})
            << when << ": the handle stays under its grab";
        // The handle's centre 10 pixels behind the pointer: halfway along the track.
        const float halfway = reversed ? 0.45f : 0.55f;
        EXPECT_EQ(DragTo(TrackPoint(direction, halfway)), Strings{"0.5"}) << when;
        EXPECT_NEAR(HandleCentre(bar), 0.5f, 1e-5f) << when;
        // Far past the end (the left end for right to left) clamps to 1.
        EXPECT_EQ(DragTo(TrackPoint(direction, reversed ? -0.5f : 1.5f)), Strings{"1"}) << when;
        EXPECT_EQ(Release(), Strings{}) << when;
        ZemraEngine::Object::DestroyImmediate(bar->gameObject());
        Frame();
    }

    // A handle filling the bar leaves nothing to drag along; another button drags nothing.
    Scrollbar* full = NewScrollbar(Direction::LeftToRight, 1.0f, 0.5f);
    PressAt(TrackPoint(Direction::LeftToRight, 0.5f));
    EXPECT_EQ(DragTo(TrackPoint(Direction::LeftToRight, 0.9f)), Strings{});
    Release();
    full->set_size(0.25f);
    Frame();
    UITesting::Events().clear();
    MouseTo(200, 150);
    Step();
    MouseButton(1, true);
    Step();
    EXPECT_EQ(DragTo(TrackPoint(Direction::LeftToRight, 0.9f)), Strings{});
    MouseButton(1, false);
    Step();
    EXPECT_FLOAT_EQ(full->value(), 0.5f);
}

TEST_F(ScrollbarTest, HoldingTheTrackPagesTowardsThePointerEveryFrame)
{
    struct Case
    {
        Direction direction;
        float start;
        // Where the pointer holds, a fraction of the track from its left or bottom end.
        float at;
        Strings pressFrame, later;
    };
    // Size 0.25: the handle is a quarter of the track; one step at the press and one at the end
    // of every frame, the press's frame included, until the handle covers the pointer.
    const Case cases[] = {
        {Direction::BottomToTop, 0.0f, 0.9f, {"0.25", "0.5"}, {"0.75", "1"}},
        {Direction::TopToBottom, 1.0f, 0.9f, {"0.75", "0.5"}, {"0.25", "0"}},
        {Direction::LeftToRight, 1.0f, 0.1f, {"0.75", "0.5"}, {"0.25", "0"}},
        {Direction::RightToLeft, 0.0f, 0.1f, {"0.25", "0.5"}, {"0.75", "1"}},
        // Already under the pointer: nothing.
        {Direction::LeftToRight, 0.5f, 0.5f, {}, {}},
    };
    for (const Case& c : cases)
    {
        const std::string when = Named(c.direction) + " from " + std::to_string(c.start);
        Scrollbar* bar = NewScrollbar(c.direction, 0.25f, c.start);
        EXPECT_EQ(PressAt(TrackPoint(c.direction, c.at)), c.pressFrame) << when;
        Strings later;
        for (int frame = 0; frame < 4; ++frame)
            for (const std::string& event : Step())
                later.push_back(event);
        EXPECT_EQ(later, c.later) << when << ": it stops once the handle reached the pointer";
        EXPECT_EQ(Release(), Strings{}) << when;
        ZemraEngine::Object::DestroyImmediate(bar->gameObject());
        Frame();
    }

    // The release ends the paging, and so does a drag beginning.
    Scrollbar* bar = NewScrollbar(Direction::BottomToTop, 0.25f, 0.0f);
    EXPECT_EQ(PressAt(TrackPoint(Direction::BottomToTop, 0.9f)).size(), 2u);
    EXPECT_EQ(Release(), Strings{});
    EXPECT_EQ(Step(), Strings{});
    bar->set_value(0.0f);
    Frame();
    UITesting::Events().clear();
    EXPECT_EQ(PressAt(TrackPoint(Direction::BottomToTop, 0.9f)).size(), 2u);
    EXPECT_TRUE(bar->isPointerDownAndNotDragging);
    DragTo(TrackPoint(Direction::BottomToTop, 0.95f));
    EXPECT_FALSE(bar->isPointerDownAndNotDragging) << "dragging: no more pages";
    Release();
}

TEST_F(ScrollbarTest, TheArrowKeysAlongTheBarStepWhileNothingLiesThatWay)
{
    auto* neighbour = NewControl<UI::Selectable>("Neighbour", Vector2(40, 150), Vector2(40, 40));
    auto* above = NewControl<UI::Selectable>("Above", Vector2(200, 250), Vector2(40, 40));
    struct Case
    {
        Direction direction;
        int32_t steps;
        KeyCode key;
        // The value after the key from 0.5, or -1 when the key navigated to the neighbour.
        float after;
    };
    const Case cases[] = {
        {Direction::LeftToRight, 0, KeyCode::RightArrow, 0.6f},
        {Direction::LeftToRight, 0, KeyCode::LeftArrow, 0.4f},
        {Direction::LeftToRight, 5, KeyCode::RightArrow, 0.75f},
        {Direction::RightToLeft, 0, KeyCode::LeftArrow, 0.6f},
        {Direction::RightToLeft, 0, KeyCode::RightArrow, 0.4f},
        {Direction::LeftToRight, 0, KeyCode::UpArrow, -1.0f},
        {Direction::BottomToTop, 0, KeyCode::UpArrow, 0.6f},
        {Direction::TopToBottom, 0, KeyCode::UpArrow, 0.4f},
        {Direction::TopToBottom, 3, KeyCode::DownArrow, 1.0f},
        {Direction::BottomToTop, 0, KeyCode::LeftArrow, -1.0f},
    };
    for (const Case& c : cases)
    {
        const std::string when = Named(c.direction) + " key " + std::to_string(int32_t(c.key));
        Scrollbar* bar = NewScrollbar(c.direction, 0.2f, 0.5f);
        bar->set_numberOfSteps(c.steps);
        bar->Select();
        Step();
        const Strings events = KeyStep(c.key);
        if (c.after < 0.0f)
        {
            EXPECT_EQ(events, Strings{}) << when;
            UI::Selectable* expected = Horizontal(c.direction) ? above : neighbour;
            EXPECT_EQ(m_System->currentSelectedGameObject(), expected->gameObject()) << when;
        }
        else
        {
            ASSERT_EQ(events.size(), 1u) << when;
            EXPECT_NEAR(bar->value(), c.after, 1e-5f) << when;
            EXPECT_EQ(m_System->currentSelectedGameObject(), bar->gameObject()) << when;
        }
        ZemraEngine::Object::DestroyImmediate(bar->gameObject());
        Frame();
    }

    // Automatic navigation finds nothing along the axis; explicit links along it are followed.
    Scrollbar* bar = NewScrollbar(Direction::LeftToRight, 0.2f, 0.5f);
    EXPECT_EQ(bar->FindSelectableOnLeft(), nullptr);
    EXPECT_EQ(bar->FindSelectableOnRight(), nullptr);
    EXPECT_EQ(bar->FindSelectableOnUp(), above);
    UI::Navigation links = UI::Navigation::defaultNavigation();
    links.set_mode(UI::Navigation::Mode::Explicit);
    links.set_selectOnLeft(neighbour);
    bar->set_navigation(links);
    bar->Select();
    Step();
    EXPECT_EQ(KeyStep(KeyCode::LeftArrow), Strings{});
    EXPECT_EQ(m_System->currentSelectedGameObject(), neighbour->gameObject());
    bar->Select();
    Step();
    EXPECT_EQ(KeyStep(KeyCode::RightArrow), Strings{"0.6"}) << "no link that way: a step";

    // Not interactable: the keys only navigate.
    bar->set_navigation(UI::Navigation::defaultNavigation());
    bar->set_interactable(false);
    AxisEventData* move = AxisEventData::New(m_System);
    move->moveDir = MoveDirection::Right;
    bar->OnMove(move);
    EXPECT_FLOAT_EQ(bar->value(), 0.6f);
}

TEST_F(ScrollbarTest, ACopyKeepsEveryStoredSetting)
{
    Scrollbar* bar = NewScrollbar(Direction::TopToBottom, 0.4f, 0.3f);
    bar->set_numberOfSteps(6);
    bar->onValueChanged()->AddPersistentCall(bar->gameObject()->AddComponent<ControlListener>(), "Moved",
                                             PersistentListenerMode::EventDefined);
    auto* copy = ZemraEngine::Object::Instantiate(bar->gameObject())->GetComponent<Scrollbar>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->direction(), Direction::TopToBottom);
    EXPECT_FLOAT_EQ(copy->size(), 0.4f);
    EXPECT_EQ(copy->numberOfSteps(), 6);
    EXPECT_FLOAT_EQ(copy->value(), 0.4f) << "0.3 of five spans rounds to 0.4";
    ASSERT_NE(copy->handleRect(), nullptr);
    EXPECT_EQ(copy->handleRect()->transform()->parent()->parent(), copy->transform());
    UITesting::Events().clear();
    copy->set_value(1.0f);
    EXPECT_EQ(UITesting::Events(), Strings{"value 1"}) << "the stored call, not the run-time listener";
    EXPECT_NEAR(copy->handleRect()->anchorMin().y, 0.0f, 1e-5f) << "the copy's own handle, at the bottom";
    EXPECT_NEAR(copy->handleRect()->anchorMax().y, 0.4f, 1e-5f);
}
} // namespace
