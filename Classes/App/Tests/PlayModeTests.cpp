// Playing by hand: a login with a listed account typed into the login panel, the hall, the dice
// game's room created, a round bid and won, back to the hall, and the back key's quit dialog
// ending the player.

#include "Classes/App/Tests/PlayMode.h"

namespace
{
using PlayTesting::PlayModeTest;
using PlayTesting::WindowPoint;

TEST_F(PlayModeTest, APersonLogsInPlaysARoundOfDiceReturnsToTheHallAndQuits)
{
    if (!Start())
        return;
    ASSERT_TRUE(Received("MainID=91 ", 0)) << m_Servers->Text();

    // The login scene: the account button, the account "张三" and its password typed, login.
    std::string reason;
    const WindowPoint account = WhenShown("UI Root/ThirdLoginPanel/Btn_Click0", &reason);
    if (!account.Found() && reason.find("no collider") != std::string::npos)
        GTEST_SKIP() << "waits for the login scene's buttons to take touches (colliders of the game's scene "
                        "data): "
                     << reason;
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click0"));
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Account", "张三"));
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Password", "123456"));
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/LoginPanel/Btn_Login"));
    ASSERT_TRUE(Received("MainID=90 ", from)) << m_Servers->Text().substr(from);
    // The server took the account and the password (it answers the hall's requests only after its
    // acceptance led the client there).
    ASSERT_TRUE(Received("MainID=113 ", from)) << m_Servers->Text().substr(from);

    // The hall's dice card, the game's entry window: a room made and entered.
    from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Dice"));
    ASSERT_TRUE(Received("MainID=401 ", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(Press("Panel_Login/CreateRoomBtn"));
    ASSERT_TRUE(Received("MainID=403 ", from));
    ASSERT_TRUE(Press("Panel_RoomPassWord/OK"));

    // The challenger arrives a second after the room was made; ready, the dice are dealt and
    // shaken; a bid of three fives; the challenger opens, the owner wins the stake.
    ASSERT_TRUE(Settle("challenger", 90));
    ASSERT_TRUE(Press("Panel_Main/ReadyBtn"));
    ASSERT_TRUE(Received("MainID=406 ", from));
    ASSERT_TRUE(Settle("dealt", 90));
    ASSERT_TRUE(Press("Panel_CallDice/NumBtn/3"));
    ASSERT_TRUE(Press("Panel_CallDice/DicePoint/5"));
    ASSERT_TRUE(Received("\"bid\":\"35\"", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(Settle("opened", 240));

    // Out of the room and out of the game (each confirmed), back in the hall.
    ASSERT_TRUE(Press("Panel_Main/BackBtn"));
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    ASSERT_TRUE(Received("MainID=402 ", from));
    ASSERT_TRUE(Press("Panel_Login/BackBtn"));
    // The hall may ask for the points as soon as the game is left: look from before leaving.
    const size_t leaving = m_Servers->Size();
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    ASSERT_TRUE(Received("MainID=412 ", from));
    ASSERT_TRUE(Received("MainID=113 ", leaving)) << "the hall asks for the points again";
    EXPECT_TRUE(WhenShown("UI Root/HallPanel/Btn_Dice").Found());

    // The back key opens the quit dialog; its quit button ends the player.
    EXPECT_EQ(m_X.Xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(Press("Btn_Quit", false));
    EXPECT_EQ(m_Player->Wait(), 0) << m_Player->Text();
}
} // namespace
