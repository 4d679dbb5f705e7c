// The touch module over the shell's touch table: a record per finger from its first report to
// its end, the touch form of the press and release sequence, when the module wants to take
// over, and the mouse standing in for one finger where the device reports no touches.

#include "scripting-api/UI/Tests/InputModuleFixture.h"
#include "testing/SettingOverrides.h"

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UITesting::Events;
using UITesting::Strings;

namespace
{
class TouchModuleTest : public UITesting::InputModuleTest
{
protected:
    TouchInputModule* m_Module = nullptr;
};

TEST_F(TouchModuleTest, ATouchWithinOneFrameEntersPressesClicksAndLeavesThenLosesItsRecord)
{
    m_Module = StartModule<TouchInputModule>();
    Target("A", 0, 0, 10, 10)->AddComponent<PointerRecorder>();

    Fingers({{0, 5, 5, ::TouchPhase::kEnded}});
    EXPECT_EQ(Step(), (Strings{"enter:A#0", "down:A#0", "up:A#0", "click:A#0", "exit:A#0"}));
    EXPECT_EQ(m_Module->GetLastPointerEventData(0), nullptr);

    // The next touch of that finger is a fresh press.
    Fingers({{0, 5, 5, ::TouchPhase::kStationary}});
    EXPECT_EQ(Step(), (Strings{"enter:A#0", "down:A#0"}));
    EXPECT_EQ(m_Module->GetLastPointerEventData(0)->clickCount, 1);
    EXPECT_EQ(m_Module->ToText(),
              "Input: Touch\n[0, " + m_Module->GetLastPointerEventData(0)->ToText() + "]\n");
    Fingers({{0, 5, 5, ::TouchPhase::kCanceled}});
    EXPECT_EQ(Step(), (Strings{"up:A#0", "click:A#0", "exit:A#0"}));
}

TEST_F(TouchModuleTest, ATouchEndingElsewhereSendsTheUpTheDropAndTheExitButNoClick)
{
    m_Module = StartModule<TouchInputModule>();
    GameObject* a = Target("A", 0, 0, 10, 10);
    GameObject* b = Target("B", 20, 0, 10, 10);
    a->AddComponent<PointerRecorder>();
    a->AddComponent<DragRecorder>();
    b->AddComponent<PointerRecorder>();
    b->AddComponent<DropScrollRecorder>();

    Fingers({{3, 5, 5, ::TouchPhase::kBegan}});
    EXPECT_EQ(Step(), (Strings{"enter:A#3", "down:A#3", "potentialDrag:A#3"}));
    Fingers({{3, 25, 5, ::TouchPhase::kMoved}});
    EXPECT_EQ(Step(), (Strings{"exit:A#3", "enter:B#3", "beginDrag:A#3", "drag:A#3"}));
    Fingers({{3, 25, 5, ::TouchPhase::kEnded}});
    EXPECT_EQ(Step(), (Strings{"up:A#3", "drop:B#3", "endDrag:A#3", "exit:B#3"}));
}

TEST_F(TouchModuleTest, EachFingerHasItsOwnRecordClickCountAndDrag)
{
    m_Module = StartModule<TouchInputModule>();
    Target("A", 0, 0, 10, 10)->AddComponent<PointerRecorder>();
    GameObject* b = Target("B", 20, 0, 30, 10);
    b->AddComponent<PointerRecorder>();
    b->AddComponent<DragRecorder>();

    Fingers({{0, 5, 5, ::TouchPhase::kBegan}, {1, 25, 5, ::TouchPhase::kBegan}});
    EXPECT_EQ(Step(), (Strings{"enter:A#0", "down:A#0", "enter:B#1", "down:B#1", "potentialDrag:B#1"}));
    Fingers({{0, 5, 5, ::TouchPhase::kStationary}, {1, 35, 5, ::TouchPhase::kMoved}});
    EXPECT_EQ(Step(), (Strings{"beginDrag:B#1", "drag:B#1"}));
    PointerEventData* first = m_Module->GetLastPointerEventData(0);
    PointerEventData* second = m_Module->GetLastPointerEventData(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->dragging);
    EXPECT_TRUE(second->dragging);
    EXPECT_EQ(first->pointerPress()->name(), "A");
    EXPECT_EQ(second->pointerPress()->name(), "B");
    EXPECT_TRUE(m_Module->IsPointerOverGameObject(1));
    EXPECT_FALSE(m_Module->IsPointerOverGameObject(2));

    // The second finger dragged the object it pressed: its release still clicks it.
    Fingers({{0, 5, 5, ::TouchPhase::kEnded}, {1, 35, 5, ::TouchPhase::kEnded}});
    EXPECT_EQ(Step(),
              (Strings{"up:A#0", "click:A#0", "exit:A#0", "up:B#1", "click:B#1", "endDrag:B#1", "exit:B#1"}));

    // A quick second tap of the first finger is the second of a series.
    Fingers({{0, 5, 5, ::TouchPhase::kEnded}});
    Step();
    Fingers({{0, 5, 5, ::TouchPhase::kBegan}});
    Step();
    EXPECT_EQ(m_Module->GetLastPointerEventData(0)->clickCount, 1) << "the series lives in one record only";
}

TEST_F(TouchModuleTest, ItWantsToTakeOverWhileAFingerIsDownAndIsSupportedWhereTouchesAre)
{
    m_Module = StartModule<TouchInputModule>();
    const struct
    {
        const char* what;
        std::vector<::TouchPhase> phases;
        bool wants;
    } cases[] = {
        {"no touch", {}, false},
        {"began", {::TouchPhase::kBegan}, true},
        {"moved", {::TouchPhase::kMoved}, true},
        {"stationary", {::TouchPhase::kStationary}, true},
        {"all over", {::TouchPhase::kEnded, ::TouchPhase::kCanceled}, false},
        {"one still down", {::TouchPhase::kEnded, ::TouchPhase::kMoved}, true},
    };
    for (const auto& c : cases)
    {
        std::vector<ShellTouch> touches;
        for (size_t i = 0; i < c.phases.size(); ++i)
        {
            ShellTouch touch;
            touch.fingerId = int(i);
            touch.phase = c.phases[i];
            touch.updatedThisFrame = true;
            touches.push_back(touch);
        }
        SetShellTouchesForFrame(touches);
        EXPECT_EQ(m_Module->ShouldActivateModule(), c.wants) << c.what;
    }
    SetShellTouchesForFrame({});

    EXPECT_TRUE(m_Module->IsModuleSupported());
    EXPECT_FALSE(m_Module->UseFakeInput());
    SettingsTesting::Set("device.touch_supported", "no");
    EXPECT_FALSE(m_Module->IsModuleSupported());
    EXPECT_TRUE(m_Module->UseFakeInput());
    m_Module->set_allowActivationOnStandalone(true);
    EXPECT_TRUE(m_Module->IsModuleSupported());
}

TEST_F(TouchModuleTest, WithoutTouchesTheLeftButtonIsOneFingerAndAHoveringMouseSendsNothing)
{
    SettingsTesting::Set("device.touch_supported", "false");
    GameObject* go = GameObject::New("EventSystem");
    m_System = go->AddComponent<EventSystem>();
    m_Module = go->AddComponent<TouchInputModule>();
    m_Module->set_allowActivationOnStandalone(true);
    Frames(2);
    ASSERT_EQ(m_System->currentInputModule(), m_Module);
    Target("A", 0, 0, 10, 10)->AddComponent<PointerRecorder>();
    Target("B", 20, 0, 10, 10)->AddComponent<PointerRecorder>();

    MouseTo(5, 5);
    EXPECT_EQ(Step(), Strings{}) << "hovering";
    m_Module->UpdateModule();
    EXPECT_FALSE(m_Module->ShouldActivateModule()) << "the mouse rests";
    MouseTo(6, 5);
    m_Module->UpdateModule();
    EXPECT_TRUE(m_Module->ShouldActivateModule()) << "the mouse moved";

    MouseButton(0, true);
    EXPECT_EQ(Step(), (Strings{"enter:A", "down:A"}));
    MouseTo(25, 5);
    EXPECT_EQ(Step(), (Strings{"exit:A", "enter:B"})) << "a held button moves the finger";
    MouseButton(0, false);
    EXPECT_EQ(Step(), (Strings{"up:A", "exit:B"}));
    EXPECT_EQ(m_Module->ToText(),
              "Input: Faked\n" +
                  m_Module->GetLastPointerEventData(PointerInputModule::kMouseLeftId)->ToText());
    MouseTo(5, 5);
    EXPECT_EQ(Step(), Strings{});
    // Pressed and released within one frame: the lifted finger does not enter again.
    Click();
    EXPECT_EQ(Step(), (Strings{"enter:A", "down:A", "up:A", "click:A", "exit:A"}));
    EXPECT_EQ(m_Module->GetLastPointerEventData(PointerInputModule::kMouseLeftId)->pointerEnter, nullptr);
}

TEST_F(TouchModuleTest, LeavingSendsExitsForEveryFingerAndClearsTheSelection)
{
    m_Module = StartModule<TouchInputModule>();
    Target("A", 0, 0, 10, 10)->AddComponent<PointerRecorder>();
    GameObject* selected = GameObject::New("N");
    selected->AddComponent<NavigationRecorder>();
    Fingers({{0, 5, 5, ::TouchPhase::kBegan}, {1, 50, 50, ::TouchPhase::kBegan}});
    Step();
    m_System->SetSelectedGameObject(selected);

    Events().clear();
    m_System->set_enabled(false);
    EXPECT_EQ(Events(), (Strings{"exit:A#0", "deselect:N"}));
    EXPECT_EQ(m_Module->GetLastPointerEventData(0), nullptr);
    EXPECT_EQ(m_Module->GetLastPointerEventData(1), nullptr);
    EXPECT_EQ(m_System->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(m_System->currentInputModule(), nullptr);
}
} // namespace
