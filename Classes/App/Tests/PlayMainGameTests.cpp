// Playing the main game by hand: rounds with its controls (lines, count, the super bet drawer,
// auto play, the lucky card, the panels of settings, help, tasks and ranklist, the strongbox's
// window), a round that opens the bonus game, played to its clearing and back to the
// hall; the video list with a public video replayed, and the exit panel back to the hall; a
// newcomer's guide followed to its first won round and skipped.

#include "Classes/App/Tests/PlayMode.h"
#include "Classes/App/Tests/Screenshots.h"

namespace
{
using PlayTesting::PlayModeTest;

class PlayMainGameTest : public PlayModeTest
{
protected:
    // Logged in as "player", the main game entered from the hall and taking presses.
    bool EnterTheMainGame()
    {
        if (!Start() || !LogIn("player", "secret"))
            return false;
        const size_t from = m_Servers->Size();
        if (!Press("UI Root/HallPanel/Btn_Start"))
            return false;
        EXPECT_TRUE(Received("MainID=100 ", from));
        EXPECT_TRUE(Received("MainID=172 ", from)) << "the entry asks for the ranklist award";
        return WhenShown(std::string(kGame) + "Btn_MakeSure").Found();
    }
    bool PressGame(const std::string& control) { return Press(kGame + control); }
    bool GameShows(const std::string& widget, const std::string& text)
    {
        const bool shown = ShowsText(kGame + widget, text);
        EXPECT_TRUE(shown) << widget << " shows " << Describe(kGame + widget) << ", not " << text;
        return shown;
    }
    // The round's reply played out: the board settled, the total counted up to `total`.
    bool Settled(const std::string& total) { return GameShows("Label_TotalScore", total); }

    static constexpr const char* kGame = "UI Root/GamePanel/";
};

TEST_F(PlayMainGameTest, RoundsWithEveryControlAndTheGoldButtonThenTheBonusGameBackToTheHall)
{
    ASSERT_TRUE(EnterTheMainGame());
    ASSERT_TRUE(GameShows("Label_TotalScore", "123456"));

    // Lines and the count per line.
    ASSERT_TRUE(PressGame("Btn_Minusline"));
    ASSERT_TRUE(GameShows("Label_Line", "4"));
    ASSERT_TRUE(PressGame("Btn_Addline"));
    ASSERT_TRUE(GameShows("Label_Line", "5"));
    ASSERT_TRUE(PressGame("Btn_Addcount"));
    ASSERT_TRUE(GameShows("Label_Count/Label_Count", "30"));

    // The gold button: the super bet drawer slides out, 1000 is chosen, its cover closes it, and
    // the round is bet at 1000 a line; once it settled the controls take presses again.
    ASSERT_TRUE(PressGame("Btn_SuperBet"));
    ASSERT_TRUE(Settle("drawer-out", 20));
    ASSERT_TRUE(PressGame("Btn_SuperBet/Toggle_Count1"));
    ASSERT_TRUE(GameShows("Label_Count/Label_Count", "1000"));
    ASSERT_TRUE(PressGame("Btn_SuperBet/Btn_SuperBetSprite"));
    ASSERT_TRUE(Hidden(std::string(kGame) + "Btn_SuperBet/Btn_SuperBetSprite"));
    size_t from = m_Servers->Size();
    ASSERT_TRUE(PressGame("Btn_MakeSure"));
    ASSERT_TRUE(Received(R"(payload={"Count":"1000","Line":"5"})", from)) << m_Servers->Text().substr(from);
    // The bet of 5000 taken, the bottom row's 40 won.
    ASSERT_TRUE(Settled("118496"));
    ASSERT_TRUE(Settle("maingame-round"));

    // Settings, help (paged), the free points task (received), the ranklist (yesterday's award
    // collected).
    ASSERT_TRUE(PressGame("Btn_Setting"));
    ASSERT_TRUE(ShowsText("UI Root/SettingPanel", "音乐"));
    ASSERT_TRUE(Press("UI Root/SettingPanel/Btn_CloseSetting"));
    ASSERT_TRUE(Hidden("UI Root/SettingPanel"));
    ASSERT_TRUE(PressGame("Btn_HelpGame"));
    ASSERT_TRUE(ShowsText("UI Root/HelpPanel/Bg_Help0", "游戏介绍"));
    ASSERT_TRUE(Press("UI Root/HelpPanel/Btn_PageDown"));
    ASSERT_TRUE(ShowsText("UI Root/HelpPanel/Bg_Help1", "钻头"));
    ASSERT_TRUE(Press("UI Root/HelpPanel/Btn_CloseHelp"));
    from = m_Servers->Size();
    ASSERT_TRUE(PressGame("Btn_TaskGame"));
    ASSERT_TRUE(Received("MainID=127 ", from));
    ASSERT_TRUE(ShowsText("UI Root/TaskPanel/Label_ReceiveScore", "500点数"));
    ASSERT_TRUE(Press("UI Root/TaskPanel/Btn_ReceiveGame"));
    ASSERT_TRUE(Received(R"(payload={"KEY":"1"})", from));
    ASSERT_TRUE(ShowsText("UI Root/TipsPanel/Label_Tips", "领取成功"));
    ASSERT_TRUE(Press("UI Root/TaskPanel/Btn_CloseTask"));
    from = m_Servers->Size();
    ASSERT_TRUE(PressGame("Btn_Ranklist"));
    ASSERT_TRUE(Received(R"(payload={"TopType":"1"})", from));
    ASSERT_TRUE(ShowsText("UI Root/RanklistPanel/Label_MyRanklistInfo_CFPH", "排名"));
    ASSERT_TRUE(Press("UI Root/RanklistPanel/Toggle_Ranklist2"));
    ASSERT_TRUE(ShowsText("UI Root/RanklistPanel/Label_MyRanklistInfo_ZRXYX", "可领取奖励"));
    ASSERT_TRUE(Press("UI Root/RanklistPanel/Btn_Receive"));
    ASSERT_TRUE(Received(R"(payload={"KEY":"2"})", from));
    ASSERT_TRUE(ShowsText("UI Root/TipsPanel/Label_Tips", "成功领取"));
    ASSERT_TRUE(Press("UI Root/RanklistPanel/Btn_CloseRanklist"));

    // The lucky card used; the strongbox's window and the guild's relief fund open and close.
    from = m_Servers->Size();
    ASSERT_TRUE(PressGame("Btn_Lucky"));
    ASSERT_TRUE(Press("UI Root/InfoPanel/Props_Lucky/Btn_LuckySure"));
    ASSERT_TRUE(Received(R"(payload={"PropsID":"2"})", from));
    ASSERT_TRUE(ShowsText("UI Root/TipsPanel/Label_Tips", "使用道具成功"));
    ASSERT_TRUE(PressGame("Btn_MyBank"));
    ASSERT_TRUE(Press("Panel_BankDrawMoney/CloseBtn"));
    // The guild's relief fund opens over the game with the guild's fund, and closes.
    ASSERT_TRUE(PressGame("Btn_ClubDole"));
    EXPECT_TRUE(ShowsText("Lb_ClubDole", "88000"));
    ASSERT_TRUE(Press("Btn_CloseClubDole"));

    // Auto play bets round after round until it is cancelled.
    from = m_Servers->Size();
    ASSERT_TRUE(PressGame("Btn_Trusteeship"));
    ASSERT_TRUE(Received("MainID=102 ", from));
    ASSERT_TRUE(PressGame("Btn_TrusteeshipCancel"));
    ASSERT_TRUE(ShowsText(kGame + std::string("Btn_Trusteeship"), "托管"));

    // A round on one line opens the bonus game: begun, the ball lands on the won 300, the
    // clearing panel leads back to the hall.
    for (int line = 5; line > 1; --line)
        ASSERT_TRUE(PressGame("Btn_Minusline"));
    ASSERT_TRUE(GameShows("Label_Line", "1"));
    from = m_Servers->Size();
    ASSERT_TRUE(PressGame("Btn_MakeSure"));
    ASSERT_TRUE(Received(R"("Line":"1"})", from));
    ASSERT_TRUE(Press("UI Root/BtnBeginPanel/Btn_BeginSearch"));
    ASSERT_TRUE(Received("MainID=103 ", from));
    ASSERT_TRUE(ShowsText("UI Root/ClearingPanel/Label_TodayScore", "300"));
    ASSERT_TRUE(Settle("bonus-cleared"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/ClearingPanel/Btn_BackHall"));
    ASSERT_TRUE(Received("MainID=108 ", from));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}

TEST_F(PlayMainGameTest, ANewcomersGuideLeadsThroughLinesCountAndARoundThenIsSkipped)
{
    const std::string label = "UI Root/Go_NewBie/Bg_NewBie/Label_NewBie";
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LogIn("newbie", "first"));
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Start"));
    ASSERT_TRUE(Received("MainID=188 ", from));
    ASSERT_TRUE(ShowsText(label, "欢迎闯入新手引导")) << Describe("UI Root/Go_NewBie");
    ASSERT_TRUE(ShowsText(label, "选择线数到5")) << Describe("UI Root/Go_NewBie");
    for (int line = 2; line <= 5; ++line)
        ASSERT_TRUE(PressGame("Btn_Addline"));
    ASSERT_TRUE(ShowsText(label, "拖动滑块选择单线点数")) << Describe("UI Root/Go_NewBie");
    ASSERT_TRUE(PressGame("Btn_Addcount"));
    ASSERT_TRUE(ShowsText(label, "开始投注")) << Describe("UI Root/Go_NewBie");
    // The guided round takes its canned result; the server is not asked.
    from = m_Servers->Size();
    ASSERT_TRUE(PressGame("Btn_MakeSure"));
    ASSERT_TRUE(ShowsText(label, "恭喜您赢得")) << Describe("UI Root/Go_NewBie");
    // What the guide congratulates on is what the round paid.
    ASSERT_TRUE(ShowsText("UI Root/InfoPanel/Label_WinningScore", "100"));
    ASSERT_TRUE(Settle("newbie-won"));
    EXPECT_EQ(m_Servers->Text().find("MainID=102 ", from), std::string::npos);
    // Skipped: the server hears the guide is over, the game's own buttons come back.
    ASSERT_TRUE(Press("UI Root/Go_NewBie/Btn_NewBieSkip"));
    ASSERT_TRUE(Received("MainID=180 ", from));
    ASSERT_TRUE(Hidden("UI Root/Go_NewBie"));
    // The round given up: its thumb slid to the bar's far end and let go; the server hears it.
    ASSERT_TRUE(PressGame("Btn_ExitGame"));
    ASSERT_TRUE(Press("UI Root/ExitPanel/Btn_GiveUpExit"));
    from = m_Servers->Size();
    ASSERT_TRUE(Drag("UI Root/ExitSurePanel/Slider_Exit/Thumb_Sure", 320, 0));
    ASSERT_TRUE(Received("MainID=116 ", from));
    ASSERT_TRUE(Received("MainID=114 ", from));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}

TEST_F(PlayMainGameTest, TheVideoListReplaysAPublicVideoTakesACommentAndTheExitPanelLeadsBackToTheHall)
{
    ASSERT_TRUE(EnterTheMainGame());
    size_t from = m_Servers->Size();
    ASSERT_TRUE(PressGame("Btn_VedioGame"));
    ASSERT_TRUE(Received("MainID=182 ", from));
    ASSERT_TRUE(Received("MainID=187 ", from));
    const std::string list = "UI Root/VedioPanel/Vedio/PublicVedio/PublicVedioPanel/Grid/";
    ASSERT_TRUE(ShowsText(list + "1001", "Round one"));
    ASSERT_TRUE(ShowsText("UI Root/VedioPanel/Comment/CommentPanel/Grid/Lb_CommentLabel", "好厉害"));
    ASSERT_TRUE(Settle("video-list"));

    // The first public video replayed on the board; once it settled the panel closes.
    ASSERT_TRUE(Press(list + "1001/Btn_PlayVedio"));
    ASSERT_TRUE(Received(R"(payload={"VedioID":"v1"})", from));
    ASSERT_TRUE(ShowsText("UI Root/InfoPanel/Label_WinningScore", "40"));
    // The panel leaves the board in sight: its left wall shows beside the lists, a third of the
    // way down.
    DemoShots::Picture picture;
    ASSERT_TRUE(Settle("video-replayed") && DemoShots::ReadPng(ShotPath("video-replayed"), picture));
    bool wall = false;
    for (int x = picture.width / 4; x < picture.width / 3 && !wall; ++x)
    {
        const DemoShots::Rgb at = picture.At(x, picture.height / 4);
        wall = at.r > 180 && at.g > 130 && at.b < 150;
    }
    EXPECT_TRUE(wall) << "the board's wall is covered";
    // A comment on the chosen video sent: the list asks for its first page again, which lists it;
    // the next page is past the last.
    ASSERT_TRUE(TypeInto("UI Root/VedioPanel/Comment/Input_Comment", "nice"));
    size_t sent = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/VedioPanel/Button/Btn_Send"));
    ASSERT_TRUE(Received(R"("VedioComments":"nice")", sent)) << m_Servers->Text().substr(sent);
    ASSERT_TRUE(Received("MainID=187 ", sent));
    EXPECT_TRUE(ShowsText("UI Root/VedioPanel/Comment/CommentPanel/Grid/Lb_CommentLabel", "nice"));
    ASSERT_TRUE(Press("UI Root/VedioPanel/Button/Btn_LoadMoreComment"));
    EXPECT_TRUE(ShowsText("UI Root/VedioPanel/Button/Btn_LoadMoreComment", "已到底部"))
        << Describe("UI Root/VedioPanel/Button");
    // The own recordings' tab and back to the public list.
    ASSERT_TRUE(Press("UI Root/VedioPanel/Button/Tg_MyVedio"));
    EXPECT_TRUE(Hidden("UI Root/VedioPanel/Vedio/PublicVedio"));
    ASSERT_TRUE(Press("UI Root/VedioPanel/Button/Tg_PublicVedio"));
    ASSERT_TRUE(ShowsText(list + "1001", "Round one"));
    ASSERT_TRUE(Press("UI Root/VedioPanel/Button/Btn_CloseVedio"));
    ASSERT_TRUE(Hidden("UI Root/VedioPanel"));

    // The exit panel: leaving and keeping the game sends 104 and shows the hall.
    ASSERT_TRUE(PressGame("Btn_ExitGame"));
    ASSERT_TRUE(ShowsText("UI Root/ExitPanel/Label_TotalScore", "123456"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/ExitPanel/Btn_KeepExit"));
    ASSERT_TRUE(Received("MainID=104 ", from));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}
} // namespace
