// The dice scene against the scripted fake game server: the first window and the heartbeat,
// a room created and a whole round played in it, joins refused and accepted, and the room's
// pushes that end it.
#include "game/DiceGame/DiceGameController.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using namespace DiceGame;

namespace
{
SocketClass::SocketClass* gDiceClient = nullptr;
SocketClass::SocketClass* DiceClient()
{
    return gDiceClient;
}

struct FakeDiceView : IDiceView
{
    void SetText(Widget which, const std::string& text) override { texts[which] = text; }
    void SetShown(Widget which, bool value) override { shown[which] = value; }
    void SetEnabled(Widget which, bool value) override { enabled[which] = value; }
    void ShowDialog(const std::string& text, float duration, int32_t buttons,
                    std::function<void()> confirm) override
    {
        dialog = text, dialogDuration = duration, dialogButtons = buttons, dialogConfirm = std::move(confirm);
        dialogShown = true;
    }
    bool AnswerBackOnDialog() override { return false; }
    std::string ShownDialogText() override { return dialogShown ? dialog : std::string(); }
    void OpenWindow(const std::string& windowClass) override { windows.push_back(windowClass); }
    void SetSakeDicePoint(Position side, const std::vector<int32_t>& dice) override
    {
        this->dice[side] = dice;
    }
    void ShakeDiceAnimation() override { ++shakes; }
    void OpponentOpenDiceAnimation(int32_t face) override { openFace = face; }
    void ShowCups(bool) override {}
    void ShowOrHideTimer(Position side, bool show, int32_t seconds) override
    {
        countdown[side] = show ? seconds : -1;
        // The room has one countdown, which each call places or hides.
        timerRunning = show;
    }
    void PlaySound(const std::string& folder, const std::string& clip) override
    {
        sounds.push_back(folder + clip);
    }
    void PlayBannerSound(Widget banner) override { bannerSounds.push_back(banner); }
    bool HasWindow() const override { return hasWindow; }

    std::map<Widget, std::string> texts;
    std::map<Widget, bool> shown, enabled;
    std::string dialog;
    float dialogDuration = -1;
    int32_t dialogButtons = -1;
    std::function<void()> dialogConfirm;
    // Until a button (set here by the test) puts it away.
    bool dialogShown = false;
    std::vector<std::string> windows, sounds;
    std::vector<Widget> bannerSounds;
    std::map<Position, std::vector<int32_t>> dice;
    std::map<Position, int32_t> countdown;
    int shakes = 0;
    int32_t openFace = 0;
    bool hasWindow = true;
    bool timerRunning = false;
};

int32_t CountOf(const std::vector<FakeGameServer::ReceivedFrame>& frames, int32_t mainId)
{
    int32_t count = 0;
    for (const auto& frame : frames)
        count += frame.MainID == mainId;
    return count;
}

class DiceFlowTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        std::string error;
        m_Server = FakeServers::StartScenarioGameServer(DICE_SCENARIOS "/dicegame.scenario", error);
        ASSERT_NE(m_Server, nullptr) << error;
        Response::SetLoadedScene(GameScene::DiceGame);
        Response::SetEventSink(&m_Bus);
        UserInfo::str_UserID() = "1001";
        UserInfo::str_UserNickname() = "Player";
        UserInfo::str_Hall_totalScore() = "300000";

        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        gDiceClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&DiceClient);
        ASSERT_TRUE(RunFramesUntil([&] { return m_Connected; }));
        m_Services.loadScene = [this](const std::string& name) { m_Loads.push_back(name); };
        m_Services.shellEvent = [this](int32_t id, const std::string& text)
        { m_ShellEvents.emplace_back(id, text); };
        // The controller is the game state's instance while it lives.
        RegisterDiceGameStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Scripting));
        m_Controller = std::make_unique<DiceGameController>(m_View, m_Bus, m_Services);
    }
    void TearDown() override
    {
        m_Room.reset();
        m_Entry.reset();
        m_Controller.reset();
        JsonEvent::SetLiveClientQuery(nullptr);
        gDiceClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        SceneState::Reset();
    }
    // The player's frames at 20 ms each: the connection's poll, then the scene's clocks.
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            Frame();
        return done();
    }
    void Frame(float seconds = 0.02f)
    {
        m_Client->Update();
        if (m_Controller)
            m_Controller->Update(seconds);
        if (m_Room)
            m_Room->Update(seconds);
        std::this_thread::sleep_for(1ms);
    }
    // The room's clock alone, at 0.1 s a frame, the connection unpolled.
    void RoomSeconds(double seconds)
    {
        for (int i = 0; i < int(seconds * 10); ++i)
            m_Room->Update(0.1f);
    }
    // The connection polled, the scene's clocks standing, until the server holds `count` frames.
    bool Delivered(size_t count)
    {
        return WaitUntil(
            [&]
            {
                m_Client->Update();
                std::this_thread::sleep_for(1ms);
                return m_Server->Received().size() >= count;
            });
    }
    bool Got(int32_t mainId)
    {
        return RunFramesUntil(
            [&]
            {
                for (const auto& frame : m_Server->Received())
                    if (frame.MainID == mainId)
                        return true;
                return false;
            });
    }
    std::string Sent(int32_t mainId) const
    {
        std::string text;
        for (const auto& frame : m_Server->Received())
            if (frame.MainID == mainId)
                text = frame.Text();
        return text;
    }
    // `mainId` sent, and after the frames a reply takes sent only once, as `text`.
    void ExpectSentOnce(int32_t mainId, const std::string& text)
    {
        ASSERT_TRUE(Got(mainId));
        for (int i = 0; i < 20; ++i)
            Frame();
        const auto& frames = m_Server->Received();
        EXPECT_EQ(
            std::count_if(frames.begin(), frames.end(), [&](const auto& f) { return f.MainID == mainId; }),
            1);
        EXPECT_EQ(Sent(mainId), text);
    }
    void Receive(const std::string& text)
    {
        const auto code = text.substr(text.find("\"code\":") + 7, 3);
        (void)m_Bus.Raise(code, text);
    }
    // In the owner's room, a round running: the challenger bids four fours, and the owner's turn
    // offers the call panel and 开.
    void ChallengersBid()
    {
        DiceGameClass::isRunning = true;
        Receive(R"({"code":452,"oBid":"21","cBid":"44","isOwner":"0"})");
        ASSERT_TRUE(m_View.shown[Widget::CallPanel]);
        ASSERT_TRUE(m_View.shown[Widget::OpenBtn]);
        ASSERT_TRUE(m_View.enabled[Widget::OpenBtn]);
    }
    // A refusal of the room's request `mainId` shows `text`, and the next `press` asks again,
    // sending `sent`.
    void RefusedThenAskedAgain(const std::string& refusal, const std::string& text,
                               const std::function<void()>& press, int32_t mainId, const std::string& sent)
    {
        Receive(refusal);
        EXPECT_EQ(m_View.dialog, text);
        const int32_t before = CountOf(m_Server->Received(), mainId);
        press();
        // The server's own answers to earlier requests may still be on their way: the press
        // is seen by what it sends.
        ASSERT_TRUE(RunFramesUntil(
            [&] { return CountOf(m_Server->Received(), mainId) > before && Sent(mainId) == sent; }));
    }
    // The owner's room 123456, created through the entry window.
    void CreateRoomBtnHandler()
    {
        m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
        m_Entry->CreateRoomBtnHandler();
        ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::RoomNum == "123456"; }));
        m_Entry->OKBtnHandler();
        m_Room = std::make_unique<DiceRoom>(m_View, m_Bus, m_Services);
    }
    // The owner's room with its challenger, both ready and the dice dealt.
    void DealtRound()
    {
        CreateRoomBtnHandler();
        ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
        m_Room->ReadyBtnHandler();
        ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::ownerPlayerDice.size() == 5; }));
    }

    // Room 123456 (stake 60000, turns of 15 s) made anew on the owner's or the challenger's
    // device and brought to a phase of its life through the messages and view callbacks that
    // lead there: 0 the owner waiting for a challenger, 1 seated, 2 the player ready, 3 the
    // other player ready, 4 dealt with the cups shaking, 5 the player's turn, 6 the other
    // player's turn, 7 opened with the dice being shown, 8 the result shown, 9 the room set up
    // again after it. The owner bids first. An animation still running at that phase ends at
    // the next SettleRoom.
    void EnterPhase(bool owner, int phase)
    {
        m_Room.reset();
        SceneState::Reset();
        UserInfo::str_UserID() = owner ? "1001" : "2002";
        UserInfo::str_UserNickname() = "Player";
        UserInfo::str_Hall_totalScore() = "300000";
        DiceGameClass::RoomNum = "123456";
        DiceGameClass::RoomScore = 60000;
        DiceGameClass::GuaranteePoint = 50000;
        DiceGameClass::isRoomOwner = owner;
        DiceGameClass::ownerPoint = owner ? 300000 : 200000;
        DiceGameClass::opponentPoint = owner ? 0 : 300000;
        DiceGameClass::ownerPlayerName = "Host";
        DiceGameClass::opponentIsJoin = !owner;
        DiceGameClass::waitTime = 15;
        DiceGameClass::autoTime = 5;
        m_View = FakeDiceView();
        m_View.windows.push_back("DiceGame.Win_Main");
        m_Room = std::make_unique<DiceRoom>(m_View, m_Bus, m_Services);
        if (phase >= 1 && owner)
            Receive(R"({"code":457,"cname":"Rival","cAuto":"0","cReady":"0","cPoint":"200000"})");
        if (phase == 2)
            Receive(owner ? R"({"code":406,"ret":"1","info":{"oReady":"1","cReady":"0"}})"
                          : R"({"code":406,"ret":"1","info":{"oReady":"0","cReady":"1"}})");
        if (phase == 3)
            Receive(owner ? R"({"code":451,"oReady":"0","cReady":"1"})"
                          : R"({"code":451,"oReady":"1","cReady":"0"})");
        if (phase >= 4)
        {
            Receive(R"({"code":406,"ret":"1","info":{"oReady":"1","cReady":"1"}})");
            Receive(
                R"({"code":459,"result":"5-5-2-3-6-1-5-4-4-2","isOwnerDice":"1","oCanBid":"1","cCanBid":"0"})");
        }
        if (phase >= 5)
            m_Room->SakeDiceAnimationCallBack();
        // The challenger's turn comes with the owner's first bid.
        if (phase >= 5 && !owner)
            Receive(R"({"code":452,"oBid":"35","cBid":"21","isOwner":"1"})");
        if (phase >= 6)
            Receive(owner ? R"({"code":407,"ret":"1","info":{"oBid":"35","cBid":"21","isOwner":"1"}})"
                          : R"({"code":407,"ret":"1","info":{"oBid":"35","cBid":"45","isOwner":"0"}})");
        if (phase >= 7)
            Receive(R"({"code":456,"winner":"2002","loser":"1001","prize":"60000","oPoint":"240000",)"
                    R"("cPoint":"260000","isOwner":"0"})");
        if (phase >= 8)
        {
            m_Room->OpponentOpenDiceAnimationCallBack();
            m_Room->Update(1.6f);
        }
        if (phase >= 9)
            m_Room->Update(2.6f);
        m_View.shakes = phase == 4 ? 1 : 0;
        m_View.openFace = phase == 7 ? 5 : 0;
    }
    // The leave dialog's confirm, given after the room changed under it, asks again with `text`
    // and leaves only on the second confirm.
    void ExpectConfirmAsksAgainBeforeLeaving(const std::function<void()>& confirm, const std::string& text)
    {
        const int32_t leaves = CountOf(m_Server->Received(), 402);
        confirm();
        // The dialog closes after its confirm; the question comes again with the next frame.
        m_View.dialog.clear();
        Frame();
        EXPECT_EQ(m_View.dialog, text);
        for (int i = 0; i < 20; ++i)
            Frame();
        EXPECT_EQ(CountOf(m_Server->Received(), 402), leaves);
        m_View.dialogConfirm();
        EXPECT_TRUE(RunFramesUntil([&] { return CountOf(m_Server->Received(), 402) == leaves + 1; }));
        // The server's answer takes the player out of the room.
        EXPECT_TRUE(RunFramesUntil([&] { return m_View.windows.back() == "DiceGame.Win_Login"; }));
    }
    // The view's animations end and the room's clocks run out, until nothing is left to run.
    void SettleRoom()
    {
        for (int i = 0; i < 3; ++i)
        {
            if (std::exchange(m_View.shakes, 0) != 0)
                m_Room->SakeDiceAnimationCallBack();
            if (std::exchange(m_View.openFace, 0) != 0)
                m_Room->OpponentOpenDiceAnimationCallBack();
            m_Room->Update(1.6f);
            m_Room->Update(2.6f);
        }
    }

    LogCapture m_Log;
    DiceMessageBus m_Bus;
    FakeDiceView m_View;
    DiceServices m_Services;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    std::unique_ptr<DiceGameController> m_Controller;
    std::unique_ptr<DiceEntry> m_Entry;
    std::unique_ptr<DiceRoom> m_Room;
    bool m_Connected = false;
    std::vector<std::string> m_Loads;
    std::vector<std::pair<int32_t, std::string>> m_ShellEvents;
};
} // namespace

// The controller is the running game's instance, kept in its state: a second start finds none
// (the first run's controller still lives), and one made outside a run is nobody's.
TEST(DiceControllerInstance, EndsWithTheGamesRun)
{
    FakeDiceView view;
    DiceMessageBus bus;
    std::unique_ptr<DiceGameController> kept;
    for (int run = 1; run <= 2; ++run)
    {
        StateStepRun running(&RegisterDiceGameStateStartup);
        EXPECT_EQ(DiceGameController::Instance(), nullptr) << "at the start of run " << run;
        kept = std::make_unique<DiceGameController>(view, bus, DiceServices());
        EXPECT_EQ(DiceGameController::Instance(), kept.get()) << run;
    }
    EXPECT_EQ(DiceGameController::Instance(), nullptr);
    DiceGameController outside(view, bus, DiceServices());
    EXPECT_EQ(DiceGameController::Instance(), nullptr) << "outside a run";
}

TEST_F(DiceFlowTest, FirstWindowAndHeartbeatAtTwoThenEveryFiveSeconds)
{
    m_Controller->Start();
    EXPECT_EQ(m_View.windows, std::vector<std::string>{"DiceGame.Win_Login"});
    for (int i = 0; i < 99; ++i)
        Frame();
    EXPECT_EQ(CountOf(m_Server->Received(), 499), 0);
    // None by 1.98 s, the first beat by 2.02 s; the second at 7 s, none more by 11 s.
    Frame(0.04f);
    ASSERT_TRUE(Delivered(1));
    for (int i = 0; i < 448; ++i)
        Frame();
    ASSERT_TRUE(Delivered(2));
    EXPECT_EQ(CountOf(m_Server->Received(), 499), 2);
    // Once the scene is gone no beat leaves.
    m_Controller.reset();
    for (int i = 0; i < 300; ++i)
        Frame();
    EXPECT_EQ(CountOf(m_Server->Received(), 499), 2);

    DiceGameClass::offLine = true;
    DiceGameController resumed(m_View, m_Bus, m_Services);
    resumed.Start();
    EXPECT_EQ(m_View.windows.back(), "DiceGame.Win_Main");
}

TEST_F(DiceFlowTest, OwnerPlaysAWholeRound)
{
    CreateRoomBtnHandler();
    EXPECT_EQ(Sent(403), R"({"id":"1001"})");
    EXPECT_EQ(DiceGameClass::RoomScore, 60000);
    EXPECT_EQ(DiceGameClass::ownerPoint, 300000);
    EXPECT_EQ(DiceGameClass::waitTime, 15);
    EXPECT_TRUE(DiceGameClass::isRoomOwner);
    EXPECT_EQ(m_View.texts[Widget::RoomPassWord], "123456");
    EXPECT_EQ(m_ShellEvents, (std::vector<std::pair<int32_t, std::string>>{{8001, "123456"}}));
    EXPECT_EQ(m_View.windows.back(), "DiceGame.Win_Main");
    EXPECT_FALSE(m_View.enabled[Widget::ReadyBtn]);

    // The challenger joins (457): its name and usable points, the ready and stake buttons enabled.
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    EXPECT_EQ(m_View.texts[Widget::OpponentName], "Rival");
    EXPECT_EQ(m_View.texts[Widget::OpponentUsable], "150000");
    EXPECT_EQ(m_View.texts[Widget::OwnerUsable], "250000");
    EXPECT_TRUE(m_View.enabled[Widget::ReadyBtn]);
    EXPECT_TRUE(m_View.enabled[Widget::StakeBtn]);

    // Ready: both ready starts the round, the deal puts the owner's dice on its side.
    m_Room->ReadyBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::ownerPlayerDice.size() == 5; }));
    EXPECT_EQ(Sent(406), R"({"rid":"123456","id":"1001","isReady":"1"})");
    EXPECT_TRUE(DiceGameClass::isRunning);
    EXPECT_EQ(m_View.texts[Widget::ReadyBtn], "取消准备");
    EXPECT_EQ(m_View.dice[Position::LeftDown], (std::vector<int32_t>{5, 5, 2, 3, 6}));
    EXPECT_EQ(m_View.dice[Position::RightUp], (std::vector<int32_t>{1, 5, 4, 4, 2}));
    EXPECT_FALSE(m_View.enabled[Widget::BankBtn]);

    // The shake ends: the owner bids first with the call panel, its countdown runs.
    m_Room->SakeDiceAnimationCallBack();
    EXPECT_TRUE(m_View.shown[Widget::CallPanel]);
    EXPECT_EQ(m_View.countdown[Position::LeftDown], 15);
    m_Room->ChooseCount(3);
    m_Room->ChooseFace(5);
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentPlayerCallDiceCount == 4; }));
    EXPECT_EQ(Sent(407), R"({"rid":"123456","id":"1001","bid":"35"})");
    // The challenger's four fives: shown on its side, the owner may open.
    EXPECT_EQ(m_View.texts[Widget::OpponentBid], "4 个5");
    EXPECT_EQ(m_View.sounds.back(), "Sound/putong/man/4个5");
    EXPECT_TRUE(m_View.shown[Widget::OpenBtn]);
    EXPECT_EQ(m_View.countdown[Position::LeftDown], 15);

    m_Room->OpenBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::Prize == "60000"; }));
    EXPECT_EQ(Sent(408), R"({"rid":"123456","id":"1001"})");
    EXPECT_TRUE(DiceGameClass::isWinner);
    EXPECT_EQ(m_View.openFace, 5);
    m_Room->OpponentOpenDiceAnimationCallBack();
    // The result 1.5 s after the animation, the room again 2.5 s later.
    for (int i = 0; i < 70; ++i)
        Frame();
    EXPECT_FALSE(m_View.shown[Widget::WinBanner]);
    EXPECT_TRUE(m_View.bannerSounds.empty());
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(m_View.shown[Widget::WinBanner]);
    EXPECT_EQ(m_View.texts[Widget::WinBanner], "+60000");
    EXPECT_EQ(m_View.bannerSounds, std::vector<Widget>{Widget::WinBanner}) << "the banner sounds once";
    EXPECT_EQ(UserInfo::str_Hall_totalScore(), "360000");
    EXPECT_FALSE(DiceGameClass::isRunning);
    for (int i = 0; i < 130; ++i)
        Frame();
    EXPECT_FALSE(m_View.shown[Widget::WinBanner]);
    EXPECT_EQ(DiceGameClass::ownerIsReady, "0");
    EXPECT_EQ(m_View.texts[Widget::ReadyBtn], "准备");
    EXPECT_EQ(DiceGameClass::opponentPlayerCallDiceCount, 2);

    // The round's result sent again after it was decided opens nothing and shows no second win.
    m_View.openFace = 0;
    Receive(R"({"code":456,"winner":"1001","loser":"2002","prize":"60000","oPoint":"360000",)"
            R"("cPoint":"90000","isOwner":"0"})");
    for (int i = 0; i < 150; ++i)
        Frame();
    EXPECT_EQ(m_View.openFace, 0);
    EXPECT_FALSE(m_View.shown[Widget::WinBanner]);
    EXPECT_EQ(m_View.bannerSounds.size(), 1u);
}

// A challenger who joins while the owner still reads the room's number (the room screen not yet
// open) is in the room when it opens: named, with its usable points, and the owner may get ready.
// What he does meanwhile is kept for the room too: his points topped up (462), his automatic play
// switched on (454), whose turns then count the automatic wait.
TEST_F(DiceFlowTest, AChallengerWhoJoinsWhileTheRoomNumberShowsIsInTheRoom)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    m_Entry->CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::RoomNum == "123456"; }));
    EXPECT_FALSE(DiceGameClass::opponentIsJoin);
    // Before anyone joined, a totals push names no challenger.
    Receive(R"({"code":462,"oPoint":"123456","cPoint":"999999"})");
    Receive(R"({"code":457,"cname":"Early","cAuto":"0","cReady":"0","cPoint":"180000"})");
    Receive(R"({"code":462,"oPoint":"123456","cPoint":"210000"})");
    Receive(R"({"code":454,"oReady":"0","cReady":"1","cAuto":"1","oAuto":"0","isOwner":"0"})");
    m_Entry->OKBtnHandler();
    m_Room = std::make_unique<DiceRoom>(m_View, m_Bus, m_Services);
    EXPECT_TRUE(DiceGameClass::opponentIsJoin);
    EXPECT_TRUE(m_View.shown[Widget::OpponentName]);
    EXPECT_EQ(m_View.texts[Widget::OpponentName], "Early");
    EXPECT_EQ(m_View.texts[Widget::OpponentUsable], "160000");
    EXPECT_TRUE(m_View.enabled[Widget::ReadyBtn]);
    EXPECT_TRUE(m_Log.ContainsText("复制密码进入房间"));
    DiceGameClass::isRunning = true;
    Receive(R"({"code":452,"oBid":"96","cBid":"0","isOwner":"1"})");
    EXPECT_EQ(m_View.countdown[Position::RightUp], 5);

    // The challenger's connection drops: logged with its name, its readiness title says so.
    Receive(R"({"code":461,"isOwner":"0","nickName":"Early"})");
    EXPECT_TRUE(m_Log.ContainsText("对手已经掉线：Early"));
    EXPECT_EQ(m_View.texts[Widget::ReadyTitle], "掉线");
}

// A challenger's arrival offers the stake keypad only while the room is between rounds with
// nobody ready: one reported in the middle of a round (a player the server seats over the one
// at the table) names the seat and leaves the round's stake alone.
TEST_F(DiceFlowTest, AnArrivalInTheMiddleOfARoundOffersNoStakeChange)
{
    DealtRound();
    EXPECT_FALSE(m_View.enabled[Widget::StakeBtn]);
    Receive(R"({"code":457,"cname":"Fourth","cAuto":"0","cReady":"0","cPoint":"80000"})");
    EXPECT_EQ(m_View.texts[Widget::OpponentName], "Fourth");
    EXPECT_EQ(m_View.texts[Widget::OpponentUsable], "30000");
    EXPECT_FALSE(m_View.enabled[Widget::StakeBtn]) << "the stake of a running round";
}

TEST_F(DiceFlowTest, KeypadChecksThenSendsTheNewStake)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    m_Room->OpenKeypad();
    EXPECT_EQ(m_Room->Keys().Input(), "60000");
    m_Room->Keypad(3);
    m_Room->Keypad(10);
    m_Room->Keypad(12);
    EXPECT_EQ(m_View.dialog, "设置点数不能小于50000，请检查！");
    EXPECT_TRUE(m_Room->KeypadOpen());
    m_Room->KeypadDelete(0.9f);
    EXPECT_EQ(m_Room->Keys().Input(), "");
    m_Room->Keypad(12);
    EXPECT_TRUE(m_Room->KeypadOpen());
    // 200000 is beyond the challenger's 150000 usable points.
    for (int32_t key : {2, 11, 10, 12})
        m_Room->Keypad(key);
    EXPECT_EQ(m_View.dialog, "设置点数不能大于房主或挑战者可用点数，请检查！");
    m_Room->KeypadDelete(0.1f);
    EXPECT_EQ(m_Room->Keys().Input(), "20000");
    m_Room->KeypadDelete(0.8f);
    for (int32_t key : {8, 10, 12})
        m_Room->Keypad(key);
    EXPECT_FALSE(m_Room->KeypadOpen());
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::RoomScore == 80000; }));
    EXPECT_EQ(Sent(404), R"({"rid":"123456","id":"1001","newP":"80000"})");
    EXPECT_EQ(m_View.texts[Widget::RoomStake], "80000");
}

// The all-in mark beside the room's stake follows the keypad: a digit or the delete key that
// leaves the all-in state takes the mark away from the stake too, not only from the keypad.
TEST_F(DiceFlowTest, LeavingAllInOnTheKeypadTakesTheMarkOffTheStake)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    const std::vector<std::pair<const char*, std::function<void()>>> leaves = {
        {"a digit", [this] { m_Room->Keypad(5); }},
        {"the delete key", [this] { m_Room->KeypadDelete(0.1f); }},
        {"the 万 key", [this] { m_Room->Keypad(10); }},
    };
    for (const auto& [what, leave] : leaves)
    {
        m_Room->OpenKeypad();
        m_Room->AllInBtnHandler();
        ASSERT_TRUE(m_View.shown[Widget::AllInMark]) << what;
        leave();
        EXPECT_FALSE(DiceGameClass::allIn) << what;
        EXPECT_FALSE(m_View.shown[Widget::AllInMark]) << what;
        m_Room->CloseKeypad();
    }
}

TEST_F(DiceFlowTest, JoinsRefusedAndAccepted)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    m_Entry->EnterBtnHandler();
    EXPECT_EQ(m_View.texts[Widget::JoinErrorLine], "房间密码不能为空!");
    EXPECT_TRUE(m_View.shown[Widget::JoinErrorLine]);
    // Pasted text that is no room number is not sent, nor shown in place of what was typed.
    m_Entry->TypeRoomNumber("12");
    m_Entry->PasteRoomNum("12 34; drop");
    EXPECT_EQ(m_View.texts[Widget::JoinErrorLine], "房间密码只能是数字!");
    EXPECT_TRUE(m_View.shown[Widget::JoinErrorLine]);
    EXPECT_EQ(m_View.texts[Widget::JoinInput], "12");
    m_Entry->PasteRoomNum("12345678901234567");
    EXPECT_EQ(m_View.texts[Widget::JoinErrorLine], "房间密码不能超过16位!");
    EXPECT_EQ(m_View.texts[Widget::JoinInput], "12");
    m_Entry->TypeRoomNumber("999999");
    EXPECT_FALSE(m_View.shown[Widget::JoinErrorLine]);
    m_Entry->EnterBtnHandler();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.texts[Widget::JoinErrorLine] == "房间已满"; }));
    EXPECT_TRUE(m_View.windows.empty());

    // A pasted number joins at once.
    m_Entry->PasteRoomNum("654321");
    ASSERT_TRUE(RunFramesUntil([&] { return !m_View.windows.empty(); }));
    EXPECT_EQ(Sent(405), R"({"rid":"654321","id":"1001"})");
    EXPECT_EQ(m_View.windows.back(), "DiceGame.Win_Main");
    EXPECT_FALSE(DiceGameClass::isRoomOwner);
    EXPECT_TRUE(DiceGameClass::opponentIsJoin);
    EXPECT_EQ(DiceGameClass::RoomNum, "654321");
    EXPECT_EQ(DiceGameClass::RoomScore, 70000);
    EXPECT_EQ(DiceGameClass::ownerPoint, 500000);
    // The challenger's points are the player's own, as the server keeps them.
    EXPECT_EQ(DiceGameClass::opponentPoint, 300000);
    EXPECT_EQ(UserInfo::str_Hall_totalScore(), "300000");

    // The challenger's room: a stake reply meant for the owner changes nothing; the owner's
    // stake push does.
    m_Room = std::make_unique<DiceRoom>(m_View, m_Bus, m_Services);
    EXPECT_EQ(m_View.texts[Widget::OpponentName], "房主：Host");
    Receive(R"({"code":404,"ret":"1","info":{"betP":"90000"}})");
    EXPECT_EQ(DiceGameClass::RoomScore, 70000);
    Receive(R"({"code":450,"betP":"90000"})");
    EXPECT_EQ(DiceGameClass::RoomScore, 90000);
    EXPECT_EQ(m_View.dialog, "对局点数修改为：90000");
}

// A granted room takes each value from its own field of the reply: a join's stake, guarantee
// and turn times (other than the creation's), a creation's times and no challenger kept from the
// room before. The creator who closes the number panel has it put away, and the room's end
// then is no longer his to hear.
TEST_F(DiceFlowTest, AGrantedRoomTakesEachValueFromItsOwnField)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    // A frame under 405 that carries another code answers no join.
    (void)m_Bus.Raise("405", R"({"code":403,"ret":"0","info":{"reasonType":"1010"}})");
    (void)m_Bus.Raise("405", R"({"code":412,"ret":"1"})");
    EXPECT_FALSE(m_View.shown[Widget::JoinErrorLine]);
    EXPECT_TRUE(m_Loads.empty());
    // A room the scenario leaves unanswered: the reply below answers the join.
    m_Entry->TypeRoomNumber("777");
    m_Entry->EnterBtnHandler();
    ASSERT_TRUE(Got(405));
    Receive(R"({"code":405,"ret":"1","info":{"oname":"Boss","betP":"80000","cPoint":"210000",)"
            R"("oPoint":"400000","protectPoint":"60000","waitTime":"25","autoTime":"4"}})");
    EXPECT_EQ(DiceGameClass::RoomNum, "777");
    EXPECT_EQ(DiceGameClass::ownerPlayerName, "Boss");
    EXPECT_EQ(DiceGameClass::RoomScore, 80000);
    EXPECT_EQ(DiceGameClass::GuaranteePoint, 60000);
    EXPECT_EQ(DiceGameClass::ownerPoint, 400000);
    EXPECT_EQ(DiceGameClass::opponentPoint, 210000);
    EXPECT_EQ(DiceGameClass::waitTime, 25);
    EXPECT_EQ(DiceGameClass::autoTime, 4);

    // The challenger of that room had played automatically.
    DiceGameClass::opponentPlayerName = "Rival";
    DiceGameClass::opponentPlayerDeposit = "1";
    m_Entry->CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::RoomNum == "123456"; }));
    EXPECT_TRUE(DiceGameClass::isRoomOwner);
    EXPECT_FALSE(DiceGameClass::opponentIsJoin);
    EXPECT_EQ(DiceGameClass::opponentPlayerName, "");
    EXPECT_EQ(DiceGameClass::opponentPlayerDeposit, "0");
    EXPECT_EQ(DiceGameClass::GuaranteePoint, 50000);
    EXPECT_EQ(DiceGameClass::waitTime, 15);
    EXPECT_EQ(DiceGameClass::autoTime, 5);
    ASSERT_TRUE(m_View.shown[Widget::RoomPassWord]);

    m_Entry->CloseBtnHandler();
    EXPECT_FALSE(m_View.shown[Widget::RoomPassWord]);
    m_View.dialog.clear();
    Receive(R"({"code":460,"reason":"0","nickName":"Player"})");
    EXPECT_EQ(m_View.dialog, "");
}

// A server that tells the whole room of a join also tells the challenger who joined: the
// challenger's own arrival leaves the owner's seat named as it was, and no stake button.
TEST_F(DiceFlowTest, TheChallengersOwnArrivalLeavesTheOwnersSeatAsItWas)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    m_Entry->PasteRoomNum("654321");
    ASSERT_TRUE(RunFramesUntil([&] { return !m_View.windows.empty(); }));
    m_Room = std::make_unique<DiceRoom>(m_View, m_Bus, m_Services);
    ASSERT_EQ(m_View.texts[Widget::OpponentName], "房主：Host");
    Receive(R"({"code":457,"cname":"Player","cAuto":"0","cReady":"0","cPoint":"150000"})");
    EXPECT_EQ(m_View.texts[Widget::OpponentName], "房主：Host");
    EXPECT_EQ(m_View.texts[Widget::OpponentUsable], "450000");
    EXPECT_FALSE(m_View.enabled[Widget::StakeBtn]);
}

// The owner's first bid (a preset one leaves as the owner's shake ends) may reach the
// challenger before the challenger's own shake has ended: the turn it gave stays the
// challenger's, with its countdown and its calls.
TEST_F(DiceFlowTest, AnOwnersBidBeforeTheChallengersShakeEndsLeavesTheTurnWithTheChallenger)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    m_Entry->PasteRoomNum("654321");
    ASSERT_TRUE(RunFramesUntil([&] { return !m_View.windows.empty(); }));
    m_Room = std::make_unique<DiceRoom>(m_View, m_Bus, m_Services);
    Receive(R"({"code":451,"oReady":"1","cReady":"1"})");
    ASSERT_TRUE(DiceGameClass::isRunning);
    Receive(R"({"code":459,"result":"5-5-2-3-6-1-5-4-4-2","isOwnerDice":"1","oCanBid":"1","cCanBid":"0"})");
    Receive(R"({"code":452,"oBid":"21","cBid":"0","isOwner":"1"})");
    m_Room->SakeDiceAnimationCallBack();
    EXPECT_EQ(m_View.countdown[Position::LeftDown], DiceGameClass::waitTime);
    EXPECT_EQ(m_View.countdown[Position::RightUp], -1);
    EXPECT_TRUE(m_View.shown[Widget::CallPanel]);
    EXPECT_TRUE(m_View.shown[Widget::OpenBtn]);

    // The next round's shake, no bid before it, gives the owner's turn as before.
    Receive(R"({"code":452,"oBid":"21","cBid":"23","isOwner":"0"})");
    DiceGameClass::isRunning = false;
    Receive(R"({"code":451,"oReady":"1","cReady":"1"})");
    Receive(R"({"code":459,"result":"5-5-2-3-6-1-5-4-4-2","isOwnerDice":"1","oCanBid":"1","cCanBid":"0"})");
    m_Room->SakeDiceAnimationCallBack();
    EXPECT_EQ(m_View.countdown[Position::RightUp], DiceGameClass::waitTime);
    EXPECT_EQ(m_View.countdown[Position::LeftDown], -1);
}

// A typed number no room can have is refused with what is wrong with it, and nothing is sent;
// sixteen digits, the longest a room's number runs, go to the server.
TEST_F(DiceFlowTest, RoomNumbersNoRoomCanHaveAreRefusedWithTheirFault)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    const std::pair<const char*, const char*> cases[] = {
        {"12a456", "房间密码只能是数字!"},
        {"１２３４５６", "房间密码只能是数字!"},
        {"12345678901234567", "房间密码不能超过16位!"},
        {"01234567890123456789", "房间密码不能超过16位!"},
    };
    for (const auto& [typed, refusal] : cases)
    {
        m_Entry->TypeRoomNumber(typed);
        m_Entry->EnterBtnHandler();
        EXPECT_EQ(m_View.texts[Widget::JoinErrorLine], refusal) << typed;
        EXPECT_TRUE(m_View.shown[Widget::JoinErrorLine]) << typed;
    }
    m_Entry->TypeRoomNumber("0123456789012345");
    m_Entry->EnterBtnHandler();
    ASSERT_TRUE(Got(405));
    EXPECT_EQ(CountOf(m_Server->Received(), 405), 1);
    EXPECT_EQ(Sent(405), R"({"rid":"0123456789012345","id":"1001"})");
    EXPECT_FALSE(m_View.shown[Widget::JoinErrorLine]);
}

TEST_F(DiceFlowTest, CreateRefusalShowsTheReasonForTwoSeconds)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    const std::pair<const char*, const char*> cases[] = {
        {R"({"code":403,"ret":"0","desc":"x","reasonType":"1010"})", "房间已满"},
        {R"({"code":403,"ret":"0","desc":"x","reasonType":"77"})", "未知错误"},
        {R"({"code":403,"ret":"0","desc":"x"})", "未知错误"},
    };
    for (const auto& [reply, text] : cases)
    {
        m_View.dialog.clear();
        Receive(reply);
        EXPECT_EQ(m_View.dialog, text) << reply;
        EXPECT_EQ(m_View.dialogDuration, 2);
        EXPECT_EQ(m_View.dialogButtons, 0);
    }
}

TEST_F(DiceFlowTest, LeavingAndDissolutionReturnToTheEntryWindow)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    m_Room->BackBtnHandler();
    EXPECT_EQ(m_View.dialog, "确定退出房间?");
    m_View.dialogConfirm();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.windows.back() == "DiceGame.Win_Login"; }));
    EXPECT_EQ(Sent(402), R"({"rid":"123456","userid":"1001"})");
    EXPECT_FALSE(DiceGameClass::isRoomOwner);
    EXPECT_FALSE(DiceGameClass::opponentIsJoin);
    // The leave for the hall that follows names no room: the player has left it.
    m_Entry->BackBtnHandler();
    m_View.dialogConfirm();
    ASSERT_TRUE(Got(412));
    EXPECT_EQ(Sent(412), R"({"rid":"","userid":"1001"})");

    // Dissolution pushes: each reason's text, the confirm going back to the entry window;
    // an unknown reason shows nothing.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"code":460,"reason":"0","nickName":"Host"})", "房主超时未准备,房间解散"},
        {R"({"code":460,"reason":"1","nickName":"Host"})", "房主掉线超时未重连,房间解散"},
        {R"({"code":460,"reason":"7","nickName":"Host"})", ""},
    };
    for (const auto& [push, text] : cases)
    {
        m_View.dialog.clear();
        m_View.windows.clear();
        DiceGameClass::isRoomOwner = true;
        DiceGameClass::opponentIsJoin = true;
        Receive(push);
        EXPECT_FALSE(DiceGameClass::isRoomOwner);
        EXPECT_FALSE(DiceGameClass::opponentIsJoin);
        EXPECT_EQ(m_View.dialog, text);
        if (m_View.dialogConfirm && *text)
        {
            m_View.dialogConfirm();
            EXPECT_EQ(m_View.windows, std::vector<std::string>{"DiceGame.Win_Login"});
        }
    }

    // The challenger left the owner's room: the room is set up again without leaving it.
    DiceGameClass::isRoomOwner = true;
    DiceGameClass::opponentIsJoin = true;
    DiceGameClass::opponentPlayerName = "Rival[-]";
    m_View.windows.clear();
    Receive(
        R"({"code":453,"rid":"123456","player":"2002","isOwner":"0","oPoint":"310000","cPoint":"90000"})");
    EXPECT_EQ(m_View.dialog, "挑战者 Rival[\u200B-] 已经退出该房间");
    EXPECT_TRUE(m_View.windows.empty());
    EXPECT_FALSE(DiceGameClass::opponentIsJoin);
    EXPECT_EQ(UserInfo::str_Hall_totalScore(), "310000");

    // On the challenger's device: sent out, or the owner gone; either confirm leads to the entry
    // window, and the owner's name is shown as written.
    const std::pair<const char*, const char*> challengerCases[] = {
        {"0", "超时未准备,您已被请出房间！"},
        {"1", "房主 Host[\u200B-] 已经退出该房间，房间解散！"},
    };
    for (const auto& [isOwner, text] : challengerCases)
    {
        SCOPED_TRACE(isOwner);
        DiceGameClass::isRoomOwner = false;
        DiceGameClass::opponentIsJoin = true;
        DiceGameClass::ownerPlayerName = "Host[-]";
        m_View.windows.clear();
        Receive(std::string(R"({"code":453,"rid":"123456","player":"1001","isOwner":")") + isOwner +
                R"(","oPoint":"310000","cPoint":"90000"})");
        EXPECT_EQ(m_View.dialog, text);
        EXPECT_FALSE(DiceGameClass::opponentIsJoin);
        EXPECT_EQ(UserInfo::str_Hall_totalScore(), "90000");
        ASSERT_TRUE(m_View.dialogConfirm);
        m_View.dialogConfirm();
        EXPECT_EQ(m_View.windows, std::vector<std::string>{"DiceGame.Win_Login"});
    }
}

// The challenger leaves while the cups still shake: the owner is alone in a room set up again,
// and the shake's end deals no turn, no call panel and no countdown to a table with one player.
TEST_F(DiceFlowTest, AChallengerWhoLeavesDuringTheShakeLeavesNoTurnBehind)
{
    DealtRound();
    ASSERT_TRUE(DiceGameClass::isRunning);
    Receive(
        R"({"code":453,"rid":"123456","player":"2002","isOwner":"0","oPoint":"300000","cPoint":"200000"})");
    EXPECT_EQ(m_View.dialog, "挑战者 Rival 已经退出该房间");
    EXPECT_FALSE(DiceGameClass::isRunning);
    m_Room->SakeDiceAnimationCallBack();
    EXPECT_FALSE(m_View.shown[Widget::CallPanel]);
    EXPECT_FALSE(m_View.shown[Widget::OwnerDice]);
    EXPECT_TRUE(m_View.shown[Widget::ReadyBtn]);
    EXPECT_FALSE(m_View.enabled[Widget::ReadyBtn]) << "no challenger to play against";
    EXPECT_EQ(m_View.countdown[Position::LeftDown], -1);
    EXPECT_LE(m_View.countdown[Position::RightUp], 0) << "never started";
    EXPECT_TRUE(m_View.enabled[Widget::BankBtn]);
}

// The room dissolved in the middle of a round (the owner gone): the round ends with the room, so
// the next room's ready button and bank work from the start.
TEST_F(DiceFlowTest, ARoomDissolvedInTheMiddleOfARoundLeavesTheNextRoomPlayable)
{
    DealtRound();
    Receive(R"({"code":460,"reason":"1","nickName":"Host"})");
    EXPECT_EQ(m_View.dialog, "房主掉线超时未重连,房间解散");
    m_View.dialogConfirm();
    EXPECT_EQ(m_View.windows.back(), "DiceGame.Win_Login");
    EXPECT_FALSE(DiceGameClass::isRunning);

    m_Room.reset();
    DiceGameClass::ownerPlayerDice.clear();
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    EXPECT_TRUE(m_View.enabled[Widget::BankBtn]);
    m_Room->ReadyBtnHandler();
    ASSERT_TRUE(RunFramesUntil([&] { return CountOf(m_Server->Received(), 406) == 2; }));
}

// The room's requests refused: the reason's text for two seconds, the player staying in the
// room; an account the server no longer trusts (1000) gets a dialog whose confirm leads to the
// login, except for an open, whose refusal is always the short tip.
TEST_F(DiceFlowTest, RefusedRoomRequestsShowTheirReasonAndAnUntrustedAccountGoesToTheLogin)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    const struct
    {
        const char* reply;
        const char* text;
        bool toLogin;
    } cases[] = {
        {R"({"code":404,"ret":"0","info":{"reasonType":"2001"}})", "房主当前点数不够", false},
        {R"({"code":404,"ret":"0","info":{"reasonType":"1000"}})", "用户账号存在异常，需要重新登陆!", true},
        {R"({"code":406,"ret":"0","info":{"reasonType":"1000"}})", "用户账号存在异常，需要重新登陆!", true},
        {R"({"code":407,"ret":"0","info":{"reasonType":"1008"}})", "叫色点数不合法", false},
        {R"({"code":408,"ret":"0","info":{"reasonType":"1000"}})", "用户账号存在异常，需要重新登陆!", false},
        {R"({"code":402,"ret":"0","info":{"reasonType":"1005"}})", "有玩家已准备，不允许在修改点数", false},
        {R"({"code":402,"ret":"0","info":{"reasonType":"1000"}})", "用户账号存在异常，需要重新登陆!", true},
    };
    for (const auto& [reply, text, toLogin] : cases)
    {
        SCOPED_TRACE(reply);
        m_View.dialog.clear();
        m_View.dialogConfirm = nullptr;
        m_View.windows.clear();
        m_Loads.clear();
        Receive(reply);
        EXPECT_EQ(m_View.dialog, text);
        EXPECT_EQ(m_View.dialogDuration, toLogin ? 0.f : 2.f);
        EXPECT_EQ(m_View.dialogButtons, toLogin ? 1 : 0);
        ASSERT_EQ(static_cast<bool>(m_View.dialogConfirm), toLogin);
        if (toLogin)
        {
            m_View.dialogConfirm();
            EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
        }
        EXPECT_TRUE(m_View.windows.empty());
        EXPECT_TRUE(DiceGameClass::isRoomOwner);
        EXPECT_TRUE(DiceGameClass::opponentIsJoin);
    }

    // A refused readiness leaves the player not ready: the next press asks for it again.
    m_Room->ReadyBtnHandler();
    ASSERT_TRUE(Got(406));
    EXPECT_EQ(Sent(406), R"({"rid":"123456","id":"1001","isReady":"1"})");
    RefusedThenAskedAgain(R"({"code":406,"ret":"0","info":{"reasonType":"1003"}})",
                          "设置的准备状态数值不合法", [&] { m_Room->ReadyBtnHandler(); }, 406,
                          R"({"rid":"123456","id":"1001","isReady":"1"})");
}

// A refused 取消准备 leaves the player not ready as far as the room knows: the button then reads
// 准备, since that is what its next press asks for, on either side.
TEST_F(DiceFlowTest, ARefusedCancelOfReadinessRelabelsTheButtonForTheNextPress)
{
    for (const bool owner : {true, false})
    {
        SCOPED_TRACE(owner ? "owner" : "challenger");
        EnterPhase(owner, 2);
        ASSERT_EQ(m_View.texts[Widget::ReadyBtn], "取消准备");
        const int32_t before = CountOf(m_Server->Received(), 406);
        m_Room->ReadyBtnHandler();
        const std::string cancel =
            std::string(R"({"rid":"123456","id":")") + (owner ? "1001" : "2002") + R"(","isReady":"0"})";
        ASSERT_TRUE(RunFramesUntil(
            [&] { return CountOf(m_Server->Received(), 406) > before && Sent(406) == cancel; }));
        RefusedThenAskedAgain(
            R"({"code":406,"ret":"0","info":{"reasonType":"1003"}})", "设置的准备状态数值不合法",
            [&]
            {
                EXPECT_EQ(m_View.texts[Widget::ReadyBtn], "准备");
                m_Room->ReadyBtnHandler();
            },
            406,
            std::string(R"({"rid":"123456","id":")") + (owner ? "1001" : "2002") + R"(","isReady":"1"})");
        // The server takes that readiness: its answer comes before the next room is set up.
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.texts[Widget::ReadyBtn] == "取消准备"; }));

        // The same for automatic play switched on, whose cancel is refused.
        EnterPhase(owner, 1);
        m_Room->AutoBtnHandler();
        ASSERT_TRUE(RunFramesUntil([&] { return Sent(409).find(R"("auto":"1")") != std::string::npos; }));
        Receive(owner ? R"({"code":409,"ret":"1","info":{"oAuto":"1","cAuto":"0","isOwner":"1"}})"
                      : R"({"code":409,"ret":"1","info":{"oAuto":"0","cAuto":"1","isOwner":"0"}})");
        ASSERT_EQ(m_View.texts[Widget::AutoBtn], "取消自动游戏");
        const int32_t autos = CountOf(m_Server->Received(), 409);
        m_Room->AutoBtnHandler();
        ASSERT_TRUE(RunFramesUntil(
            [&]
            {
                return CountOf(m_Server->Received(), 409) > autos &&
                       Sent(409).find(R"("auto":"0")") != std::string::npos;
            }));
        Receive(R"({"code":409,"ret":"0","info":{"reasonType":"1003"}})");
        EXPECT_EQ(m_View.texts[Widget::AutoBtn], "自动游戏");
    }
}

// The server's refresh of both totals: the local side's becomes the player's points, each
// side shows what it may stake above the guaranteed points; with nobody joined it is ignored.
TEST_F(DiceFlowTest, BothTotalsRefreshedByTheServerShowOnBothSides)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    DiceGameClass::GuaranteePoint = 50000;
    Receive(R"({"code":462,"oPoint":"111111","cPoint":"222222"})");
    EXPECT_EQ(DiceGameClass::ownerPoint, 111111);
    EXPECT_EQ(DiceGameClass::opponentPoint, 222222);
    EXPECT_EQ(UserInfo::str_Hall_totalScore(), "111111");
    EXPECT_EQ(m_View.texts[Widget::RoomTotal], "111111");
    EXPECT_EQ(m_View.texts[Widget::OwnerUsable], "61111");
    EXPECT_EQ(m_View.texts[Widget::OpponentUsable], "172222");

    DiceGameClass::opponentIsJoin = false;
    Receive(R"({"code":462,"oPoint":"5","cPoint":"6"})");
    EXPECT_EQ(DiceGameClass::ownerPoint, 111111);
    EXPECT_EQ(UserInfo::str_Hall_totalScore(), "111111");
}

// A room left open for a week: the result still shows 1.5 s after the open's animation and the
// room comes back 2.5 s later (a float clock that far out no longer takes a frame's 0.02 s).
TEST_F(DiceFlowTest, TheResultAndTheNextRoundKeepTheirTimingAfterAWeekInTheRoom)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    m_Room->Update(7 * 24 * 3600.0f);
    DiceGameClass::isWinner = true;
    DiceGameClass::Prize = "60000";
    DiceGameClass::opponentPlayerCallDiceCount = 4;
    m_Room->OpponentOpenDiceAnimationCallBack();
    for (int i = 0; i < 70; ++i)
        Frame();
    EXPECT_FALSE(m_View.shown[Widget::WinBanner]);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(m_View.shown[Widget::WinBanner]);
    EXPECT_EQ(m_View.texts[Widget::WinBanner], "+60000");
    for (int i = 0; i < 115; ++i)
        Frame();
    EXPECT_EQ(DiceGameClass::opponentPlayerCallDiceCount, 4);
    for (int i = 0; i < 15; ++i)
        Frame();
    EXPECT_FALSE(m_View.shown[Widget::WinBanner]);
    EXPECT_EQ(DiceGameClass::opponentPlayerCallDiceCount, 2) << "the room is set up again";
}

// An owner with a preset first bid and the all-in mark: each new round of the room stakes the
// smaller of the two sides' usable points, the stake's reply making the owner ready again; when
// that amount breaks a stake rule, its refusal shows and no stake is asked for.
TEST_F(DiceFlowTest, AnAllInOwnerWithAPresetStakesTheSmallerUsablePointsEachRound)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    DiceGameClass::firstHandTag = true;
    DiceGameClass::allIn = true;
    DiceGameClass::ownerPoint = 360000;
    DiceGameClass::opponentPoint = 140000;
    m_Room->Init();
    ASSERT_TRUE(Got(404));
    EXPECT_EQ(Sent(404), R"({"rid":"123456","id":"1001","newP":"90000"})");
    ASSERT_TRUE(Got(406));
    EXPECT_EQ(Sent(406), R"({"rid":"123456","id":"1001","isReady":"1"})");

    const struct
    {
        int64_t owner, opponent;
        const char* refusal;
    } refused[] = {
        {90000, 300000, "设置点数不能小于50000，请检查！"},
        {300000, 95000, "设置点数不能小于50000，请检查！"},
    };
    for (const auto& [owner, opponent, refusal] : refused)
    {
        SCOPED_TRACE(refusal);
        m_View.dialog.clear();
        DiceGameClass::ownerPoint = owner;
        DiceGameClass::opponentPoint = opponent;
        const int32_t stakes = CountOf(m_Server->Received(), 404);
        m_Room->Init();
        EXPECT_EQ(m_View.dialog, refusal);
        EXPECT_EQ(m_View.dialogDuration, 2.f);
        for (int i = 0; i < 20; ++i)
            Frame();
        EXPECT_EQ(CountOf(m_Server->Received(), 404), stakes);
    }
}

// The other player's switch of automatic play: the readiness it carries is taken, the local
// auto button follows the local side's flag, and the owner whose first bid is preset starts the
// round when the challenger plays automatically and both are ready.
TEST_F(DiceFlowTest, TheOtherPlayersAutomaticPlayCanStartTheOwnersPresetRound)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    const char* push = R"({"code":454,"oReady":"1","cReady":"1","oAuto":"0","cAuto":"1","isOwner":"0"})";

    // The owner not ready: the other side's automatic play starts nothing.
    DiceGameClass::firstHandTag = true;
    Receive(R"({"code":454,"oReady":"0","cReady":"1","oAuto":"0","cAuto":"1","isOwner":"0"})");
    EXPECT_FALSE(DiceGameClass::isRunning);

    DiceGameClass::firstHandTag = false;
    Receive(push);
    EXPECT_EQ(DiceGameClass::ownerIsReady, "1");
    EXPECT_EQ(DiceGameClass::opponentIsReady, "1");
    EXPECT_EQ(DiceGameClass::opponentPlayerDeposit, "1");
    EXPECT_EQ(m_View.texts[Widget::AutoBtn], "自动游戏");
    EXPECT_FALSE(DiceGameClass::isRunning);

    const int shakes = m_View.shakes;
    DiceGameClass::firstHandTag = true;
    Receive(push);
    EXPECT_TRUE(DiceGameClass::isRunning);
    EXPECT_EQ(m_View.shakes, shakes + 1);
    // Once the round runs, a repeated push starts nothing more.
    Receive(push);
    EXPECT_EQ(m_View.shakes, shakes + 1);

    // On the challenger's side the push never starts a round; its button follows its own flag.
    DiceGameClass::isRunning = false;
    DiceGameClass::isRoomOwner = false;
    Receive(R"({"code":454,"oReady":"1","cReady":"1","oAuto":"1","cAuto":"1","isOwner":"1"})");
    EXPECT_FALSE(DiceGameClass::isRunning);
    EXPECT_EQ(m_View.texts[Widget::AutoBtn], "取消自动游戏");
}

// A room given up at its number panel, or one the scene ended in (a lost connection, a login
// elsewhere), is not named by a later leave for the hall.
TEST_F(DiceFlowTest, ALeaveForTheHallNamesNoRoomThePlayerIsNoLongerIn)
{
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"number panel closed",
         [&]
         {
             m_Entry->CloseBtnHandler();
             ASSERT_TRUE(Got(402));
             EXPECT_EQ(Sent(402), R"({"rid":"123456","userid":"1001"})");
         }},
        {"scene ended",
         [&]
         {
             m_Controller.reset();
             m_Controller = std::make_unique<DiceGameController>(m_View, m_Bus, m_Services);
             m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
         }},
    };
    for (const auto& [ending, leave] : endings)
    {
        SCOPED_TRACE(ending);
        m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
        m_Entry->CreateRoomBtnHandler();
        ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::RoomNum == "123456"; }));
        leave();
        const int32_t leaves = CountOf(m_Server->Received(), 412);
        m_Entry->BackBtnHandler();
        m_View.dialogConfirm();
        ASSERT_TRUE(RunFramesUntil([&] { return CountOf(m_Server->Received(), 412) > leaves; }));
        EXPECT_EQ(Sent(412), R"({"rid":"","userid":"1001"})");
    }
}

// Only a granted leave reports the level finished, once, before the hall loads.
TEST_F(DiceFlowTest, AGrantedLeaveForTheHallReportsTheLevelFinished)
{
    std::vector<std::string> finished;
    m_Services.finishLevel = [&](const std::string& level) { finished.push_back(level); };
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    Receive(R"({"code":412,"ret":"0","desc":"no"})");
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(m_Loads.empty());
    Receive(R"({"code":412,"ret":"1","info":{}})");
    EXPECT_EQ(finished, std::vector<std::string>{"DiceGame"});
    EXPECT_EQ(m_Loads, std::vector<std::string>{"2_Hall"});
}

// A refused leave for the hall says why for two seconds: the server's own text when it sends
// one, else its reason code's text, wherever the code stands; never an empty dialog.
TEST_F(DiceFlowTest, ARefusedLeaveForTheHallAlwaysSaysWhy)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    const std::pair<const char*, const char*> cases[] = {
        {R"({"code":412,"ret":"0","desc":"请稍后再试","reasonType":"1001"})", "请稍后再试"},
        {R"({"code":412,"ret":"0","reasonType":"1001"})", "房间不存在"},
        {R"({"code":412,"ret":"0","desc":"","info":{"reasonType":"1002"}})", "用户ID错误，用户不存在"},
        {R"({"code":412,"ret":"0","info":{}})", "未知错误"},
    };
    for (const auto& [reply, text] : cases)
    {
        SCOPED_TRACE(reply);
        m_View.dialog.clear();
        Receive(reply);
        EXPECT_EQ(m_View.dialog, text);
        EXPECT_EQ(m_View.dialogDuration, 2);
        EXPECT_EQ(m_View.dialogButtons, 0);
    }
    EXPECT_TRUE(m_Loads.empty());
}

TEST_F(DiceFlowTest, AnOpponentsTenSixesAreOpenedAtOnce)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    DiceGameClass::isRunning = true;
    Receive(R"({"code":452,"oBid":"95","cBid":"106","isOwner":"0"})");
    ASSERT_TRUE(Got(408));
    EXPECT_FALSE(m_View.enabled[Widget::OpenBtn]);
}

// A round opened while the cups still shake (the owner's first bid comes with the deal: ten
// sixes opened at once, or the challenger's quick 开): the opening takes the cup over from the
// shake, whose end then never comes, so the opening itself shows the player's own dice (the
// counted ones among them move to the centre) and takes the ready button away; a shake's end
// that still comes starts no turn over the decided round.
TEST_F(DiceFlowTest, ARoundOpenedWhileTheCupsShakeShowsTheOwnDice)
{
    const std::vector<std::pair<const char*, std::function<void()>>> opens = {
        {"ten sixes", [this] { Receive(R"({"code":452,"oBid":"106","cBid":"21","isOwner":"1"})"); }},
        {"the player's 开",
         [this]
         {
             Receive(R"({"code":452,"oBid":"23","cBid":"21","isOwner":"1"})");
             m_Room->OpenBtnHandler();
         }},
    };
    for (const auto& [what, open] : opens)
    {
        SCOPED_TRACE(what);
        EnterPhase(false, 4);
        open();
        ASSERT_TRUE(Got(408));
        Receive(R"({"code":408,"ret":"1","info":{"winner":"2002","loser":"1001","prize":"60000",)"
                R"("oPoint":"140000","cPoint":"360000","isOwner":"0"}})");
        EXPECT_TRUE(m_View.shown[Widget::OwnerDice]);
        EXPECT_FALSE(m_View.shown[Widget::ReadyBtn]);
        m_Room->SakeDiceAnimationCallBack();
        EXPECT_EQ(m_View.countdown[Position::LeftDown], -1);
        EXPECT_EQ(m_View.countdown[Position::RightUp], -1);
        EXPECT_FALSE(m_View.shown[Widget::CallPanel]);
    }
}

// A bid no cup can hold (no dice, more than ten, a face outside 1 to 6) is shown on neither side
// and has no voice; the last bid stays shown and the turn passes as with any bid.
TEST_F(DiceFlowTest, BidsNoCupCanHoldAreNotShown)
{
    for (const char* bid : {"7", "0", "-35", "116", "20", "17", "2147483647"})
    {
        SCOPED_TRACE(bid);
        // The player's own bid as the server's reply has it.
        EnterPhase(true, 5);
        Receive(std::string(R"({"code":407,"ret":"1","info":{"oBid":")") + bid +
                R"(","cBid":"0","isOwner":"1"}})");
        EXPECT_FALSE(m_View.shown[Widget::OwnerBid]);
        EXPECT_TRUE(m_View.sounds.empty());
        EXPECT_EQ(m_View.countdown[Position::RightUp], 15);

        // The other player's, after the player's three fives.
        Receive(R"({"code":407,"ret":"1","info":{"oBid":"35","cBid":"0","isOwner":"1"}})");
        Receive(std::string(R"({"code":452,"oBid":"35","cBid":")") + bid + R"(","isOwner":"0"})");
        EXPECT_EQ(m_View.texts[Widget::OwnerBid], "3 个5");
        EXPECT_FALSE(m_View.shown[Widget::OpponentBid]);
        EXPECT_EQ(m_View.sounds, std::vector<std::string>{"Sound/putong/man/3个5"});
        EXPECT_EQ(m_View.countdown[Position::LeftDown], 15);
        EXPECT_TRUE(m_View.shown[Widget::OpenBtn]);
    }
}

// The server opens for a player whose turn ran out (or who plays automatically): the round is
// decided, so neither the call panel nor the open button stays offered over the revealed dice.
TEST_F(DiceFlowTest, AnOpenTheServerMadeForThePlayerPutsTheCallsAndTheOpenAway)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    DiceGameClass::isRunning = true;
    Receive(R"({"code":452,"oBid":"21","cBid":"44","isOwner":"0"})");
    ASSERT_TRUE(m_View.shown[Widget::CallPanel]);
    ASSERT_TRUE(m_View.shown[Widget::OpenBtn]);
    Receive(R"({"code":408,"ret":"1","info":{"winner":"1001","loser":"2002","prize":"60000",)"
            R"("oPoint":"360000","cPoint":"140000","isOwner":"1"}})");
    EXPECT_EQ(m_View.openFace, 4);
    EXPECT_FALSE(m_View.shown[Widget::CallPanel]);
    EXPECT_FALSE(m_View.shown[Widget::OpenBtn]);
    EXPECT_EQ(CountOf(m_Server->Received(), 408), 0) << "the player sent no open";
}

// A move spends the turn at once: over a slow link the open's or the bid's answer is long on its
// way, and the other move, still offered meanwhile, went out too and came back refused as a round
// not begun (1006) over the revealed dice.
TEST_F(DiceFlowTest, AMoveOnItsWayLeavesNoOtherMoveOffered)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    ChallengersBid();
    m_Room->OpenBtnHandler();
    EXPECT_FALSE(m_View.shown[Widget::CallPanel]) << "no bid offered after the open";
    EXPECT_FALSE(m_View.enabled[Widget::OpenBtn]);

    ChallengersBid();
    m_Room->ChooseCount(4);
    m_Room->ChooseFace(5);
    EXPECT_FALSE(m_View.shown[Widget::CallPanel]);
    EXPECT_FALSE(m_View.shown[Widget::OpenBtn]) << "no open offered after the bid";
    ASSERT_TRUE(RunFramesUntil([this] { return CountOf(m_Server->Received(), 407) == 1; }));
    EXPECT_EQ(Sent(407), R"({"rid":"123456","id":"1001","bid":"45"})");
}

// A move the server refuses while the player's turn still runs (a bid it finds unlawful, an
// open it turns down) gives the turn its moves back: the call panel and 开 both went away at the
// press, and the player sat with neither until the server moved for him at the turn's end. A
// refusal after the server moved for him (the round decided, or the turn gone to the other
// player) brings nothing back.
TEST_F(DiceFlowTest, ARefusedMoveInAStillRunningTurnOffersTheTurnsMovesAgain)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    const auto offered = [this](bool shown)
    {
        EXPECT_EQ(m_View.shown[Widget::CallPanel], shown);
        EXPECT_EQ(m_View.shown[Widget::OpenBtn] && m_View.enabled[Widget::OpenBtn], shown);
    };
    const struct
    {
        const char* refusal;
        const char* text;
        std::function<void()> press;
    } moves[] = {
        {R"({"code":407,"ret":"0","info":{"reasonType":"1008"}})", "叫色点数不合法",
         [this]
         {
             m_Room->ChooseCount(4);
             m_Room->ChooseFace(5);
         }},
        {R"({"code":408,"ret":"0","info":{"reasonType":"1006"}})", "对局尚未开始，不允许叫色/开色",
         [this] { m_Room->OpenBtnHandler(); }},
    };
    for (const auto& [refusal, text, press] : moves)
    {
        SCOPED_TRACE(refusal);
        ChallengersBid();
        press();
        offered(false);
        Receive(refusal);
        EXPECT_EQ(m_View.dialog, text);
        offered(true);
        EXPECT_TRUE(m_View.shown[Widget::OpponentBid]) << "the bid to beat or open shows again";
    }

    // The server bid for the player as his turn ran out; his own bid's refusal comes after it.
    ChallengersBid();
    m_Room->ChooseCount(4);
    m_Room->ChooseFace(5);
    Receive(R"({"code":407,"ret":"1","info":{"oBid":"21","cBid":"44","isOwner":"1"}})");
    Receive(R"({"code":407,"ret":"0","info":{"reasonType":"1006"}})");
    offered(false);
    // The server opened for him; his open's refusal comes after the result.
    ChallengersBid();
    m_Room->OpenBtnHandler();
    Receive(
        R"({"code":456,"winner":"2002","loser":"1001","prize":"50000","oPoint":"1","cPoint":"2","isOwner":"0"})");
    Receive(R"({"code":408,"ret":"0","info":{"reasonType":"1006"}})");
    offered(false);
}

// The open plays one of the four open sounds, drawn through the game's generator, from the
// local role's voice folder.
TEST_F(DiceFlowTest, TheOpenPlaysADrawnOpenSoundFromTheRolesFolder)
{
    int32_t draw = 0;
    std::vector<int32_t> counts;
    m_Services.drawIndex = [&](int32_t count)
    {
        counts.push_back(count);
        return draw;
    };
    CreateRoomBtnHandler();
    const struct
    {
        bool owner;
        int32_t draw;
        const char* sound;
    } cases[] = {
        {true, 0, "Sound/putong/man/disbelieve0"},  {true, 3, "Sound/putong/man/disbelieve3"},
        {false, 1, "Sound/putong/wom/disbelieve1"}, {false, 2, "Sound/putong/wom/disbelieve2"},
        {true, 7, "Sound/putong/man/disbelieve3"},  {false, -1, "Sound/putong/wom/disbelieve0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sound);
        DiceGameClass::isRoomOwner = c.owner;
        draw = c.draw;
        m_View.sounds.clear();
        counts.clear();
        m_Room->OpenBtnHandler();
        EXPECT_EQ(m_View.sounds, std::vector<std::string>{c.sound});
        EXPECT_EQ(counts, std::vector<int32_t>{4});
    }
}

TEST_F(DiceFlowTest, BackKeyAndLoginElsewhereAskBeforeLeaving)
{
    Bank::BankCode = "secret";
    bool quit = false;
    m_Services.quitApplication = [&quit] { quit = true; };
    m_Controller = std::make_unique<DiceGameController>(m_View, m_Bus, m_Services);
    (void)m_Bus.Raise("QuitDiceGame", "");
    EXPECT_EQ(m_View.dialog, "确定退出游戏？");
    EXPECT_EQ(m_View.dialogButtons, 2);
    EXPECT_FALSE(quit);
    m_View.dialogConfirm();
    EXPECT_TRUE(quit);
    EXPECT_TRUE(m_Log.ContainsText("关闭游戏"));
    EXPECT_TRUE(GameClass::isquitAtOnce);
    EXPECT_FALSE(Bank::BankCode.has_value());

    (void)m_Bus.Raise("10002", "");
    EXPECT_EQ(m_View.dialogButtons, 1);
    m_View.dialogConfirm();
    m_Controller->TestConnection();
    EXPECT_EQ(m_View.dialog, "您已断线，需要重新登陆!");
    m_View.dialogConfirm();
    EXPECT_EQ(m_Loads, (std::vector<std::string>{"1_Login", "1_Login"}));

    // Signed in elsewhere while no window is open: straight to the login, no dialog.
    m_View.hasWindow = false;
    m_View.dialog.clear();
    (void)m_Bus.Raise("10002", "");
    EXPECT_EQ(m_View.dialog, "");
    EXPECT_EQ(m_Loads, (std::vector<std::string>{"1_Login", "1_Login", "1_Login"}));
}

TEST_F(DiceFlowTest, PresetFirstBidLeavesOnceWhenTheOwnersTurnComes)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    m_Room->CallDiceBtn();
    EXPECT_TRUE(DiceGameClass::firstHandTag);
    EXPECT_TRUE(m_View.shown[Widget::CallPanel]);
    m_Room->ChooseCount(2);
    m_Room->ChooseFace(3);
    EXPECT_EQ(m_Room->GetFirstHandPoint(), "23");
    EXPECT_FALSE(m_View.shown[Widget::CallDiceLabel]) << "the preset shows in the word's place";
    EXPECT_TRUE(m_View.enabled[Widget::CallDiceBtn]) << "the button can still choose another preset";
    EXPECT_EQ(Sent(407), "");

    m_Room->ReadyBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::ownerPlayerDice.size() == 5; }));
    // Both the round's start and the deal shake the cups; the bid leaves at the first end only.
    m_Room->SakeDiceAnimationCallBack();
    m_Room->SakeDiceAnimationCallBack();
    ExpectSentOnce(407, R"({"rid":"123456","id":"1001","bid":"23"})");
    EXPECT_TRUE(m_Log.ContainsText("起手叫骰 calldice_send：23"));
}

// The preset is the next round's first bid: while a round runs its button rests, and a press
// between the owner's bid and the challenger's answer arms nothing and offers no bid out of turn.
TEST_F(DiceFlowTest, ThePresetBidButtonRestsWhileARoundRuns)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    EXPECT_TRUE(m_View.enabled[Widget::CallDiceBtn]);
    m_Room->ReadyBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::ownerPlayerDice.size() == 5; }));
    EXPECT_FALSE(m_View.enabled[Widget::CallDiceBtn]);
    m_Room->SakeDiceAnimationCallBack();
    m_Room->ChooseCount(3);
    m_Room->ChooseFace(5);
    m_Room->CallDiceBtn();
    EXPECT_FALSE(DiceGameClass::firstHandTag);
    EXPECT_FALSE(m_View.shown[Widget::CallPanel]);

    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentPlayerCallDiceCount == 4; }));
    m_Room->OpenBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::Prize == "60000"; }));
    m_Room->OpponentOpenDiceAnimationCallBack();
    ASSERT_TRUE(RunFramesUntil([] { return !DiceGameClass::isRunning; }));
    EXPECT_TRUE(m_View.enabled[Widget::CallDiceBtn]) << "the next round's preset may be chosen";
    EXPECT_EQ(CountOf(m_Server->Received(), 407), 1);
}

TEST_F(DiceFlowTest, AutomaticPlayShortensTheTurnAndNeverOpensByItself)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    DiceGameClass::ownerIsReady = "1";
    m_Room->AutoBtnHandler();
    ASSERT_TRUE(Got(409));
    EXPECT_EQ(Sent(409), R"({"rid":"123456","id":"1001","auto":"1"})");
    // Switched on while ready and between rounds: readiness is withdrawn.
    Receive(R"({"code":409,"ret":"1","info":{"oAuto":"1","cAuto":"0","isOwner":"1"}})");
    EXPECT_EQ(m_View.texts[Widget::AutoBtn], "取消自动游戏");
    ASSERT_TRUE(Got(406));
    EXPECT_EQ(Sent(406), R"({"rid":"123456","id":"1001","isReady":"0"})");

    DiceGameClass::isRunning = true;
    Receive(R"({"code":452,"oBid":"95","cBid":"106","isOwner":"0"})");
    EXPECT_EQ(m_View.countdown[Position::LeftDown], 5);
    EXPECT_TRUE(m_View.shown[Widget::OpenBtn]);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(CountOf(m_Server->Received(), 408), 0);
    // The bid the server makes for the owner hands the turn to a challenger who plays by hand:
    // its countdown is a whole turn, and the automatic one is the owner's only.
    Receive(R"({"code":452,"oBid":"96","cBid":"106","isOwner":"1"})");
    EXPECT_EQ(m_View.countdown[Position::LeftDown], -1);
    EXPECT_EQ(m_View.countdown[Position::RightUp], 15);
    // And a challenger in automatic play has the short turn though the owner plays by hand.
    Receive(R"({"code":409,"ret":"1","info":{"oAuto":"0","cAuto":"1","isOwner":"1"}})");
    Receive(R"({"code":452,"oBid":"97","cBid":"106","isOwner":"1"})");
    EXPECT_EQ(m_View.countdown[Position::RightUp], 5);

    // A refused switch clears it again.
    RefusedThenAskedAgain(R"({"code":409,"ret":"0","info":{"reasonType":"1004"}})",
                          "设置的自动状态数值不合法", [&] { m_Room->AutoBtnHandler(); }, 409,
                          R"({"rid":"123456","id":"1001","auto":"1"})");
}

// A hurried second press before the reply asks for nothing more: one room, one readiness, one
// switch of automatic play (whose labels change only with the replies); after the reply the
// button answers again.
TEST_F(DiceFlowTest, ASecondPressBeforeTheReplySendsNothing)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    m_Entry->CreateRoomBtnHandler();
    m_Entry->CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::RoomNum == "123456"; }));
    EXPECT_EQ(CountOf(m_Server->Received(), 403), 1);
    m_Entry->OKBtnHandler();
    m_Room = std::make_unique<DiceRoom>(m_View, m_Bus, m_Services);
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));

    m_Room->AutoBtnHandler();
    m_Room->AutoBtnHandler();
    ExpectSentOnce(409, R"({"rid":"123456","id":"1001","auto":"1"})");
    Receive(R"({"code":409,"ret":"1","info":{"oAuto":"1","cAuto":"0","isOwner":"1"}})");
    m_Room->AutoBtnHandler();
    ASSERT_TRUE(RunFramesUntil([&] { return CountOf(m_Server->Received(), 409) == 2; }));
    EXPECT_EQ(Sent(409), R"({"rid":"123456","id":"1001","auto":"0"})");
    Receive(R"({"code":409,"ret":"1","info":{"oAuto":"0","cAuto":"0","isOwner":"1"}})");

    m_Room->ReadyBtnHandler();
    m_Room->ReadyBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::ownerPlayerDice.size() == 5; }));
    EXPECT_EQ(CountOf(m_Server->Received(), 406), 1);
    EXPECT_EQ(Sent(406), R"({"rid":"123456","id":"1001","isReady":"1"})");
}

// A readiness the server never answers leaves the ready button dead only for the reply's wait;
// pressed again, it asks for the same readiness, not for its taking back.
TEST_F(DiceFlowTest, AnUnansweredReadinessIsGivenUpAndCanBeAskedAgain)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    const auto readinesses = [&](int expected)
    {
        (void)m_Server->WaitForReceived(m_Server->Received().size() + 1, 200ms);
        EXPECT_EQ(CountOf(m_Server->Received(), 406), expected);
    };
    m_Room->ReadyBtnHandler();
    readinesses(1);
    // The reply stays unread, as one never sent.
    RoomSeconds(kReplyWaitSeconds - 0.5);
    m_Room->ReadyBtnHandler();
    readinesses(1);
    EXPECT_NE(m_View.dialog, kNoReplyText);
    RoomSeconds(1);
    EXPECT_EQ(m_View.dialog, kNoReplyText);
    EXPECT_EQ(m_View.texts[Widget::ReadyBtn], "准备");
    m_Room->ReadyBtnHandler();
    readinesses(2);
    EXPECT_EQ(Sent(406), R"({"rid":"123456","id":"1001","isReady":"1"})");
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::ownerPlayerDice.size() == 5; }));
    EXPECT_TRUE(DiceGameClass::isRunning);
}

// The same for the automatic play (this scene's server never answers it).
TEST_F(DiceFlowTest, AnUnansweredAutomaticPlayIsGivenUpAndCanBeAskedAgain)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    m_Room->AutoBtnHandler();
    ASSERT_TRUE(Got(409));
    RoomSeconds(kReplyWaitSeconds - 0.5);
    m_Room->AutoBtnHandler();
    EXPECT_NE(m_View.dialog, kNoReplyText);
    RoomSeconds(1);
    EXPECT_EQ(m_View.dialog, kNoReplyText);
    m_Room->AutoBtnHandler();
    ASSERT_TRUE(RunFramesUntil([&] { return CountOf(m_Server->Received(), 409) == 2; }));
    EXPECT_EQ(Sent(409), R"({"rid":"123456","id":"1001","auto":"1"})");
}

// While a room request waits for its answer, another press of either room button sends nothing
// and tells the player why, rather than doing nothing in silence for as long as the server takes.
TEST_F(DiceFlowTest, ARoomPressWhileTheLastRoomRequestWaitsSaysSo)
{
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    m_Entry->CreateRoomBtnHandler();
    EXPECT_EQ(m_View.dialog, "") << "the request itself shows nothing";
    for (const bool join : {true, false})
    {
        m_View.dialog.clear();
        if (join)
        {
            m_Entry->TypeRoomNumber("654321");
            m_Entry->EnterBtnHandler();
        }
        else
            m_Entry->CreateRoomBtnHandler();
        EXPECT_EQ(m_View.dialog, kRoomRequestOutText) << (join ? "join" : "create");
        EXPECT_EQ(m_View.dialogDuration, 2);
        EXPECT_EQ(m_View.dialogButtons, 0);
    }
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::RoomNum == "123456"; }));
    EXPECT_EQ(CountOf(m_Server->Received(), 403), 1);
    EXPECT_EQ(CountOf(m_Server->Received(), 405), 0);
}

namespace
{
// The room rebuilt after the player's own reconnection, for each role and moment the relink
// can leave it in: the owner's turn and the challenger's wait in a round, ready between rounds,
// not ready.
TEST_F(DiceFlowTest, AReconnectedPlayerFindsTheRoomAsTheRelinkLeftIt)
{
    const struct
    {
        const char* name;
        bool owner;
        const char* ready;
        bool running;
        bool localTurn;
        bool readyShown;
        const char* readyText; // empty: not relabelled
        bool ownDiceShown;
        Position countdownSide;
        int32_t countdown; // -1: hidden
        bool callPanel;
        Widget bidWidget;
        const char* bid;
    } cases[] = {
        {"owner's turn", true, "1", true, true, false, "", true, Position::LeftDown, 9, true,
         Widget::OpponentBid, "4 个5"},
        {"challenger waits", false, "1", true, false, false, "", true, Position::RightUp, 7, false,
         Widget::OwnerBid, "4 个5"},
        {"owner ready between rounds", true, "1", false, false, true, "取消准备", false, Position::LeftDown,
         -1, false, Widget::OwnerBid, ""},
        {"challenger not ready", false, "0", false, false, true, "", false, Position::LeftDown, -1, false,
         Widget::OwnerBid, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneState::Reset();
        UserInfo::str_Hall_totalScore() = "300000";
        DiceGameClass::offLine = true;
        DiceGameClass::isRoomOwner = c.owner;
        DiceGameClass::opponentIsJoin = true;
        DiceGameClass::isRunning = c.running;
        DiceGameClass::RoomNum = "123456";
        DiceGameClass::ownerPlayerName = "[b]Host";
        DiceGameClass::opponentPlayerName = "Rival[-]";
        DiceGameClass::ownerIsReady = DiceGameClass::opponentIsReady = c.ready;
        DiceGameClass::ownerPlayerDice = {5, 5, 2, 3, 6};
        DiceGameClass::opponentPlayerDice = {1, 5, 4, 4, 2};
        DiceGameClass::ownerPlayerCallDiceCount = 3;
        DiceGameClass::ownerPlayerCallDiceNumber = 2;
        DiceGameClass::opponentPlayerCallDiceCount = 4;
        DiceGameClass::opponentPlayerCallDiceNumber = 5;
        (c.owner ? DiceGameClass::ownerCanBid : DiceGameClass::opponentCanBid) = c.localTurn;
        DiceGameClass::ownerLeftTime = c.owner ? 9 : 7;
        DiceGameClass::opponentLeftTime = 8;

        FakeDiceView view;
        LogCapture log;
        DiceRoom room(view, m_Bus, m_Services);
        EXPECT_TRUE(log.Contains(LogModeLog, "掉线重连"));
        EXPECT_FALSE(DiceGameClass::offLine);
        // The names' brackets open no style or colour of their labels.
        EXPECT_EQ(view.texts[Widget::OwnerName], c.owner ? "房主：[\u200Bb]Host" : "Player");
        EXPECT_EQ(view.texts[Widget::OpponentName], c.owner ? "Rival[\u200B-]" : "房主: [\u200Bb]Host");
        EXPECT_EQ(view.shown[Widget::RoomNumBlock], c.owner);
        EXPECT_EQ(view.texts[Widget::OwnerUsable], "250000");
        EXPECT_EQ(view.shown[Widget::ReadyBtn], c.readyShown);
        if (*c.readyText != '\0')
            EXPECT_EQ(view.texts[Widget::ReadyBtn], c.readyText);
        EXPECT_EQ(view.shown[Widget::OwnerDice], c.ownDiceShown);
        EXPECT_FALSE(view.shown[Widget::OpponentDice]);
        if (c.ownDiceShown)
            EXPECT_EQ(view.dice[Position::LeftDown],
                      c.owner ? DiceGameClass::ownerPlayerDice : DiceGameClass::opponentPlayerDice);
        EXPECT_EQ(view.countdown[c.countdownSide], c.countdown);
        EXPECT_EQ(view.shown[Widget::CallPanel], c.callPanel);
        if (*c.bid != '\0')
        {
            EXPECT_TRUE(view.shown[c.bidWidget]);
            EXPECT_EQ(view.texts[c.bidWidget], c.bid);
        }
        // The bank and guild buttons wait for the round's end.
        EXPECT_EQ(view.enabled[Widget::BankBtn], !c.running);
    }
}

TEST_F(DiceFlowTest, TheRoomsBankGuildAndRulesButtons)
{
    int banks = 0;
    std::vector<std::string> doles;
    DiceServices services = m_Services;
    services.openBank = [&banks] { ++banks; };
    services.openClubDole = [&doles](const std::string& points) { doles.push_back(points); };
    DiceRoom room(m_View, m_Bus, services);
    room.BankBtn();
    EXPECT_EQ(banks, 1);

    // The relief fund is for guild members only.
    for (const char* guild : {"", "0", "-1"})
    {
        ClubClass::str_ClubMsgRet = guild;
        m_View.dialog.clear();
        room.ClubDoleBtn();
        EXPECT_EQ(m_View.dialog, "请先加入公会") << guild;
        EXPECT_EQ(m_View.dialogDuration, 2);
    }
    EXPECT_TRUE(doles.empty());
    ClubClass::str_ClubMsgRet = "3";
    m_View.dialog.clear();
    room.ClubDoleBtn();
    EXPECT_EQ(doles, (std::vector<std::string>{"300000"}));
    EXPECT_EQ(m_View.dialog, "");

    room.HelpBtn();
    EXPECT_TRUE(m_View.shown[Widget::HelpPanel]);
    EXPECT_EQ(m_View.texts[Widget::HelpPanel], HelpText());

    // The entry's: the same fund, which also asks for the points again.
    DiceEntry entry(m_View, m_Bus, services);
    entry.BankBtn();
    EXPECT_EQ(banks, 2);
    entry.ClubDoleBtn();
    EXPECT_EQ(doles, (std::vector<std::string>{"300000", "300000"}));
    EXPECT_TRUE(Got(113));
}

// A relief receipt, or the entry's own request as the fund opens, ends in a points refresh: the
// fund's "我的点数" follows it on the entry screen and in the room, as the screen's own label does.
TEST_F(DiceFlowTest, TheReliefFundsPointsFollowEveryPointsRefresh)
{
    std::vector<std::string> fundPoints;
    DiceServices services = m_Services;
    services.clubDolePoints = [&fundPoints](const std::string& points) { fundPoints.push_back(points); };
    {
        DiceEntry entry(m_View, m_Bus, services);
        (void)m_Bus.Raise("113", "113%score%300500");
        EXPECT_EQ(m_View.texts[Widget::LoginPoints], "300500");
        // A refresh without its points changes neither.
        (void)m_Bus.Raise("113", "113%score");
    }
    EXPECT_EQ(fundPoints, (std::vector<std::string>{"300500"}));
    fundPoints.clear();
    DiceRoom room(m_View, m_Bus, services);
    (void)m_Bus.Raise("113", "113%score%301000");
    EXPECT_EQ(fundPoints, (std::vector<std::string>{"301000"}));
}
} // namespace

// Every message the room handles, in every phase of the room on either player's device: once the view's
// animations have ended and the room's clocks have run out, the screen shows a state that makes
// sense for the room it reports: no turn, calls, open or countdown outside a round, the bank and
// relief fund resting exactly while one runs, the stake open exactly between rounds with nobody
// ready, the ready button saying what the player's readiness is.
TEST_F(DiceFlowTest, EveryMessageInEveryPhaseOfEitherSideLeavesASaneRoom)
{
    enum Phase
    {
        Waiting,
        Seated,
        LocalReady,
        OtherReady,
        Shaking,
        MyTurn,
        TheirTurn,
        Opening,
        Result,
        Next,
        PhaseCount
    };
    const char* const phaseNames[] = {"waiting", "seated",     "local ready", "other ready", "shaking",
                                      "my turn", "their turn", "opening",     "result",      "next"};
    const char* const deal =
        R"({"code":459,"result":"5-5-2-3-6-1-5-4-4-2","isOwnerDice":"1","oCanBid":"1","cCanBid":"0"})";
    const std::pair<const char*, const char*> messages[] = {
        {"402 refused", R"({"code":402,"ret":"0","info":{"reasonType":"1001"}})"},
        {"404", R"({"code":404,"ret":"1","info":{"betP":"70000"}})"},
        {"404 refused", R"({"code":404,"ret":"0","info":{"reasonType":"1005"}})"},
        {"406 ready", R"({"code":406,"ret":"1","info":{"oReady":"1","cReady":"0"}})"},
        {"406 both", R"({"code":406,"ret":"1","info":{"oReady":"1","cReady":"1"}})"},
        {"406 none", R"({"code":406,"ret":"1","info":{"oReady":"0","cReady":"0"}})"},
        {"406 refused", R"({"code":406,"ret":"0","info":{"reasonType":"1007"}})"},
        {"407", R"({"code":407,"ret":"1","info":{"oBid":"35","cBid":"21","isOwner":"1"}})"},
        {"407 refused", R"({"code":407,"ret":"0","info":{"reasonType":"1006"}})"},
        {"408", R"({"code":408,"ret":"1","info":{"winner":"1001","loser":"2002","prize":"60000",)"
                R"("oPoint":"360000","cPoint":"140000","isOwner":"1"}})"},
        {"408 refused", R"({"code":408,"ret":"0","info":{"reasonType":"1006"}})"},
        {"409 on", R"({"code":409,"ret":"1","info":{"oAuto":"1","cAuto":"0","isOwner":"1"}})"},
        {"409 refused", R"({"code":409,"ret":"0","info":{"reasonType":"1004"}})"},
        {"450", R"({"code":450,"betP":"80000"})"},
        {"451 other", R"({"code":451,"oReady":"0","cReady":"1"})"},
        {"451 both", R"({"code":451,"oReady":"1","cReady":"1"})"},
        {"451 none", R"({"code":451,"oReady":"0","cReady":"0"})"},
        {"452", R"({"code":452,"oBid":"35","cBid":"45","isOwner":"0"})"},
        {"453 left", R"({"code":453,"rid":"123456","player":"2002","isOwner":"0","cPoint":"140000",)"
                     R"("oPoint":"300000"})"},
        {"454", R"({"code":454,"oReady":"0","cReady":"0","cAuto":"1","oAuto":"0","isOwner":"0"})"},
        {"455", R"({"code":455,"rid":"123456","player":"2002"})"},
        {"456", R"({"code":456,"winner":"2002","loser":"1001","prize":"60000","oPoint":"240000",)"
                R"("cPoint":"260000","isOwner":"0"})"},
        {"457", R"({"code":457,"cname":"Rival","cAuto":"0","cReady":"0","cPoint":"200000"})"},
        {"459", deal},
        {"460 other reason", R"({"code":460,"reason":"7","nickName":"Host"})"},
        {"461", R"({"code":461,"isOwner":"0","nickName":"Rival"})"},
        {"462", R"({"code":462,"oPoint":"310000","cPoint":"190000"})"},
        {"113", "113%score%320000"},
    };
    std::vector<std::string> faults;
    for (const bool owner : {true, false})
        for (int phase = owner ? Waiting : Seated; phase < PhaseCount; ++phase)
            for (const auto& [name, text] : messages)
            {
                EnterPhase(owner, phase);
                const std::string cell =
                    std::string(owner ? "owner: " : "challenger: ") + phaseNames[phase] + " / " + name;
                // The player readies again only once the room is set up after a result: both ready
                // while the result shows is no news a server can bring.
                const bool bothReady = std::string(name).find("both") != std::string::npos;
                if (phase == Result && bothReady)
                    continue;
                const bool wasRunning = DiceGameClass::isRunning;
                const int shakesBefore = m_View.shakes;
                if (std::string(name) == "113")
                    (void)m_Bus.Raise("113", text);
                else
                    Receive(text);
                if (wasRunning && m_View.shakes > shakesBefore && std::string(name) != "459")
                    faults.push_back(cell + ": the cups shake again in the middle of a round");
                // The server deals as it starts a round.
                if (!wasRunning && DiceGameClass::isRunning && std::string(name) != "459")
                    Receive(deal);
                SettleRoom();
                // A notice whose one button leads out of the room takes every press until it is
                // confirmed.
                if (m_View.dialogButtons == 1 && m_View.dialogConfirm)
                    std::exchange(m_View.dialogConfirm, {})();
                if (m_View.windows.back() != "DiceGame.Win_Main")
                    continue;
                const bool running = DiceGameClass::isRunning;
                const std::string localReady =
                    owner ? DiceGameClass::ownerIsReady : DiceGameClass::opponentIsReady;
                const std::string otherFlag =
                    owner ? DiceGameClass::opponentIsReady : DiceGameClass::ownerIsReady;
                const bool anyReady = localReady == "1" || otherFlag == "1";
                auto expect = [&](bool holds, const char* what)
                {
                    if (!holds)
                        faults.push_back(cell + ": " + what);
                };
                if (!running)
                {
                    expect(!m_View.timerRunning, "a countdown outside a round");
                    expect(!m_View.shown[Widget::CallPanel], "calls offered outside a round");
                    expect(!m_View.shown[Widget::OpenBtn], "the open offered outside a round");
                }
                else
                {
                    expect(!m_View.shown[Widget::ReadyBtn], "the ready button in a round");
                    expect(m_View.timerRunning, "nobody's turn in a round");
                }
                const bool otherReady = otherFlag == "1" && localReady != "1";
                if (m_View.texts[Widget::ReadyTitle] != "掉线")
                    expect(m_View.shown[Widget::ReadyTitle] == otherReady, "the other's readiness title");
                expect(m_View.enabled[Widget::BankBtn] == !running, "the bank's state");
                expect(m_View.enabled[Widget::ClubBtn] == !running, "the relief fund's state");
                expect(m_View.enabled[Widget::StakeBtn] == (DiceGameClass::opponentIsJoin && !anyReady &&
                                                            !running && DiceGameClass::isRoomOwner),
                       "the stake button's state");
                // The layout's word until the room relabels it. A refused readiness request leaves
                // the player not ready as far as the room knows, so its next press asks for it.
                const std::string readyWord =
                    m_View.texts[Widget::ReadyBtn].empty() ? "准备" : m_View.texts[Widget::ReadyBtn];
                const bool asksToCancel = localReady == "1" && std::string(name) != "406 refused";
                if (m_View.shown[Widget::ReadyBtn] && !running)
                    expect(readyWord == (asksToCancel ? "取消准备" : "准备"), "the ready button's word");
                expect(!m_View.shown[Widget::WinBanner] && !m_View.shown[Widget::LostBanner],
                       "a result banner after the room set up again");
            }
    for (const auto& fault : faults)
        ADD_FAILURE() << fault;
}

// Ten rounds in a row in one room: the tenth leaves the room as the first did (no bid, call,
// banner, countdown or button state carried over) and asks the server exactly what the first
// asked.
TEST_F(DiceFlowTest, TheTenthRoundInARoomEndsAsTheFirst)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    struct Snapshot
    {
        std::map<Widget, std::string> texts;
        std::map<Widget, bool> shown, enabled;
        bool timerRunning;
        std::vector<int32_t> frames;
        bool operator==(const Snapshot&) const = default;
    };
    std::vector<Snapshot> rounds;
    for (int round = 1; round <= 10; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const size_t before = m_Server->Received().size();
        const int shakes = m_View.shakes;
        m_Room->ReadyBtnHandler();
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.shakes == shakes + 2; })) << "start and deal";
        m_Room->SakeDiceAnimationCallBack();
        ASSERT_TRUE(m_View.shown[Widget::CallPanel]);
        m_Room->ChooseCount(3);
        m_Room->ChooseFace(5);
        ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentPlayerCallDiceCount == 4; }));
        m_Room->OpenBtnHandler();
        m_View.openFace = 0;
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.openFace == 5; }));
        m_Room->OpponentOpenDiceAnimationCallBack();
        for (int i = 0; i < 210; ++i)
            Frame();
        Snapshot now{m_View.texts, m_View.shown, m_View.enabled, m_View.timerRunning, {}};
        for (size_t i = before; i < m_Server->Received().size(); ++i)
            if (m_Server->Received()[i].MainID != 499)
                now.frames.push_back(m_Server->Received()[i].MainID);
        EXPECT_EQ(now.frames, (std::vector<int32_t>{406, 407, 408}));
        // The figures a round changes: the server's total, each round's win of 60000 in it, and
        // the owner's usable points (the total less the guarantee of 50000).
        EXPECT_EQ(now.texts[Widget::RoomTotal], std::to_string(300000 + 60000 * round));
        EXPECT_EQ(now.texts[Widget::OwnerUsable], std::to_string(250000 + 60000 * round));
        now.texts.erase(Widget::RoomTotal);
        now.texts.erase(Widget::OwnerUsable);
        rounds.push_back(now);
    }
    EXPECT_TRUE(rounds.front() == rounds.back());
    for (const auto& [widget, shown] : rounds.back().shown)
        EXPECT_EQ(shown, rounds.front().shown[widget]) << "widget " << static_cast<int>(widget);
    EXPECT_EQ(rounds.back().texts, rounds.front().texts);
    EXPECT_EQ(rounds.back().enabled, rounds.front().enabled);
    EXPECT_FALSE(rounds.back().timerRunning);
    EXPECT_EQ(m_View.bannerSounds.size(), 10u) << "one banner a round";
}

// A room the entry window did not ask for is not taken: a creation's reply again (or a join
// granted that nobody asked for) while the player sits in his room would empty the seat of the
// challenger there, or make him a challenger in his own room.
TEST_F(DiceFlowTest, ARoomReplyNobodyAskedForLeavesTheRoomAsItIs)
{
    CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    m_View.shown[Widget::RoomPassWord] = false;
    Receive(R"({"code":403,"ret":"1","info":{"pwd":"777777","betP":"60000","protectPoint":"50000",)"
            R"("waitTime":"15","autoTime":"5"}})");
    (void)m_Bus.Raise("405",
                      R"({"code":405,"ret":"1","info":{"oname":"Host","betP":"70000","cPoint":"150000",)"
                      R"("oPoint":"500000","protectPoint":"50000","waitTime":"20","autoTime":"5"}})");
    EXPECT_EQ(DiceGameClass::RoomNum, "123456");
    EXPECT_TRUE(DiceGameClass::isRoomOwner);
    EXPECT_TRUE(DiceGameClass::opponentIsJoin);
    EXPECT_EQ(DiceGameClass::opponentPlayerName, "Rival");
    EXPECT_EQ(DiceGameClass::RoomScore, 60000);
    EXPECT_FALSE(m_View.shown[Widget::RoomPassWord]);
    EXPECT_EQ(std::count(m_View.windows.begin(), m_View.windows.end(), "DiceGame.Win_Main"), 1);

    // Asked again, the entry takes its answer.
    m_Entry->TypeRoomNumber("999999");
    m_Entry->EnterBtnHandler();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.shown[Widget::JoinErrorLine]; }));
    EXPECT_EQ(m_View.texts[Widget::JoinErrorLine], "房间已满");
}

// The stake keypad goes with its button: open when the challenger leaves or gets ready, it is put
// away, where a stake typed into it would still change a room whose stake button rests.
TEST_F(DiceFlowTest, TheStakeKeypadGoesWhenItsButtonRests)
{
    const char* const restingNews[] = {
        R"({"code":453,"rid":"123456","player":"2002","isOwner":"0","cPoint":"200000","oPoint":"300000"})",
        R"({"code":451,"oReady":"0","cReady":"1"})",
    };
    for (const char* news : restingNews)
    {
        SCOPED_TRACE(news);
        EnterPhase(true, 1);
        m_Room->OpenKeypad();
        m_View.shown[Widget::Keypad] = true;
        Receive(news);
        EXPECT_FALSE(m_View.enabled[Widget::StakeBtn]);
        EXPECT_FALSE(m_Room->KeypadOpen());
        EXPECT_FALSE(m_View.shown[Widget::Keypad]);
    }
    // Between rounds with nobody ready it stays.
    EnterPhase(true, 1);
    m_Room->OpenKeypad();
    Receive(R"({"code":462,"oPoint":"310000","cPoint":"190000"})");
    EXPECT_TRUE(m_Room->KeypadOpen());
}

// A round that starts while the leave dialog asks "确定退出房间?" costs the stake to leave: the
// confirm asks again, naming the stake, and only that second confirm leaves.
TEST_F(DiceFlowTest, ALeaveAskedBeforeTheRoundStartedWarnsOfTheStakeBeforeItLeaves)
{
    EnterPhase(true, 2);
    m_Room->BackBtnHandler();
    ASSERT_EQ(m_View.dialog, "确定退出房间?");
    auto confirm = m_View.dialogConfirm;
    Receive(R"({"code":451,"oReady":"1","cReady":"1"})");
    ASSERT_TRUE(DiceGameClass::isRunning);
    ExpectConfirmAsksAgainBeforeLeaving(confirm, "中途退出游戏，将被扣除分数：60000");

    // Asked and confirmed with the round as it was, the leave goes at once.
    EnterPhase(true, 1);
    m_Room->BackBtnHandler();
    m_View.dialogConfirm();
    ASSERT_TRUE(RunFramesUntil([&] { return CountOf(m_Server->Received(), 402) == 2; }));
}

// The other way round: the leave dialog names the stake, and while it waits the round is decided
// behind it (here the server opens for the player, whose turn ran out, and the player wins). The
// confirm no longer leaves with the warning of a loss the player never takes: it asks again, the
// plain way, over the room that shows the new total, whether the room was set up again by then or
// still shows the result.
TEST_F(DiceFlowTest, ALeaveWarnedOfTheStakeAsksAgainWhenTheRoundEndedBehindTheDialog)
{
    for (const bool reset : {false, true})
    {
        SCOPED_TRACE(reset ? "the room set up again" : "the result still shown");
        EnterPhase(true, 5);
        m_Room->BackBtnHandler();
        ASSERT_EQ(m_View.dialog, "中途退出游戏，将被扣除分数：60000");
        auto confirm = m_View.dialogConfirm;
        Receive(R"({"code":408,"ret":"1","info":{"winner":"1001","loser":"2002","prize":"60000",)"
                R"("oPoint":"360000","cPoint":"140000","isOwner":"1"}})");
        m_Room->OpponentOpenDiceAnimationCallBack();
        m_Room->Update(1.6f);
        if (reset)
            m_Room->Update(2.6f);
        ASSERT_FALSE(DiceGameClass::isRunning);
        ASSERT_EQ(UserInfo::str_Hall_totalScore(), "360000");
        ExpectConfirmAsksAgainBeforeLeaving(confirm, "确定退出房间?");
    }
}

// The question on the screen follows the round beneath it while it waits: the stake's warning
// turns into the plain question once the round is decided, and back when the next round starts;
// put away, or replaced by another dialog, it is not asked again.
TEST_F(DiceFlowTest, TheLeaveQuestionOnTheScreenFollowsTheRoundBeneathIt)
{
    EnterPhase(true, 5);
    m_Room->BackBtnHandler();
    ASSERT_EQ(m_View.dialog, "中途退出游戏，将被扣除分数：60000");
    Receive(R"({"code":408,"ret":"1","info":{"winner":"1001","loser":"2002","prize":"60000",)"
            R"("oPoint":"360000","cPoint":"140000","isOwner":"1"}})");
    m_Room->Update(0.1f);
    EXPECT_EQ(m_View.dialog, "确定退出房间?");
    EXPECT_EQ(m_View.dialogButtons, 2);
    m_View.dialogConfirm();
    ASSERT_TRUE(RunFramesUntil([&] { return CountOf(m_Server->Received(), 402) == 1; }));

    EnterPhase(true, 2);
    m_Room->BackBtnHandler();
    ASSERT_EQ(m_View.dialog, "确定退出房间?");
    Receive(R"({"code":451,"oReady":"1","cReady":"1"})");
    m_Room->Update(0.1f);
    EXPECT_EQ(m_View.dialog, "中途退出游戏，将被扣除分数：60000");

    for (const bool cancelled : {true, false})
    {
        SCOPED_TRACE(cancelled ? "cancelled" : "another dialog over it");
        EnterPhase(true, 2);
        m_Room->BackBtnHandler();
        if (cancelled)
            m_View.dialogShown = false;
        else
            m_View.ShowDialog("房间已解散", 2, 0, nullptr);
        const std::string shown = m_View.dialog;
        Receive(R"({"code":451,"oReady":"1","cReady":"1"})");
        m_Room->Update(0.1f);
        EXPECT_EQ(m_View.dialog, shown);
    }
}

// Once the result came, the round is decided though both sides stay ready until the room is set
// up again and the round runs on through the dice's reveal: leaving then costs nothing, and the
// dialog asks plainly, where it named the stake that the server no longer takes. Its confirm
// leaves at once, during the reveal, once the result shows, and after the room's reset.
TEST_F(DiceFlowTest, ALeaveAskedWhileTheResultShowsAsksPlainlyAndLeavesOnOneConfirm)
{
    const std::pair<int, bool> moments[] = {{7, false}, {7, true}, {8, false}, {8, true}};
    for (const auto& [phase, reset] : moments)
    {
        SCOPED_TRACE(
            std::string(phase == 7 ? "asked during the reveal, " : "asked while the result shows, ") +
            (reset ? "confirmed after the reset" : "confirmed before the reset"));
        EnterPhase(true, phase);
        ASSERT_EQ(DiceGameClass::isRunning, phase == 7);
        ASSERT_EQ(DiceGameClass::ownerIsReady, "1");
        const int32_t leaves = CountOf(m_Server->Received(), 402);
        m_Room->BackBtnHandler();
        EXPECT_EQ(m_View.dialog, "确定退出房间?");
        if (reset && phase == 7)
        {
            m_Room->OpponentOpenDiceAnimationCallBack();
            m_Room->Update(1.6f);
        }
        if (reset)
            m_Room->Update(2.6f);
        m_View.dialogConfirm();
        ASSERT_TRUE(RunFramesUntil([&] { return CountOf(m_Server->Received(), 402) == leaves + 1; }));
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.windows.back() == "DiceGame.Win_Login"; }));
    }
}

// A room the server ends while its number still shows (the owner slow to enter it, sharing the
// number): the number panel goes with the room and the owner reads why, where the end was heard
// by nobody and the owner entered a room that no longer was. A challenger who leaves then is gone
// from the room when it opens.
TEST_F(DiceFlowTest, ARoomEndedWhileItsNumberShowsTakesItsNumberAway)
{
    const std::pair<const char*, const char*> ends[] = {
        {R"({"code":453,"rid":"123456","player":"1001","isOwner":"1","cPoint":"200000","oPoint":"300000"})",
         "超时未准备,房间解散！"},
        {R"({"code":460,"reason":"0","nickName":"Player"})", "房主超时未准备,房间解散"},
        {R"({"code":460,"reason":"1","nickName":"Player"})", "房主掉线超时未重连,房间解散"},
    };
    for (const auto& [end, text] : ends)
    {
        SCOPED_TRACE(text);
        m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
        m_Entry->CreateRoomBtnHandler();
        ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::RoomNum == "123456"; }));
        ASSERT_TRUE(m_View.shown[Widget::RoomPassWord]);
        m_View.dialog.clear();
        Receive(end);
        EXPECT_EQ(m_View.dialog, text);
        EXPECT_EQ(m_View.dialogButtons, 1);
        EXPECT_FALSE(m_View.shown[Widget::RoomPassWord]);
        EXPECT_EQ(DiceGameClass::RoomNum, "");
        EXPECT_FALSE(DiceGameClass::isRoomOwner);
        // The room ended once.
        m_View.dialog.clear();
        Receive(end);
        EXPECT_EQ(m_View.dialog, "");
        // The push the room still sends (457) finds no room number panel to keep it for.
        for (int i = 0; i < 30; ++i)
            Frame();
        DiceGameClass::opponentIsJoin = false;
    }

    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    m_Entry->CreateRoomBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentIsJoin; }));
    Receive(
        R"({"code":453,"rid":"123456","player":"2002","isOwner":"0","cPoint":"200000","oPoint":"300000"})");
    EXPECT_FALSE(DiceGameClass::opponentIsJoin);
    EXPECT_TRUE(m_View.shown[Widget::RoomPassWord]) << "the room is still the owner's";
    // Once entered, the room hears its own end.
    m_Entry->OKBtnHandler();
    m_View.dialog.clear();
    Receive(R"({"code":460,"reason":"0","nickName":"Player"})");
    EXPECT_EQ(m_View.dialog, "") << "the entry no longer answers for the room";
}

namespace
{
// The log's entries, each its message without the stack trace.
std::vector<std::string> LogLines(const LogCapture& log)
{
    std::vector<std::string> lines;
    for (const CapturedLogEntry& entry : log.Entries())
        lines.push_back(entry.text.substr(0, entry.text.find('\n')));
    return lines;
}

// The first of `expected` not found after the one before it, or empty when all come in order.
std::string FirstMissingInOrder(const std::vector<std::string>& lines,
                                const std::vector<std::string>& expected)
{
    auto at = lines.begin();
    for (const std::string& line : expected)
    {
        at = std::find(at, lines.end(), line);
        if (at == lines.end())
            return line;
        ++at;
    }
    return {};
}

bool NamesTheRoom(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.find("123456") != std::string::npos; });
}
} // namespace

// A round the owner plays writes the lines an operator follows it by, with their values and in
// the order the steps happen; the room's number, its join password, is in none of them.
TEST_F(DiceFlowTest, ARoundWritesItsStepsToTheLogWithoutTheRoomsNumber)
{
    DealtRound();
    m_Room->SakeDiceAnimationCallBack();
    m_Room->ChooseCount(3);
    m_Room->ChooseFace(5);
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::opponentPlayerCallDiceCount == 4; }));
    m_Room->OpenBtnHandler();
    ASSERT_TRUE(RunFramesUntil([] { return DiceGameClass::Prize == "60000"; }));

    const std::vector<std::string> lines = LogLines(m_Log);
    EXPECT_EQ(
        FirstMissingInOrder(
            lines,
            {
                "CreateRoomBtnHandler",
                R"(DiceGame.Panel_Login: {"code":403,"ret":"1","info":{"pwd":"***","betP":"60000",)"
                R"("protectPoint":"50000","waitTime":"15","autoTime":"5"}})",
                "Owner point: ++++++++++++++++++++++++=: 300000",
                "userID: 1001 waitTime: 15 autoTime: 5",
                "复制密码进入房间",
                R"(DiceGame.Panel_Main: {"code":457,"cname":"Rival","cAuto":"0","cReady":"1","cPoint":"200000"})",
                R"(DiceGame.Panel_Main: {"code":406,"ret":"1","info":{"oReady":"1","cReady":"1"}})",
                "ReadyMsg oReady: 1 cReady:1",
                "StartGame...",
                "DicePointResponseMsg: 1 oCanBid: 1cCanBid: 0",
                "SakeDiceAnimationCallBack oCanBid: 1 cCanBid: 0 isRoomOwner: 1",
                "CallDiceResponseMsg, oPointCount: 3 oPointNum: 5 cPointCount: 2 cPointNum: 1 isOwner: 1",
                "+++++++++++++++++SetCallDiceFinishState, isOwner: 1 oPointCount: 3 oPointNum: 5 "
                "cPointCount: 2 cPointNum: 1",
                "CallDiceResponseMsg, oPointCount: 3 oPointNum: 5 cPointCount: 4 cPointNum: 5 isOwner: 0",
                "+++++++++++++++++SetCallDiceFinishState, isOwner: 0 oPointCount: 3 oPointNum: 5 "
                "cPointCount: 4 cPointNum: 5",
                "+++++++++++++++++OpenDiceSendMsg, winner: 1001 loser: 2002 prize: 60000 oPoint: 360000 "
                "cPoint: 140000 isOwner: 1",
            }),
        "");
    EXPECT_FALSE(NamesTheRoom(lines));
}

// The other player's news, the room's buttons and the scene's notices, each with its line.
TEST_F(DiceFlowTest, TheRoomsNewsAndButtonsWriteTheirLines)
{
    EnterPhase(true, 1);
    m_Entry = std::make_unique<DiceEntry>(m_View, m_Bus, m_Services);
    struct Case
    {
        std::function<void()> act;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {[&] { Receive(R"({"code":455,"rid":"123456","player":"Rival"})"); },
         {R"(DiceGame.Panel_Main: {"code":455,"rid":"***","player":"Rival"})",
          "++++++++++++++RelinkResponseMsg+++++++++++++: Rival"}},
        {[&] { Receive(R"({"code":462,"oPoint":"310000","cPoint":"190000"})"); },
         {"opoint: 310000 cPoint: 190000"}},
        {[&] { Receive(R"({"code":454,"oReady":"0","cReady":"0","cAuto":"1","oAuto":"0","isOwner":"0"})"); },
         {"+++++++++++++++++++++++++++++++++++++++++===DepositResponseMsg,cAuto: 1 oAuto: 0 isOwner: 0"}},
        {[&] { Receive(R"({"code":409,"ret":"1","info":{"oAuto":"1","cAuto":"1","isOwner":"1"}})"); },
         {"+++++++++++++++++++++++++++++++++++++++++===DepositResponseMsg,cAuto: 1 oAuto: 1 isOwner: 1"}},
        {[&] { m_Room->CopyRoomNum(); }, {"CopyRoomBtnHandler"}},
        {[&]
         {
             m_Room->OpenKeypad();
             m_Room->Keypad(12);
         },
         {"++++++++++++++++ Length: 5", "result: 60000 userID: 1001"}},
        {[&] { m_Entry->CreateRoomBtnHandler(); }, {"CreateRoomBtnHandler"}},
        {[&] { m_Entry->CloseBtnHandler(); }, {"CloseBtnHandler, userID: 1001"}},
        {[&]
         {
             m_Entry->BackBtnHandler();
             m_View.dialogConfirm();
         },
         {"Quit Game"}},
        {[&] { m_Controller->TestConnection(); },
         {"#################################TestConnection is break!"}},
        {[&] { (void)m_Bus.Raise("10002", "{}"); },
         {"DiceGame.DiceGameController: {}",
          "++++++++++++++++++++++++++AnotherLocationLoginResponseMsg+++++++++++++++++++++++++++"}},
    };
    for (const Case& c : cases)
    {
        DiceGameClass::RoomNum = "123456";
        m_Log.Clear();
        c.act();
        const std::vector<std::string> lines = LogLines(m_Log);
        EXPECT_EQ(FirstMissingInOrder(lines, c.lines), "") << c.lines.front();
        EXPECT_FALSE(NamesTheRoom(lines)) << c.lines.front();
    }
}
