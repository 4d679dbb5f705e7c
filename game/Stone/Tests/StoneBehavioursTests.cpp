// The stone arena game's engine face in the script player: its widgets found by their paths,
// a page of the arena list copied from the row template with its labels, a challenge button
// only for the open arena, and a copied button's click leading to the challenge panel.
#include "game/Client/ListRows.h"
#include "game/Framework/PrefabTest.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Stone/StoneBehaviours.h"
#include "game/Stone/StoneController.h"
#include "game/Stone/StoneStartup.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "testing/game-framework/TipCard.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <gtest/gtest.h>

#include <optional>

#include <tuple>

using ZemraEngine::GameObject;

namespace
{
// The objects the game finds below "UI Root", with the control each carries by its name.
const char* const kStonePaths[] = {
    "StonePanel/Toggle_Arena",
    "StonePanel/Toggle_Challenge",
    "StonePanel/Toggle_MyArena",
    "StonePanel/Btn_CloseStone",
    "TipsPanel/Label_Tips",
    "TipsPanel/Btn_TipsSure",
    "StonePanel/Panel_Arena/Arena_Challenge0/Input_ArenaName",
    "StonePanel/Panel_Arena/Arena_Challenge0/Input_ArenaPassword",
    "StonePanel/Panel_Arena/Arena_Challenge0/Label_PasswordTips",
    "StonePanel/Panel_Arena/Arena_Challenge0/Input_Count",
    "StonePanel/Panel_Arena/Arena_Challenge0/Toggle_Arena_Stone",
    "StonePanel/Panel_Arena/Arena_Challenge0/Toggle_Arena_Scissor",
    "StonePanel/Panel_Arena/Arena_Challenge0/Toggle_Arena_Paper",
    "StonePanel/Panel_Arena/Arena_Challenge0/Btn_Count0",
    "StonePanel/Panel_Arena/Arena_Challenge0/Btn_Count1",
    "StonePanel/Panel_Arena/Arena_Challenge0/Btn_Count2",
    "StonePanel/Panel_Arena/Arena_Challenge0/Btn_ArenaSure",
    "StonePanel/Panel_Arena/Arena_Challenge0/Btn_Count0/Label",
    "StonePanel/Panel_Arena/Arena_Challenge0/Btn_Count1/Label",
    "StonePanel/Panel_Arena/Arena_Challenge0/Btn_Count2/Label",
    "StonePanel/Panel_Arena/Arena_Challenge0/Sprite/Label_ArenaCount1",
    "StonePanel/Panel_Arena/Arena_Challenge0/Sprite/Label_ArenaCount2",
    "StonePanel/Panel_Arena/Arena_Challenge0/Sprite/Label_ArenaCount3",
    "StonePanel/Panel_Arena/Arena_Challenge1/Btn_MyArena",
    "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ArenaName2",
    "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ArenaUser2",
    "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ArenaCount2",
    "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ChallengeUser2",
    "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Sprite_IsHavePassword",
    "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Sprite_VS",
    "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Sprite_Challenge1",
    "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Sprite_Challenge2",
    "StonePanel/Panel_Challenge/Arena_Challenge2/Btn_Challenge",
    "StonePanel/Panel_Challenge/Arena_Challenge2/Btn_EndPage",
    "StonePanel/Panel_Challenge/Arena_Challenge2/Btn_FirstPage",
    "StonePanel/Panel_Challenge/Arena_Challenge2/Btn_PageDown",
    "StonePanel/Panel_Challenge/Arena_Challenge2/Btn_PageUp",
    "StonePanel/Panel_Challenge/Arena_Challenge2/Btn_RefreshList",
    "StonePanel/Panel_Challenge/Arena_Challenge2/Label_Pages",
    "StonePanel/Panel_Challenge/Arena_Challenge2/Label_CurrentPage",
    "StonePanel/Panel_Challenge/Arena_Challenge3/Input_ArenaPassword",
    "StonePanel/Panel_Challenge/Arena_Challenge3/Btn_Cancel_ArenaPassword",
    "StonePanel/Panel_Challenge/Arena_Challenge3/Btn_Sure_ArenaPassword",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Label_ArenaName4",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Label_ArenaUser4",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Label_ArenaCount4",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Label_ArenaTime4",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Toggle_Challenge_Stone",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Toggle_Challenge_Scissor",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Toggle_Challenge_Paper",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Btn_CancelChallenge",
    "StonePanel/Panel_Challenge/Arena_Challenge4/Btn_ChallengeSure",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Label_ArenaName5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Label_ArenaUser5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Label_ArenaCount5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Label_ArenaTime5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Label_ChallengeUser5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Label_ChallengeResult5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Label_Fee5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Sprite_ChallengeResult5_Lost",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Sprite_ChallengeResult5_Win",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Sprite_ChallengeResult5_Draw",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Sprite_ChallengeResult5_Timeout",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Sprite_ArenaGesture5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Sprite_ChallengeGesture5",
    "StonePanel/Panel_Challenge/Arena_Challenge5/Btn_Back5",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Label_ArenaName6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Label_ArenaUser6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Label_ArenaCount6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Label_ArenaTime6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Label_ChallengeUser6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Label_ChallengeResult6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Label_Fee6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Sprite_ChallengeResult6_Lost",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Sprite_ChallengeResult6_Win",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Sprite_ChallengeResult6_Draw",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Sprite_ChallengeResult6_Timeout",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Sprite_ArenaGesture6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Sprite_ChallengeGesture6",
    "StonePanel/Panel_Challenge/Arena_Challenge6/Btn_Back6",
    "StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Label_ArenaName",
    "StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Label_ArenaCount",
    "StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Label_ChallengeUser",
    "StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Label_ArenaTime",
    "StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Sprite_IsHavePassword",
    "StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Sprite_Challenge1",
    "StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Sprite_Challenge2",
    "StonePanel/Panel_Challenge/Arena_Challenge7/Props/Grid",
    "StonePanel/Btn_MyBank",
    "StonePanel/Btn_ClubDole",
    "StonePanel/Sprite_LoudSpeakerBg",
    "LoudSpeakerPanel/Label_LoudSpeaker",
    "LoudSpeakerPanel/Label_LoudSpeaker/Sprite",
};

class StoneBehavioursTest : public FrameworkBodiesSceneTest
{
protected:
    void SetUp() override
    {
        FrameworkBodiesSceneTest::SetUp();
        // The game's own start-up step (its classes, the developer keys' connection test).
        RegisterStoneStartup();
        m_Ui = GameObject::New("UI Root");
        for (const char* path : kStonePaths)
            Place(path);
        // The hall's arena settings and stake steps, as the hall left them.
        HallClass::str_Hall_IntLevel = {"10", "0", "500", "2000", "0", "0", "5", "3"};
        HallClass::str_BetCount = {"10", "50", "100"};
        m_Log.emplace();
        m_Behaviour = GameObject::New("StoneController")->AddComponent<StoneControllerBehaviour>();
    }
    void TearDown() override
    {
        m_Log.reset();
        SceneState::Reset();
        FrameworkBodiesSceneTest::TearDown();
    }
    // The object at `path` below the UI root, made with the parents it lacks.
    void Place(const std::string& path)
    {
        GameObject* parent = m_Ui;
        size_t start = 0;
        for (;;)
        {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash - start);
            ZemraEngine::Transform* found = parent->transform()->Find(name);
            GameObject* node = ZemraEngine::Object::Alive(found) ? found->gameObject() : Child(parent, name);
            if (slash == std::string::npos)
            {
                if (name.rfind("Label_", 0) == 0 || name == "Label")
                    node->AddComponent<UILabel>();
                else if (name.rfind("Input_", 0) == 0)
                    node->AddComponent<UIInput>();
                else if (name.rfind("Toggle_Arena_", 0) == 0 || name.rfind("Toggle_Challenge_", 0) == 0)
                    node->AddComponent<UIToggle>();
                else if (name.rfind("Sprite", 0) == 0)
                    node->AddComponent<UISprite>();
                else if (name == "Grid")
                    node->AddComponent<UIGrid>()->set_enabled(false);
                else
                    node->AddComponent<UIButton>();
                return;
            }
            parent = node;
            start = slash + 1;
        }
    }
    GameObject* At(const std::string& path) const
    {
        ZemraEngine::Transform* found = m_Ui->transform()->Find(path);
        EXPECT_TRUE(ZemraEngine::Object::Alive(found)) << path;
        return ZemraEngine::Object::Alive(found) ? found->gameObject() : nullptr;
    }
    std::string LabelAt(const std::string& path) const
    {
        GameObject* go = At(path);
        return go != nullptr ? zrt::String::ToUTF8(go->GetComponent<UILabel>()->text()) : std::string();
    }
    static void Receive(int32_t mainId, const std::string& text)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }

    std::optional<LogCapture> m_Log;
    GameObject* m_Ui = nullptr;
    StoneControllerBehaviour* m_Behaviour = nullptr;
};

TEST_F(StoneBehavioursTest, ListRowsAreCopiedWithTheirLabelsAndAButtonLeadsToTheChallenge)
{
    EXPECT_FALSE(m_Log->Contains(LogModeScriptError, "no widget"));
    ASSERT_NE(StoneController_Phone::stonecontroller(), nullptr);
    EXPECT_EQ(Response::GetHandler(ResponseHandler::StoneController_Phone),
              StoneController_Phone::stonecontroller());
    Response::SetLoadedScene(GameScene::Stone);
    Frame(); // Start: the list is asked for

    Receive(309, "309%list%11,Dragon,Alice,1000,0,null,-1,-1,0,12:00,0,5%"
                 "14,Late,Eve,800,0,null,-1,3,2,10:00,0,5");
    Frame();
    const std::string list = "StonePanel/Panel_Challenge/Arena_Challenge2/";
    EXPECT_EQ(LabelAt(list + "ArenaInfoItem0/Label_ArenaName2"), "Dragon");
    EXPECT_EQ(LabelAt(list + "ArenaInfoItem0/Label_ArenaCount2"), "1000");
    EXPECT_EQ(LabelAt(list + "ArenaInfoItem1/Label_ChallengeUser2"), "无人挑战，擂台超时");
    EXPECT_EQ(LabelAt(list + "Label_Pages"), "1");
    EXPECT_FALSE(At(list + "ArenaInfoItem")->activeSelf());
    // Only the open arena has a challenge button.
    GameObject* button = At(list + "Btn_Challenge0");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(ZemraEngine::Object::Alive(m_Ui->transform()->Find(list + "Btn_Challenge1")));

    UIEventListener::Get(button)->OnClick();
    Frame();
    EXPECT_TRUE(At("StonePanel/Panel_Challenge/Arena_Challenge4")->activeSelf());
    EXPECT_FALSE(At("StonePanel/Panel_Challenge/Arena_Challenge2")->activeSelf());
    EXPECT_EQ(LabelAt("StonePanel/Panel_Challenge/Arena_Challenge4/Label_ArenaUser4"), "Alice");
    EXPECT_EQ(StoneClass::str_loginID, "11");
}
} // namespace

namespace
{
// The create panel as the scene wakes: the stake steps named by the hall's steps, the smallest
// stake, the points to keep and both fees from the hall's arena settings.
TEST_F(StoneBehavioursTest, TheCreatePanelShowsTheHallsStakeStepsAndSettings)
{
    const std::string create = "StonePanel/Panel_Arena/Arena_Challenge0/";
    EXPECT_EQ(LabelAt(create + "Btn_Count0/Label"), "10");
    EXPECT_EQ(LabelAt(create + "Btn_Count1/Label"), "50");
    EXPECT_EQ(LabelAt(create + "Btn_Count2/Label"), "100");
    EXPECT_EQ(LabelAt(create + "Sprite/Label_ArenaCount1"), "500");
    EXPECT_EQ(LabelAt(create + "Sprite/Label_ArenaCount2"), "2000");
    EXPECT_EQ(LabelAt(create + "Sprite/Label_ArenaCount3"),
              "普通用户为 [FF0000]5%[-] ,VIP用户为 [FF0000]3%[-]");
}

TEST_F(StoneBehavioursTest, FinishedArenasShowTheirGesturesAndTheTickerRunsItsCopies)
{
    Response::SetLoadedScene(GameScene::Stone);
    Frame();
    // Dan's scissors beat Carl's stone: Carl's picture in its second form, greyed.
    // Other players' texts open no markup tag: the arena's name, its owner and the loudspeaker.
    Receive(309, "309%list%13,[b]Old,Carl[-],500,0,Dan,1,1,0,11:00,25,5");
    Receive(154, "154%speaker%0%hello[-][00FF00]there%FF0000%1%1");
    Frame();
    const std::string row = "StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem0/";
    EXPECT_EQ(LabelAt(row + "Label_ArenaName2"), "[\u200Bb]Old");
    EXPECT_EQ(LabelAt(row + "Label_ArenaUser2"), "Carl[\u200B-]");
    UISprite* owner = At(row + "Sprite_Challenge1")->GetComponent<UISprite>();
    EXPECT_EQ(zrt::String::ToUTF8(owner->spriteName()), "st_02");
    EXPECT_EQ(owner->color(), ZemraEngine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(zrt::String::ToUTF8(At(row + "Sprite_Challenge2")->GetComponent<UISprite>()->spriteName()),
              "jd_01");
    EXPECT_TRUE(At(row + "Sprite_VS")->activeSelf());
    EXPECT_FALSE(At(row + "Sprite_IsHavePassword")->activeSelf());

    // The finished arena's own panel: won by the challenger, the stake less the fee.
    Arena_ChallengeController_Phone finished;
    finished.int_type = 2;
    finished.OnClick();
    Frame();
    const std::string panel = "StonePanel/Panel_Challenge/Arena_Challenge6/";
    EXPECT_TRUE(At("StonePanel/Panel_Challenge/Arena_Challenge6")->activeSelf());
    EXPECT_EQ(LabelAt(panel + "Label_ChallengeUser6"), "Dan");
    EXPECT_EQ(LabelAt(panel + "Label_ChallengeResult6"), "475");
    EXPECT_EQ(LabelAt(panel + "Label_Fee6"), "系统收取胜方25点数手续费");
    EXPECT_TRUE(At(panel + "Sprite_ChallengeResult6_Win")->activeSelf());
    EXPECT_FALSE(At(panel + "Sprite_ChallengeResult6_Lost")->activeSelf());
    EXPECT_EQ(
        zrt::String::ToUTF8(At(panel + "Sprite_ChallengeGesture6")->GetComponent<UISprite>()->spriteName()),
        "jd_01");

    // The loudspeaker's text runs in a copy of the label, with the VIP mark, on its background:
    // made in the frame it arrived, moved from the next frame on.
    ZemraEngine::Transform* speakers = At("LoudSpeakerPanel")->transform();
    ASSERT_EQ(speakers->childCount(), 2);
    GameObject* copy = speakers->GetChild(1)->gameObject();
    EXPECT_EQ(zrt::String::ToUTF8(copy->GetComponent<UILabel>()->text()),
              "[FF0000]hello[\u200B-][\u200B00FF00]there[-]");
    EXPECT_EQ(copy->transform()->localPosition().x, 199);
    EXPECT_EQ(copy->transform()->localPosition().y, 200);
    EXPECT_TRUE(copy->transform()->Find("Sprite")->gameObject()->activeSelf());
    EXPECT_TRUE(At("StonePanel/Sprite_LoudSpeakerBg")->activeSelf());

    // A second text waits out of sight while the first runs (it stood over it where the label
    // is made), and shows once it starts at the right.
    Receive(154, "154%speaker%0%again%FFFFFF%1%0");
    Frame();
    ASSERT_EQ(speakers->childCount(), 3);
    GameObject* waiting = speakers->GetChild(2)->gameObject();
    EXPECT_FALSE(waiting->activeSelf());
    EXPECT_TRUE(copy->activeSelf());
    for (int i = 0; i < 3000 && !waiting->activeSelf(); ++i)
        Frame();
    ASSERT_TRUE(waiting->activeSelf());
    EXPECT_EQ(speakers->childCount(), 2) << "the first has gone";
    // Placed at 200 and moved its first unit in the same step.
    EXPECT_EQ(waiting->transform()->localPosition().x, 199);
}

// The result panel stays from one finished arena to the next: a gesture code that is none of
// the three hides its picture instead of showing the last arena's, and the next known one shows
// it again.
TEST_F(StoneBehavioursTest, AResultsUnknownGestureHidesItsPictureUntilAKnownOneComes)
{
    Response::SetLoadedScene(GameScene::Stone);
    Frame();
    Receive(309, "309%list%13,Old,Carl,500,0,Dan,2,1,0,11:00,25,5%14,Odd,Zed,500,0,Kay,7,2,5,11:01,0,5");
    Frame();
    const std::string panel = "StonePanel/Panel_Challenge/Arena_Challenge6/";
    GameObject* owner = At(panel + "Sprite_ArenaGesture6");
    GameObject* challenger = At(panel + "Sprite_ChallengeGesture6");
    Arena_ChallengeController_Phone finished;
    finished.int_type = 2;
    for (const auto& [index, ownerSprite, challengerSprite] :
         {std::tuple{0, "st_01", "b_01"}, std::tuple{1, "", ""}, std::tuple{0, "st_01", "b_01"}})
    {
        SCOPED_TRACE(index);
        finished.int_index = index;
        finished.OnClick();
        Frame();
        ASSERT_TRUE(At("StonePanel/Panel_Challenge/Arena_Challenge6")->activeSelf());
        EXPECT_EQ(owner->activeSelf(), *ownerSprite != '\0');
        EXPECT_EQ(challenger->activeSelf(), *challengerSprite != '\0');
        if (*ownerSprite != '\0')
        {
            EXPECT_EQ(zrt::String::ToUTF8(owner->GetComponent<UISprite>()->spriteName()), ownerSprite);
            EXPECT_EQ(zrt::String::ToUTF8(challenger->GetComponent<UISprite>()->spriteName()),
                      challengerSprite);
        }
    }
}

TEST_F(StoneBehavioursTest, OwnArenasStandInTheGridWithTheirPictures)
{
    Response::SetLoadedScene(GameScene::Stone);
    Frame();
    StoneController_Phone::stonecontroller()->OnToggle_MyArenaClick();
    Receive(310, "310%mine%Rock,1000,0,2,1,0,x,Dan,12:10,0#Hill,500,1,-1,-1,0,x,-1,12:11,1");
    Frame();
    const std::string grid = "StonePanel/Panel_Challenge/Arena_Challenge7/Props/Grid";
    ASSERT_EQ(At(grid)->transform()->childCount(), 2);
    // Laid out by the grid: one cell (200 wide by default) apart, not by the game's rows.
    EXPECT_EQ(At(grid + "/MyArenaInfoItem1")->transform()->localPosition().x -
                  At(grid + "/MyArenaInfoItem0")->transform()->localPosition().x,
              200.0f);
    const std::string lost = grid + "/MyArenaInfoItem0/";
    EXPECT_EQ(LabelAt(lost + "Label_ChallengeUser"), "Dan");
    UISprite* mine = At(lost + "Sprite_Challenge1")->GetComponent<UISprite>();
    EXPECT_EQ(zrt::String::ToUTF8(mine->spriteName()), "st_02");
    EXPECT_EQ(mine->color(), ZemraEngine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(zrt::String::ToUTF8(At(lost + "Sprite_Challenge2")->GetComponent<UISprite>()->spriteName()),
              "b_01");
    // Expired without a challenge and without a password.
    const std::string expired = grid + "/MyArenaInfoItem1/";
    EXPECT_EQ(LabelAt(expired + "Label_ChallengeUser"), "无人挑战，擂台超时");
    EXPECT_FALSE(At(expired + "Sprite_IsHavePassword")->activeSelf());

    // Asked again: the grid holds only the new rows.
    StoneController_Phone::stonecontroller()->OnToggle_MyArenaClick();
    Receive(310, "310%mine%Hill,500,1,-1,-1,1,x,-1,12:11,0");
    Frame();
    EXPECT_EQ(At(grid)->transform()->childCount(), 1);
}

// While the lost-connection notice waits for its button a press beside the tip's card (on an
// arena's challenge, say) ends on the tip; beside a tip that goes by itself the arenas stay live.
TEST_F(StoneBehavioursTest, TheLostConnectionNoticeTakesThePressesBesideItATipOnlyThoseOnIt)
{
    Frame();
    GameObject* card = At("TipsPanel");
    TipCard::Make(card);
    StoneController_Phone* stone = StoneController_Phone::stonecontroller();
    ASSERT_NE(stone, nullptr);
    stone->OnBtn_ClubDoleClick();
    Frame();
    ASSERT_TRUE(card->activeSelf());
    EXPECT_EQ(LabelAt("TipsPanel/Label_Tips"), "请先加入公会");
    EXPECT_TRUE(TipCard::PressEndsOn(card, 0.0f, 0.0f));
    EXPECT_FALSE(TipCard::PressEndsOn(card, 300.0f, 200.0f));

    stone->TestConnection();
    Frame();
    ASSERT_TRUE(At("TipsPanel/Btn_TipsSure")->activeSelf());
    EXPECT_TRUE(TipCard::PressEndsOn(card, 300.0f, 200.0f));
    EXPECT_TRUE(TipCard::PressEndsOn(card, -400.0f, -250.0f));
}

TEST_F(StoneBehavioursTest, TheDeveloperKeyThreeRunsTheGamesConnectionTest)
{
    GameObject::New("PrefabTest")->AddComponent<PrefabTest>();
    Frame();
    constexpr int32_t kAlpha3 = 51;
    ASSERT_NE(StoneController_Phone::stonecontroller(), nullptr);
    EXPECT_EQ(StoneController_Phone::stonecontroller()->TipCode(), "-1");
    ReleaseKey(kAlpha3);
    EXPECT_EQ(StoneController_Phone::stonecontroller()->TipCode(), "2");

    // Without a running game the key only logs.
    ZemraEngine::Object::DestroyImmediate(m_Behaviour->gameObject());
    ASSERT_EQ(StoneController_Phone::stonecontroller(), nullptr);
    ReleaseKey(kAlpha3);
    EXPECT_TRUE(m_Log->Contains(LogModeScriptError, "the stone game is not running"));
}
} // namespace
