// The scene-graph, resource and time helpers: binding a record's fields to named children,
// finding children, children from prefabs or empty, click handlers for every control below an
// object, the resource loaders' names and paths, and the time texts.

#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/ResourcesMgr.h"
#include "game/Framework/TimeUtility.h"
#include "game/Framework/UIItem.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <gmock/gmock.h>

#include <cmath>

using ::testing::ElementsAre;
using ZemraEngine::GameObject;

namespace FrameworkTests
{
// A view's record: two children bound, one missing.
class BindingInfo : public zrt::Object
{
    ZRT_CLASS(BindingInfo, zrt::Object)
public:
    ZemraEngine::GameObject* Btn_OK;
    Client::UIScript::UIItem* Label_Title;
    ZemraEngine::Transform* Panel;
    ZemraEngine::GameObject* Missing;
};
ZRT_BEGIN_CLASS(BindingInfo, zrt::kGameAssemblyName, "FrameworkTests")
    ZRT_FIELD(Btn_OK);
    ZRT_FIELD(Label_Title);
    ZRT_FIELD(Panel);
    ZRT_FIELD(Missing);
ZRT_END_CLASS()

// One of the toolkit's controls, as the click wiring finds them.
class TestControl : public UIWidgetContainer
{
    ZRT_CLASS(TestControl, UIWidgetContainer)
};
ZRT_BEGIN_CLASS(TestControl, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()
} // namespace FrameworkTests

namespace
{
using FrameworkTests::BindingInfo;
using FrameworkTests::TestControl;

std::vector<std::string>& Clicks()
{
    static std::vector<std::string> clicks;
    return clicks;
}

class UtilityTest : public FrameworkBodiesSceneTest
{
protected:
    void SetUp() override
    {
        FrameworkSceneTest::SetUp();
        zrt::RegisterClasses<BindingInfo, TestControl>();
        Clicks().clear();
    }
};

TEST_F(UtilityTest, RecordFieldsAreBoundToChildrenByNameAndAMissingOneIsReported)
{
    GameObject* view = GameObject::New("View");
    GameObject* deep = Child(Child(view, "Frame"), "Inner");
    GameObject* ok = Child(deep, "Btn_OK");
    GameObject* title = Child(Child(view, "Header"), "Label_Title");
    GameObject* panel = Child(view, "Panel");
    BindingInfo* info = zrt::New<BindingInfo>();
    {
        LogCapture log;
        GameObjectExtend::AssignAssetsInChildren(view, info);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeScriptError, "Missing AssignAssetsInChildren Is NULL !!!"));
    }
    EXPECT_TRUE(ZemraEngine::Object::Equals(info->Btn_OK, ok));
    ASSERT_NE(info->Label_Title, nullptr);
    EXPECT_TRUE(ZemraEngine::Object::Equals(info->Label_Title->Content(), title));
    EXPECT_TRUE(ZemraEngine::Object::Equals(info->Panel, panel->transform()));
    EXPECT_EQ(info->Missing, nullptr);

    LogCapture log;
    GameObjectExtend::AssignAssetsInChildren(nullptr, zrt::New<BindingInfo>());
    EXPECT_TRUE(log.Contains(LogModeScriptError, "### AssignGameObject Parent Donot Find ###"));

    // Fields by name.
    EXPECT_TRUE(ObjectExtend::AssignObject(info, "Missing", ok));
    EXPECT_TRUE(ZemraEngine::Object::Equals(info->Missing, ok));
    EXPECT_FALSE(ObjectExtend::AssignObject(info, "Nothing", ok));
    EXPECT_FALSE(ObjectExtend::AssignObject(info, "Panel", ok)) << "a game object is no transform";
}

TEST_F(UtilityTest, ChildrenAreFoundByPathFirstThenDepthFirst)
{
    GameObject* root = GameObject::New("Root");
    GameObject* early = Child(Child(root, "A"), "Target");
    GameObject* direct = Child(Child(root, "B"), "C");
    Child(direct, "Target");
    // The path at a level wins over a deeper match in an earlier child.
    EXPECT_TRUE(ZemraEngine::Object::Equals(TransformExtend::FindTransform(root->transform(), "B/C"),
                                            direct->transform()));
    EXPECT_TRUE(
        ZemraEngine::Object::Equals(GameUtility::UItool::FindDeepChild(root, "Target"), early->transform()));
    EXPECT_EQ(GameUtility::UItool::FindDeepChild(root, "Nowhere"), nullptr);
    EXPECT_EQ(GameUtility::UItool::FindDeepChild<TestControl>(root, "Target"), nullptr);
    early->AddComponent<TestControl>();
    EXPECT_NE(GameUtility::UItool::FindDeepChild<TestControl>(root, "Target"), nullptr);

    // By object name, inactive ones included.
    early->SetActive(false);
    EXPECT_TRUE(ZemraEngine::Object::Equals(FindObjUtility::FindComponentInChildren(root, "Target"), early));
    EXPECT_EQ(FindObjUtility::FindComponentInChildren(root, ""), nullptr);

    std::vector<GameObject*> found;
    TransformExtend::FindTransformContainName(root->transform(), "arg", found);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(ZemraEngine::Object::Equals(found[0], early));
}

TEST_F(UtilityTest, ChildrenComeFromPrefabsOrAreMadeEmptyUnderTheirParent)
{
    GameObject* prefab = GameObject::New("Panel_DialogBox");
    Child(prefab, "Label_Content");
    StorePrefab("UI/Skin1/Common/Panel_DialogBox", prefab);
    GameObject* parent = GameObject::New("Window");
    parent->transform()->set_localScale(ZemraEngine::Vector3(2, 2, 2));

    GameObject* loaded = GameObjectExtend::CreateLocalChildLoad(parent, "UI/Skin1/Common/Panel_DialogBox",
                                                                ZemraEngine::Vector3(5, 0, 0));
    EXPECT_EQ(loaded->name(), "Panel_DialogBox");
    EXPECT_NE(loaded->transform()->Find("Label_Content"), nullptr);
    EXPECT_EQ(loaded->transform()->localPosition(), ZemraEngine::Vector3(5, 0, 0));
    EXPECT_EQ(loaded->transform()->localScale(), ZemraEngine::Vector3(1, 1, 1));

    GameObject* stand = GameObjectExtend::CreateLocalChildLoad(parent, "UI/Skin1/Common/Panel_Missing",
                                                               ZemraEngine::Vector3(5, 0, 0));
    EXPECT_EQ(stand->name(), "Panel_Missing");
    EXPECT_EQ(stand->transform()->localPosition(), ZemraEngine::Vector3(0, 0, 0));
    EXPECT_TRUE(ZemraEngine::Object::Equals(stand->transform()->parent(), parent->transform()));

    // The loaders' names: after the last segment; "UI/" in front unless already there.
    GameObject* common = ResourcesMgr::InitLoadPrefabInParent(parent, "Skin1/Common/Panel_DialogBox");
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->name(), "Panel_DialogBox");
    EXPECT_NE(ResourcesMgr::InitLoadPrefabInParent(parent, "UI/Skin1/Common/Panel_DialogBox"), nullptr);
    GameObject* named = ResourcesMgr::InitLoadPrefabInParent(parent, "UI/Skin1/", "Common/Panel_DialogBox");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name(), "Panel_DialogBox");
    {
        LogCapture log;
        const auto prefabs = ResourcesMgr::LoadPrefabResourcesToCash(
            {{"dialog", "UI/Skin1/Common/Panel_DialogBox"}, {"gone", "UI/Skin1/Common/Gone"}});
        EXPECT_EQ(prefabs.size(), 1u);
        EXPECT_EQ(prefabs.count("dialog"), 1u);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeScriptLog, "### Resources Path Is Error. ###"));

        EXPECT_EQ(GameObjectExtend::CreateLocalChild(parent, nullptr, ZemraEngine::Vector3()), nullptr);
        EXPECT_TRUE(log.Contains(LogModeScriptError, "Prefab Resources Is Null......"));
    }
    GameObject* empty = ResourcesMgr::CreateEmptyGameObject(parent, "Win_Bank_12345678");
    EXPECT_EQ(empty->transform()->localScale(), ZemraEngine::Vector3(1, 1, 1));

    // Cleared children go inactive now and away at the end of the frame.
    const int32_t count = parent->transform()->childCount();
    EXPECT_EQ(count, 6);
    GameObjectExtend::ClearAllChild(parent);
    EXPECT_FALSE(loaded->activeSelf());
    Frame();
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(UtilityTest, EveryControlBelowAnObjectGetsTheClickHandler)
{
    GameObject* view = GameObject::New("View");
    std::vector<GameObject*> buttons;
    for (const char* name : {"One", "Two", "Three"})
    {
        buttons.push_back(Child(Child(view, "Row"), name));
        buttons.back()->AddComponent<TestControl>();
    }
    GameObject* plain = Child(view, "Plain");
    auto* handler = UIEventListener::VoidDelegate::New([](zrt::Object*, GameObject* clicked)
                                                       { Clicks().push_back(clicked->name()); });
    GameObjectExtend::SetOnClickListener(view, nullptr);
    EXPECT_EQ(plain->GetComponent<UIEventListener>(), nullptr);
    GameObjectExtend::SetOnClickListener(view, handler);
    for (GameObject* button : buttons)
        UIEventListener::Get(button)->OnClick();
    EXPECT_THAT(Clicks(), ElementsAre("One", "Two", "Three"));
    EXPECT_EQ(plain->GetComponent<UIEventListener>(), nullptr);
}

TEST_F(UtilityTest, AButtonsRestingAndPressedLooksSwap)
{
    GameObject* go = GameObject::New("Btn_Music");
    go->AddComponent<UISprite>();
    UIButton* button = go->AddComponent<UIButton>();
    Frame();
    const ZemraEngine::Color resting = button->defaultColor();
    const ZemraEngine::Color pressed = button->pressed;
    button->set_normalSprite(zrt::String::New("music_on"));
    button->pressedSprite = zrt::String::New("music_off");

    TolkUtility::SwapButtonState(button, true, true);
    EXPECT_EQ(button->defaultColor(), pressed);
    EXPECT_EQ(button->pressed, resting);
    EXPECT_EQ(button->hover, resting);
    EXPECT_EQ(zrt::String::ToUTF8(button->normalSprite()), "music_off");
    EXPECT_EQ(zrt::String::ToUTF8(button->pressedSprite), "music_on");
    EXPECT_EQ(zrt::String::ToUTF8(button->hoverSprite), "music_on");

    // Colour only.
    TolkUtility::SwapButtonState(button, true, false);
    EXPECT_EQ(button->defaultColor(), resting);
    EXPECT_EQ(zrt::String::ToUTF8(button->normalSprite()), "music_off");
}

TEST_F(UtilityTest, TimesAreSplitAndWritten)
{
    struct Case
    {
        float seconds;
        bool parts[6];
        const char* text;
    };
    for (const Case& c : {Case{3725.5f, {true, true, true, true, false, false}, "01:02:05:5"},
                          Case{3725.5f, {false, true, true, true, false, false}, "02:05:5"},
                          Case{59.99f, {false, true, true, false, true, false}, "00:59:99"},
                          Case{75.25f, {false, false, true, false, false, true}, "15:250"},
                          Case{5.0625f, {false, false, false, false, false, true}, "062"}})
    {
        EXPECT_EQ(TimeUtility::TimeToString(c.seconds, c.parts[0], c.parts[1], c.parts[2], c.parts[3],
                                            c.parts[4], c.parts[5], ':'),
                  c.text);
    }
    const TimeUtility::Units units = TimeUtility::TimeToUnits(75.25f);
    EXPECT_EQ(std::vector<int32_t>({units.hours, units.minutes, units.seconds, units.deciSeconds,
                                    units.centiSeconds, units.milliSeconds}),
              std::vector<int32_t>({0, 1, 15, 2, 25, 250}));
    TimeUtility::Units written;
    written.hours = 1;
    written.minutes = 2;
    written.seconds = 3;
    written.deciSeconds = 4;
    written.centiSeconds = 45;
    written.milliSeconds = 456;
    EXPECT_FLOAT_EQ(TimeUtility::UnitsToSeconds(written), 3723.4f);

    TimeUtility::SystemTime clock;
    clock.hour = 13;
    clock.minute = 4;
    clock.second = 5;
    clock.millisecond = 678;
    const TimeUtility::Units now = TimeUtility::SystemTimeToUnits(clock);
    EXPECT_EQ(std::vector<int32_t>({now.deciSeconds, now.centiSeconds, now.milliSeconds}),
              std::vector<int32_t>({6, 67, 678}));
    EXPECT_EQ(TimeUtility::SystemTimeToString(clock, true, true, true, true, false, false, ':'),
              "13:04:05:6");

    EXPECT_TRUE(MathUtility::FloatIsZero(0.00009f));
    EXPECT_TRUE(MathUtility::FloatIsZero(0.0001f)) << "the float nearest 0.0001 lies just below it";
    EXPECT_FALSE(MathUtility::FloatIsZero(0.0002f));
    EXPECT_FALSE(MathUtility::FloatIsZero(-0.0002f));
}
} // namespace
