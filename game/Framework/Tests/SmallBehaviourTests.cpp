// The small behaviours in the player loop: the panel-alpha holder, the logger's on-screen list
// from its resources prefab, and the developer keys with what they reach.

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/UIPanelAlphaClass.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Text/UITextList.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ZemraEngine::GameObject;

namespace
{
// A panel draws through the cameras: the scene fixture has them.
using PanelAlphaTest = FrameworkSceneTest;

TEST_F(PanelAlphaTest, ThePanelAlphaHolderKeepsThePanelAtItsValue)
{
    GameObject* go = GameObject::New("Fade");
    UIPanel* panel = go->AddComponent<UIPanel>();
    UIPanelAlphaClass* holder = go->AddComponent<UIPanelAlphaClass>();
    ASSERT_EQ(holder->uiP, panel);
    holder->PanelAlpha = 0.5f;
    Frame();
    EXPECT_EQ(panel->alpha(), 0.5f);
    // Whatever sets it in between, the next frame puts it back.
    panel->set_alpha(0.9f);
    Frame();
    EXPECT_EQ(panel->alpha(), 0.5f);
}

TEST_F(FrameworkTest, ThePanelAlphaHolderWithoutAPanelRemovesItself)
{
    for (bool debugMode : {false, true})
    {
        SCOPED_TRACE(debugMode);
        debug::ShowLog() = debugMode;
        GameObject* go = GameObject::New("Bare");
        LogCapture log;
        UIPanelAlphaClass* holder = go->AddComponent<UIPanelAlphaClass>();
        Frame();
        EXPECT_FALSE(ZemraEngine::Object::Alive(holder));
        EXPECT_TRUE(ZemraEngine::Object::Alive(go));
        // Reported through the game's logger: only in debug mode.
        EXPECT_EQ(log.Count(), debugMode ? 1u : 0u);
        if (debugMode)
        {
            EXPECT_TRUE(log.Contains(
                LogModeScriptError,
                "LogErro___:Bare \xCE\xB4\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDUIPlanel"));
        }
    }
}

// The list's label lays its lines out in the scene fixture's real engine font.
class OnScreenLogTest : public FrameworkSceneTest
{
protected:
    void SetUp() override
    {
        FrameworkSceneTest::SetUp();
        GameObject::New("GlobalUpdate")->AddComponent<GlobalUpdate>();
        debug::ShowLog() = true;
    }
    // The prefab as the game ships it: a root with the "Chat Area" list deeper down.
    GameObject* StorePrefab()
    {
        GameObject* root = GameObject::New("showDebugForWin");
        GameObject* window = GameObject::New("Window");
        window->transform()->SetParent(root->transform());
        GameObject* area = GameObject::New("Chat Area");
        area->transform()->SetParent(window->transform());
        UITextList* list = area->AddComponent<UITextList>();
        list->style = UITextList::Chat;
        UILabel* label = area->AddComponent<UILabel>();
        label->mTrueTypeFont = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
        StoreResource("showDebugForWin", root);
        return root;
    }
    static std::string Shown(UITextList* list) { return zrt::String::ToUTF8(list->textLabel->text()); }
};

TEST_F(OnScreenLogTest, LinesGoToTheListOfAKeptCopyOfThePrefab)
{
    GameObject* prefab = StorePrefab();
    UITextList* prefabList = GameObject::Find("showDebugForWin/Window/Chat Area")->GetComponent<UITextList>();
    {
        LogCapture log;
        debug::LogError("x");
        debug::Log("y");
        Frames(3, 0.1);
    }
    GameObject* copy = GameObject::Find("showDebugForWin(Clone)");
    ASSERT_NE(copy, nullptr);
    UITextList* list = copy->transform()->Find("Window/Chat Area")->gameObject()->GetComponent<UITextList>();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list, prefabList);
    // Each entry ends in a line feed, so every paragraph ends in an empty line.
    EXPECT_EQ(Shown(list), "[FF0000]x[-]\n\n[000000]y[-]\n");
    EXPECT_EQ(prefabList->mParagraphs == nullptr ? 0 : prefabList->mParagraphs->Count(), 0);
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<UITextList>().size(), 2u);
    EXPECT_TRUE(ZemraEngine::Object::Alive(prefab));

    // A list whose object went away is made again for the next line.
    ZemraEngine::Object::DestroyImmediate(copy);
    {
        LogCapture log;
        debug::Log("z");
        Frames(2, 0.1);
    }
    GameObject* second = GameObject::Find("showDebugForWin(Clone)");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Shown(second->transform()->Find("Window/Chat Area")->gameObject()->GetComponent<UITextList>()),
              "[000000]z[-]\n");
}

TEST_F(OnScreenLogTest, WithoutThePrefabLinesAreOnlyLoggedAndTheLackIsReportedOnce)
{
    LogCapture log;
    debug::Log("a");
    debug::Log("b");
    Frames(3, 0.1);
    EXPECT_TRUE(log.ContainsText("Log__:a"));
    EXPECT_TRUE(log.ContainsText("Log__:b"));
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "no resources prefab \"showDebugForWin\""));
    EXPECT_EQ(GameObject::Find("showDebugForWin(Clone)"), nullptr);
}

// What the developer keys reach, recorded.
struct KeyTargets : ITableGameConnection
{
    std::vector<std::string> calls;
    void TestConnection() override { calls.push_back("test connection"); }
};

class DeveloperKeysTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        GameObject::New("PrefabTest")->AddComponent<PrefabTest>();
        Frame();
    }
    // The key goes down and up within one frame.
    static void Release(int32_t keyCode)
    {
        Zemra::GetInputManager().SetKeyState(keyCode, true);
        Zemra::GetInputManager().SetKeyState(keyCode, false);
        Frame();
    }
    static constexpr int32_t kAlpha1 = 49;
};

TEST_F(DeveloperKeysTest, KeysReachTheirRegisteredTargets)
{
    KeyTargets stone, five, dice;
    PrefabTest::SetTableGame(TableGame::Stone, &stone);
    PrefabTest::SetTableGame(TableGame::FiveSuit, &five);
    PrefabTest::SetTableGame(TableGame::Dice, &dice);

    Release(kAlpha1 + 2);
    Release(kAlpha1 + 3);
    Release(kAlpha1 + 5);
    EXPECT_THAT(stone.calls, ElementsAre("test connection"));
    EXPECT_THAT(five.calls, ElementsAre("test connection"));
    EXPECT_THAT(dice.calls, ElementsAre("test connection"));

    // Key 2 writes a small JSON text; keys only act on release.
    LogCapture log;
    Release(kAlpha1 + 1);
    EXPECT_TRUE(log.ContainsText("{\"ret\":0}"));
    Zemra::GetInputManager().SetKeyState(kAlpha1 + 2, true);
    Frame();
    EXPECT_EQ(stone.calls.size(), 1u);
    Zemra::GetInputManager().SetKeyState(kAlpha1 + 2, false);
}

TEST_F(DeveloperKeysTest, AKeyWithoutItsTargetReportsItAndAGoneTargetIsNotCalled)
{
    KeyTargets stone, other;
    PrefabTest::SetTableGame(TableGame::Stone, &stone);
    // Removing another changes nothing; removing the registered one empties the slot.
    PrefabTest::RemoveTableGame(TableGame::Stone, &other);
    PrefabTest::RemoveTableGame(TableGame::Stone, &stone);

    LogCapture log;
    for (int32_t key : {kAlpha1, kAlpha1 + 2, kAlpha1 + 3, kAlpha1 + 4, kAlpha1 + 5})
        Release(key);
    EXPECT_TRUE(stone.calls.empty());
    EXPECT_EQ(log.Count(), 5u);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "PrefabTest: no Win_Bank window is open"));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "PrefabTest: no table game controller is registered"));
}
} // namespace
