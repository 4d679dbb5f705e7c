// Playing the hall's three table games by hand, each entered from the hall and left back to it:
// the five-suit game entered wherever the server's round stands, a bet in the next round charged
// and paid, and the rounds going on; a tap made while its table loads bets nothing; the stone arena's wrong
// password refused, a challenge won and an arena set up; the dice room made, its challenger joining while the
// room's number still shows (and, in a later room, once the owner sits in it), ready, a bid, the open and its
// result, the guild's relief fund over the dice window, and a dice round left running resumed at login.

#include "Classes/App/Tests/PlayMode.h"
#include "Classes/App/Tests/Screenshots.h"

#include <cstdlib>

namespace
{
using PlayTesting::PlayModeTest;

class PlayTablesTest : public PlayModeTest
{
protected:
    // Started and logged in as "player" (123456 points), in the hall.
    bool InTheHallAsPlayer()
    {
        if (!Start() || !LogIn("player", "secret"))
            return false;
        EXPECT_TRUE(InTheHall());
        return true;
    }
    // The text field at `path` emptied of `typed` and given `text` instead.
    bool RetypeInto(const std::string& path, size_t typed, const std::string& text)
    {
        if (!Press(path))
            return false;
        for (size_t i = 0; i < typed; ++i)
            if (m_X.Xdotool({"key", "BackSpace"}) != 0)
                return false;
        return XTesting::AddKeysForText(m_X.Display(), text) &&
               m_X.Xdotool({"type", "--delay", "80", text}) == 0 && m_X.Xdotool({"key", "Return"}) == 0 &&
               Settle("retyped");
    }
};

const std::string kFive = "UI Root/FivePanel/";
const std::string kStone = "UI Root/StonePanel/";
const std::string kList = kStone + "Panel_Challenge/Arena_Challenge2/";
const std::string kPrompt = kStone + "Panel_Challenge/Arena_Challenge3/";
const std::string kDuel = kStone + "Panel_Challenge/Arena_Challenge4/";
const std::string kCreate = kStone + "Panel_Arena/Arena_Challenge0/";

// The five-suit game runs its rounds on the server's clock (30 s: 20 s of betting, the draw, 10 s
// of settlement). Entered at whatever moment the test reaches it, the person waits for the next
// round to open, bets the 100 chip on suit 2: the stake is charged at once, the draw pays four
// times it, and the round after opens on time.
TEST_F(PlayTablesTest, FiveSuitRoundsKeepComingAndABetInTheNextRoundIsChargedAndPaid)
{
    if (!InTheHallAsPlayer())
        return;
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Five"));
    ASSERT_TRUE(Received("MainID=202 ", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(ShowsText(kFive + "Label_MyCount", "123456"));

    // A round opens with 20 s to bet.
    const auto round = std::chrono::seconds(35);
    ASSERT_TRUE(ShowsText(kFive + "Go_Time/Label_Time", "20", round))
        << Describe(kFive + "Go_Time/Label_Time");
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kFive + "Go_CountToggle/Toggle_Count0"));
    ASSERT_TRUE(Press(kFive + "Go_BetButton/Btn_bet2"));
    ASSERT_TRUE(Received(R"(payload={"PokerID":"2","BetID":"0"})", from)) << m_Servers->Text().substr(from);
    EXPECT_TRUE(ShowsText(kFive + "Go_BetCountLabel/Label_BetCount2", "100"));
    EXPECT_TRUE(ShowsText(kFive + "Label_MyCount", "123356")) << "the 100 chip is charged";

    // The draw of suit 2 pays four times the stake, and the next round opens.
    EXPECT_TRUE(ShowsText(kFive + "Go_WinInfo/Label_WinCount", "400", round));
    EXPECT_TRUE(ShowsText(kFive + "Label_MyCount", "123756"));
    EXPECT_TRUE(Settle("fivesuit-paid"));
    EXPECT_TRUE(ShowsText(kFive + "Go_Time/Label_Time", "20", round)) << "the round after opens";
    EXPECT_TRUE(ShowsText(kFive + "Go_BetCountLabel/Label_BetCount2", "0"));

    from = m_Servers->Size();
    ASSERT_TRUE(Press(kFive + "Btn_QuitFive"));
    ASSERT_TRUE(Received("MainID=207 ", from));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}

// While the round takes bets, a person taps 五色 and at once (30 ms after letting go, before
// the table shows) taps again where the table's hearts button will be: the tap was made on the
// hall, and the table, not yet drawn, takes no bet from it. A tap on hearts once it shows bets.
TEST_F(PlayTablesTest, ATapMadeWhileTheFiveSuitTableLoadsBetsNothing)
{
    if (!InTheHallAsPlayer())
        return;
    const std::string five = "UI Root/HallPanel/Btn_Five";
    const std::string hearts = kFive + "Go_BetButton/Btn_bet1";
    const PlayTesting::WindowPoint fiveAt = WhenShown(five);
    ASSERT_TRUE(Press(five));
    const PlayTesting::WindowPoint heartsAt = WhenShown(hearts);
    ASSERT_TRUE(fiveAt.Found() && heartsAt.Found());
    ASSERT_TRUE(ShowsText(kFive + "Go_Time/Label_Time", "20", std::chrono::seconds(35)))
        << Describe(kFive + "Go_Time/Label_Time");
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press(kFive + "Btn_QuitFive"));
    ASSERT_TRUE(Received("MainID=207 ", from));
    ASSERT_TRUE(InTheHall());
    Pause(); // a look at the hall first

    from = m_Servers->Size();
    // A tap held for `hold` seconds where the point is.
    const auto tapAt = [this](const PlayTesting::WindowPoint& at, const char* hold)
    {
        return std::vector<std::string>{"mousemove",
                                        "--window",
                                        m_Window,
                                        std::to_string(at.x),
                                        std::to_string(at.y),
                                        "mousedown",
                                        "1",
                                        "sleep",
                                        hold,
                                        "mouseup",
                                        "1"};
    };
    std::vector<std::string> taps = tapAt(fiveAt, "0.1");
    taps.insert(taps.end(), {"sleep", "0.03"});
    for (std::string& word : tapAt(heartsAt, "0.05"))
        taps.push_back(std::move(word));
    ASSERT_EQ(m_X.Xdotool(taps), 0);
    ASSERT_TRUE(Received("MainID=202 ", from));
    ASSERT_TRUE(Settle("table", 5));
    ASSERT_TRUE(Press(hearts));
    ASSERT_TRUE(Received(R"(payload={"PokerID":"1","BetID":"0"})", from));
    const std::string sent = m_Servers->Text().substr(from);
    size_t bets = 0;
    for (size_t at = sent.find("MainID=203 "); at != std::string::npos; at = sent.find("MainID=203 ", at + 1))
        ++bets;
    EXPECT_EQ(bets, 1u) << sent;
}

// The stone arena: a wrong password for Tiger's arena is refused on screen, the right one lets
// the person, a VIP, challenge it with stone against its scissors and win the stake less the
// VIP's fee of 3 %; an arena set up is taken and stands first among the person's own; the list
// then shows Tiger's arena decided.
TEST_F(PlayTablesTest, StoneWrongPasswordChallengeAndANewArena)
{
    if (!InTheHallAsPlayer())
        return;
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Stone"));
    ASSERT_TRUE(Received("MainID=309 ", from));
    ASSERT_TRUE(ShowsText(kList + "ArenaInfoItem1", "Tiger"));

    ASSERT_TRUE(Press(kList + "Btn_Challenge1"));
    ASSERT_TRUE(TypeInto(kPrompt + "Input_ArenaPassword", "wrong"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kPrompt + "Btn_Sure_ArenaPassword"));
    ASSERT_TRUE(Received(R"({"LoginID":"12","LoginPW":"wrong"})", from));
    EXPECT_TRUE(ShowsText("UI Root/TipsPanel", "密码错误！"));
    EXPECT_TRUE(Settle("stone-wrong-password"));
    EXPECT_TRUE(Hidden("UI Root/TipsPanel"));

    ASSERT_TRUE(RetypeInto(kPrompt + "Input_ArenaPassword", 5, "open"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kPrompt + "Btn_Sure_ArenaPassword"));
    ASSERT_TRUE(ShowsText(kDuel + "Label_ArenaName4", "Tiger"));
    ASSERT_TRUE(Press(kDuel + "Toggle_Challenge_Stone"));
    ASSERT_TRUE(Press(kDuel + "Btn_ChallengeSure"));
    ASSERT_TRUE(Received(R"({"LoginID":"12","LoginPW":"open","GestureChoice":"0"})", from))
        << m_Servers->Text().substr(from);
    const std::string result = kStone + "Panel_Challenge/Arena_Challenge5";
    EXPECT_TRUE(ShowsText(result, "挑战成功"));
    EXPECT_TRUE(ShowsText(result, "1940"));
    EXPECT_TRUE(ShowsText(result, "系统收取胜方60点数手续费"));

    // A new arena: its name, the hidden scissors, the stake from the hall's smallest (500)
    // raised by the second step (50).
    ASSERT_TRUE(Press(kStone + "Toggle_Arena"));
    ASSERT_TRUE(ShowsText(kCreate + "Btn_Count1", "50")) << "the hall's stake steps";
    ASSERT_TRUE(TypeInto(kCreate + "Input_ArenaName", "Castle"));
    ASSERT_TRUE(Press(kCreate + "Toggle_Arena_Scissor"));
    ASSERT_TRUE(Press(kCreate + "Btn_Count1"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kCreate + "Btn_ArenaSure"));
    ASSERT_TRUE(
        Received(R"({"ArenaName":"Castle","GestureChoice":"1","ArenaScore":"550","ArenaPassword":""})", from))
        << m_Servers->Text().substr(from);
    EXPECT_TRUE(ShowsText(kStone + "Panel_Arena/Arena_Challenge1", "擂台创建成功"));
    ASSERT_TRUE(Press(kStone + "Toggle_MyArena"));
    EXPECT_TRUE(ShowsText(kStone + "Panel_Challenge/Arena_Challenge7/Props/Grid", "Castle"));
    // Tiger's arena, decided, is listed with its challenger and is not offered again.
    ASSERT_TRUE(Press(kStone + "Toggle_Challenge"));
    EXPECT_TRUE(ShowsText(kList + "ArenaInfoItem1", "Player")) << Describe(kList + "ArenaInfoItem1");
    EXPECT_TRUE(ShowsText(kList + "Btn_Challenge0", "挑战")) << "Dragon's arena is still open";
    EXPECT_TRUE(Hidden(kList + "Btn_Challenge1"));

    from = m_Servers->Size();
    ASSERT_TRUE(Press(kStone + "Btn_CloseStone"));
    ASSERT_TRUE(Received("MainID=302 ", from));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}

// The dice room: made, its challenger joining while the room's number still shows; in the room
// the challenger is there and the owner may get ready; the dice dealt, a bid of three fives, the
// challenger opens and the owner wins. A second room's challenger joins once the owner sits in
// it. Out of the room and the game, back in the hall; the back key's quit dialog ends the player.
TEST_F(PlayTablesTest, DiceRoomChallengerJoinsWheneverThePersonIsInTheRoomAndARoundIsPlayed)
{
    if (!InTheHallAsPlayer())
        return;
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Dice"));
    ASSERT_TRUE(Received("MainID=401 ", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(Press("Panel_Login/CreateRoomBtn"));
    ASSERT_TRUE(Received("MainID=403 ", from));
    // The challenger joins a second after the room is made, while its number still shows.
    ASSERT_TRUE(ShowsText("Panel_RoomPassWord", "246810"));
    ASSERT_TRUE(Press("Panel_RoomPassWord/OK"));
    EXPECT_TRUE(ShowsText("Panel_Main/Opponent", "Rival")) << Describe("Panel_Main/Opponent");

    ASSERT_TRUE(Press("Panel_Main/ReadyBtn"));
    ASSERT_TRUE(Received("MainID=406 ", from));
    ASSERT_TRUE(ShowsText("Panel_CallDice/NumBtn", "3"));
    ASSERT_TRUE(Press("Panel_CallDice/NumBtn/3"));
    ASSERT_TRUE(Press("Panel_CallDice/DicePoint/5"));
    ASSERT_TRUE(Received("\"bid\":\"35\"", from)) << m_Servers->Text().substr(from);
    // The challenger opens; the owner wins the stake.
    EXPECT_TRUE(ShowsText("Panel_Main/Win", "+60000"));
    EXPECT_TRUE(Settle("dice-won"));

    ASSERT_TRUE(Press("Panel_Main/BackBtn"));
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    ASSERT_TRUE(Received("MainID=402 ", from));

    // A second room: its challenger comes once the owner is in the room, who may then get ready.
    from = m_Servers->Size();
    ASSERT_TRUE(Press("Panel_Login/CreateRoomBtn"));
    ASSERT_TRUE(Received("MainID=403 ", from));
    ASSERT_TRUE(Press("Panel_RoomPassWord/OK"));
    EXPECT_TRUE(ShowsText("Panel_Main/Opponent", "Latecomer")) << Describe("Panel_Main/Opponent");
    ASSERT_TRUE(Press("Panel_Main/ReadyBtn"));
    ASSERT_TRUE(Received("MainID=406 ", from));
    ASSERT_TRUE(Press("Panel_Main/BackBtn"));
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    ASSERT_TRUE(Received("MainID=402 ", from));
    // Left in the middle of the round dealt: its stake of 60000 went to the challenger.
    EXPECT_TRUE(ShowsText("Panel_Login/InputAllPoints", "123456")) << Describe("Panel_Login/InputAllPoints");

    // The guild's relief fund opens over the dice window, and so do its confirmation and its tip.
    ASSERT_TRUE(Press("Panel_Login/Btn_ClubDole"));
    ASSERT_TRUE(ShowsText("Lb_ClubDole", "88000/100000"));
    DemoShots::Picture picture;
    ASSERT_TRUE(Settle("dice-relief-fund") && DemoShots::ReadPng(ShotPath("dice-relief-fund"), picture));
    // Left of the fund's figures, where the window's green would show through a panel drawn under it.
    const DemoShots::Rgb window = picture.At(10, picture.height - 10), card = picture.At(150, 180);
    EXPECT_GT(std::abs(card.r - window.r) + std::abs(card.g - window.g) + std::abs(card.b - window.b), 40);
    ASSERT_TRUE(Press("Btn_Receive"));
    ASSERT_TRUE(ShowsText("Lb_Receive_Contribution", "确认领取500救济金?"));
    ASSERT_TRUE(Press("Btn_Receive_Contribution"));
    ASSERT_TRUE(Received("{\"guildID\":\"777\",\"getAll\":\"0\"}", from));
    ASSERT_TRUE(ShowsText("Lb_ClubTips", "领取成功"));
    ASSERT_TRUE(Press("Btn_CloseClubTips"));
    ASSERT_TRUE(Press("Btn_CloseClubDole"));

    ASSERT_TRUE(Press("Panel_Login/BackBtn"));
    // The hall may ask for the points as soon as the game is left: look from before leaving.
    const size_t leaving = m_Servers->Size();
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    ASSERT_TRUE(Received("MainID=412 ", from));
    ASSERT_TRUE(Received("MainID=113 ", leaving)) << "the hall asks for the points again";
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();

    // The back key opens the quit dialog; its quit button ends the player.
    EXPECT_EQ(m_X.Xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(Press("Btn_Quit", false));
    EXPECT_EQ(m_Player->Wait(), 0) << m_Player->Text();
}
// 李四's connection dropped in the middle of a dice round: logged in after the player (a guild
// member) logged out, the login goes straight back into the room as it stood (the dice, the
// challenger's bid and points, the player's turn running), with nothing of the player's guild,
// the player's open wins the stake, and the way out leads to the hall.
TEST_F(PlayTablesTest, DiceRoundLeftRunningIsResumedAtLoginAndPlayedOut)
{
    ASSERT_TRUE(Start());
    // The player's hall asks for its guild; the logout leads back to the login.
    size_t from = m_Servers->Size();
    ASSERT_TRUE(LogIn("player", "secret"));
    ASSERT_TRUE(Received("MainID=1001 ", from));
    ASSERT_TRUE(InTheHall());
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_SettingHall"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/SettingPanel/Btn_LogOut"));
    ASSERT_TRUE(Received("MainID=91 ", from));
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click0"));
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Account", "李四"));
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Password", "123456"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/LoginPanel/Btn_Login"));
    ASSERT_TRUE(Received(R"(payload={"id":"1006"})", from)) << m_Servers->Text().substr(from);

    ASSERT_TRUE(ShowsText("Panel_Main/RoomNum", "864200")) << Describe("Panel_Main/RoomNum");
    // The challenger's usable points: its total less the guaranteed points.
    EXPECT_TRUE(ShowsText("Panel_Main/Opponent", "90000")) << Describe("Panel_Main/Opponent");
    EXPECT_TRUE(ShowsText("Panel_Main/Opponent", "4 个")) << Describe("Panel_Main/Opponent");
    EXPECT_TRUE(ShowsText("Panel_TimeTips")) << Describe("Panel_TimeTips");
    ASSERT_TRUE(ShowsText("Panel_CallDice/NumBtn", "5"));
    EXPECT_TRUE(Settle("dice-relinked"));

    ASSERT_TRUE(Press("Panel_Main/OpenBtn"));
    ASSERT_TRUE(Received("MainID=408 ", from));
    EXPECT_TRUE(ShowsText("Panel_Main/Win", "+80000"));
    // 李四 is in no guild: the room's guild button offers no relief fund of the player's.
    ASSERT_TRUE(Press("Panel_Main/Btn_ClubDole"));
    EXPECT_TRUE(ShowsText("Panel_DialogBox", "请先加入公会")) << Describe("Panel_DialogBox");
    EXPECT_NE(Describe("Lb_ClubDole").rfind("shown", 0), 0u) << Describe("Lb_ClubDole");
    ASSERT_TRUE(Hidden("Panel_DialogBox"));

    ASSERT_TRUE(Press("Panel_Main/BackBtn"));
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    ASSERT_TRUE(Received("MainID=402 ", from));
    ASSERT_TRUE(Press("Panel_Login/BackBtn"));
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    EXPECT_TRUE(InTheHall());
    EXPECT_TRUE(ShowsText("UI Root/HallPanel", "李四"));
    ExpectEveryRequestAnswered();
}
} // namespace
