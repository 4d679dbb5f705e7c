// Key navigation and key bindings: the geometric search (the 45-degree cone, the sideways
// offset counted double, ties, disabled buttons), explicit links and constraints, Tab's order
// of tries, arrow keys moving the event system's selection, the older links' conversion, and
// bindings that press, click and select.

#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIButtonKeys.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIKeyBinding.h"
#include "toolkit/Interaction/Events/UIKeyNavigation.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;

std::string NameOf(GameObject* go)
{
    return ZemraEngine::Object::Alive(go) ? go->name() : std::string("none");
}

struct KeyState
{
    KeyCode down = KeyCode::None;
    KeyCode up = KeyCode::None;
    bool shift = false;
};

KeyState& Keys()
{
    static KeyState keys;
    return keys;
}

class KeyNavigationTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Keys() = KeyState();
        UICamera::GetKeyDown() = [](KeyCode key) { return key != KeyCode::None && key == Keys().down; };
        UICamera::GetKeyUp() = [](KeyCode key) { return key != KeyCode::None && key == Keys().up; };
        UICamera::GetKey() = [](KeyCode key)
        { return Keys().shift && (key == KeyCode::LeftShift || key == KeyCode::RightShift); };
    }
    // A navigation stop on a 100 x 100 widget centred (x, y) pixels from the screen's centre.
    UIKeyNavigation* AddStop(const char* name, float x, float y = 0.0f)
    {
        return AddControl(name, x, y)->gameObject()->AddComponent<UIKeyNavigation>();
    }
    // One frame with the key going down and one with it coming up.
    void PressKey(KeyCode key)
    {
        Keys().down = key;
        InputFrame();
        Keys().down = KeyCode::None;
        Keys().up = key;
        InputFrame();
        Keys().up = KeyCode::None;
    }
};

TEST_F(KeyNavigationTest, TheSearchTakesTheNearestStopInTheConeWithTheSidewaysOffsetDoubled)
{
    struct Stop
    {
        const char* name;
        float x, y;
    };
    struct Case
    {
        const char* what;
        std::vector<Stop> stops;
        const char* right;
    };
    const float rad = 3.14159265f / 180.0f;
    const Case cases[] = {
        // 10 right and 6 up weighs 100 + 4 * 36 = 244, more than 15 right (225).
        {"sideways offset counts double", {{"Up", 100.0f, 60.0f}, {"Level", 150.0f, 0.0f}}, "Level"},
        {"the later of a tie", {{"First", 100.0f, 20.0f}, {"Second", 100.0f, -20.0f}}, "Second"},
        {"44 degrees is inside the cone",
         {{"In", 200.0f * std::cos(44 * rad), 200.0f * std::sin(44 * rad)}},
         "In"},
        {"45.5 degrees is outside",
         {{"Out", 200.0f * std::cos(45.5f * rad), 200.0f * std::sin(45.5f * rad)}},
         "none"},
        {"behind is never a candidate", {{"Behind", -100.0f, 0.0f}}, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UIKeyNavigation* from = AddStop("From", 0.0f);
        std::vector<GameObject*> made{from->gameObject()};
        for (const Stop& stop : c.stops)
            made.push_back(AddStop(stop.name, stop.x, stop.y)->gameObject());
        EXPECT_EQ(NameOf(from->GetRight()), c.right);
        for (GameObject* go : made)
            TolkTools::DestroyImmediate(go);
    }
}

TEST_F(KeyNavigationTest, LinksConstraintsAndDisabledButtonsDecideTheMove)
{
    UIKeyNavigation* from = AddStop("From", 0.0f);
    AddStop("Right", 150.0f);
    UIKeyNavigation* left = AddStop("Left", -150.0f);
    AddStop("Down", 0.0f, -150.0f);
    GameObject* hidden = AddControl("Hidden", 300.0f)->gameObject();
    hidden->SetActive(false);
    UIButton* off = AddControl("Off", 0.0f, 150.0f)->gameObject()->AddComponent<UIButton>();
    off->gameObject()->AddComponent<UIKeyNavigation>();
    off->set_isEnabled(false);

    // An explicit link to an inactive object falls back to the search; a disabled button is
    // skipped.
    from->onRight = hidden;
    EXPECT_EQ(NameOf(from->GetRight()), "Right");
    EXPECT_EQ(NameOf(from->GetUp()), "none");
    from->onUp = left->gameObject();
    EXPECT_EQ(NameOf(from->GetUp()), "Left");

    from->constraint = UIKeyNavigation::Constraint::Vertical;
    EXPECT_EQ(NameOf(from->GetRight()), "none");
    EXPECT_EQ(NameOf(from->GetDown()), "Down");
    from->constraint = UIKeyNavigation::Constraint::Horizontal;
    EXPECT_EQ(NameOf(from->GetDown()), "none");
    EXPECT_EQ(NameOf(from->GetUp()), "Left");
    from->constraint = UIKeyNavigation::Constraint::Explicit;
    from->onUp = nullptr;
    for (GameObject* go : {from->GetLeft(), from->GetRight(), from->GetUp(), from->GetDown()})
        EXPECT_EQ(NameOf(go), "none");
}

TEST_F(KeyNavigationTest, ArrowsAndTabMoveTheSelectionThroughTheEventSystem)
{
    UIKeyNavigation* first = AddStop("A", -150.0f);
    AddStop("B", 0.0f);
    AddStop("C", 150.0f);
    m_Events->useKeyboard = true;
    first->startsSelected = true;
    first->set_enabled(false);
    first->set_enabled(true);
    InputFrame();
    ASSERT_EQ(NameOf(UICamera::selectedObject()), "A");

    PressKey(KeyCode::RightArrow);
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "B");
    PressKey(KeyCode::Tab);
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "C");
    // Nothing right of, below or above the last stop: Tab goes left.
    PressKey(KeyCode::Tab);
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "B");
    Keys().shift = true;
    PressKey(KeyCode::Tab);
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "A");
    // From the first stop shift-Tab finds nothing left, above or below: it goes right.
    PressKey(KeyCode::Tab);
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "B");
}

TEST_F(KeyNavigationTest, OlderLinksBecomeObjectLinksWhenEmpty)
{
    UIButtonKeys* keys = AddControl("Keys", 0.0f)->gameObject()->AddComponent<UIButtonKeys>();
    UIButtonKeys* below = AddControl("Below", 0.0f, -150.0f)->gameObject()->AddComponent<UIButtonKeys>();
    UIButtonKeys* right = AddControl("Right", 150.0f)->gameObject()->AddComponent<UIButtonKeys>();
    GameObject* kept = AddControl("Kept", -150.0f)->gameObject();
    keys->set_enabled(false);
    keys->selectOnDown = below;
    keys->selectOnLeft = right;
    keys->onLeft = kept;
    keys->set_enabled(true);
    EXPECT_EQ(NameOf(keys->onDown), "Below");
    EXPECT_EQ(keys->selectOnDown, nullptr);
    // A link already set is not overwritten.
    EXPECT_EQ(NameOf(keys->onLeft), "Kept");
    EXPECT_EQ(keys->selectOnLeft, right);
}

TEST_F(KeyNavigationTest, ABindingPressesClicksAndSelectsUnderItsModifier)
{
    static int clicks = 0;
    clicks = 0;
    m_Events->useKeyboard = false;
    UIButton* button = AddControl<UISprite>("B", 0.0f)->gameObject()->AddComponent<UIButton>();
    EventDelegate::Add(button->onClick, EventDelegate::Callback::New([](zrt::Object*) { ++clicks; }));
    UIKeyBinding* binding = button->gameObject()->AddComponent<UIKeyBinding>();
    binding->keyCode = KeyCode::Space;
    binding->modifier = UIKeyBinding::Modifier::Shift;
    InputFrame();

    // The modifier is not held: nothing.
    PressKey(KeyCode::Space);
    EXPECT_EQ(clicks, 0);
    Keys().shift = true;
    Keys().down = KeyCode::Space;
    InputFrame();
    EXPECT_EQ(button->state(), UIButtonColor::State::Pressed);
    Keys().down = KeyCode::None;
    Keys().up = KeyCode::Space;
    InputFrame();
    Keys().up = KeyCode::None;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "none");

    // `All` also selects; with a text input focused it does nothing at all.
    binding->action = UIKeyBinding::Action::All;
    // The event system clears the focus flag each frame while nothing is selected: the
    // binding's updates run here by hand.
    for (KeyState keys :
         {KeyState{KeyCode::Space, KeyCode::None, true}, KeyState{KeyCode::None, KeyCode::Space, true}})
    {
        Keys() = keys;
        UICamera::inputHasFocus() = true;
        binding->Update();
    }
    Keys() = KeyState{KeyCode::None, KeyCode::None, true};
    InputFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "none");
    UICamera::inputHasFocus() = false;
    PressKey(KeyCode::Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "B");
}

TEST_F(KeyNavigationTest, TheKeyThatSubmitsAFieldDoesNotSelectItAgainOnRelease)
{
    m_Events->useKeyboard = false;
    GameObject* field = AddControl("Field", 0.0f)->gameObject();
    UIInput* input = field->AddComponent<UIInput>();
    UIKeyBinding* binding = field->AddComponent<UIKeyBinding>();
    binding->keyCode = KeyCode::Return;
    binding->action = UIKeyBinding::Action::Select;
    InputFrame();
    ASSERT_TRUE(binding->mIsInput);

    // The field's submit list runs while Return is the current key: its release is ignored once.
    UICamera::currentKey() = KeyCode::Return;
    EventDelegate::Execute(input->onSubmit);
    Keys().up = KeyCode::Return;
    InputFrame();
    Keys().up = KeyCode::None;
    InputFrame();
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "none");
    // The next release selects it.
    Keys().up = KeyCode::Return;
    InputFrame();
    Keys().up = KeyCode::None;
    InputFrame();
    EXPECT_EQ(NameOf(UICamera::selectedObject()), "Field");
}
} // namespace
