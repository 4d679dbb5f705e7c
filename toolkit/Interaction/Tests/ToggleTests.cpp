// Toggles on a real UI tapped through the shell's touch table: the radio group's order of
// reports, a group's change kept to its group, option-can-be-none, the first state reported at
// start, the check mark's alpha, a listener's change left unreported, objects switched with the
// toggle, and options saved to and restored from the player preferences.

#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Interaction/Controls/UISavedOption.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Controls/UIToggledComponents.h"
#include "toolkit/Interaction/Controls/UIToggledObjects.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::PlayerPrefs;
using Reports = std::vector<std::string>;

Reports& Changes()
{
    static Reports changes;
    return changes;
}

// Writes "Name=1" or "Name=0" for the toggle that reports.
void RecordChange(zrt::Object*)
{
    Changes().push_back(UIToggle::current()->gameObject()->name() +
                        (UIToggle::current()->value() ? "=1" : "=0"));
}

class ToggleTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        PlayerPrefs::DeleteAll();
        Changes().clear();
    }
    void TearDown() override
    {
        PlayerPrefs::DeleteAll();
        ControlTest::TearDown();
    }
    // A toggle on a tappable widget at x, with a check mark child, reporting to Changes().
    UIToggle* AddToggle(const char* name, float x, int32_t group, bool startsActive = false,
                        ZemraEngine::Transform* parent = nullptr)
    {
        UIWidget* widget = AddControl(name, x);
        if (parent != nullptr)
            widget->transform()->SetParent(parent, false);
        UIWidget* mark = TolkTools::AddChild<UIWidget>(widget->gameObject());
        UIToggle* toggle = widget->gameObject()->AddComponent<UIToggle>();
        toggle->group = group;
        toggle->startsActive = startsActive;
        toggle->activeSprite = mark;
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::New(&RecordChange));
        return toggle;
    }
    Reports TapAndTakeChanges(float x)
    {
        Changes().clear();
        Tap(x);
        Reports taken = Changes();
        Changes().clear();
        return taken;
    }
};

TEST_F(ToggleTest, ARadioGroupReportsTheUncheckedMemberFirstThenTheNewOne)
{
    UIToggle* a = AddToggle("A", -150.0f, 1, true);
    UIToggle* b = AddToggle("B", 0.0f, 1);
    AddToggle("C", 150.0f, 1);
    InputFrame();
    // Every toggle reports its first state once.
    EXPECT_EQ(Changes(), (Reports{"A=1", "B=0", "C=0"}));
    EXPECT_EQ(a->activeSprite->alpha(), 1.0f);
    EXPECT_EQ(b->activeSprite->alpha(), 0.0f);

    // The checked member stays checked and reports nothing.
    EXPECT_EQ(TapAndTakeChanges(-150.0f), Reports{});
    EXPECT_TRUE(a->value());
    EXPECT_EQ(TapAndTakeChanges(0.0f), (Reports{"A=0", "B=1"}));
    EXPECT_EQ(UIToggle::GetActiveToggle(1), b);
    EXPECT_EQ(UIToggle::current(), nullptr);
    // The check marks fade over 0.15 s.
    InputFrames(4);
    EXPECT_EQ(a->activeSprite->alpha(), 0.0f);
    EXPECT_EQ(b->activeSprite->alpha(), 1.0f);

    // Setting the value it has reports nothing; a disabled toggle is not found even checked.
    b->set_value(true);
    EXPECT_EQ(Changes(), Reports{});
    b->set_enabled(false);
    EXPECT_EQ(UIToggle::GetActiveToggle(1), nullptr);
}

// A group's change stays in the group: the members of another group and a plain check box
// (group 0) keep their state.
TEST_F(ToggleTest, CheckingAMemberLeavesOtherGroupsAndCheckBoxesAlone)
{
    AddToggle("A", -200.0f, 1, true);
    AddToggle("B", -100.0f, 1);
    UIToggle* other = AddToggle("Other", 50.0f, 2, true);
    UIToggle* box = AddToggle("Box", 200.0f, 0, true);
    InputFrame();
    EXPECT_EQ(TapAndTakeChanges(-100.0f), (Reports{"A=0", "B=1"}));
    EXPECT_TRUE(other->value());
    EXPECT_TRUE(box->value());
    // An instant toggle's mark goes at once, not over the fade.
    box->instantTween = true;
    EXPECT_EQ(TapAndTakeChanges(200.0f), Reports{"Box=0"});
    EXPECT_EQ(box->activeSprite->alpha(), 0.0f);
}

// A box hidden while its mark fades and set back while hidden shows its value when shown again:
// the fade it left behind does not carry the mark on to the value it no longer has.
TEST_F(ToggleTest, AMarkSetWhileHiddenMidFadeShowsTheValueWhenShownAgain)
{
    UIToggle* box = AddToggle("Box", 0.0f, 0, true);
    InputFrame();
    EXPECT_EQ(TapAndTakeChanges(0.0f), Reports{"Box=0"});
    const float midway = box->activeSprite->alpha();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);

    box->gameObject()->SetActive(false);
    box->set_value(true);
    EXPECT_EQ(box->activeSprite->alpha(), 1.0f);
    box->gameObject()->SetActive(true);
    InputFrames(5);
    EXPECT_TRUE(box->value());
    EXPECT_EQ(box->activeSprite->alpha(), 1.0f);
}

// A member a listener brings into the group while the group changes is unchecked with the
// others, so the group still ends with only the new choice checked.
TEST_F(ToggleTest, AMemberBroughtInByAListenerMeanwhileIsUncheckedToo)
{
    static UIToggle* late = nullptr;
    UIToggle* a = AddToggle("A", -200.0f, 1, true);
    UIToggle* b = AddToggle("B", -50.0f, 1);
    late = AddToggle("Late", 200.0f, 1, true);
    late->gameObject()->SetActive(false);
    EventDelegate::Add(a->onChange, EventDelegate::Callback::New(
                                        [](zrt::Object*)
                                        {
                                            if (!UIToggle::current()->value())
                                                late->gameObject()->SetActive(true);
                                        }));
    InputFrame();
    TapAndTakeChanges(-50.0f);
    InputFrames(2);
    EXPECT_TRUE(b->value());
    EXPECT_FALSE(late->value());
    EXPECT_EQ(UIToggle::GetActiveToggle(1), b);
    late = nullptr;
}

TEST_F(ToggleTest, WithOptionCanBeNoneTheCheckedMemberUnchecksAndTheGroupHasNone)
{
    UIToggle* a = AddToggle("A", -100.0f, 2, true);
    AddToggle("B", 100.0f, 2);
    a->optionCanBeNone = true;
    InputFrame();
    EXPECT_EQ(TapAndTakeChanges(-100.0f), Reports{"A=0"});
    EXPECT_EQ(UIToggle::GetActiveToggle(2), nullptr);
}

TEST_F(ToggleTest, OfTwoMembersStartingCheckedTheFirstToStartWins)
{
    UIToggle* a = AddToggle("A", -100.0f, 3, true);
    UIToggle* b = AddToggle("B", 100.0f, 3, true);
    InputFrame();
    EXPECT_EQ(Changes(), (Reports{"A=1", "B=0"}));
    EXPECT_TRUE(a->value());
    EXPECT_FALSE(b->value());
}

TEST_F(ToggleTest, AListenersChangeToAnotherToggleIsNotReported)
{
    static UIToggle* follower = nullptr;
    UIToggle* leader = AddToggle("Leader", -100.0f, 0);
    follower = AddToggle("Follower", 100.0f, 0);
    EventDelegate::Add(leader->onChange,
                       EventDelegate::Callback::New([](zrt::Object*)
                                                    { follower->set_value(UIToggle::current()->value()); }));
    // The objects and behaviours switched with the leader; the older single target with
    // `inverse` goes to the deactivated list.
    GameObject* shown = GameObject::New("Shown");
    GameObject* hidden = GameObject::New("Hidden");
    UIWidget* switched = GameObject::New("Switched")->AddComponent<UIWidget>();
    GameObject* leaderObject = leader->gameObject();
    leaderObject->SetActive(false);
    UIToggledObjects* objects = leaderObject->AddComponent<UIToggledObjects>();
    objects->activate->Add(shown);
    UIToggledObjects* older = leaderObject->AddComponent<UIToggledObjects>();
    older->target = hidden;
    older->inverse = true;
    leaderObject->AddComponent<UIToggledComponents>()->activate->Add(switched);
    leaderObject->SetActive(true);
    InputFrame();
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_FALSE(switched->enabled());
    Changes().clear();

    EXPECT_EQ(TapAndTakeChanges(-100.0f), Reports{"Leader=1"});
    EXPECT_TRUE(follower->value());
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(switched->enabled());
    TapAndTakeChanges(-100.0f);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
    follower = nullptr;
}

TEST_F(ToggleTest, ASavedToggleStartsCheckedAndKeepsItsState)
{
    UIToggle* toggle = AddToggle("Options", 0.0f, 0);
    UISavedOption* saved = toggle->gameObject()->AddComponent<UISavedOption>();
    InputFrame();
    // Never saved: checked.
    EXPECT_TRUE(toggle->value());
    TapAndTakeChanges(0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(zrt::String::New("Tolk State: Options"), -1), 0);

    saved->keyName = zrt::String::New("music");
    PlayerPrefs::SetInt(zrt::String::New("music"), 1);
    saved->set_enabled(false);
    saved->set_enabled(true);
    EXPECT_TRUE(toggle->value());
}

TEST_F(ToggleTest, ASavedGroupStoresTheCheckedToggleByName)
{
    GameObject* options = GameObject::New("Options");
    options->transform()->SetParent(m_Panel->transform(), false);
    AddToggle("Low", -100.0f, 4, true, options->transform());
    AddToggle("High", 100.0f, 4, false, options->transform());
    UISavedOption* saved = options->AddComponent<UISavedOption>();
    InputFrame();
    TapAndTakeChanges(100.0f);
    saved->set_enabled(false);
    zrt::String* key = zrt::String::New("Tolk State: Options");
    EXPECT_EQ(zrt::String::ToUTF8(PlayerPrefs::GetString(key)), "High");

    // Restored by name when enabled again.
    PlayerPrefs::SetString(key, zrt::String::New("Low"));
    saved->set_enabled(true);
    EXPECT_EQ(UIToggle::GetActiveToggle(4)->gameObject()->name(), "Low");
}
} // namespace
