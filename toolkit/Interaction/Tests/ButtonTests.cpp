// Buttons on a real UI driven through the shell's touch table: the press tint and its tween,
// enabling through the collider, the click guard of `UIButton::current()`, the release state per
// control scheme and the drag highlight, the sprite of each state, a disable in the middle of a
// tween, and a light as the tinted target.

#include "scripting-api/ZemraEngine/Camera.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Sprites/UISpriteData.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIImageButton.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"
#include "toolkit/Interaction/Tweens/TweenColor.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using State = UIButtonColor::State;

const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kPressed(183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f);
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);

std::vector<std::string>& Clicks()
{
    static std::vector<std::string> clicks;
    return clicks;
}

std::string ShownName(UISprite* sprite)
{
    return zrt::String::ToUTF8(sprite->spriteName());
}

class ButtonTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Clicks().clear();
    }
    void TearDown() override
    {
        UICamera::currentTouch() = nullptr;
        ControlTest::TearDown();
    }
    // A button on a sprite widget showing "normal".
    UIButton* AddButton(const char* name, float x, bool collider = true)
    {
        UISprite* sprite = AddControl<UISprite>(name, x, 0.0f, collider);
        sprite->set_spriteName(zrt::String::New("normal"));
        return sprite->gameObject()->AddComponent<UIButton>();
    }
    static UISprite* SpriteOf(UIButton* button) { return button->GetComponent<UISprite>(); }
    static Color ColorOf(UIButton* button) { return button->GetComponent<UIWidget>()->color(); }
};

TEST_F(ButtonTest, APressTintsToThePressedColourWithinTheTweenAndATouchReleaseReturnsToRest)
{
    UIButton* button = AddButton("B", 0.0f);
    InputFrame();

    Touch(0.0f, ::TouchPhase::kBegan);
    InputFrame();
    EXPECT_EQ(button->state(), State::Pressed);
    // Half way through the 0.2 s tween the colour lies between the two.
    InputFrames(2);
    const Color half = ColorOf(button);
    EXPECT_LT(half.r, 1.0f);
    EXPECT_GT(half.r, kPressed.r);
    InputFrames(3);
    EXPECT_TRUE(Near(ColorOf(button), kPressed));

    // Under touch input nothing hovers: the release goes back to the rest colour.
    Touch(0.0f, ::TouchPhase::kEnded);
    InputFrame();
    EXPECT_EQ(button->state(), State::Normal);
    InputFrames(5);
    EXPECT_TRUE(Near(ColorOf(button), kWhite));
}

TEST_F(ButtonTest, IsEnabledSwitchesTheColliderAndGreysTheButton)
{
    UIButton* button = AddButton("B", 0.0f);
    button->disabledSprite = zrt::String::New("off");
    EventDelegate::Add(button->onClick,
                       EventDelegate::Callback::New([](zrt::Object*) { Clicks().push_back("B"); }));
    InputFrame();
    ZemraEngine::Collider* collider = button->GetComponent<ZemraEngine::Collider>();
    ASSERT_TRUE(button->isEnabled());

    button->set_isEnabled(false);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->state(), State::Disabled);
    EXPECT_EQ(ShownName(SpriteOf(button)), "off");
    InputFrames(5);
    EXPECT_TRUE(Near(ColorOf(button), kGrey));
    // Nothing hits a disabled collider, and a click message is refused.
    Tap(0.0f);
    button->OnClick();
    EXPECT_TRUE(Clicks().empty());
    button->set_isEnabled(false);
    EXPECT_EQ(button->state(), State::Disabled);

    button->set_isEnabled(true);
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(button->state(), State::Normal);
    EXPECT_EQ(ShownName(SpriteOf(button)), "normal");
    InputFrames(5);
    EXPECT_TRUE(Near(ColorOf(button), kWhite));
    Tap(0.0f);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"B"});

    // Without a collider the button never counts as enabled: false changes neither the
    // behaviour nor the state.
    UIButton* bare = AddButton("Bare", 200.0f, false);
    InputFrame();
    bare->set_state(State::Hover);
    bare->set_isEnabled(false);
    EXPECT_TRUE(bare->enabled());
    EXPECT_EQ(bare->state(), State::Hover);
}

TEST_F(ButtonTest, AButtonWhoseColliderStartsDisabledIsGreyAtOnce)
{
    UISprite* sprite = AddControl<UISprite>("B", 0.0f);
    sprite->GetComponent<ZemraEngine::Collider>()->set_enabled(false);
    UIButton* button = sprite->gameObject()->AddComponent<UIButton>();
    Frame(0.01);
    EXPECT_EQ(button->state(), State::Disabled);
    EXPECT_TRUE(Near(ColorOf(button), kGrey));
}

TEST_F(ButtonTest, ClickDelegatesRunWithCurrentSetAndANestedClickIsIgnored)
{
    static UIButton* other = nullptr;
    UIButton* first = AddButton("A", -100.0f);
    other = AddButton("B", 100.0f);
    EventDelegate::Add(first->onClick, EventDelegate::Callback::New(
                                           [](zrt::Object*)
                                           {
                                               Clicks().push_back(std::string("A current=") +
                                                                  UIButton::current()->gameObject()->name());
                                               other->OnClick();
                                           }));
    EventDelegate::Add(other->onClick,
                       EventDelegate::Callback::New([](zrt::Object*) { Clicks().push_back("B"); }));
    InputFrame();

    Tap(-100.0f);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"A current=A"});
    EXPECT_EQ(UIButton::current(), nullptr);
    Tap(100.0f);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"A current=A", "B"}));
    other = nullptr;
}

TEST_F(ButtonTest, ReleaseAndDragStatesFollowTheTouchAndTheScheme)
{
    UIButton* button = AddButton("B", 0.0f);
    GameObject* elsewhere = AddControl("Elsewhere", 200.0f)->gameObject();
    InputFrame();
    GameObject* self = button->gameObject();
    UICamera::MouseOrTouch* touch = zrt::New<UICamera::MouseOrTouch>();
    UICamera::currentTouch() = touch;

    struct Case
    {
        const char* name;
        UICamera::ControlScheme scheme;
        bool endsOnButton;
        bool hovered;
        State expected;
    };
    const Case releases[] = {
        {"mouse still hovering", UICamera::ControlScheme::Mouse, true, true, State::Hover},
        {"mouse no longer hovering", UICamera::ControlScheme::Mouse, true, false, State::Normal},
        {"mouse released outside", UICamera::ControlScheme::Mouse, false, true, State::Normal},
        {"touch", UICamera::ControlScheme::Touch, true, false, State::Normal},
        {"controller", UICamera::ControlScheme::Controller, true, false, State::Hover},
    };
    for (const Case& c : releases)
    {
        SCOPED_TRACE(c.name);
        UICamera::currentScheme() = c.scheme;
        UICamera::hoveredObject() = c.hovered ? self : nullptr;
        touch->pressed = self;
        button->OnPress(true);
        EXPECT_EQ(button->state(), State::Pressed);
        touch->current = c.endsOnButton ? self : elsewhere;
        button->OnPress(false);
        EXPECT_EQ(button->state(), c.expected);
    }

    // A drag that began elsewhere lights the button only with dragHighlight.
    UICamera::currentScheme() = UICamera::ControlScheme::Touch;
    button->set_state(State::Normal);
    touch->pressed = elsewhere;
    button->OnDragOver(elsewhere);
    EXPECT_EQ(button->state(), State::Normal);
    button->dragHighlight = true;
    button->OnDragOver(elsewhere);
    EXPECT_EQ(button->state(), State::Pressed);
    button->OnDragOut(elsewhere);
    EXPECT_EQ(button->state(), State::Normal);
    UICamera::hoveredObject() = nullptr;
}

TEST_F(ButtonTest, EachStateShowsItsSpriteAndTheRestColourSurvivesADisable)
{
    UIButton* button = AddButton("B", 0.0f);
    InputFrame();
    UISprite* sprite = SpriteOf(button);

    // Empty hover and pressed sprites keep the normal one and the one shown.
    button->set_state(State::Hover);
    EXPECT_EQ(ShownName(sprite), "normal");
    button->set_state(State::Pressed);
    EXPECT_EQ(ShownName(sprite), "normal");
    // Without a hover sprite, the hover after a press shows the normal one again.
    button->pressedSprite = zrt::String::New("down");
    button->set_state(State::Pressed);
    EXPECT_EQ(ShownName(sprite), "down");
    button->set_state(State::Hover);
    EXPECT_EQ(ShownName(sprite), "normal");
    button->hoverSprite = zrt::String::New("lit");
    button->set_state(State::Hover);
    EXPECT_EQ(ShownName(sprite), "lit");
    button->pressedSprite = zrt::String::New("down");
    button->set_state(State::Pressed);
    EXPECT_EQ(ShownName(sprite), "down");
    // A normal sprite set while pressed waits for the return to Normal.
    button->set_normalSprite(zrt::String::New("second"));
    EXPECT_EQ(ShownName(sprite), "down");
    button->set_state(State::Normal);
    EXPECT_EQ(ShownName(sprite), "second");
    // Shown at once while the normal sprite is showing.
    button->set_normalSprite(zrt::String::New("third"));
    EXPECT_EQ(ShownName(sprite), "third");

    // A new rest colour is tweened in; resetting returns to the colour found at start.
    const Color blue(0.0f, 0.0f, 1.0f, 1.0f);
    button->set_defaultColor(blue);
    InputFrames(5);
    EXPECT_TRUE(Near(ColorOf(button), blue));
    button->ResetDefaultColor();
    InputFrames(5);
    EXPECT_TRUE(Near(ColorOf(button), kWhite));

    // Disabled half way to Pressed: back at the rest colour, and there once re-enabled.
    button->set_state(State::Pressed);
    InputFrames(2);
    button->set_enabled(false);
    EXPECT_TRUE(Near(ColorOf(button), kWhite));
    EXPECT_EQ(button->state(), State::Normal);
    button->set_enabled(true);
    InputFrames(5);
    EXPECT_TRUE(Near(ColorOf(button), kWhite));
}

TEST_F(ButtonTest, AnImageButtonShowsTheAtlasSpriteOfEachState)
{
    UIAtlas* atlas = GameObject::New("Atlas")->AddComponent<UIAtlas>();
    for (const char* name : {"n", "h", "p", "d"})
    {
        UISpriteData* data = UISpriteData::New();
        data->name = zrt::String::New(name);
        data->SetRect(0, 0, 8, 8);
        atlas->mSprites->Add(data);
    }
    UIWidget* holder = AddControl("Image", 0.0f);
    UISprite* sprite = TolkTools::AddChild<UISprite>(holder->gameObject());
    sprite->set_atlas(atlas);
    sprite->set_spriteName(zrt::String::New("n"));
    holder->gameObject()->SetActive(false);
    UIImageButton* button = holder->gameObject()->AddComponent<UIImageButton>();
    button->normalSprite = zrt::String::New("n");
    button->hoverSprite = zrt::String::New("h");
    button->pressedSprite = zrt::String::New("p");
    button->disabledSprite = zrt::String::New("d");
    button->pixelSnap = false;
    // Enabling finds the sprite below.
    holder->gameObject()->SetActive(true);
    ASSERT_EQ(button->target, sprite);

    button->OnHover(true);
    EXPECT_EQ(ShownName(sprite), "h");
    button->OnPress(true);
    EXPECT_EQ(ShownName(sprite), "p");
    // Under touch nothing stays highlighted.
    UICamera::currentScheme() = UICamera::ControlScheme::Touch;
    button->OnPress(false);
    EXPECT_EQ(ShownName(sprite), "n");
    button->set_isEnabled(false);
    EXPECT_FALSE(button->GetComponent<ZemraEngine::Collider>()->enabled());
    EXPECT_EQ(ShownName(sprite), "d");
    // Hover does nothing while disabled, and a name the atlas lacks is ignored.
    button->OnHover(true);
    EXPECT_EQ(ShownName(sprite), "d");
    button->SetSprite(zrt::String::New("missing"));
    EXPECT_EQ(ShownName(sprite), "d");
}
} // namespace

TEST_F(ButtonTest, ALightTargetRestsAtItsColourAndATweenNearBlackSwitchesItOff)
{
    GameObject* lamp = GameObject::New("Lamp");
    ZemraEngine::Light* light = lamp->AddComponent<ZemraEngine::Light>();
    light->set_color(Color(0.25f, 0.5f, 0.75f, 1.0f));
    UIButtonColor* button = GameObject::New("Switch")->AddComponent<UIButtonColor>();
    button->tweenTarget = lamp;
    EXPECT_EQ(button->defaultColor(), Color(0.25f, 0.5f, 0.75f, 1.0f));

    button->SetState(State::Pressed, true);
    EXPECT_EQ(light->color(), button->pressed);
    TweenColor* tween = lamp->GetComponent<TweenColor>();
    ASSERT_NE(tween, nullptr);
    tween->set_value(Color(0.004f, 0.003f, 0.002f, 1.0f));
    EXPECT_FALSE(light->enabled());
    tween->set_value(Color(0.01f, 0.01f, 0.0f, 1.0f));
    EXPECT_TRUE(light->enabled());
}
