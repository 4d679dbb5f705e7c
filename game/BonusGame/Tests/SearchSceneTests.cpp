// The bonus scene in the player: the controller's behaviour on "UI Root" finds the scene's panels
// and ball, parks the ball, and after the server's result drops it through the peg's trigger
// volume into the won option's slot under the player's physics; the clearing panel follows.

#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "game/BonusGame/BonusBehaviours.h"
#include "game/Net/Response.h"
#include "game/Net/SocketCalculate.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "testing/LogCapture.h"
#include "testing/script-player/ScriptPlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace ZemraEngine;

class SearchSceneTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        ScriptPlayerTest::SetUp();
        RegisterEngineInternalCalls();
        Response::SetLoadedSceneNameSource([] { return std::string("4_VUZA"); });
    }
    void TearDown() override
    {
        ScriptPlayerTest::TearDown();
        Response::Reset();
        SceneState::Reset();
    }
    void RegisterScriptClasses() override { RegisterBonusGameClasses(); }
    void RegisterStartup() override { Zemra::RegisterDynamicsStartup(); }

    static GameObject* Child(GameObject* parent, const char* name)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_parent(parent->transform());
        return go;
    }
    static GameObject* Box(const char* name, const Vector3& position, const Vector3& size, bool trigger)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_position(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(size);
        box->set_isTrigger(trigger);
        return go;
    }
};
} // namespace

TEST_F(SearchSceneTest, TheBallFallsIntoTheWonSlotAndTheClearingPanelOpens)
{
    LogCapture log;
    GameObject* ui = GameObject::New("UI Root");
    GameObject* search = Child(ui, "SearchPanel");
    for (const char* name : {"Label_Slot", "Label_TodayScore", "Label_TotalScore"})
        Child(search, name);
    Child(Child(search, "Bg_Search"), "Label");
    GameObject* begin = Child(ui, "BtnBeginPanel");
    GameObject* beginButton = Child(begin, "Btn_BeginSearch");
    GameObject* win = Child(begin, "Sprite_win");
    for (const char* name :
         {"Label_winSlot0", "Label_winSlot1", "Label_winSlot2", "Label_winSlot3", "Label_winSlot4"})
        Child(begin, name);
    GameObject* tips = Child(ui, "TipsPanel");
    Child(tips, "Label_Tips");
    Child(tips, "Btn_TipsSure");
    GameObject* clearing = Child(ui, "ClearingPanel");
    for (const char* name : {"Btn_BackHall", "Label_TodayScore", "Label_TotalScore"})
        Child(clearing, name);
    GameObject* dragonBall = GameObject::New("longzhu");

    // The ball parks at (1.6, 2.5, 2.0): the top peg under it, a slot on either side below.
    Box("Cube00", Vector3(1.6f, 0.5f, 2.0f), Vector3(1, 1, 1), true);
    Box("Cube0", Vector3(0.6f, -3.5f, 2.0f), Vector3(1.6f, 1, 4), false);
    Box("Cube1", Vector3(2.6f, -3.5f, 2.0f), Vector3(1.6f, 1, 4), false);
    GameObject* ball = Box("fireball", Vector3(0, 8, 0), Vector3(0.2f, 0.2f, 0.2f), false);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<FireBallBehaviour>();

    // Every option the same: the first, slot 0, is the target whatever the shuffle.
    SearchClass::str_dragonOption = SceneState::Texts(5, "500");
    ui->AddComponent<SearchPanelBehaviour>();
    EXPECT_FALSE(clearing->activeSelf());
    EXPECT_FALSE(tips->activeSelf());
    Frames(4, 1.0 / 30);
    // Parked and asleep: it has not fallen.
    EXPECT_NEAR(ball->transform()->position().y, 2.5f, 0.01f);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_FALSE(dragonBall->activeSelf());

    SearchPanelBehaviour::searchpanel->OnBtn_BeginSearchClick(beginButton);
    EXPECT_FALSE(beginButton->activeSelf());
    SocketClass::MessageStruct result;
    result.MainID = 103;
    const std::string text = "103%bonus%0%500%12500";
    result.Data = ByteArray(text.begin(), text.end());
    Response::OnExtensionResponse(result);

    for (int frame = 0; frame < 240 && !clearing->activeSelf(); ++frame)
        Frame(1.0 / 30);
    EXPECT_TRUE(clearing->activeSelf());
    EXPECT_FALSE(ZemraEngine::Object::Alive(ball));
    EXPECT_EQ(SearchClass::str_colliderName, "Cube0");
    EXPECT_TRUE(dragonBall->activeSelf());
    EXPECT_NEAR(dragonBall->transform()->position().x, 0.6f, 0.001f);
    EXPECT_EQ(win->transform()->localPosition().x, -110);
}
