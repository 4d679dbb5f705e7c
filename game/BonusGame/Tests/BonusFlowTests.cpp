// The bonus game against the scripted fake game server: the begin, the result that picks the
// target slot, the ball steered through the pegs by its contacts, the clearing and the way back
// to the hall; the replies that stop early, the take-over notice and the lost connection.
#include "game/BonusGame/BonusBehaviours.h"
#include "game/BonusGame/SearchPanelController.h"
#include "testing/StateStepRun.h"

#include "game/BonusGame/BonusGameStartup.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/game-scenario/ScenarioServer.h"

#include "testing/LogCapture.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace
{
struct FakeSearchView : ISearchView
{
    void SetLabel(Label which, const std::string& text) override { labels[which] = text; }
    void SetWinSlotLabel(int32_t slot, const std::string& text) override { slots[slot] = text; }
    void ShowBeginButton(bool shown) override { beginButton = shown; }
    void ShowWinSprite(bool shown) override { winSprite = shown; }
    void MoveWinSprite(float x) override { winSpriteX = x; }
    void ShowDragonBall(bool shown) override { dragonBall = shown; }
    void PlaceDragonBallAtSlot(int32_t slot) override { dragonBallSlot = slot; }
    void PlayLandingSound() override { ++landingSounds; }
    void SpinJewels(bool spinning) override { jewelsSpinning = spinning; }
    void ParkBall() override { ballParked = true, ballReleased = false; }
    void ReleaseBall() override { ballReleased = true, ballParked = false; }
    void SetBallVelocity(float x) override { velocities.push_back(x); }
    void DestroyBall() override { ballDestroyed = true; }
    void ShowClearingPanel(bool shown) override { clearingPanel = shown; }
    void ShowTipsPanel(const std::string& text, bool showSure) override
    {
        tipsPanel = true, tipText = text, tipSure = showSure;
    }
    void HideTipsPanel() override { tipsPanel = false; }

    std::map<Label, std::string> labels;
    std::map<int32_t, std::string> slots;
    bool beginButton = true, winSprite = false, dragonBall = false, jewelsSpinning = false;
    bool ballParked = false, ballReleased = false, ballDestroyed = false, clearingPanel = false;
    bool tipsPanel = false, tipSure = false;
    float winSpriteX = 0;
    int32_t dragonBallSlot = -1;
    int landingSounds = 0;
    std::vector<float> velocities;
    std::string tipText;
};

class BonusFlowTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The bonus game's state, which publishes the live controller, for this test alone.
        RegisterBonusGameStartup();
        SearchClass::str_dragonOption = {"100", "200", "300", "400", "500"};
        UserInfo::str_Search_lastSlotScore() = "30";
        UserInfo::str_Search_lastTodayScore() = "800";
        UserInfo::str_Search_lastTotalScore() = "12000";
        GameInfoForConfig::QQ() = "10000";
        Response::SetLoadedScene(GameScene::BonusGame);
        SearchServices services;
        services.loadScene = [this](const std::string& name) { m_Loads.push_back(name); };
        // Every 50/50 choice takes its first candidate.
        services.seededDraw = [](int32_t) { return 0.0f; };
        // "500" to slot 2: the options ordered 300, 100, 500, 200, 400.
        services.shuffleKeys = [] { return std::array<uint8_t, 5>{1, 3, 0, 4, 2}; };
        services.levelEvent = [this](const std::string& event, const std::string& level)
        { m_LevelEvents.push_back(event + " " + level); };
        m_Bonus = std::make_unique<SearchPanelController_Phone>(m_View, std::move(services));
        m_Bonus->Awake();
        m_Bonus->Start();
    }
    void TearDown() override
    {
        m_Bonus.reset();
        m_Server.reset();
        SceneState::Reset();
    }
    // The bonus scene against the scenario: each frame the bonus's Update, with the Return key
    // down while `m_ReturnKey` is set.
    void Connect()
    {
        m_Server = std::make_unique<ScenarioServer>();
        m_Server->OnFrame = [this](float deltaTime) { m_Bonus->Update(deltaTime, m_ReturnKey); };
        std::string error;
        ASSERT_TRUE(m_Server->Start(BONUS_SCENARIOS "/bonus.scenario", "4_VUZA", error)) << error;
    }
    template <typename Condition> bool RunFramesUntil(Condition done, bool returnKey = false)
    {
        m_ReturnKey = returnKey;
        const bool reached = m_Server->RunFramesUntil(done);
        m_ReturnKey = false;
        return reached;
    }
    size_t ReceivedCount(int32_t mainId) const { return m_Server->ReceivedCount(mainId); }
    void Receive(int32_t mainId, const std::string& text) { RouteText(mainId, text); }

    // The path and contacts go to the debug log.
    LogCapture m_Log;
    FakeSearchView m_View;
    std::unique_ptr<ScenarioServer> m_Server;
    std::unique_ptr<SearchPanelController_Phone> m_Bonus;
    bool m_ReturnKey = false;
    std::vector<std::string> m_Loads;
    std::vector<std::string> m_LevelEvents;
};
} // namespace

TEST_F(BonusFlowTest, StartShowsTheShuffledOptionsTheEntryScoresAndAParkedBall)
{
    EXPECT_EQ(m_View.slots,
              (std::map<int32_t, std::string>{{0, "300"}, {1, "100"}, {2, "500"}, {3, "200"}, {4, "400"}}));
    EXPECT_EQ(m_View.labels[ISearchView::Label::Slot], "30");
    EXPECT_EQ(m_View.labels[ISearchView::Label::TodayScore], "800");
    EXPECT_EQ(m_View.labels[ISearchView::Label::TotalScore], "12000");
    EXPECT_EQ(m_View.labels[ISearchView::Label::QQ], "客服QQ:10000");
    EXPECT_TRUE(m_View.ballParked);
    EXPECT_TRUE(m_View.jewelsSpinning);
    EXPECT_FALSE(m_View.winSprite || m_View.dragonBall || m_View.clearingPanel || m_View.tipsPanel);
    EXPECT_EQ(m_LevelEvents, std::vector<std::string>{"start Search_Phone"});
}

// The board has stood open a week before the begin: the clearing still comes two seconds after
// the landing (a float clock that far out no longer takes a frame's 0.02 s; the other clearing
// tests run from a fresh board).
TEST_F(BonusFlowTest, BeginResultPegsClearingAndBackToTheHall)
{
    Connect();
    m_Bonus->Update(7 * 24 * 3600.0f);
    m_Bonus->OnBtn_BeginSearchClick();
    EXPECT_FALSE(m_View.beginButton);
    EXPECT_FALSE(m_View.jewelsSpinning);
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.ballReleased; }));
    // A later Return key press asks for no second result (checked once 108 is in: frames
    // arrive in order).
    m_Bonus->Update(0.02f, true);
    EXPECT_EQ(m_Bonus->TargetSlot(), 2);
    EXPECT_EQ(m_Bonus->Path(), (BonusBoard::Path{"10", "20", "31"}));
    EXPECT_EQ(UserInfo::str_Search_currentTodayScore(), "500");
    EXPECT_EQ(UserInfo::str_Search_currentTotalScore(), "12500");

    // The ball's contacts on its way down: left at the top, nothing at "Cube10", right at
    // "Cube20" and "Cube31"; a trigger that is not a peg or slot is ignored.
    for (const char* peg : {"Cube00", "Cube10", "Cube20", "Jewel", "Cube31"})
        FireBall::OnTriggerExit(peg);
    EXPECT_EQ(m_View.velocities, (std::vector<float>{-0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(m_View.landingSounds, 0);
    FireBall::OnCollisionEnter("Cube2");
    EXPECT_EQ(SearchClass::str_colliderName, "Cube2");
    EXPECT_TRUE(m_View.winSprite && m_View.dragonBall && m_View.ballDestroyed);
    EXPECT_EQ(m_View.winSpriteX, 106);
    EXPECT_EQ(m_View.dragonBallSlot, 2);
    EXPECT_EQ(m_View.landingSounds, 1);
    EXPECT_EQ(m_View.labels[ISearchView::Label::TodayScore], "500");
    EXPECT_EQ(m_View.labels[ISearchView::Label::TotalScore], "12500");
    EXPECT_EQ(UserInfo::str_Search_lastTodayScore(), "500");
    EXPECT_EQ(UserInfo::str_Search_lastTotalScore(), "12500");

    // The clearing panel two seconds after the landing.
    for (int frame = 0; frame < 95; ++frame)
        m_Bonus->Update(0.02f);
    EXPECT_FALSE(m_View.clearingPanel);
    for (int frame = 0; frame < 10; ++frame)
        m_Bonus->Update(0.02f);
    EXPECT_TRUE(m_View.clearingPanel);
    EXPECT_EQ(m_View.labels[ISearchView::Label::ClearingTodayScore], "500");
    EXPECT_EQ(m_View.labels[ISearchView::Label::ClearingTotalScore], "12500");

    m_Bonus->OnBtn_BackHallClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"2_Hall"});
    EXPECT_EQ(m_LevelEvents.back(), "finish Search_Phone");
    ASSERT_TRUE(RunFramesUntil([&] { return ReceivedCount(108) == 1; }));
    EXPECT_EQ(ReceivedCount(103), 1u);
}

TEST_F(BonusFlowTest, TheReturnKeyBeginsOnce)
{
    Connect();
    m_Bonus->Update(0.02f, true);
    EXPECT_TRUE(m_Bonus->BeginSent());
    m_Bonus->OnBtn_BeginSearchClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.ballReleased; }, true));
    m_Bonus->OnBtn_BackHallClick();
    ASSERT_TRUE(RunFramesUntil([&] { return ReceivedCount(108) == 1; }, true));
    EXPECT_EQ(ReceivedCount(103), 1u);
}

// A notice over the board before the begin (the connection lost, the account signed in
// elsewhere): neither the Return key nor the begin button beside the notice's card is the
// board's then, and no begin is asked for; the button stays as it was.
TEST_F(BonusFlowTest, NoBeginBeneathTheTipPanel)
{
    for (const bool lost : {true, false})
    {
        SCOPED_TRACE(lost ? "connection lost" : "signed in elsewhere");
        TearDown();
        m_View = FakeSearchView{};
        SetUp();
        if (lost)
            SearchPanelController_Phone::OnLostConnection("4_VUZA");
        else
            Receive(10002, "10002%kick%");
        for (int frame = 0; frame < 5; ++frame)
            m_Bonus->Update(0.02f, true);
        m_Bonus->OnBtn_BeginSearchClick();
        EXPECT_TRUE(m_View.tipsPanel);
        EXPECT_FALSE(m_Bonus->BeginSent());
        EXPECT_TRUE(m_View.beginButton);
        EXPECT_TRUE(m_View.jewelsSpinning);
    }
}

TEST_F(BonusFlowTest, ResultRepliesThatStopEarlyOrMatchNoOption)
{
    struct Case
    {
        const char* reply;
        int32_t target;
        bool released;
        const char* today;
        const char* total;
    };
    const Case cases[] = {
        // Fewer than four fields: nothing is stored.
        {"103%bonus%0", 0, false, "", ""},
        // Four fields: the won option only; the ball stays parked.
        {"103%bonus%0%500", 0, false, "500", ""},
        // No option matches: the target stays at slot 0.
        {"103%bonus%0%999%12000", 0, true, "999", "12000"},
        // An empty field takes no index.
        {"103%bonus%%0%400%12400", 4, true, "400", "12400"},
        // Text without '%' is dropped.
        {"400", 0, false, "", ""},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        // Each case starts with no bonus result in the player's record.
        UserInfo::str_Search_currentTodayScore().clear();
        UserInfo::str_Search_currentTotalScore().clear();
        Receive(103, c.reply);
        m_Bonus->Update(0.02f);
        EXPECT_EQ(m_Bonus->TargetSlot(), c.target) << c.reply;
        EXPECT_EQ(m_View.ballReleased, c.released) << c.reply;
        EXPECT_EQ(UserInfo::str_Search_currentTodayScore(), c.today) << c.reply;
        EXPECT_EQ(UserInfo::str_Search_currentTotalScore(), c.total) << c.reply;
    }
}

TEST_F(BonusFlowTest, TwoOptionsWithTheSameTextTargetTheFirst)
{
    SearchClass::str_dragonOption = {"9", "7", "1", "7", "2"};
    m_Bonus->Start();
    // The shuffle keys order them 1, 9, 2, 7, 7.
    Receive(103, "103%bonus%0%7%100");
    EXPECT_EQ(m_Bonus->TargetSlot(), 3);
}

TEST_F(BonusFlowTest, LandingOutsideASlotKeepsTheBallAndStillClears)
{
    Receive(103, "103%bonus%0%100%12100");
    m_Bonus->Update(0.02f);
    FireBall::OnCollisionEnter("Wall");
    EXPECT_TRUE(m_View.winSprite);
    EXPECT_FALSE(m_View.ballDestroyed);
    EXPECT_EQ(m_View.dragonBallSlot, -1);
    for (int frame = 0; frame < 105; ++frame)
        m_Bonus->Update(0.02f);
    EXPECT_TRUE(m_View.clearingPanel);
}

TEST_F(BonusFlowTest, TakeOverAndLostConnectionTipsLeadToTheLoginScene)
{
    // The signed-in-elsewhere notice stays when the connection then goes, or the begin's result
    // is overdue: it says why.
    const std::string takenOver = "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。";
    m_Bonus->OnBtn_BeginSearchClick();
    Receive(10002, "10002%kick%");
    EXPECT_TRUE(m_View.tipsPanel && m_View.tipSure);
    EXPECT_EQ(m_View.tipText, takenOver);
    SearchPanelController_Phone::OnLostConnection("4_VUZA");
    for (int frame = 0; frame < 40; ++frame)
        m_Bonus->Update(0.5f);
    EXPECT_EQ(m_View.tipText, takenOver);
    m_Bonus->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});

    TearDown();
    m_View = FakeSearchView{};
    SetUp();
    m_Loads.clear();
    SearchPanelController_Phone::OnLostConnection("3_TAVO");
    EXPECT_TRUE(m_View.tipText.empty());
    SearchPanelController_Phone::OnLostConnection("4_VUZA");
    m_Bonus->Update(0.02f);
    EXPECT_EQ(m_View.tipText, "您已断线，请重新登录");
    // The panel stays past the tip's three seconds, until its button is pressed.
    for (int frame = 0; frame < 200; ++frame)
        m_Bonus->Update(0.02f);
    EXPECT_TRUE(m_View.tipsPanel);
    m_Bonus->OnBtn_TipsSureClick();
    EXPECT_TRUE(LoginClass::isclearEdit());
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    EXPECT_EQ(m_LevelEvents.back(), "fail Search_Phone");
}

// A begin whose result never comes: past the time-out the tip says the server did not answer
// (the connection is still up, so not that it was lost), with its button to the login scene; a
// result in time cancels it. A reply that stops before the points total leaves the ball parked
// and the board without its begin button: it is no result, and the tip still comes.
TEST_F(BonusFlowTest, ABeginWithoutAResultEndsInTheNoAnswerTip)
{
    const float frame = 0.5f;
    const int framesToTimeOut = static_cast<int>(SearchPanelController_Phone::kBeginReplyTimeOut / frame);
    struct InTime
    {
        const char* reply;
        bool tip;
    };
    for (const InTime& c : {InTime{"103%bonus%0%500%12500", false}, InTime{"103%bonus%0", true},
                            InTime{"103%bonus%0%500", true}})
    {
        TearDown();
        SetUp();
        m_Bonus->OnBtn_BeginSearchClick();
        for (int i = 0; i < framesToTimeOut - 1; ++i)
            m_Bonus->Update(frame);
        Receive(103, c.reply);
        for (int i = 0; i < 2 * framesToTimeOut; ++i)
            m_Bonus->Update(frame);
        EXPECT_EQ(m_View.tipsPanel, c.tip) << c.reply;
        EXPECT_EQ(m_View.ballReleased, !c.tip) << c.reply;
        if (c.tip)
            EXPECT_EQ(m_View.tipText, "服务器没有回应，请稍后再试") << c.reply;
    }

    TearDown();
    SetUp();
    m_Bonus->OnBtn_BeginSearchClick();
    for (int i = 0; i < framesToTimeOut - 1; ++i)
        m_Bonus->Update(frame);
    EXPECT_FALSE(m_View.tipsPanel);
    m_Bonus->Update(frame);
    m_Bonus->Update(frame);
    EXPECT_TRUE(m_View.tipsPanel && m_View.tipSure);
    EXPECT_EQ(m_View.tipText, "服务器没有回应，请稍后再试");
    // Past the lost-connection tip's own seconds nothing turns it into that tip.
    for (int i = 0; i < 2 * framesToTimeOut; ++i)
        m_Bonus->Update(frame);
    EXPECT_EQ(m_View.tipText, "服务器没有回应，请稍后再试");
    EXPECT_TRUE(m_Log.Contains(LogModeError, "the begin got no result"));
    // A connection lost while it shows has its own notice.
    SearchPanelController_Phone::OnLostConnection("4_VUZA");
    m_Bonus->Update(frame);
    EXPECT_EQ(m_View.tipText, "您已断线，请重新登录");
    m_Bonus->OnBtn_TipsSureClick();
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});

    // A result that comes after the time-out shows the connection is there: the notice goes and
    // the result plays out. One that stops early leaves the notice and its button.
    TearDown();
    SetUp();
    m_Bonus->OnBtn_BeginSearchClick();
    for (int i = 0; i <= framesToTimeOut; ++i)
        m_Bonus->Update(frame);
    ASSERT_TRUE(m_View.tipsPanel);
    Receive(103, "103%bonus%0%500");
    m_Bonus->Update(frame);
    EXPECT_TRUE(m_View.tipsPanel && m_View.tipSure);
    EXPECT_EQ(m_View.tipText, "服务器没有回应，请稍后再试");
    Receive(103, "103%bonus%0%500%12500");
    for (int i = 0; i < 2 * framesToTimeOut; ++i)
        m_Bonus->Update(frame);
    EXPECT_FALSE(m_View.tipsPanel);
    EXPECT_EQ(UserInfo::str_Search_currentTotalScore(), "12500");
}

// Each message the bonus reads, in each step of the board: one result plays the bonus out. A
// second result (sent twice, or late after the first) would choose another path under a ball
// already falling, which then misses its slot, or change the scores after the landing showed
// them; a result before the begin leaves no begin button that could ask for another.
TEST_F(BonusFlowTest, EveryMessageInEveryStepPlaysOneResultOut)
{
    const std::string result = "103%bonus%0%500%12500";
    struct Step
    {
        const char* name;
        int frames; // after the begin and its result (-1: no begin, no result)
    };
    const Step steps[] = {{"waiting for the begin", -1},
                          {"waiting for the result", 0},
                          {"falling", 1},
                          {"landed", 2},
                          {"clearing", 3},
                          {"result overdue", 4}};
    const char* const messages[] = {"103%bonus%0%400%12400", "103%bonus%0%400", "103%bonus%0",
                                    "10002%kick%",           "102%round%0",     "400"};
    for (const Step& step : steps)
        for (const char* message : messages)
        {
            SCOPED_TRACE(std::string(step.name) + " / " + message);
            TearDown();
            // From the second seed on, a 50/50 choice takes its second candidate: a path chosen
            // again differs from the first.
            SetUp();
            m_Bonus = nullptr;
            SearchServices services;
            services.loadScene = [this](const std::string& name) { m_Loads.push_back(name); };
            services.seededDraw = [](int32_t seed) { return seed < 3 ? 0.0f : 1.0f; };
            services.shuffleKeys = [] { return std::array<uint8_t, 5>{1, 3, 0, 4, 2}; };
            m_View = FakeSearchView{};
            SearchClass::str_dragonOption = {"100", "200", "300", "400", "500"};
            m_Bonus = std::make_unique<SearchPanelController_Phone>(m_View, std::move(services));
            m_Bonus->Awake();
            m_Bonus->Start();
            const bool begun = step.frames >= 0;
            if (begun)
                m_Bonus->OnBtn_BeginSearchClick();
            if (step.frames == 4)
                for (int i = 0; i < 40; ++i)
                    m_Bonus->Update(0.5f);
            else if (step.frames >= 1)
            {
                Receive(103, result);
                m_Bonus->Update(0.02f);
                ASSERT_EQ(m_Bonus->Path(), (BonusBoard::Path{"10", "20", "31"}));
                FireBall::OnTriggerExit("Cube00");
                if (step.frames >= 2)
                {
                    for (const char* peg : {"Cube10", "Cube20", "Cube31"})
                        FireBall::OnTriggerExit(peg);
                    FireBall::OnCollisionEnter("Cube2");
                }
                if (step.frames >= 3)
                    for (int i = 0; i < 105; ++i)
                        m_Bonus->Update(0.02f);
            }
            const auto shownScores = std::make_pair(m_View.labels[ISearchView::Label::TodayScore],
                                                    m_View.labels[ISearchView::Label::TotalScore]);
            Receive(std::atoi(message), message);
            m_Bonus->Update(0.02f);
            const bool firstResult = step.frames == 0 || step.frames == 4 || !begun;
            if (std::string(message) == "103%bonus%0%400%12400" && firstResult)
            {
                // The first result plays out, toward the won option's slot.
                EXPECT_TRUE(m_View.ballReleased);
                EXPECT_EQ(m_Bonus->TargetSlot(), 4);
            }
            if (step.frames >= 1 && step.frames <= 3)
            {
                // The path chosen for the first result steers the ball down.
                EXPECT_EQ(m_Bonus->Path(), (BonusBoard::Path{"10", "20", "31"}));
                EXPECT_EQ(m_Bonus->TargetSlot(), 2);
                EXPECT_EQ(UserInfo::str_Search_currentTotalScore(), "12500");
            }
            if (step.frames == 2 || step.frames == 3)
            {
                for (int i = 0; i < 105; ++i)
                    m_Bonus->Update(0.02f);
                EXPECT_EQ(m_View.labels[ISearchView::Label::ClearingTodayScore], shownScores.first);
                EXPECT_EQ(m_View.labels[ISearchView::Label::ClearingTotalScore], shownScores.second);
            }
            if (m_View.ballReleased)
            {
                EXPECT_FALSE(m_View.beginButton) << "a begin button beside a ball that fell";
                EXPECT_TRUE(m_Bonus->BeginSent()) << "a begin that would ask for another result";
            }
        }
}

// Ten bonuses in a row, each a new visit of the board: each starts as the first did (the begin
// shown, the ball parked, no result) and plays its own result out along the same path for the
// same slot, its clearing showing its own total.
TEST_F(BonusFlowTest, TheTenthBonusPlaysAsTheFirstDid)
{
    for (int bonus = 0; bonus < 10; ++bonus)
    {
        SCOPED_TRACE(bonus);
        TearDown();
        m_View = FakeSearchView{};
        SetUp();
        EXPECT_TRUE(m_View.beginButton && m_View.ballParked && !m_View.clearingPanel && !m_View.tipsPanel);
        EXPECT_EQ(m_View.labels[ISearchView::Label::TodayScore], "800");
        m_Bonus->OnBtn_BeginSearchClick();
        // The options as shuffled for this visit: the won one's slot.
        const auto& options = m_Bonus->Options();
        const int32_t slot =
            static_cast<int32_t>(std::find(options.begin(), options.end(), "500") - options.begin());
        Receive(103, "103%bonus%0%500%" + std::to_string(12000 + 500 * bonus));
        m_Bonus->Update(0.02f);
        EXPECT_EQ(m_Bonus->TargetSlot(), slot);
        int32_t counter = 0;
        EXPECT_EQ(m_Bonus->Path(), BonusBoard::getPath(slot, counter, [](int32_t) { return 0.0f; }));
        FireBall::OnCollisionEnter("Cube" + std::to_string(slot));
        for (int frame = 0; frame < 105; ++frame)
            m_Bonus->Update(0.02f);
        EXPECT_TRUE(m_View.clearingPanel);
        EXPECT_EQ(m_View.labels[ISearchView::Label::ClearingTotalScore], std::to_string(12000 + 500 * bonus));
        EXPECT_EQ(m_View.landingSounds, 1);
    }
}

namespace
{
const StateSlot kBonusFields[] = {
    {"searchpanel", [] { SearchPanelBehaviour::searchpanel() = StateFieldMarker<SearchPanelBehaviour>(); },
     [] { return SearchPanelBehaviour::searchpanel() != nullptr; }},
    {"searchpanelcontroller",
     [] {
         SearchPanelController_Phone::searchpanelcontroller() =
             StateFieldMarker<SearchPanelController_Phone>();
     },
     [] { return SearchPanelController_Phone::searchpanelcontroller() != nullptr; }},
};
} // namespace

// The scene's behaviour and controller are the running bonus game's: a second start finds
// neither of the first's.
TEST(BonusGameStateTest, ASecondStartFindsNoLiveSceneOfTheFirst)
{
    ExpectFieldsEndWithEachRun(&RegisterBonusGameStartup, kBonusFields);
}
