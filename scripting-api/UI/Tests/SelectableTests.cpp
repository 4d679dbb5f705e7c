// The selectable base driven through the event system: shown states from pointer and selection
// events, the tint's fades, canvas groups and the interactable flag, sprite swaps, animator
// triggers, navigation (explicit links and the automatic search on a grid), the list of
// selectables, the errors, and copies keeping every stored setting.

#include "scripting-api/UI/Graphics/Image.h"
#include "scripting-api/UI/Tests/ControlFixture.h"
#include "scripting-api/UI/Tests/ImageTextFixture.h"
#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/UI/CanvasGroup.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using ControlTesting::DistinctColors;
using ControlTesting::StateName;
using UI::Navigation;
using UI::Selectable;
using State = UI::Selectable::SelectionState;

namespace
{
const Color kWhite(1, 1, 1, 1);
const Color kRed(1, 0, 0, 1);
const Color kGreen(0, 1, 0, 1);
const Color kBlue(0, 0, 1, 0.5f);

class SelectableTest : public ControlTesting::ControlTest
{
protected:
    // A selectable at the screen point with the distinct colours, shown at once.
    Selectable* NewSelectable(const char* name, const Vector2& centre,
                              const Vector2& size = Vector2(100, 100), Transform* parent = nullptr)
    {
        Selectable* selectable = NewControl<Selectable>(name, centre, size, parent);
        selectable->set_colors(DistinctColors());
        return selectable;
    }
    static void ExpectShown(Selectable* selectable, State state, const Color& tint, const std::string& when)
    {
        EXPECT_EQ(StateName(selectable->currentSelectionState()), StateName(state)) << when;
        EXPECT_EQ(Tint(selectable), tint) << when;
    }
    static void SetGroup(CanvasGroup* group, bool interactable, bool ignoreParentGroups)
    {
        auto* native = UITesting::NativeOf<Zemra::UI::CanvasGroup>(group);
        native->SetInteractable(interactable);
        native->SetIgnoreParentGroups(ignoreParentGroups);
        native->NotifyChanged();
    }
    GameObject* Selected() { return m_System->currentSelectedGameObject(); }
};

TEST_F(SelectableTest, PointerAndSelectionEventsMoveTheShownState)
{
    Selectable* a = NewSelectable("A", Vector2(100, 150));
    EXPECT_EQ(a->targetGraphic(), a->GetComponent<TestGraphic>()) << "Awake found the object's graphic";
    ExpectShown(a, State::Normal, kWhite, "at first");

    PointerTo(100, 150);
    ExpectShown(a, State::Highlighted, kRed, "pointer inside");
    LeftButton(true);
    ExpectShown(a, State::Pressed, kGreen, "pressed");
    EXPECT_EQ(Selected(), a->gameObject()) << "a press selects a navigable control";
    PointerTo(300, 150);
    ExpectShown(a, State::Highlighted, kRed, "dragged out, the press still its own");
    PointerTo(110, 150);
    ExpectShown(a, State::Pressed, kGreen, "back in");
    LeftButton(false);
    ExpectShown(a, State::Highlighted, kRed, "released inside");
    PointerTo(300, 150);
    ExpectShown(a, State::Highlighted, kRed, "outside, but selected");
    LeftButton(true);
    LeftButton(false);
    EXPECT_EQ(Selected(), nullptr) << "a press on nothing deselects";
    ExpectShown(a, State::Normal, kWhite, "deselected and outside");

    // The other buttons change nothing.
    PointerTo(100, 150);
    MouseButton(1, true);
    Step();
    ExpectShown(a, State::Highlighted, kRed, "right button held");
    EXPECT_EQ(Selected(), nullptr);
    MouseButton(1, false);
    Step();

    // Not interactable: Disabled is shown, the stored state stays, and a press selects nothing.
    a->set_interactable(false);
    ExpectShown(a, State::Highlighted, kBlue, "not interactable");
    EXPECT_FALSE(a->IsInteractable());
    LeftButton(true);
    EXPECT_EQ(Selected(), nullptr);
    ExpectShown(a, State::Pressed, kBlue, "pressed while not interactable");
    LeftButton(false);
    a->set_interactable(true);
    ExpectShown(a, State::Highlighted, kRed, "interactable again");

    // A mode of None keeps a press from selecting.
    Navigation none = Navigation::defaultNavigation();
    none.set_mode(Navigation::Mode::None);
    a->set_navigation(none);
    LeftButton(true);
    EXPECT_EQ(Selected(), nullptr);
    LeftButton(false);
}

TEST_F(SelectableTest, AnotherObjectsPressKeepsTheHighlightOffUnlessSelected)
{
    Selectable* a = NewSelectable("A", Vector2(100, 150));
    Selectable* b = NewSelectable("B", Vector2(300, 150));
    PointerTo(300, 150);
    LeftButton(true);
    ExpectShown(b, State::Pressed, kGreen, "B pressed");
    PointerTo(100, 150);
    ExpectShown(a, State::Normal, kWhite, "entered while B holds the press");
    a->Select();
    EXPECT_EQ(Selected(), a->gameObject());
    ExpectShown(a, State::Highlighted, kRed, "selected");
    ExpectShown(b, State::Normal, kWhite, "B deselected and left");
    LeftButton(false);
}

TEST_F(SelectableTest, TheTintCrossFadesTimesTheMultiplierAndSnapsOnEnableAndDisable)
{
    Selectable* a = NewSelectable("A", Vector2(100, 150));
    UI::ColorBlock colors = DistinctColors(0.1f);
    colors.set_normalColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
    colors.set_highlightedColor(Color(0.5f, 0.25f, 0.1f, 0.5f));
    colors.set_colorMultiplier(2.0f);
    a->set_colors(colors);
    EXPECT_EQ(Tint(a), kWhite) << "twice the normal colour";
    MouseTo(100, 150);
    Step(0.025);
    const Color target(1.0f, 0.5f, 0.2f, 1.0f);
    const Color quarter = Color::Lerp(kWhite, target, 0.25f);
    EXPECT_NEAR(Tint(a).g, quarter.g, 1e-5f) << "a quarter of the 0.1 s fade in the first frame";
    EXPECT_NEAR(Tint(a).b, quarter.b, 1e-5f);
    Frames(4, 0.025);
    EXPECT_NEAR(Tint(a).g, 0.5f, 1e-5f);
    EXPECT_NEAR(Tint(a).b, 0.2f, 1e-5f);
    EXPECT_NEAR(Tint(a).a, 1.0f, 1e-5f) << "the alpha is multiplied too";

    // Disabling snaps to white at once; enabling shows the (cleared) state at once too.
    a->set_enabled(false);
    EXPECT_EQ(Tint(a), kWhite);
    a->GetComponent<CanvasRenderer>()->SetColor(Color(0, 0, 0, 1));
    a->set_enabled(true);
    EXPECT_EQ(StateName(a->currentSelectionState()), "Normal") << "the pointer flags were cleared";
    EXPECT_EQ(Tint(a), kWhite);

    // An equal block is not stored and shows nothing; a different one re-evaluates.
    a->GetComponent<CanvasRenderer>()->SetColor(Color(0, 0, 0, 1));
    a->set_colors(colors);
    EXPECT_EQ(Tint(a), Color(0, 0, 0, 1));
    colors.set_fadeDuration(0.0f);
    a->set_colors(colors);
    EXPECT_EQ(Tint(a), kWhite);
}

TEST_F(SelectableTest, CanvasGroupsAboveDisableTheControlUpToOneIgnoringItsParents)
{
    RectTransform* outer = UITesting::NewRect("Outer", m_Canvas->transform());
    RectTransform* inner = UITesting::NewRect("Inner", outer);
    auto* outerGroup = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    Selectable* a = NewSelectable("A", Vector2(-100, 0), Vector2(100, 100), inner);
    Selectable* b = NewSelectable("B", Vector2(300, 150));
    const struct
    {
        bool outerInteractable, innerInteractable, innerIgnores, allowed;
    } cases[] = {
        {false, true, false, false}, {true, false, false, false}, {false, true, true, true},
        {false, false, true, false}, {true, true, false, true},
    };
    for (const auto& c : cases)
    {
        const std::string when = "outer " + std::to_string(c.outerInteractable) + ", inner " +
                                 std::to_string(c.innerInteractable) + ", ignoring " +
                                 std::to_string(c.innerIgnores);
        SetGroup(innerGroup, c.innerInteractable, c.innerIgnores);
        SetGroup(outerGroup, c.outerInteractable, false);
        EXPECT_EQ(a->IsInteractable(), c.allowed) << when;
        EXPECT_EQ(Tint(a), c.allowed ? kWhite : kBlue) << when;
        EXPECT_EQ(b->FindSelectableOnLeft(), c.allowed ? a : nullptr) << "the search skips it: " << when;
    }
}

TEST_F(SelectableTest, SpriteSwapSetsTheImagesOverrideSpritePerState)
{
    using ImageTextTesting::ImageTextTest;
    Texture2D* texture = ImageTextTest::NewTexture(4, 4);
    Sprite* base = ImageTextTest::NewSprite(texture);
    UI::SpriteState sprites;
    sprites.set_highlightedSprite(ImageTextTest::NewSprite(texture));
    sprites.set_pressedSprite(ImageTextTest::NewSprite(texture));
    sprites.set_disabledSprite(ImageTextTest::NewSprite(texture));

    auto* a = NewControl<Selectable, UI::Image>("A", Vector2(100, 150));
    UI::Image* image = a->image();
    ASSERT_NE(image, nullptr);
    image->set_sprite(base);
    a->set_transition(Selectable::Transition::SpriteSwap);
    a->set_spriteState(sprites);
    EXPECT_EQ(image->overrideSprite(), base) << "normal: no override";
    PointerTo(100, 150);
    EXPECT_EQ(image->overrideSprite(), sprites.highlightedSprite());
    LeftButton(true);
    EXPECT_EQ(image->overrideSprite(), sprites.pressedSprite());
    a->set_interactable(false);
    EXPECT_EQ(image->overrideSprite(), sprites.disabledSprite());
    EXPECT_EQ(Tint(a), kWhite) << "no tint with a sprite swap";
    a->set_enabled(false);
    EXPECT_EQ(image->overrideSprite(), base) << "disabling clears the override";
    LeftButton(false);

    // A target graphic that is no Image swaps nothing.
    auto* quad = NewControl<Selectable>("Quad", Vector2(300, 150));
    EXPECT_EQ(quad->image(), nullptr);
    quad->set_transition(Selectable::Transition::SpriteSwap);
    quad->set_spriteState(sprites);
    PointerTo(300, 150);
    EXPECT_EQ(StateName(quad->currentSelectionState()), "Highlighted");
    quad->set_image(image);
    EXPECT_EQ(quad->targetGraphic(), image);
}

// With the animator area: a controller whose four states "Normal", "Highlighted", "Pressed" and
// "Disabled" are each reached from any state by the trigger of the same name.
class SelectableAnimatorTest : public SelectableTest
{
protected:
    void SetUpGfxDevice() override
    {
        SelectableTest::SetUpGfxDevice();
        std::function<void()> uiAreas = m_RegisterAreas;
        m_RegisterAreas = [uiAreas]
        {
            uiAreas();
            Zemra::RegisterAnimatorStartup();
        };
    }
    void TearDown() override
    {
        ZemraEngine::Object::DestroyImmediate(m_Control->gameObject());
        DeleteObject(m_Controller);
        SelectableTest::TearDown();
    }

    Animator* NewAnimatedControl()
    {
        m_Control = NewSelectable("A", Vector2(100, 150));
        kinemot::testing::BlobBuilder& b = m_Blob;
        kinemot::ControllerConstant* constant = b.New<kinemot::ControllerConstant>();
        const char* const states[] = {"Normal", "Highlighted", "Pressed", "Disabled"};
        std::vector<kinemot::testing::BlobBuilder::Value> triggers;
        std::vector<kinemot::StateConstant*> machineStates;
        std::vector<kinemot::TransitionConstant*> anyState;
        for (uint32_t i = 0; i < 4; ++i)
        {
            triggers.push_back({states[i], kinemot::kTriggerType});
            machineStates.push_back(b.State(states[i], {}, nullptr, {}, 0));
            anyState.push_back(b.Transition(i, {b.Condition(kinemot::kConditionIf, states[i])}));
        }
        constant->m_Values = b.Values(triggers);
        constant->m_DefaultValues = kinemot::CreateValueArray(*constant->m_Values, b.Allocator());
        kinemot::LayerConstant* layer = b.New<kinemot::LayerConstant>();
        layer->m_StateMachineIndex = 0;
        layer->m_DefaultWeight = 1.f;
        b.SetPointerArray(constant->m_LayerCount, constant->m_LayerArray, std::vector{layer});
        b.SetPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray,
                          std::vector{b.Machine(machineStates, anyState)});
        m_Controller = CreateObjectFromCode<Zemra::AnimatorController>(kMemAnimation);
        EXPECT_TRUE(m_Controller->SetControllerConstant(*constant, {}));
        Animator* animator = m_Control->gameObject()->AddComponent<Animator>();
        UITesting::NativeOf<Zemra::Animator>(animator)->SetRuntimeAnimatorController(m_Controller);
        return animator;
    }
    // The state the animator is in after evaluating what the triggers asked.
    std::string Playing(Animator* animator)
    {
        animator->Update(0.0f);
        const int32_t name = animator->GetCurrentAnimatorStateInfo(0).m_Name;
        for (const char* state : {"Normal", "Highlighted", "Pressed", "Disabled"})
            if (name == Animator::StringToHash(state))
                return state;
        return "none";
    }

    kinemot::testing::BlobBuilder m_Blob;
    Selectable* m_Control = nullptr;
    Zemra::AnimatorController* m_Controller = nullptr;
};

TEST_F(SelectableAnimatorTest, TheAnimationTransitionResetsTheFourTriggersAndSetsTheStatesOwn)
{
    Animator* animator = NewAnimatedControl();
    Selectable* a = m_Control;
    EXPECT_EQ(a->animator(), animator);
    a->set_transition(Selectable::Transition::Animation);
    EXPECT_EQ(Playing(animator), "Normal");
    PointerTo(100, 150);
    EXPECT_EQ(Playing(animator), "Highlighted");
    EXPECT_EQ(Tint(a), kWhite) << "no tint with the animation transition";
    LeftButton(true);
    EXPECT_EQ(Playing(animator), "Pressed");
    LeftButton(false);
    EXPECT_EQ(Playing(animator), "Highlighted");
    a->set_interactable(false);
    EXPECT_EQ(Playing(animator), "Disabled");
    a->set_interactable(true);
    EXPECT_EQ(Playing(animator), "Highlighted");
    a->set_enabled(false);
    EXPECT_EQ(Playing(animator), "Normal") << "disabling fires the normal trigger";
    a->set_enabled(true);

    // The calls in order, seen through names the controller lacks: the four resets, then the set.
    UI::AnimationTriggers* names = UI::AnimationTriggers::New();
    names->set_normalTrigger(zrt::String::New("n"));
    names->set_highlightedTrigger(zrt::String::New("h"));
    names->set_pressedTrigger(zrt::String::New("p"));
    names->set_disabledTrigger(zrt::String::New("d"));
    {
        LogCapture log;
        a->set_animationTriggers(names);
        std::vector<std::string> asked;
        for (const CapturedLogEntry& entry : log.Entries())
            asked.push_back(entry.text.substr(entry.text.find('\'') + 1, 1));
        EXPECT_EQ(asked, (std::vector<std::string>{"n", "p", "h", "d", "n"})) << "shown again: Normal";
    }
    {
        // An empty name, a disabled animator or one without a controller: no call at all.
        LogCapture log;
        names->set_highlightedTrigger(zrt::String::New(""));
        a->DoStateTransition(Selectable::SelectionState::Highlighted, false);
        animator->set_enabled(false);
        a->DoStateTransition(Selectable::SelectionState::Pressed, false);
        animator->set_enabled(true);
        UITesting::NativeOf<Zemra::Animator>(animator)->SetRuntimeAnimatorController(nullptr);
        a->DoStateTransition(Selectable::SelectionState::Pressed, false);
        EXPECT_EQ(log.Count(), 0u);
    }
    a->set_animationTriggers(UI::AnimationTriggers::New());
}

// A neighbour straight above the edge a move leaves by lies no step in that direction.
TEST_F(SelectableTest, TheAutomaticSearchSkipsWhatLiesAcrossTheDirection)
{
    Selectable* from = NewSelectable("From", Vector2(100, 150), Vector2(60, 60));
    Selectable* above = NewSelectable("Above the right edge", Vector2(130, 250), Vector2(60, 60));
    EXPECT_EQ(from->FindSelectableOnRight(), nullptr);
    EXPECT_EQ(from->FindSelectableOnUp(), above);
}

TEST_F(SelectableTest, TheAutomaticSearchFindsTheNearestNeighbourOnAGrid)
{
    // Rows 0..2 from the top, columns 0..2 from the left, 100 pixels apart, 60 x 60 each.
    std::map<std::string, Selectable*> grid;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const std::string name = std::to_string(row) + std::to_string(column);
            grid[name] = NewSelectable(name.c_str(), Vector2(100.0f + 100 * column, 250.0f - 100 * row),
                                       Vector2(60, 60));
        }
    const struct
    {
        const char* from;
        MoveDirection direction;
        const char* expected;
    } cases[] = {
        {"11", MoveDirection::Left, "10"},  {"11", MoveDirection::Right, "12"},
        {"11", MoveDirection::Up, "01"},    {"11", MoveDirection::Down, "21"},
        {"00", MoveDirection::Left, ""},    {"00", MoveDirection::Up, ""},
        {"00", MoveDirection::Right, "01"}, {"00", MoveDirection::Down, "10"},
        {"22", MoveDirection::Right, ""},   {"22", MoveDirection::Down, ""},
        {"22", MoveDirection::Up, "12"},    {"20", MoveDirection::Right, "21"},
    };
    auto find = [](Selectable* from, MoveDirection direction)
    {
        switch (direction)
        {
        case MoveDirection::Left:
            return from->FindSelectableOnLeft();
        case MoveDirection::Right:
            return from->FindSelectableOnRight();
        case MoveDirection::Up:
            return from->FindSelectableOnUp();
        default:
            return from->FindSelectableOnDown();
        }
    };
    for (const auto& c : cases)
    {
        Selectable* found = find(grid[c.from], c.direction);
        EXPECT_EQ(found != nullptr ? found->gameObject()->name() : std::string(), c.expected)
            << "from " << c.from << " direction " << int32_t(c.direction);
    }

    // Turned a quarter anticlockwise, the control's right is the screen's up.
    grid["11"]->transform()->set_localRotation(Quaternion::Euler(0, 0, 90));
    EXPECT_EQ(grid["11"]->FindSelectableOnRight(), grid["01"]);
    EXPECT_EQ(grid["11"]->FindSelectableOnDown(), grid["12"]);
    grid["11"]->transform()->set_localRotation(Quaternion::identity());

    // The arrow keys move the selection through the search.
    grid["11"]->Select();
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), grid["12"]->gameObject());
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(Selected(), grid["02"]->gameObject());
    EXPECT_EQ(StateName(grid["02"]->currentSelectionState()), "Highlighted");
    EXPECT_EQ(StateName(grid["12"]->currentSelectionState()), "Normal");

    // Candidates that are not interactable or not navigable are passed over.
    grid["10"]->set_interactable(false);
    Navigation none = Navigation::defaultNavigation();
    none.set_mode(Navigation::Mode::None);
    grid["12"]->set_navigation(none);
    EXPECT_EQ(grid["11"]->FindSelectableOnLeft(), grid["00"]) << "a tie with 20: the earlier enabled";
    EXPECT_EQ(grid["11"]->FindSelectableOnRight(), grid["02"]);
    EXPECT_EQ(grid["11"]->FindSelectable(Vector3(1, 1, 0)), grid["02"]);
}

TEST_F(SelectableTest, NavigationModesAndExplicitLinks)
{
    Selectable* centre = NewSelectable("Centre", Vector2(200, 150), Vector2(40, 40));
    Selectable* left = NewSelectable("Left", Vector2(100, 150), Vector2(40, 40));
    Selectable* up = NewSelectable("Up", Vector2(200, 250), Vector2(40, 40));
    Selectable* right = NewSelectable("Right", Vector2(300, 150), Vector2(40, 40));
    Selectable* down = NewSelectable("Down", Vector2(200, 50), Vector2(40, 40));
    Navigation navigation = Navigation::defaultNavigation();
    navigation.set_selectOnLeft(right);
    navigation.set_selectOnRight(left);
    navigation.set_selectOnUp(down);
    const struct
    {
        Navigation::Mode mode;
        Selectable *onLeft, *onRight, *onUp, *onDown;
    } cases[] = {
        {Navigation::Mode::Automatic, left, right, up, down},
        {Navigation::Mode::Horizontal, left, right, nullptr, nullptr},
        {Navigation::Mode::Vertical, nullptr, nullptr, up, down},
        {Navigation::Mode::None, nullptr, nullptr, nullptr, nullptr},
        {Navigation::Mode::Explicit, right, left, down, nullptr},
    };
    for (const auto& c : cases)
    {
        navigation.set_mode(c.mode);
        centre->set_navigation(navigation);
        EXPECT_EQ(centre->FindSelectableOnLeft(), c.onLeft) << int32_t(c.mode);
        EXPECT_EQ(centre->FindSelectableOnRight(), c.onRight) << int32_t(c.mode);
        EXPECT_EQ(centre->FindSelectableOnUp(), c.onUp) << int32_t(c.mode);
        EXPECT_EQ(centre->FindSelectableOnDown(), c.onDown) << "explicit without a link: no search";
    }

    // A link to a disabled control moves nothing.
    centre->Select();
    right->set_enabled(false);
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), centre->gameObject());
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(Selected(), down->gameObject());
}

TEST_F(SelectableTest, TheListKeepsEnableOrderAndTheEarlierWinsATie)
{
    Selectable* from = NewSelectable("From", Vector2(200, 150), Vector2(20, 20));
    Selectable* low = NewSelectable("Low", Vector2(100, 100), Vector2(20, 20));
    Selectable* high = NewSelectable("High", Vector2(100, 200), Vector2(20, 20));
    zrt::List<Selectable*>* all = Selectable::allSelectables();
    EXPECT_EQ(all, Selectable::allSelectables()) << "the list itself";
    ASSERT_EQ(all->Count(), 3);
    EXPECT_EQ((*all)[1], low);
    EXPECT_EQ(from->FindSelectableOnLeft(), low);
    low->set_enabled(false);
    EXPECT_EQ(all->Count(), 2);
    EXPECT_EQ(from->FindSelectableOnLeft(), high);
    low->set_enabled(true);
    EXPECT_EQ((*all)[2], low);
    EXPECT_EQ(from->FindSelectableOnLeft(), high) << "now enabled earlier";
    ZemraEngine::Object::DestroyImmediate(high->gameObject());
    EXPECT_EQ(all->Count(), 2);
    EXPECT_EQ(from->FindSelectableOnLeft(), low);

    const struct
    {
        Vector2 direction;
        Vector3 expected;
    } edges[] = {
        {Vector2(2, 1), Vector3(10, 5, 0)},
        {Vector2(0, -3), Vector3(0, -10, 0)},
        {Vector2(0, 0), Vector3(0, 0, 0)},
    };
    auto* rect = zrt::Cast<RectTransform>(from->transform());
    for (const auto& e : edges)
        EXPECT_EQ(Selectable::GetPointOnRectEdge(rect, e.direction), e.expected)
            << e.direction.x << ", " << e.direction.y;
    EXPECT_EQ(Selectable::GetPointOnRectEdge(nullptr, Vector2(1, 0)), Vector3::zero());
}

TEST_F(SelectableTest, SelectionNeedsAnEventSystemAndIsRefusedWhileSelecting)
{
    Selectable* a = NewSelectable("A", Vector2(100, 150));
    Selectable* b = NewSelectable("B", Vector2(300, 150));
    auto* listener = a->gameObject()->AddComponent<ControlListener>();
    listener->selectOnSelect = b;
    {
        LogCapture log;
        a->Select();
        EXPECT_EQ(log.Count(), 0u) << "Select inside a selection change does nothing";
    }
    EXPECT_EQ(Selected(), a->gameObject());

    m_System->set_enabled(false);
    ASSERT_EQ(EventSystem::current(), nullptr);
    EXPECT_THROW(b->Select(), zrt::ManagedException);
    PointerEventData* press = PointerEventData::New(nullptr);
    EXPECT_THROW(b->OnPointerDown(press), zrt::ManagedException);
    press->button = InputButton::Right;
    b->OnPointerDown(press);

    // Without trigger names every named state's transition raises.
    EXPECT_THROW(b->set_animationTriggers(nullptr), zrt::ManagedException);
    EXPECT_EQ(b->animationTriggers(), nullptr) << "stored before it raised";
    b->set_animationTriggers(UI::AnimationTriggers::New());
}

TEST_F(SelectableTest, ACopyKeepsEveryStoredSetting)
{
    using ImageTextTesting::ImageTextTest;
    Selectable* link = NewSelectable("Link", Vector2(300, 150));
    GameObject* root = NewRenderedRect("Root", Vector2(100, 150), Vector2(100, 100), nullptr);
    GameObject* child = NewRenderedRect("Child", Vector2(0, 0), Vector2(50, 50), root->transform());
    auto* childImage = child->AddComponent<UI::Image>();
    auto* a = root->AddComponent<Selectable>();
    Navigation navigation;
    navigation.set_mode(Navigation::Mode::Explicit);
    navigation.set_selectOnLeft(link);
    navigation.set_selectOnDown(link);
    a->set_navigation(navigation);
    a->set_transition(Selectable::Transition::Animation);
    UI::ColorBlock colors = DistinctColors(0.5f);
    colors.set_colorMultiplier(3);
    a->set_colors(colors);
    Texture2D* texture = ImageTextTest::NewTexture(4, 4);
    UI::SpriteState sprites;
    sprites.set_pressedSprite(ImageTextTest::NewSprite(texture));
    sprites.set_disabledSprite(ImageTextTest::NewSprite(texture));
    a->set_spriteState(sprites);
    a->animationTriggers()->set_pressedTrigger(zrt::String::New("Down"));
    a->set_interactable(false);
    a->set_targetGraphic(childImage);

    auto* copy = ZemraEngine::Object::Instantiate(root)->GetComponent<Selectable>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->navigation().mode(), Navigation::Mode::Explicit);
    EXPECT_EQ(copy->navigation().selectOnLeft(), link);
    EXPECT_EQ(copy->navigation().selectOnDown(), link);
    EXPECT_EQ(copy->navigation().selectOnUp(), nullptr);
    EXPECT_EQ(copy->transition(), Selectable::Transition::Animation);
    EXPECT_TRUE(copy->colors().Equals(colors));
    EXPECT_TRUE(copy->spriteState().Equals(sprites));
    ASSERT_NE(copy->animationTriggers(), a->animationTriggers());
    EXPECT_EQ(zrt::String::ToUTF8(copy->animationTriggers()->pressedTrigger()), "Down");
    EXPECT_EQ(zrt::String::ToUTF8(copy->animationTriggers()->highlightedTrigger()), "Highlighted");
    EXPECT_FALSE(copy->interactable());
    ASSERT_NE(copy->targetGraphic(), nullptr);
    EXPECT_EQ(copy->targetGraphic()->gameObject(), copy->transform()->GetChild(0)->gameObject())
        << "the copy's own child";
    EXPECT_EQ(Selectable::allSelectables()->Count(), 3);
}
} // namespace
