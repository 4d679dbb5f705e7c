// The ball's behaviour in the player's physics: a body falling through a peg's trigger volume and
// onto a slot tells the bonus controller both names, which steers the body and lands it.

#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "game/BonusGame/BonusBehaviours.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Net/SocketCalculate.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "testing/LogCapture.h"
#include "testing/script-player/ScriptPlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace ZemraEngine;

// The ball as the controller drives it: a body with gravity; the rest is recorded.
class BallView final : public ISearchView
{
public:
    explicit BallView(GameObject* ball) : m_Ball(ball) {}
    void SetLabel(Label, const std::string&) override {}
    void SetWinSlotLabel(int32_t, const std::string&) override {}
    void ShowBeginButton(bool) override {}
    void ShowWinSprite(bool) override {}
    void MoveWinSprite(float) override {}
    void ShowDragonBall(bool) override {}
    void PlaceDragonBallAtSlot(int32_t slot) override { landedSlot = slot; }
    void PlayLandingSound() override {}
    void SpinJewels(bool) override {}
    void ParkBall() override { m_Ball->GetComponent<Rigidbody>()->Sleep(); }
    void ReleaseBall() override { m_Ball->GetComponent<Rigidbody>()->WakeUp(); }
    void SetBallVelocity(float x) override
    {
        velocities.push_back(x);
        m_Ball->GetComponent<Rigidbody>()->set_velocity(Vector3(x, 0, 0));
        steeredAtX = m_Ball->transform()->position().x;
    }
    void DestroyBall() override { ZemraEngine::Object::Destroy(m_Ball); }
    void ShowClearingPanel(bool) override {}
    void ShowTipsPanel(const std::string&, bool) override {}
    void HideTipsPanel() override {}

    std::vector<float> velocities;
    float steeredAtX = 0;
    int32_t landedSlot = -1;

private:
    GameObject* m_Ball;
};

class FireBallPhysicsTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        ScriptPlayerTest::SetUp();
        RegisterEngineInternalCalls();
    }
    void TearDown() override
    {
        ScriptPlayerTest::TearDown();
        SceneState::Reset();
    }
    void RegisterScriptClasses() override { RegisterBonusGameClasses(); }
    void RegisterStartup() override { Zemra::RegisterDynamicsStartup(); }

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

TEST_F(FireBallPhysicsTest, TheBallIsSteeredAtThePegItLeavesAndLandsInTheSlotItHits)
{
    LogCapture log;
    // The top peg as a trigger volume, two slots under it left and right.
    Box("Cube00", Vector3(0, 4, 0), Vector3(1, 1, 1), true);
    Box("Cube0", Vector3(-1, 0, 0), Vector3(1.6f, 1, 4), false);
    Box("Cube1", Vector3(1, 0, 0), Vector3(1.6f, 1, 4), false);
    GameObject* ball = Box("fireball", Vector3(0, 6, 0), Vector3(0.2f, 0.2f, 0.2f), false);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<FireBallBehaviour>();

    BallView view(ball);
    SearchClass::str_dragonOption = {"a", "b", "c", "d", "e"};
    SearchPanelController_Phone bonus(view, SearchServices{});
    bonus.Awake();
    bonus.Start();
    // The won option "a" is on slot 0: the ball goes left at the top peg.
    SocketClass::MessageStruct result;
    result.MainID = 103;
    const std::string text = "103%bonus%0%a%100";
    result.Data = ByteArray(text.begin(), text.end());
    bonus.OnExtensionResponse(result);
    bonus.Update(0.02f);
    EXPECT_EQ(bonus.Path(), (BonusBoard::Path{"10", "20", "30"}));

    for (int frame = 0; frame < 60 && view.landedSlot < 0; ++frame)
        Frame(1.0 / 30);
    EXPECT_EQ(view.velocities, std::vector<float>{-0.8f});
    EXPECT_NEAR(view.steeredAtX, 0, 0.05f);
    EXPECT_EQ(view.landedSlot, 0);
    EXPECT_EQ(SearchClass::str_colliderName, "Cube0");
}
