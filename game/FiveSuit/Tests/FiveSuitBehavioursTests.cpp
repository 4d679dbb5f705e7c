// The five-suit game's engine face in the script player: its widgets found below the scene's
// panels, the entering state written on the labels with the record icons cloned into the grid,
// and a chip and a bet button clicked through the toolkit's listener.
#include "game/FiveSuit/FivePanelController.h"
#include "game/FiveSuit/FiveSuitBehaviours.h"
#include "game/FiveSuit/FiveSuitStartup.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/UIMgr.h"
#include "game/Guild/ClubBehaviour.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Animation.h"

#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/Mono/GarbageCollectSharedAssets.h"
#include "Runtime/Player/PlayerLoop.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "testing/game-framework/TipCard.h"
#include "testing/object-model/ObjectCensus.h"
#include "testing/player/PlayerFixture.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <gtest/gtest.h>

using ZemraEngine::GameObject;

namespace
{
class FiveSuitBehavioursTest : public FrameworkBodiesSceneTest
{
protected:
    // The scene's animations play, as in the player.
    void SetUpGfxDevice() override
    {
        FrameworkBodiesSceneTest::SetUpGfxDevice();
        m_RegisterAreas = [areas = m_RegisterAreas]
        {
            areas();
            Zemra::RegisterAnimationClipsStartup();
        };
    }
    void SetUp() override
    {
        FrameworkBodiesSceneTest::SetUp();
        // The lobby's and the guild's states, whose shop and relief fund the game writes its
        // points into, and the game's own start-up step (its classes, the lost-connection
        // handlers).
        RegisterLobbyStateStartup();
        RegisterGuildStateStartup();
        RegisterFiveSuitStartup();
        Response::SetLoadedScene(GameScene::FiveSuit);
        GameObject* ui = GameObject::New("UI Root");
        m_Panel = Child(ui, "FivePanel");
        for (int i = 0; i < 5; ++i)
        {
            const std::string n = std::to_string(i);
            At(m_Panel, "Go_BetButton/Btn_bet" + n)->AddComponent<UIButton>();
            for (const char* label :
                 {"Go_BetCountLabel/Label_BetCount", "Go_AllCountLabel/Label_AllCount", "Go_Odds/Lb_Odds"})
                At(m_Panel, label + n)->AddComponent<UILabel>();
            At(m_Panel, "Sprite_LotteryResult/Pocker_Color/Poker_Color" + n);
        }
        for (int i = 0; i < 3; ++i)
        {
            At(m_Panel, "Go_CountToggle/Toggle_Count" + std::to_string(i) + "/Label")
                ->AddComponent<UILabel>();
            At(m_Panel, "Go_CountToggle/Toggle_Count" + std::to_string(i))->AddComponent<UIToggle>();
        }
        for (int i = 0; i < 6; ++i)
            At(m_Panel, "Go_LabelInning/Label_Inning" + std::to_string(i))->AddComponent<UILabel>();
        // The markers' holder flies on an animation of its own.
        At(m_Panel, "Sprite_LotteryResult/Pocker_Color")->AddComponent<ZemraEngine::Animation>();
        for (int i = 0; i < 2; ++i)
        {
            At(m_Panel, "Sprite_LotteryResult/Label_LotteryNum" + std::to_string(i))->AddComponent<UILabel>();
            At(m_Panel, "Sprite_LotteryResult/Sprite_LotteryColor" + std::to_string(i))
                ->AddComponent<UISprite>();
        }
        for (const char* label : {"Label_MyCount", "Go_Time/Label_Time", "Go_WinInfo/Label_WinCount",
                                  "Go_AddCount/Label_AddCount"})
            At(m_Panel, label)->AddComponent<UILabel>();
        for (const char* sprite : {"Go_Time/Sprite_Time", "Sprite_LotteryRecord", "Sprite_LotteryResult"})
            At(m_Panel, sprite)->AddComponent<UISprite>();
        for (const char* button :
             {"Btn_MyBank", "Btn_ClubDole", "Btn_QuitFive", "Btn_Ranking", "Btn_Pay", "Btn_Help"})
            At(m_Panel, button)->AddComponent<UIButton>();
        for (const char* plain : {"Go_LotteryInfo", "Go_LoudSpeakerBg", "Go_Fire", "Win_Count",
                                  "Sprite_Border", "Sprite_PokerBorder"})
            At(m_Panel, plain);
        // The statistics' popup: counts or ratios, its choice on its label.
        UIPopupList* inning = At(m_Panel, "UIP_LnningControl")->AddComponent<UIPopupList>();
        inning->items->Add(zrt::String::New("局数"));
        inning->items->Add(zrt::String::New("比率"));
        inning->set_value(zrt::String::New("局数"));
        At(m_Panel, "UIP_LnningControl/Label")->AddComponent<UILabel>();
        GameObject* tips = Child(ui, "TipsPanel");
        At(tips, "Label_Tips")->AddComponent<UILabel>();
        At(tips, "Btn_TipsSure");
        At(tips, "Btn_BecomeVIP");
        At(tips, "Btn_CloseTipsPanel");
        At(Child(ui, "LoudSpeakerPanel"), "Label_LoudSpeaker/Sprite");
        At(Child(ui, "HelpPanel"), "Btn_CloseHelp");
        At(Child(ui, "NetDelayPanel"), "Go_NetDelay");
        GameObject* rank = m_Rank = Child(ui, "RanklingPanel");
        At(rank, "Btn_Receive/Label")->AddComponent<UILabel>();
        At(rank, "Btn_Receive")->AddComponent<UIButton>();
        At(rank, "Btn_CloseRanklist");
        for (int i = 0; i < 3; ++i)
        {
            const std::string n = std::to_string(i);
            At(rank, "RanklistPanel" + n + "/Grid");
            At(rank, "RanklistInfo" + n);
            for (const char* picture : {"/sp_jp", "/Texture"})
                At(rank, "RanklistInfo" + n + picture)
                    ->AddComponent<UISprite>()
                    ->set_spriteName(zrt::String::New("x"));
            At(rank, "Label_MyRanklistInfo" + n);
            At(rank, "Label_RanklistPanel" + n)->AddComponent<UILabel>();
            At(rank, "Toggle23/Toggle_Ranklist" + n)->AddComponent<UIToggle>();
        }
        // The new round's sound, listed in the resources only (as the player's data has it).
        ZemraEngine::AudioClip* restart = NewClip("Restart", 0.2f);
        StoreResource("MusicPrefabs/Restart", restart);
        m_RestartClip = restart->GetInstanceID();
        m_Log.emplace();
        m_Behaviour = Child(ui, "GameController")->AddComponent<FivePanelBehaviour>();
    }
    void TearDown() override
    {
        m_Log.reset();
        SceneState::Reset();
        FrameworkBodiesSceneTest::TearDown();
    }
    // The object at `path` below `root`, made where missing.
    static GameObject* At(GameObject* root, const std::string& path)
    {
        GameObject* at = root;
        size_t start = 0;
        for (;;)
        {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash - start);
            ZemraEngine::Transform* found = at->transform()->Find(name);
            at = ZemraEngine::Object::Alive(found) ? found->gameObject() : Child(at, name);
            if (slash == std::string::npos)
                return at;
            start = slash + 1;
        }
    }
    std::string LabelAt(const std::string& path) const
    {
        return zrt::String::ToUTF8(At(m_Panel, path)->GetComponent<UILabel>()->text());
    }
    static void Receive(const std::string& text)
    {
        SocketClass::MessageStruct message;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }

    std::optional<LogCapture> m_Log;
    // The instance ID of the clip listed as "MusicPrefabs/Restart".
    int32_t m_RestartClip = 0;
    GameObject* m_Panel = nullptr;
    GameObject* m_Rank = nullptr;
    FivePanelBehaviour* m_Behaviour = nullptr;
};

TEST_F(FiveSuitBehavioursTest, EnteringStateShowsOnTheWidgetsAndABetClonesItsStakeLabel)
{
    ASSERT_NE(FivePanelBehaviour::Controller(), nullptr);
    EXPECT_FALSE(m_Log->ContainsText("no widget"));
    EXPECT_FALSE(m_Log->ContainsText("no object"));
    EXPECT_EQ(Response::GetHandler(ResponseHandler::FivePanelController_Phone),
              FivePanelBehaviour::Controller());

    Receive("202%enter%2,3,4,5,20%100,500,1000%3,25%200,50,30,20,60,40%66,65,61%10000%0,0,1000,0,0%0,100");
    Frame();
    EXPECT_EQ(LabelAt("Go_Odds/Lb_Odds4"), "x20倍");
    EXPECT_EQ(LabelAt("Go_BetCountLabel/Label_BetCount2"), "1000");
    EXPECT_EQ(LabelAt("Go_AllCountLabel/Label_AllCount0"), "100");
    EXPECT_EQ(LabelAt("Go_CountToggle/Toggle_Count2/Label"), "1000");
    // The first chip is the one chosen, and shows it.
    EXPECT_EQ(FiveClass::str_BetID, "0");
    EXPECT_TRUE(At(m_Panel, "Go_CountToggle/Toggle_Count0")->GetComponent<UIToggle>()->value());
    EXPECT_EQ(LabelAt("Label_MyCount"), "10000");
    EXPECT_EQ(LabelAt("Go_Time/Label_Time"), "3");
    EXPECT_EQ(LabelAt("Go_LabelInning/Label_Inning5"), "40");
    // Choosing ratios shows them at once, and the popup shows the choice.
    At(m_Panel, "UIP_LnningControl")->GetComponent<UIPopupList>()->set_value(zrt::String::New("比率"));
    EXPECT_EQ(LabelAt("UIP_LnningControl/Label"), "比率");
    EXPECT_EQ(LabelAt("Go_LabelInning/Label_Inning0"), "200");
    EXPECT_EQ(LabelAt("Go_LabelInning/Label_Inning1"), "25.0%");
    EXPECT_EQ(zrt::String::ToUTF8(At(m_Panel, "Go_Time/Sprite_Time")->GetComponent<UISprite>()->spriteName()),
              "Five_time_xzsj");
    GameObject* grid = At(m_Panel, "Go_LotteryInfo");
    ASSERT_EQ(grid->transform()->childCount(), 3);
    GameObject* third = grid->transform()->GetChild(2)->gameObject();
    EXPECT_EQ(zrt::String::ToUTF8(third->GetComponent<UISprite>()->spriteName()), "Five_poker_3");
    EXPECT_EQ(third->transform()->localPosition().x, 5.0f);

    // A chip and a bet: the stake label "+500" flies from the second suit's place.
    UIEventListener::Get(At(m_Panel, "Go_CountToggle/Toggle_Count1"))->OnClick();
    UIEventListener::Get(At(m_Panel, "Go_BetButton/Btn_bet1"))->OnClick();
    EXPECT_EQ(FiveClass::str_BetID, "1");
    bool cloned = false;
    for (int i = 0; i < m_Panel->transform()->childCount(); ++i)
    {
        GameObject* child = m_Panel->transform()->GetChild(i)->gameObject();
        ZemraEngine::Transform* label = child->transform()->Find("Label_AddCount");
        if (child->activeSelf() && ZemraEngine::Object::Alive(label) &&
            zrt::String::ToUTF8(label->gameObject()->GetComponent<UILabel>()->text()) == "+500")
            cloned = child->transform()->localPosition().x == 50.0f;
    }
    EXPECT_TRUE(cloned);
}

// The round's countdown follows the real clock through the player's own frames: a stall, whose
// frame the engine gives a third of a second of game time, and a pause with a new round waiting,
// which counts from the frame that reads it (the engine's unscaled time brings the pause a
// frame later).
TEST_F(FiveSuitBehavioursTest, TheCountdownFollowsTheRealClockThroughAStallAndAPause)
{
    Frame(0.05);
    Receive("205%round%20,0%1");
    Frame(0.05);
    ASSERT_EQ(LabelAt("Go_Time/Label_Time"), "20");
    Frame(3.0);
    EXPECT_EQ(LabelAt("Go_Time/Label_Time"), "17");

    SetPlayerPause(2);
    PlayerTesting::FakeNanoseconds() += 10'000'000'000ull;
    Receive("205%round%20,0%1");
    SetPlayerPause(0);
    Frames(2, 0.05);
    EXPECT_EQ(LabelAt("Go_Time/Label_Time"), "20");
    Frames(20, 0.05);
    EXPECT_EQ(LabelAt("Go_Time/Label_Time"), "19");
}

// The ranklist's rows go into their list's grid, which lays them out one under the other even
// while the list is already showing, from the frame that first shows them.
TEST_F(FiveSuitBehavioursTest, RanklistRowsAreLaidOutInTheirListsGrid)
{
    GameObject* grid = At(m_Rank, "RanklistPanel0/Grid");
    UIGrid* layout = grid->AddComponent<UIGrid>();
    // The ranklist opened on its first list: the grid's first layout, after which it switches
    // itself off.
    UIEventListener::Get(At(m_Panel, "Btn_Ranking"))->OnClick();
    Frame();
    ASSERT_TRUE(grid->activeInHierarchy());
    ASSERT_FALSE(layout->enabled());
    // Two lists are offered, so two tabs.
    EXPECT_TRUE(At(m_Rank, "Toggle23/Toggle_Ranklist1")->activeSelf());
    EXPECT_FALSE(At(m_Rank, "Toggle23/Toggle_Ranklist2")->activeSelf());
    Receive("208%rank%1,1,Alice,52000#1,2,Bob,31000");
    Frame();
    ASSERT_EQ(grid->transform()->childCount(), 2);
    // The frame that first shows the rows (the one that handled the reply) has them in their
    // places already; the grid's own layout in the frames after moves nothing.
    const ZemraEngine::Vector3 first = grid->transform()->GetChild(0)->localPosition();
    const ZemraEngine::Vector3 second = grid->transform()->GetChild(1)->localPosition();
    EXPECT_TRUE(first.x != second.x || first.y != second.y) << "the rows lie on one another";
    Frame();
    Frame();
    EXPECT_EQ(grid->transform()->GetChild(0)->localPosition(), first);
    EXPECT_EQ(grid->transform()->GetChild(1)->localPosition(), second);
    // Each rank its medal; the odd ranks on the lighter ground.
    const auto sprite = [&](int row, const char* part)
    {
        return zrt::String::ToUTF8(
            At(grid->transform()->GetChild(row)->gameObject(), part)->GetComponent<UISprite>()->spriteName());
    };
    EXPECT_EQ(sprite(0, "sp_jp"), "jz_1");
    EXPECT_EQ(sprite(1, "sp_jp"), "jz_2");
    EXPECT_EQ(sprite(0, "Texture"), "UI——bg_2");
    EXPECT_EQ(sprite(1, "Texture"), "x");
}

// The lists scroll in windows, as in the game's data (here two rows high). A fresh look at a list
// (the panel opened again, its tab turned to again) starts from its first row; its own tab
// pressed again keeps the place.
TEST_F(FiveSuitBehavioursTest, ARanklistIsSeenAgainFromItsFirstRow)
{
    constexpr float kCell = 100;
    GameObject* rows = At(m_Rank, "RanklistPanel0/Grid");
    UIScrollView* view = ScrollingRows(rows, kCell, 420);
    const auto y = [&] { return rows->transform()->localPosition().y; };
    const auto click = [&](const std::string& path)
    {
        UIEventListener::Get(At(m_Rank, path))->OnClick();
        Frame();
    };
    UIEventListener::Get(At(m_Panel, "Btn_Ranking"))->OnClick();
    Frame();
    Receive("208%rank%1,1,Alice,52000#1,2,Bob,31000#1,3,Cai,9000#1,4,Dan,800");
    Frame();
    ASSERT_EQ(rows->transform()->childCount(), 4);
    const float top = y();
    const auto scrollDown = [&]
    {
        view->MoveRelative(ZemraEngine::Vector3(0, kCell, 0));
        Frame();
        ASSERT_NEAR(y(), top + kCell, 0.5f);
    };

    ASSERT_NO_FATAL_FAILURE(scrollDown());
    click("Toggle23/Toggle_Ranklist0");
    EXPECT_NEAR(y(), top + kCell, 0.5f) << "its own tab pressed again";
    click("Btn_CloseRanklist");
    UIEventListener::Get(At(m_Panel, "Btn_Ranking"))->OnClick();
    Frame();
    EXPECT_NEAR(y(), top, 0.5f) << "opened again";

    ASSERT_NO_FATAL_FAILURE(scrollDown());
    // The tabs are one group: the one pressed is the one on.
    const auto turnTo = [&](int tab)
    {
        for (int i = 0; i < 2; ++i)
            At(m_Rank, "Toggle23/Toggle_Ranklist" + std::to_string(i))
                ->GetComponent<UIToggle>()
                ->set_value(i == tab);
        click("Toggle23/Toggle_Ranklist" + std::to_string(tab));
    };
    turnTo(1);
    turnTo(0);
    EXPECT_NEAR(y(), top, 0.5f) << "its tab turned to again";
}

// A ranklist of thousands of rows (a year of players) is laid out once for its reply, not once a
// row, and every row stands in rank order one under the other from the frame that shows them.
TEST_F(FiveSuitBehavioursTest, AThousandsOfRowsRanklistIsLaidOutOnceInRankOrder)
{
    constexpr int kRows = 3000;
    GameObject* grid = At(m_Rank, "RanklistPanel0/Grid");
    UIGrid* layout = grid->AddComponent<UIGrid>();
    UIEventListener::Get(At(m_Panel, "Btn_Ranking"))->OnClick();
    Frame();
    static int layouts;
    layouts = 0;
    layout->onReposition = UIGrid::OnReposition::New([](zrt::Object*) { ++layouts; });
    std::string reply = "208%rank";
    for (int i = 1; i <= kRows; ++i)
        reply += (i == 1 ? "%" : "#") + std::string("1,") + std::to_string(i) + ",P" + std::to_string(i) +
                 "," + std::to_string(100000 - i);
    Receive(reply);
    Frame();
    EXPECT_EQ(layouts, 1);
    ASSERT_EQ(grid->transform()->childCount(), kRows);
    for (int i = 0; i < kRows; ++i)
    {
        ZemraEngine::Transform* row = grid->transform()->GetChild(i);
        ASSERT_EQ(row->gameObject()->name(), std::to_string(i + 1));
        if (i == 0)
            continue;
        // Each row past the one before it along the grid's line.
        const ZemraEngine::Vector3 at = row->localPosition();
        const ZemraEngine::Vector3 before = grid->transform()->GetChild(i - 1)->localPosition();
        ASSERT_TRUE(at.x > before.x || at.y < before.y) << "row " << i + 1;
    }
}

// The win panel's sound player is stored off, so that the scene's load stays silent; once the
// game has started (the panel hidden) it plays each time the panel shows.
TEST_F(FiveSuitBehavioursTest, TheWinPanelsSoundIsSwitchedOnOnceThePanelIsHidden)
{
    GameObject* winInfo = At(m_Panel, "Go_WinInfo");
    auto* sound = winInfo->AddComponent<PlayAudioForEnable>();
    sound->playOnAwake = false;
    Frame();
    EXPECT_FALSE(winInfo->activeSelf());
    EXPECT_TRUE(sound->playOnAwake);
}

TEST_F(FiveSuitBehavioursTest, HelpAndTheLevelRefusalsVipOfferOpenAndClose)
{
    Frame();
    GameObject* ui = GameObject::Find("UI Root");
    GameObject* help = At(ui, "HelpPanel");
    EXPECT_FALSE(help->activeSelf());
    UIEventListener::Get(At(m_Panel, "Btn_Help"))->OnClick();
    EXPECT_TRUE(help->activeSelf());
    UIEventListener::Get(At(help, "Btn_CloseHelp"))->OnClick();
    EXPECT_FALSE(help->activeSelf());

    GameObject* tips = At(ui, "TipsPanel");
    GameObject* vip = At(tips, "Btn_BecomeVIP");
    EXPECT_FALSE(vip->activeSelf());
    Receive("203%bet%4");
    Frame();
    EXPECT_TRUE(tips->activeSelf());
    EXPECT_TRUE(vip->activeSelf());
    EXPECT_TRUE(At(tips, "Btn_CloseTipsPanel")->activeSelf());
    UIEventListener::Get(At(tips, "Btn_CloseTipsPanel"))->OnClick();
    EXPECT_FALSE(tips->activeSelf());
    EXPECT_FALSE(vip->activeSelf());
}

// While the lost-connection notice waits for its button a press beside the tip's card (on a
// bet, say) ends on the tip; beside a tip that goes by itself the table stays live.
TEST_F(FiveSuitBehavioursTest, TheLostConnectionNoticeTakesThePressesBesideItATipOnlyThoseOnIt)
{
    Frame();
    GameObject* card = At(GameObject::Find("UI Root"), "TipsPanel");
    TipCard::Make(card);
    auto endsOnTip = [card](float x, float y) { return TipCard::PressEndsOn(card, x, y); };
    Receive("203%bet%1");
    Frame();
    ASSERT_TRUE(card->activeSelf());
    EXPECT_TRUE(endsOnTip(0.0f, 0.0f));
    EXPECT_FALSE(endsOnTip(300.0f, 200.0f));

    FivePanelController_Phone::fivepanelcontroller()->TestConnection();
    Frame();
    ASSERT_TRUE(At(card, "Btn_TipsSure")->activeSelf());
    EXPECT_TRUE(endsOnTip(300.0f, 200.0f));
    EXPECT_TRUE(endsOnTip(-400.0f, -250.0f));
}

TEST_F(FiveSuitBehavioursTest, TheDeveloperKeyFourRunsTheGamesConnectionTest)
{
    GameObject::New("PrefabTest")->AddComponent<PrefabTest>();
    Frame();
    constexpr int32_t kAlpha4 = 52;
    UILabel* tip = GameObject::Find("UI Root")
                       ->transform()
                       ->Find("TipsPanel/Label_Tips")
                       ->gameObject()
                       ->GetComponent<UILabel>();
    const int32_t window = UIMgr::GetInstance()->UpDateCurrentLayerNum(); // a window opened before
    ReleaseKey(kAlpha4);
    EXPECT_EQ(zrt::String::ToUTF8(tip->text()), "您已断线，请重新登录！");
    // The notice is put above every window open.
    UIPanel* panel = tip->transform()->parent()->gameObject()->GetComponent<UIPanel>();
    ASSERT_TRUE(ZemraEngine::Object::Alive(panel));
    EXPECT_GT(panel->depth(), window);

    // Without a running game the key only logs.
    ZemraEngine::Object::DestroyImmediate(m_Behaviour->gameObject());
    ASSERT_EQ(FivePanelController_Phone::fivepanelcontroller(), nullptr);
    ReleaseKey(kAlpha4);
    EXPECT_TRUE(m_Log->Contains(LogModeScriptError, "the five-suit game is not running"));
}
} // namespace

// The new round's sound, which nothing in the scene references, is held where the unloading of
// unused assets and the script heap's collector see it: an unload and a collection leave it loaded
// (the unload after the scene's load or a periodic clean-up unloaded it, its script object was then
// collected and its memory reused, and a later round played from that memory).
TEST_F(FiveSuitBehavioursTest, TheNewRoundsSoundOutlivesTheCleanUp)
{
    Frame();
    ASSERT_NE(FindObjectNoLock(m_RestartClip), nullptr);
    UnloadUnusedAssetsNow();
    zrt::Collect();
    EXPECT_NE(FindObjectNoLock(m_RestartClip), nullptr);
}

// Each draw's marker shows on the card first and then flies to its record: the markers' holder,
// left at the last record's place by the flight of the draw before, is back on the card when the
// next draw opens.
TEST_F(FiveSuitBehavioursTest, EachDrawsMarkerStartsOnTheCard)
{
    Receive("202%enter%2,3,4,5,20%100,500,1000%20,10%200,50,30,20,60,40%66,65,61%10000%0,0,0,0,0%0,0");
    Frame();
    GameObject* holder = At(m_Panel, "Sprite_LotteryResult/Pocker_Color");
    GameObject* marker = At(holder, "Poker_Color2");
    // Where the last flight ended: the fourth record's place (row 0, column 3).
    holder->transform()->set_localPosition(ZemraEngine::Vector3(-360.0f, 76.0f, 0.0f));
    Receive("204%draw%2,12%200,50,30,20,60,40%66,65,61,44%0,10");
    Frame();
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(holder->transform()->localPosition().x, 0.0f);
    EXPECT_EQ(holder->transform()->localPosition().y, 0.0f);
}

// The marquee's template and the messages still waiting their turn stay out of sight: only the
// message scrolling shows, where the template would otherwise keep the last text standing at the
// marquee's start.
TEST_F(FiveSuitBehavioursTest, OnlyTheScrollingLoudspeakerMessageShows)
{
    Frame();
    GameObject* speaker = GameObject::Find("UI Root")->transform()->Find("LoudSpeakerPanel")->gameObject();
    GameObject* original = At(speaker, "Label_LoudSpeaker");
    original->AddComponent<UILabel>();
    Receive("154%ls%Alice%first%FFFF00%1%1");
    Frame();
    Receive("154%ls%Bob%second%00FF00%1%0");
    Frame();
    const auto shown = [&]
    {
        std::vector<std::string> texts;
        for (int i = 0; i < speaker->transform()->childCount(); ++i)
            if (GameObject* child = speaker->transform()->GetChild(i)->gameObject(); child->activeSelf())
                texts.push_back(zrt::String::ToUTF8(child->GetComponent<UILabel>()->text()));
        return texts;
    };
    EXPECT_FALSE(original->activeSelf());
    EXPECT_EQ(shown(), std::vector<std::string>{});
    // Scrolling starts 2.6 s after the first message came.
    for (int i = 0; i < 24; ++i)
        Frame();
    EXPECT_EQ(shown(), std::vector<std::string>{"[FFFF00]first[-]"});
}

// The drawn suit's marker flies from the card onto its own record in the grid, wherever the scene
// puts the grid and the card.
TEST_F(FiveSuitBehavioursTest, TheDrawsMarkerLandsOnItsRecord)
{
    At(m_Panel, "Go_LotteryInfo")
        ->transform()
        ->set_localPosition(ZemraEngine::Vector3(-200.0f, 100.0f, 0.0f));
    At(m_Panel, "Sprite_LotteryResult")
        ->transform()
        ->set_localPosition(ZemraEngine::Vector3(250.0f, 20.0f, 0.0f));
    // Ten records: the newest in row 1, column 1.
    Receive("202%enter%2,3,4,5,20%100,500,1000%20,10%200,50,30,20,60,40%7,26,44,61,66,13,28,41,60,44%10000%"
            "0,0,0,0,0%0,0");
    Frame();
    GameObject* grid = At(m_Panel, "Go_LotteryInfo");
    ASSERT_EQ(grid->transform()->childCount(), 10);
    GameObject* newest = grid->transform()->GetChild(9)->gameObject();
    GameObject* holder = At(m_Panel, "Sprite_LotteryResult/Pocker_Color");
    EXPECT_EQ(newest->transform()->localPosition().x, 65.0f - 125.0f);
    EXPECT_EQ(newest->transform()->localPosition().y, 105.0f - 31.0f);
    const ZemraEngine::Vector3 end = FiveMarkerFlightEnd(holder, newest);
    // In the panel's frame: the grid's place plus the record's, less the card's.
    EXPECT_NEAR(end.x, -200.0f + 65.0f - 125.0f - 250.0f, 1e-3f);
    EXPECT_NEAR(end.y, 100.0f + 105.0f - 31.0f - 20.0f, 1e-3f);
    holder->transform()->set_localPosition(end);
    EXPECT_NEAR(holder->transform()->position().x, newest->transform()->position().x, 1e-5f);
    EXPECT_NEAR(holder->transform()->position().y, newest->transform()->position().y, 1e-5f);
}

// A star's marker drawn as a sprite (no material to tint) takes the star of the drawn number, as
// the card's corners do: silver for 2, gold for 1.
TEST_F(FiveSuitBehavioursTest, AStarsSpriteMarkerShowsTheDrawnStar)
{
    UISprite* star = At(m_Panel, "Sprite_LotteryResult/Pocker_Color/Poker_Color4")->AddComponent<UISprite>();
    star->set_spriteName(zrt::String::New("Five_poker_4"));
    Receive("202%enter%2,3,4,5,20%100,500,1000%20,10%200,50,30,20,60,40%66,65,61%10000%0,0,0,0,0%0,0");
    Frame();
    for (const auto& [number, sprite] : {std::pair{"2", "Five_poker_5"}, std::pair{"1", "Five_poker_4"}})
    {
        Receive(std::string("204%draw%4,") + number + "%200,50,30,20,60,40%66,65,61,44%0,10");
        Frames(4);
        EXPECT_EQ(zrt::String::ToUTF8(star->spriteName()), sprite) << "drawn number " << number;
        Receive("205%round%20,10%1");
        Frames(2);
    }
}

// Ten rounds in a row leave the table as the first left it: each bet's stake label flies once
// and goes, the record grid holds the records sent, the win shows in its settlement and goes
// with the next round, and each round's countdown starts from its own time.
TEST_F(FiveSuitBehavioursTest, TheTenthRoundLeavesTheTableAsTheFirstDid)
{
    Receive("202%enter%2,3,4,5,20%100,500,1000%0,3,2,12%200,50,30,20,60,40%66,65,61%10000%0,0,0,0,0%0,0");
    Frames(40, 0.125);
    GameObject* grid = At(m_Panel, "Go_LotteryInfo");
    GameObject* winInfo = At(m_Panel, "Go_WinInfo");
    const auto timeSprite = [&] {
        return zrt::String::ToUTF8(
            At(m_Panel, "Go_Time/Sprite_Time")->GetComponent<UISprite>()->spriteName());
    };
    struct Seen
    {
        int panelChildren, gridChildren, stakeLabelsFlying;
        bool winShownInBetting, winShownInSettlement;
        std::string bettingSprite, stakeWon, settlingSprite, bettingTime;
        bool operator==(const Seen&) const = default;
    };
    const auto flying = [&]
    {
        int count = 0;
        for (int i = 0; i < m_Panel->transform()->childCount(); ++i)
        {
            GameObject* child = m_Panel->transform()->GetChild(i)->gameObject();
            if (child->activeSelf() && child->name() != "Go_AddCount" &&
                ZemraEngine::Object::Alive(child->transform()->Find("Label_AddCount")))
                ++count;
        }
        return count;
    };
    std::vector<Seen> rounds;
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        Seen seen{};
        Receive("205%round%20,10%1");
        Frames(2, 0.02);
        seen.bettingSprite = timeSprite();
        seen.bettingTime = LabelAt("Go_Time/Label_Time");
        seen.winShownInBetting = winInfo->activeSelf();
        UIEventListener::Get(At(m_Panel, "Go_CountToggle/Toggle_Count1"))->OnClick();
        UIEventListener::Get(At(m_Panel, "Go_BetButton/Btn_bet0"))->OnClick();
        UIEventListener::Get(At(m_Panel, "Go_BetButton/Btn_bet3"))->OnClick();
        seen.stakeLabelsFlying = flying();
        Frames(160, 0.125);
        Receive("204%draw%2,12%201,50,31,20,60,40%66,65,61,44%0,10");
        Frames(64, 0.125);
        Receive("206%win%1500%11000");
        Frames(8, 0.125);
        seen.winShownInSettlement = winInfo->activeSelf();
        seen.stakeWon = LabelAt("Go_BetCountLabel/Label_BetCount2");
        seen.settlingSprite = timeSprite();
        seen.panelChildren = m_Panel->transform()->childCount();
        seen.gridChildren = grid->transform()->childCount();
        rounds.push_back(seen);
    }
    const Seen& first = rounds.front();
    EXPECT_EQ(first.bettingSprite, "Five_time_xzsj");
    EXPECT_EQ(first.bettingTime, "20");
    EXPECT_FALSE(first.winShownInBetting);
    EXPECT_EQ(first.stakeLabelsFlying, 2);
    EXPECT_TRUE(first.winShownInSettlement);
    EXPECT_EQ(first.stakeWon, "1500");
    EXPECT_EQ(first.settlingSprite, "Five_time_jssj");
    EXPECT_EQ(first.gridChildren, 4);
    for (size_t round = 1; round < rounds.size(); ++round)
        EXPECT_TRUE(rounds[round] == first) << "round " << round + 1 << " differs from the first";
}

// Round after round the game keeps what it held after the first: each draw's flight plays the
// same clip, its curves rewritten, and the clip goes with the game's scene.
TEST_F(FiveSuitBehavioursTest, RoundAfterRoundTheGameHoldsNoMoreObjects)
{
    const auto clips = [] { return ObjectCensus::Take()["AnimationClip"]; };
    const int clipsBeforeTheGame = clips();
    Receive("202%enter%2,3,4,5,20%100,500,1000%20,10%200,50,30,20,60,40%66,65,61%10000%0,0,0,0,0%0,0");
    Frame();
    GameObject* holder = At(m_Panel, "Sprite_LotteryResult/Pocker_Color");
    GameObject* grid = At(m_Panel, "Go_LotteryInfo");
    const auto round = [&](int k)
    {
        Receive("205%round%20,10%1");
        Frames(2, 0.02);
        // The grid's length, and with it the flight's end, changes from round to round; the
        // counts are taken after rounds of the same length.
        const std::string records = k % 2 == 0 ? "66,65,61,44" : "66,65,61,44,13";
        Receive("204%draw%" + std::to_string(k % 4) + ",12%201,50,31,20,60,40%" + records + "%0,10");
        Frames(64, 0.125);
        GameObject* newest = grid->transform()->GetChild(grid->transform()->childCount() - 1)->gameObject();
        EXPECT_NEAR(holder->transform()->position().x, newest->transform()->position().x, 1e-4f) << k;
        EXPECT_NEAR(holder->transform()->position().y, newest->transform()->position().y, 1e-4f) << k;
    };
    round(0);
    const ObjectCensus::Counts afterOne = ObjectCensus::Take();
    for (int k = 1; k < 5; ++k)
        round(k);
    const ObjectCensus::Counts afterFive = ObjectCensus::Take();
    EXPECT_EQ(ObjectCensus::Grown(afterOne, afterFive), "");
    for (int k = 5; k <= 20; ++k)
        round(k);
    EXPECT_EQ(ObjectCensus::Grown(afterFive, ObjectCensus::Take()), "");
    ZemraEngine::Object::Destroy(GameObject::Find("UI Root"));
    Frames(2);
    EXPECT_EQ(clips(), clipsBeforeTheGame);
}
