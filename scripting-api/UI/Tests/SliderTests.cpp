// The slider through the event system: its value by press and drag along each direction (the
// handle and the fill placed at the value), by the handle's grab, by the arrow keys with whole
// numbers and reversed directions, the range's re-clamping, a filled fill image, mirrored
// layouts, and copies keeping the stored settings.

#include "scripting-api/UI/Controls/Slider.h"
#include "scripting-api/UI/Graphics/Image.h"
#include "scripting-api/UI/Tests/ControlFixture.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UI::Slider;
using UITesting::Strings;
using Direction = UI::Slider::Direction;
using ZemraEngine::Events::PersistentListenerMode;

namespace
{
bool Horizontal(Direction direction)
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
}

class SliderTest : public ControlTesting::ControlTest
{
protected:
    // A slider centred on the screen, its track 200 pixels long (x 100..300, or y 50..250) and 20
    // wide, with a fill and a handle 20 pixels long in containers spanning it, and a listener.
    Slider* NewSlider(Direction direction)
    {
        const bool horizontal = Horizontal(direction);
        auto* slider =
            NewControl<Slider>("Slider", Vector2(200, 150), horizontal ? Vector2(200, 20) : Vector2(20, 200));
        slider->set_direction(direction);
        RectTransform* fill = Stretched("Fill", Stretched("Fill Area", slider->transform()));
        RectTransform* handle = Stretched("Handle", Stretched("Handle Slide Area", slider->transform()));
        handle->set_sizeDelta(horizontal ? Vector2(20, 0) : Vector2(0, 20));
        handle->gameObject()->AddComponent<CanvasRenderer>();
        handle->gameObject()->AddComponent<TestGraphic>();
        slider->set_fillRect(fill);
        slider->set_handleRect(handle);
        slider->onValueChanged()->AddListener(&ControlTesting::RecordValue);
        Frame();
        UITesting::Events().clear();
        return slider;
    }
    // The screen point at the fraction of the track from its left or bottom end.
    static Vector2 TrackPoint(Direction direction, float fraction)
    {
        return Horizontal(direction) ? Vector2(100 + 200 * fraction, 150) : Vector2(200, 50 + 200 * fraction);
    }
    // Where the handle and the fill sit along the axis, as fractions of the track from its left
    // or bottom end: the handle's anchor, the fill's two ends.
    static void ExpectPlaced(Slider* slider, float handleAt, float fillFrom, float fillTo,
                             const std::string& when)
    {
        const int axis = Horizontal(slider->direction()) ? 0 : 1;
        EXPECT_NEAR(slider->handleRect()->anchorMin()[axis], handleAt, 1e-5f) << when;
        EXPECT_NEAR(slider->handleRect()->anchorMax()[axis], handleAt, 1e-5f) << when;
        EXPECT_EQ(slider->handleRect()->anchorMin()[1 - axis], 0.0f) << when;
        EXPECT_EQ(slider->handleRect()->anchorMax()[1 - axis], 1.0f) << when;
        EXPECT_NEAR(slider->fillRect()->anchorMin()[axis], fillFrom, 1e-5f) << when;
        EXPECT_NEAR(slider->fillRect()->anchorMax()[axis], fillTo, 1e-5f) << when;
    }
};

TEST_F(SliderTest, APressAndADragSetTheValueAlongEachDirection)
{
    const Direction directions[] = {Direction::LeftToRight, Direction::RightToLeft, Direction::BottomToTop,
                                    Direction::TopToBottom};
    for (Direction direction : directions)
    {
        const std::string when = "direction " + std::to_string(int32_t(direction));
        Slider* slider = NewSlider(direction);
        const bool reversed = slider->reverseValue();
        EXPECT_EQ(slider->value(), 1.0f) << when;
        ExpectPlaced(slider, reversed ? 0.0f : 1.0f, 0.0f, 1.0f, when + ", at the start");

        EXPECT_EQ(PressAt(TrackPoint(direction, 0.25f)), Strings{reversed ? "0.75" : "0.25"}) << when;
        ExpectPlaced(slider, 0.25f, reversed ? 0.25f : 0.0f, reversed ? 1.0f : 0.25f, when + ", pressed");
        EXPECT_EQ(m_System->currentSelectedGameObject(), slider->gameObject());
        EXPECT_EQ(DragTo(TrackPoint(direction, 0.75f)), Strings{reversed ? "0.25" : "0.75"}) << when;
        ExpectPlaced(slider, 0.75f, reversed ? 0.75f : 0.0f, reversed ? 1.0f : 0.75f, when + ", dragged");
        EXPECT_EQ(DragTo(TrackPoint(direction, 1.5f)), Strings{reversed ? "0" : "1"}) << "past the end";
        EXPECT_EQ(Release(), Strings{}) << when;
        ZemraEngine::Object::DestroyImmediate(slider->gameObject());
        Frame();
    }
}

TEST_F(SliderTest, PressingTheHandleKeepsTheValueAndTheGrab)
{
    Slider* slider = NewSlider(Direction::LeftToRight);
    slider->set_value(0.5f);
    Frame();
    UITesting::Events().clear();
    EXPECT_EQ(PressAt(Vector2(205, 150)), Strings{}) << "the handle spans 190..210";
    EXPECT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(DragTo(Vector2(255, 150)), Strings{"0.75"}) << "moved by the pointer's 50 pixels only";
    Release();

    // Not interactable, or another button: nothing moves.
    slider->set_interactable(false);
    EXPECT_EQ(PressAt(TrackPoint(Direction::LeftToRight, 0.1f)), Strings{});
    EXPECT_EQ(DragTo(TrackPoint(Direction::LeftToRight, 0.2f)), Strings{});
    Release();
    slider->set_interactable(true);
    for (int button : {1, 2})
    {
        MouseButton(button, true);
        Step();
        MouseTo(110, 150);
        EXPECT_EQ(Step(), Strings{}) << "button " << button;
        MouseButton(button, false);
        EXPECT_EQ(slider->value(), 0.75f) << "button " << button;
        MouseTo(255, 150);
        Step();
    }
}

// A track of no length gives the drag nothing to measure against: the value stays.
TEST_F(SliderTest, ATrackOfNoLengthKeepsTheValueWhileTheHandleIsDragged)
{
    Slider* slider = NewSlider(Direction::LeftToRight);
    slider->set_value(0.5f);
    zrt::Cast<RectTransform>(slider->transform())->set_sizeDelta(Vector2(0, 20));
    Frame();
    UITesting::Events().clear();
    EXPECT_EQ(PressAt(Vector2(205, 150)), Strings{}) << "the handle spans 190..210";
    EXPECT_EQ(DragTo(Vector2(230, 150)), Strings{});
    EXPECT_EQ(slider->value(), 0.5f);
    Release();
}

TEST_F(SliderTest, WholeNumbersRoundHalvesAwayFromZeroAndTheKeysStep)
{
    Slider* slider = NewSlider(Direction::LeftToRight);
    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    EXPECT_EQ(slider->stepSize(), 1.0f);
    EXPECT_EQ(PressAt(TrackPoint(Direction::LeftToRight, 0.34f)), Strings{"3"});
    Release();
    slider->set_value(2.5f);
    EXPECT_EQ(slider->value(), 3.0f);
    slider->set_minValue(-5);
    slider->set_value(-2.5f);
    EXPECT_EQ(slider->value(), -3.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 2.0f / 15.0f);

    EXPECT_EQ(KeyStep(KeyCode::RightArrow), Strings{"-2"});
    EXPECT_EQ(KeyStep(KeyCode::LeftArrow), Strings{"-3"});
    EXPECT_EQ(KeyStep(KeyCode::UpArrow), Strings{}) << "across the axis: navigation, to nothing";
    slider->set_value(-5);
    EXPECT_EQ(KeyStep(KeyCode::LeftArrow), Strings{}) << "at the minimum nothing changes";
    slider->set_direction(Direction::RightToLeft);
    EXPECT_EQ(KeyStep(KeyCode::LeftArrow), Strings{"-4"}) << "reversed";
    EXPECT_EQ(KeyStep(KeyCode::RightArrow), Strings{"-5"});

    slider->set_wholeNumbers(false);
    EXPECT_FLOAT_EQ(slider->stepSize(), 1.5f) << "a tenth of the range";
}

TEST_F(SliderTest, AutomaticNavigationNeverLeavesAlongTheAxis)
{
    auto* neighbour = NewControl<UI::Selectable>("Neighbour", Vector2(40, 150), Vector2(40, 40));
    auto* above = NewControl<UI::Selectable>("Above", Vector2(200, 250), Vector2(40, 40));
    Slider* slider = NewSlider(Direction::LeftToRight);
    slider->set_value(0.5f);
    slider->Select();
    EXPECT_EQ(KeyStep(KeyCode::LeftArrow), Strings{"0.4"});
    EXPECT_EQ(m_System->currentSelectedGameObject(), slider->gameObject());
    EXPECT_EQ(slider->FindSelectableOnLeft(), nullptr);
    EXPECT_EQ(slider->FindSelectableOnUp(), above);

    // With explicit links a link along the axis is followed instead of stepping.
    UI::Navigation links = UI::Navigation::defaultNavigation();
    links.set_mode(UI::Navigation::Mode::Explicit);
    links.set_selectOnLeft(neighbour);
    slider->set_navigation(links);
    EXPECT_EQ(KeyStep(KeyCode::RightArrow), Strings{"0.5"}) << "no link to the right: a step";
    EXPECT_EQ(KeyStep(KeyCode::LeftArrow), Strings{});
    EXPECT_EQ(m_System->currentSelectedGameObject(), neighbour->gameObject());

    // A vertical slider steps with up and down and navigates with left and right.
    slider->set_navigation(UI::Navigation::defaultNavigation());
    slider->set_direction(Direction::TopToBottom);
    slider->Select();
    EXPECT_EQ(KeyStep(KeyCode::UpArrow), Strings{"0.4"}) << "reversed: up goes down the range";
    EXPECT_EQ(KeyStep(KeyCode::LeftArrow), Strings{});
    EXPECT_EQ(m_System->currentSelectedGameObject(), neighbour->gameObject());
}

TEST_F(SliderTest, TheRangesSettersReclampAndAFilledFillImageTakesTheAmount)
{
    Slider* slider = NewSlider(Direction::LeftToRight);
    slider->set_value(0.5f);
    UITesting::Events().clear();
    slider->set_minValue(0.7f);
    EXPECT_EQ(UITesting::Events(), Strings{"0.7"});
    EXPECT_EQ(slider->value(), 0.7f);
    slider->set_maxValue(0.7f);
    EXPECT_EQ(slider->normalizedValue(), 0.0f) << "no range";
    slider->set_maxValue(2.0f);
    slider->set_normalizedValue(2.0f);
    EXPECT_EQ(slider->value(), 2.0f) << "clamped to the range's end";

    slider->fillRect()->gameObject()->AddComponent<CanvasRenderer>();
    auto* image = slider->fillRect()->gameObject()->AddComponent<UI::Image>();
    image->set_type(UI::Image::Type::Filled);
    slider->set_fillRect(nullptr);
    slider->set_fillRect(zrt::Cast<RectTransform>(image->transform()));
    slider->set_normalizedValue(0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    EXPECT_EQ(slider->fillRect()->anchorMin(), Vector2(0, 0)) << "the anchors stay full";
    EXPECT_EQ(slider->fillRect()->anchorMax(), Vector2(1, 1));
}

TEST_F(SliderTest, SetDirectionMirrorsTheLayoutWhenAsked)
{
    Slider* slider = NewSlider(Direction::LeftToRight);
    auto* own = zrt::Cast<RectTransform>(slider->transform());
    slider->SetDirection(Direction::BottomToTop, true);
    EXPECT_EQ(own->sizeDelta(), Vector2(20, 200));
    EXPECT_EQ(slider->handleRect()->sizeDelta(), Vector2(0, 20));
    Frame();
    EXPECT_EQ(PressAt(TrackPoint(Direction::BottomToTop, 0.25f)), Strings{"0.25"});
    Release();
    slider->SetDirection(Direction::TopToBottom, false);
    EXPECT_EQ(own->sizeDelta(), Vector2(20, 200));
    ExpectPlaced(slider, 0.75f, 0.75f, 1.0f, "reversed without the layout");
    // Reversed with the layout: the own layout mirrored along the axis, its pivot too.
    own->set_pivot(Vector2(0.5f, 0.25f));
    slider->SetDirection(Direction::BottomToTop, true);
    EXPECT_EQ(own->pivot(), Vector2(0.5f, 0.75f));
    slider->SetDirection(Direction::BottomToTop, true);
    EXPECT_EQ(own->pivot(), Vector2(0.5f, 0.75f)) << "the same direction mirrors nothing";
}

TEST_F(SliderTest, ACopyKeepsEveryStoredSetting)
{
    Slider* slider = NewSlider(Direction::BottomToTop);
    slider->set_minValue(-2);
    slider->set_maxValue(8);
    slider->set_wholeNumbers(true);
    slider->set_value(4);
    slider->onValueChanged()->AddPersistentCall(slider->gameObject()->AddComponent<ControlListener>(),
                                                "Moved", PersistentListenerMode::EventDefined);
    auto* copy = ZemraEngine::Object::Instantiate(slider->gameObject())->GetComponent<Slider>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->direction(), Direction::BottomToTop);
    EXPECT_EQ(copy->minValue(), -2.0f);
    EXPECT_EQ(copy->maxValue(), 8.0f);
    EXPECT_TRUE(copy->wholeNumbers());
    EXPECT_EQ(copy->value(), 4.0f);
    ASSERT_NE(copy->fillRect(), nullptr);
    EXPECT_EQ(copy->fillRect()->transform()->parent()->parent(), copy->transform());
    ASSERT_NE(copy->handleRect(), nullptr);
    EXPECT_EQ(copy->handleRect()->transform()->parent()->parent(), copy->transform());
    UITesting::Events().clear();
    copy->set_value(5);
    EXPECT_EQ(UITesting::Events(), Strings{"value 5"}) << "the stored call, not the run-time listener";
    ExpectPlaced(copy, 0.7f, 0.0f, 0.7f, "the copy's own parts");
}
} // namespace
