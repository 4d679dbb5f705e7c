// The mouse and navigation module: when it is supported and wants to take over, switching
// between modules, the move event's vector and repeat, submit and cancel, and what a used
// update-selected event holds back.

#include "scripting-api/UI/Tests/InputModuleFixture.h"
#include "testing/SettingOverrides.h"

#include <functional>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UITesting::Events;
using UITesting::Strings;

namespace
{
class StandaloneModuleTest : public UITesting::InputModuleTest
{
protected:
    // The module with a selected object that records its navigation events.
    void StartWithSelection()
    {
        m_Module = StartModule<StandaloneInputModule>();
        m_Selected = GameObject::New("N");
        m_Navigation = m_Selected->AddComponent<NavigationRecorder>();
        m_System->SetSelectedGameObject(m_Selected);
        Events().clear();
    }
    // The frames (of `count`, `seconds` apart) in which the selected object got a move.
    std::vector<int> MovedFrames(int count, double seconds, const Strings& expectedMove)
    {
        std::vector<int> moved;
        for (int frame = 0; frame < count; ++frame)
        {
            const Strings moves = Only(Step(seconds), "move:");
            if (moves.empty())
                continue;
            EXPECT_EQ(moves, expectedMove) << "frame " << frame;
            moved.push_back(frame);
        }
        return moved;
    }
    // The key going down in this frame and up after it.
    Strings PressKey(KeyCode key, double seconds = 0.1)
    {
        Key(key, true);
        const Strings events = Step(seconds);
        Key(key, false);
        return events;
    }

    StandaloneInputModule* m_Module = nullptr;
    GameObject* m_Selected = nullptr;
    NavigationRecorder* m_Navigation = nullptr;
};

TEST_F(StandaloneModuleTest, ItIsSupportedWhereAMouseIsAndWantsToTakeOverWhenInputIsUsed)
{
    GameObject* go = GameObject::New("EventSystem");
    auto* system = go->AddComponent<EventSystem>();
    auto* module = go->AddComponent<StandaloneInputModule>();
    EXPECT_FALSE(module->IsModuleSupported()) << "the device has no mouse";
    MouseTo(10, 10);
    Click();
    Frames(2);
    EXPECT_EQ(system->currentInputModule(), nullptr) << "never chosen on the device";
    SettingsTesting::Set("device.mouse_present", "yes");
    EXPECT_TRUE(module->IsModuleSupported());
    SettingsTesting::Clear();
    module->set_allowActivationOnMobileDevice(true);
    EXPECT_TRUE(module->IsModuleSupported());
    EXPECT_EQ(module->inputMode(), StandaloneInputModule::InputMode::Mouse);

    const struct
    {
        const char* what;
        std::function<void()> use;
        bool moveMouse;
        bool wants;
    } cases[] = {
        {"nothing", [] {}, false, false},
        {"submit", [this] { Key(KeyCode::Return, true); }, false, true},
        {"cancel", [this] { Key(KeyCode::Escape, true); }, false, true},
        {"horizontal axis", [this] { Key(KeyCode::RightArrow, true); }, false, true},
        {"vertical axis", [this] { Key(KeyCode::DownArrow, true); }, false, true},
        {"mouse movement", [] {}, true, true},
        {"left button", [this] { MouseButton(0, true); }, false, true},
        {"right button", [this] { MouseButton(1, true); }, false, false},
    };
    for (const auto& c : cases)
    {
        m_Input->ResetInput();
        c.use();
        m_Input->ProcessInput();
        module->UpdateModule();
        if (c.moveMouse)
            MouseTo(11, 10);
        module->UpdateModule();
        EXPECT_EQ(module->ShouldActivateModule(), c.wants) << c.what;
    }
    module->set_enabled(false);
    Key(KeyCode::Return, true);
    EXPECT_FALSE(module->ShouldActivateModule()) << "a disabled module never asks";
    m_Input->ResetInput();
}

TEST_F(StandaloneModuleTest, TheFirstModuleThatWantsInputTakesOverAndProcessesFromTheNextFrame)
{
    GameObject* go = GameObject::New("EventSystem");
    m_System = go->AddComponent<EventSystem>();
    auto* touch = go->AddComponent<TouchInputModule>();
    auto* standalone = go->AddComponent<StandaloneInputModule>();
    standalone->set_allowActivationOnMobileDevice(true);
    GameObject* first = GameObject::New("First");
    first->AddComponent<NavigationRecorder>();
    m_System->set_firstSelectedGameObject(first);
    Target("A", 100, 100, 10, 10)->AddComponent<PointerRecorder>();

    // The mouse rests where the module's first frame takes it to have been.
    MouseTo(0, 0);
    Frame();
    EXPECT_EQ(m_System->currentInputModule(), touch) << "nobody asks: the first supported one";
    MouseTo(10, 0);
    EXPECT_EQ(Step(), Strings{"select:First"}) << "taking over selects the first selected object";
    EXPECT_EQ(m_System->currentInputModule(), standalone);
    EXPECT_EQ(Step(), Strings{"updateSelected:First"});

    // A finger makes the touch module (listed first) take over; the mouse module leaves
    // clearing the selection, and the finger's events begin the frame after.
    Fingers({{0, 105, 105, ::TouchPhase::kBegan}});
    EXPECT_EQ(Step(), Strings{"deselect:First"});
    EXPECT_EQ(m_System->currentInputModule(), touch);
    Fingers({{0, 105, 105, ::TouchPhase::kStationary}});
    EXPECT_EQ(Step(), (Strings{"enter:A#0", "down:A#0"}));
}

TEST_F(StandaloneModuleTest, AHeldAxisMovesAtOnceThenAtTheActionRate)
{
    StartWithSelection();
    const Strings right{"move:N(1.0, 0.0)Right"};
    Key(KeyCode::RightArrow, true);
    // 10 actions a second: 0.1 s after each move, at 0.04 s frames.
    EXPECT_EQ(MovedFrames(7, 0.04, right), (std::vector<int>{0, 3, 6}));
    Key(KeyCode::RightArrow, false);
    EXPECT_EQ(Only(Step(0.04), "move:"), Strings{});
    EXPECT_EQ(Only(PressKey(KeyCode::RightArrow, 0.04), "move:"), right) << "a fresh press moves at once";

    // Half the rate: a held axis repeats after 0.2 s.
    m_Module->set_inputActionsPerSecond(5.0f);
    Step(0.5);
    Key(KeyCode::UpArrow, true);
    EXPECT_EQ(MovedFrames(11, 0.045, Strings{"move:N(0.0, 1.0)Up"}), (std::vector<int>{0, 5, 10}));
    Key(KeyCode::UpArrow, false);
}

TEST_F(StandaloneModuleTest, TheMoveVectorIsTheRawAxesWithAFreshButtonForcedToAWholeStep)
{
    StartWithSelection();
    // The joystick's horizontal axis without its dead zone, so a deflection reads as it is.
    for (Zemra::InputAxis& axis : m_Input->GetAxes())
        if (axis.m_Name == "Horizontal" && axis.type == Zemra::kJoystickAxis)
            axis.dead = 0.0f;

    m_Input->SetJoystickAxis(1, 0, 0.5f);
    EXPECT_EQ(Only(Step(0.5), "move:"), Strings{"move:N(0.5, 0.0)None"})
        << "inside the direction's dead zone";
    // Both arrows held cancel out as keys, yet the axis's button went down this frame.
    m_Input->SetJoystickAxis(1, 0, -0.3f);
    Key(KeyCode::LeftArrow, true);
    Key(KeyCode::RightArrow, true);
    EXPECT_EQ(Only(Step(0.5), "move:"), Strings{"move:N(-1.0, 0.0)Left"});
    m_Input->SetJoystickAxis(1, 0, 0.0f);
    Key(KeyCode::LeftArrow, false);
    Key(KeyCode::RightArrow, false);
    EXPECT_EQ(Only(Step(0.5), "move:"), Strings{}) << "no move without a vector";
    EXPECT_EQ(Only(PressKey(KeyCode::DownArrow, 0.5), "move:"), Strings{"move:N(0.0, -1.0)Down"});

    // Nothing selected: the move reaches no one.
    m_System->SetSelectedGameObject(nullptr);
    Events().clear();
    EXPECT_EQ(PressKey(KeyCode::DownArrow, 0.5), Strings{});
}

TEST_F(StandaloneModuleTest, SubmitAndCancelFollowTheUpdateSelectedEventUnlessItIsUsed)
{
    StartWithSelection();
    EXPECT_EQ(PressKey(KeyCode::Return), (Strings{"updateSelected:N", "submit:N"}));
    EXPECT_EQ(PressKey(KeyCode::Escape), (Strings{"updateSelected:N", "cancel:N"}));
    Key(KeyCode::Escape, true);
    EXPECT_EQ(PressKey(KeyCode::Return), (Strings{"updateSelected:N", "submit:N", "cancel:N"}));
    Key(KeyCode::Escape, false);
    Step();

    m_System->set_sendNavigationEvents(false);
    EXPECT_EQ(PressKey(KeyCode::Return), Strings{"updateSelected:N"});
    m_System->set_sendNavigationEvents(true);

    // A used update-selected event holds navigation back; the mouse still clicks (and
    // pressing elsewhere deselects).
    m_Navigation->useUpdateSelected = true;
    Target("A", 0, 0, 10, 10)->AddComponent<PointerRecorder>();
    Key(KeyCode::RightArrow, true);
    MouseTo(5, 5);
    Click();
    EXPECT_EQ(PressKey(KeyCode::Return),
              (Strings{"updateSelected:N", "deselect:N", "down:A", "up:A", "click:A", "enter:A"}));
    Key(KeyCode::RightArrow, false);
    EXPECT_EQ(PressKey(KeyCode::Return), Strings{}) << "nothing selected";
}
} // namespace
