// The toggle alone and in groups, through the event system: clicks and submits switch it, the
// checkmark fades or switches at once, a group keeps at most one on (and one at least unless it
// allows switching off), membership follows enabling and the group property, and copies keep the
// stored settings.

#include "scripting-api/UI/Controls/Toggle.h"
#include "scripting-api/UI/Tests/ControlFixture.h"
#include "scripting-api/ZemraEngine/Canvas.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZemraEngine;
using namespace ZemraEngine::EventSystems;
using UI::Toggle;
using UI::ToggleGroup;
using UITesting::Strings;
using ZemraEngine::Events::PersistentListenerMode;

namespace
{
// Records "<toggle's name> <value>".
void Switched(zrt::Object* toggle, bool on)
{
    UITesting::Events().push_back(static_cast<Toggle*>(toggle)->gameObject()->name() +
                                  (on ? " true" : " false"));
}

class ToggleTest : public ControlTesting::ControlTest
{
protected:
    // A toggle at the screen point, with a checkmark child and a listener recording its events.
    Toggle* NewToggle(const char* name, const Vector2& centre, ToggleGroup* group = nullptr)
    {
        auto* toggle = NewControl<Toggle>(name, centre, Vector2(60, 60));
        GameObject* mark = NewRenderedRect("Checkmark", Vector2(0, 0), Vector2(20, 20), toggle->transform());
        toggle->graphic = mark->AddComponent<TestGraphic>();
        // Enabled again, as if it had been loaded with its checkmark.
        toggle->set_enabled(false);
        toggle->set_enabled(true);
        toggle->onValueChanged->AddListener(&Switched, toggle);
        if (group != nullptr)
            toggle->set_group(group);
        return toggle;
    }
    // Three toggles A, B, C in the group, A on, the events cleared.
    std::vector<Toggle*> NewGroupOfThree(ToggleGroup* group)
    {
        std::vector<Toggle*> toggles{NewToggle("A", Vector2(100, 150), group),
                                     NewToggle("B", Vector2(200, 150), group),
                                     NewToggle("C", Vector2(300, 150), group)};
        toggles[0]->set_isOn(true);
        UITesting::Events().clear();
        return toggles;
    }
    static ToggleGroup* NewGroup(bool allowSwitchOff)
    {
        auto* group = GameObject::New("Group")->AddComponent<ToggleGroup>();
        group->set_allowSwitchOff(allowSwitchOff);
        return group;
    }
    static float MarkAlpha(Toggle* toggle) { return toggle->graphic->canvasRenderer()->GetColor().a; }
    // A left click at the point.
    Strings ClickAt(float x, float y)
    {
        MouseTo(x, y);
        Step();
        Click();
        return Step();
    }
    static std::vector<bool> States(const std::vector<Toggle*>& toggles)
    {
        std::vector<bool> states;
        for (Toggle* toggle : toggles)
            states.push_back(toggle->isOn());
        return states;
    }
    static std::vector<std::string> ActiveNames(ToggleGroup* group)
    {
        std::vector<std::string> names;
        zrt::Object* sequence = group->ActiveToggles().Get();
        auto* iterator = static_cast<zrt::CoroutineIterator*>(sequence);
        while (iterator->MoveNext())
            names.push_back(static_cast<Toggle*>(iterator->get_Current())->gameObject()->name());
        return names;
    }
};

TEST_F(ToggleTest, ClicksAndSubmitsSwitchAToggleAloneAndTheCheckmarkFollows)
{
    Toggle* toggle = NewToggle("T", Vector2(100, 150));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(MarkAlpha(toggle), 0.0f) << "shown at once on enable";
    EXPECT_EQ(ClickAt(100, 150), Strings{"T true"});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(ClickAt(100, 150), Strings{"T false"});
    Click(1);
    EXPECT_EQ(Step(), Strings{}) << "the right button";
    toggle->Select();
    Key(KeyCode::Return, true);
    EXPECT_EQ(Step(), Strings{"T true"}) << "a submit";
    Key(KeyCode::Return, false);

    UITesting::Events().clear();
    toggle->set_isOn(true);
    EXPECT_TRUE(UITesting::Events().empty()) << "the same value sends nothing";
    toggle->set_interactable(false);
    EXPECT_EQ(ClickAt(100, 150), Strings{});
    toggle->set_isOn(false);
    EXPECT_EQ(UITesting::Events(), Strings{"T false"}) << "code still switches it";
    toggle->set_interactable(true);

    // Fade: a quarter of the 0.1 s in a frame of 0.025 s; None: at once.
    MouseTo(100, 150);
    Step();
    Click();
    Step(0.025);
    EXPECT_NEAR(MarkAlpha(toggle), 0.25f, 1e-5f);
    Frames(4, 0.025);
    EXPECT_EQ(MarkAlpha(toggle), 1.0f);
    toggle->toggleTransition = Toggle::ToggleTransition::None;
    Click();
    Step(0.025);
    EXPECT_EQ(MarkAlpha(toggle), 0.0f);
}

TEST_F(ToggleTest, AGroupWithoutSwitchOffKeepsExactlyOneOn)
{
    ToggleGroup* group = NewGroup(false);
    std::vector<Toggle*> t = NewGroupOfThree(group);
    EXPECT_EQ(States(t), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(ClickAt(100, 150), Strings{"A true"}) << "the one on stays on and still reports";
    EXPECT_TRUE(t[0]->isOn());
    EXPECT_EQ(ClickAt(200, 150), (Strings{"A false", "B true"}));
    EXPECT_EQ(States(t), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(group->AnyTogglesOn());
    EXPECT_EQ(ActiveNames(group), Strings{"B"});

    group->SetAllTogglesOff();
    EXPECT_EQ(States(t), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(group->allowSwitchOff()) << "restored";
    EXPECT_FALSE(group->AnyTogglesOn());
    // With none on, switching one off that is off changes nothing; turning one on is enough.
    EXPECT_EQ(ClickAt(300, 150), Strings{"C true"});
}

TEST_F(ToggleTest, AGroupWithSwitchOffMayLeaveNoneOn)
{
    ToggleGroup* group = NewGroup(true);
    std::vector<Toggle*> t = NewGroupOfThree(group);
    EXPECT_EQ(ClickAt(100, 150), Strings{"A false"});
    EXPECT_EQ(States(t), (std::vector<bool>{false, false, false}));
    t[1]->set_isOn(true);
    t[2]->set_isOn(true);
    EXPECT_EQ(States(t), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(ActiveNames(group), Strings{"C"});
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_TRUE(group->allowSwitchOff());
}

TEST_F(ToggleTest, MembershipFollowsEnablingAndTheGroupProperty)
{
    ToggleGroup* first = NewGroup(false);
    std::vector<Toggle*> t = NewGroupOfThree(first);
    ToggleGroup* second = NewGroup(false);
    Toggle* x = NewToggle("X", Vector2(200, 250), second);
    x->set_isOn(true);
    UITesting::Events().clear();

    // On, A moves to the second group: it leaves the first and turns X off.
    t[0]->set_group(second);
    EXPECT_EQ(t[0]->group(), second);
    EXPECT_EQ(UITesting::Events(), Strings{"X false"});
    EXPECT_FALSE(first->m_Toggles->Contains(t[0]));
    EXPECT_TRUE(second->m_Toggles->Contains(t[0]));
    EXPECT_FALSE(first->AnyTogglesOn());

    // A disabled toggle is no member but keeps its group; enabling rejoins it.
    t[1]->set_enabled(false);
    EXPECT_EQ(t[1]->group(), first);
    EXPECT_FALSE(first->m_Toggles->Contains(t[1]));
    t[2]->set_isOn(true);
    t[1]->set_isOn(true);
    EXPECT_TRUE(t[2]->isOn()) << "a disabled toggle's switch follows no group";
    t[1]->set_enabled(true);
    EXPECT_TRUE(first->m_Toggles->Contains(t[1]));

    std::string failure;
    t[1]->set_enabled(false);
    try
    {
        first->NotifyToggleOn(t[1]);
    }
    catch (const zrt::ManagedException& raised)
    {
        failure = raised.GetException()->GetMessage();
    }
    EXPECT_EQ(
        failure,
        "Toggle B (ZemraEngine.UI.Toggle) is not part of ToggleGroup Group (ZemraEngine.UI.ToggleGroup)");
    EXPECT_THROW(first->NotifyToggleOn(nullptr), zrt::ManagedException);
}

TEST_F(ToggleTest, ACopyKeepsEveryStoredSetting)
{
    ToggleGroup* group = NewGroup(true);
    Toggle* toggle = NewToggle("T", Vector2(100, 150), group);
    toggle->toggleTransition = Toggle::ToggleTransition::None;
    toggle->set_isOn(true);
    toggle->onValueChanged->AddPersistentCall(toggle->gameObject()->AddComponent<ControlListener>(),
                                              "Switched", PersistentListenerMode::EventDefined);
    auto* copy = ZemraEngine::Object::Instantiate(toggle->gameObject())->GetComponent<Toggle>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toggleTransition, Toggle::ToggleTransition::None);
    EXPECT_TRUE(copy->isOn());
    EXPECT_EQ(copy->group(), group) << "a group outside the copy stays the original";
    EXPECT_TRUE(group->m_Toggles->Contains(copy));
    ASSERT_NE(copy->graphic, nullptr);
    EXPECT_EQ(copy->graphic->transform()->parent(), copy->transform());
    EXPECT_EQ(copy->onValueChanged->GetPersistentTarget(0), copy->GetComponent<ControlListener>());
    UITesting::Events().clear();
    copy->set_isOn(false);
    EXPECT_EQ(UITesting::Events(), Strings{"on false"}) << "the stored call, not the run-time listener";

    auto* groupCopy = ZemraEngine::Object::Instantiate(group->gameObject())->GetComponent<ToggleGroup>();
    EXPECT_TRUE(groupCopy->allowSwitchOff());
    EXPECT_EQ(groupCopy->m_Toggles->Count(), 0) << "members join at run time";
}
} // namespace
