// The button through the event system: clicks and submits fire its event (stored calls and
// listeners), other buttons and a button that is not interactable fire nothing, a submit shows
// the pressed look for the fade time, and a copy keeps the stored calls.

#include "scripting-api/UI/Controls/Button.h"
#include "scripting-api/UI/Graphics/Image.h"
#include "scripting-api/UI/Tests/ControlFixture.h"
#include "scripting-api/UI/Tests/ImageTextFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using ImageTextTesting::ImageTextTest;
using UI::Button;

using UITesting::Strings;
using ZemraEngine::Events::PersistentListenerMode;

namespace
{
// Frames of 0.03 s: a wait of 0.1 s counts 0.03 s in the submit's frame and in each of the next
// three (0.12 s), and ends in the frame after.
constexpr double kFrame = 0.03;

void Heard(zrt::Object* label)
{
    UITesting::Events().push_back(zrt::String::ToUTF8(static_cast<zrt::String*>(label)));
}

// Turns its button off: a listener that changes the button during the click.
void SwitchOff(zrt::Object* button)
{
    static_cast<Button*>(button)->set_interactable(false);
}

class ButtonTest : public ControlTesting::ControlTest
{
protected:
    // A button at (100, 150) with a listener "heard" and a stored call to Clicked.
    Button* NewButton()
    {
        auto* button = NewControl<Button, UI::Image>("Button", Vector2(100, 150));
        button->onClick()->AddListener(&Heard, zrt::String::New("heard"));
        button->onClick()->AddPersistentCall(button->gameObject()->AddComponent<ControlListener>(), "Clicked",
                                             PersistentListenerMode::Void);
        return button;
    }
    // The button shows its state by sprites (swapped at once, so each frame's look is exact).
    void UseSprites(Button* button, float fadeDuration)
    {
        Texture2D* texture = ImageTextTest::NewTexture(4, 4);
        m_Sprites.set_highlightedSprite(ImageTextTest::NewSprite(texture));
        m_Sprites.set_pressedSprite(ImageTextTest::NewSprite(texture));
        m_Sprites.set_disabledSprite(ImageTextTest::NewSprite(texture));
        button->set_transition(UI::Selectable::Transition::SpriteSwap);
        button->set_spriteState(m_Sprites);
        UI::ColorBlock colors = button->colors();
        colors.set_fadeDuration(fadeDuration);
        button->set_colors(colors);
    }
    static Sprite* Shown(Button* button) { return button->image()->overrideSprite(); }
    // Selects the button and presses the submit key for one frame.
    Strings Submit(Button* button)
    {
        button->Select();
        Key(KeyCode::Return, true);
        const Strings events = Step(kFrame);
        Key(KeyCode::Return, false);
        return events;
    }

    UI::SpriteState m_Sprites;
};

TEST_F(ButtonTest, LeftClicksAndSubmitsFireTheStoredCallsThenTheListeners)
{
    Button* button = NewButton();
    PointerTo(100, 150);
    LeftButton(true);
    EXPECT_EQ(Step(), Strings{}) << "nothing on the press";
    MouseButton(0, false);
    EXPECT_EQ(Step(), (Strings{"Clicked", "heard"}));
    Click(1);
    EXPECT_EQ(Step(), Strings{}) << "the right button";
    EXPECT_EQ(Submit(button), (Strings{"Clicked", "heard"}));

    button->set_interactable(false);
    Click(0);
    EXPECT_EQ(Step(), Strings{});
    EXPECT_EQ(Submit(button), Strings{});
    button->set_interactable(true);
    button->set_enabled(false);
    UITesting::Events().clear();
    button->OnPointerClick(PointerEventData::New(m_System));
    EXPECT_EQ(UITesting::Events(), Strings{}) << "not active";
}

TEST_F(ButtonTest, ASubmitShowsThePressedLookForTheFadeTime)
{
    Button* button = NewButton();
    UseSprites(button, 0.1f);
    Submit(button);
    EXPECT_EQ(Shown(button), m_Sprites.pressedSprite());
    EXPECT_EQ(ControlTesting::StateName(button->currentSelectionState()), "Highlighted")
        << "the stored state is the selection's";
    int frames = 0;
    while (Shown(button) == m_Sprites.pressedSprite() && frames < 20)
    {
        Step(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(Shown(button), m_Sprites.highlightedSprite());

    // Without a fade the state comes back at once.
    UseSprites(button, 0.0f);
    Submit(button);
    EXPECT_EQ(Shown(button), m_Sprites.highlightedSprite());
}

TEST_F(ButtonTest, EachSubmitsWaitRestoresTheStateWhenItEnds)
{
    Button* button = NewButton();
    UseSprites(button, 0.1f);
    Submit(button);
    Frames(1, kFrame);
    Submit(button);
    EXPECT_EQ(Shown(button), m_Sprites.pressedSprite());
    // The first wait ends about three frames later and restores the look.
    int frames = 0;
    while (Shown(button) == m_Sprites.pressedSprite() && frames < 20)
    {
        Step(kFrame);
        ++frames;
    }
    EXPECT_LE(frames, 2);
    button->image()->set_overrideSprite(m_Sprites.disabledSprite());
    // The second one ends within the next frames and restores it again.
    Frames(3, kFrame);
    EXPECT_EQ(Shown(button), m_Sprites.highlightedSprite());
}

TEST_F(ButtonTest, AListenerThatTurnsTheButtonOffStopsTheFeedback)
{
    Button* button = NewButton();
    UseSprites(button, 0.1f);
    button->onClick()->AddListener(&SwitchOff, button);
    EXPECT_EQ(Submit(button), (Strings{"Clicked", "heard"}));
    EXPECT_EQ(Shown(button), m_Sprites.disabledSprite()) << "no pressed look after the click";
    Frames(10, kFrame);
    EXPECT_EQ(Shown(button), m_Sprites.disabledSprite());
}

TEST_F(ButtonTest, ACopyKeepsTheStoredCallsAimedAtItsOwnObjects)
{
    Button* button = NewButton();
    button->set_interactable(false);
    auto* copy = ZemraEngine::Object::Instantiate(button->gameObject())->GetComponent<Button>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->onClick(), button->onClick());
    ASSERT_EQ(copy->onClick()->GetPersistentEventCount(), 1);
    EXPECT_EQ(copy->onClick()->GetPersistentTarget(0), copy->GetComponent<ControlListener>());
    EXPECT_EQ(copy->onClick()->GetPersistentMethodName(0), "Clicked");
    EXPECT_FALSE(copy->interactable());
    copy->set_interactable(true);
    UITesting::Events().clear();
    copy->OnSubmit(nullptr);
    EXPECT_EQ(UITesting::Events(), Strings{"Clicked"}) << "run-time listeners are not copied";

    // A null event raises inside the click, as script code would.
    copy->set_onClick(nullptr);
    EXPECT_THROW(copy->OnSubmit(nullptr), zrt::ManagedException);
}
} // namespace
