// Playing the strongbox by hand: the hall's strongbox button, a deposit the server refuses and
// one it takes (a press beside its question reaching nothing under it), then over to the draw
// panel, a draw with a wrong password and one with the right one, each amount typed on the
// keypad; the back key's quit dialog over the strongbox, and back to the hall. A password of
// characters outside the basic plane masked one star a character.

#include "Classes/App/Tests/PlayMode.h"

namespace
{
using PlayTesting::PlayModeTest;

class PlayBankTest : public PlayModeTest
{
protected:
    // The amount's keypad opened from `amountButton`, the keys pressed ("1" to "9", "10" for 万,
    // "11" for 0, "DeleteBtn"), then 确定.
    bool KeyIn(const std::string& amountButton, std::initializer_list<const char*> keys)
    {
        if (!Press(amountButton))
            return false;
        for (const char* key : keys)
            if (!Press(std::string(key) == "DeleteBtn" ? "Panel_BankInputNum/DeleteBtn"
                                                       : std::string("Panel_BankInputNum/KeyBoard/") + key))
                return false;
        return Press("Panel_BankInputNum/KeyBoard/12") && Hidden("Panel_BankInputNum");
    }
    // The panel's confirm, then the dialog's "确定".
    bool Confirm(const std::string& panel)
    {
        return Press(panel + "/OKBtn") && ShowsText("Panel_DialogBox/Label_Content") &&
               Press("Panel_DialogBox/Btn_OK");
    }
};

TEST_F(PlayBankTest, ADepositAndADrawEachRefusedOnceThenTakenAndTheBackKeyAsksToQuit)
{
    if (!Start() || !LogIn("player", "secret"))
        return;
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_FeedBackHall"));
    ASSERT_TRUE(Received("MainID=2001 ", from));
    EXPECT_TRUE(ShowsText("Panel_BankDeposit/UsedPoints", "123,456"));
    EXPECT_TRUE(ShowsText("Panel_BankDeposit/ProtectPoints", "1,234,567"));

    // 1 万 is past the strongbox's limit: the reason shows and nothing moves.
    ASSERT_TRUE(KeyIn("Panel_BankDeposit/Input", {"1", "10"}));
    EXPECT_TRUE(ShowsText("Panel_BankDeposit/PassWord", "10,000"));
    from = m_Servers->Size();
    ASSERT_TRUE(Confirm("Panel_BankDeposit"));
    EXPECT_TRUE(Received("{\"userid\":\"1001\",\"point\":\"10000\"}", from))
        << m_Servers->Text().substr(from);
    EXPECT_TRUE(ShowsText("Panel_DialogBox/Label_Content", "转入银行点数超过可转上限"));
    EXPECT_TRUE(Settle("deposit-refused"));
    EXPECT_TRUE(Hidden("Panel_DialogBox"));
    EXPECT_TRUE(ShowsText("Panel_BankDeposit/UsedPoints", "123,456"));

    // One digit less is taken: the balances move and the hall asks for its points again. While
    // the question is up, a press on the switch to the draw panel beside it ends on the question.
    ASSERT_TRUE(KeyIn("Panel_BankDeposit/Input", {"DeleteBtn"}));
    from = m_Servers->Size();
    ASSERT_TRUE(Press("Panel_BankDeposit/OKBtn"));
    ASSERT_TRUE(ShowsText("Panel_DialogBox/Label_Content", "确定存入？"));
    ASSERT_TRUE(Press("Panel_BankDeposit/DrawToggle"));
    EXPECT_EQ(Describe("Panel_BankDeposit").rfind("shown", 0), 0u);
    EXPECT_EQ(Describe("Panel_DialogBox").rfind("shown", 0), 0u);
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    EXPECT_TRUE(Received("\"point\":\"1000\"}", from)) << m_Servers->Text().substr(from);
    EXPECT_TRUE(ShowsText("Panel_DialogBox/Label_Content", "存入成功！"));
    EXPECT_TRUE(Received("MainID=113 ", from));
    EXPECT_TRUE(ShowsText("Panel_BankDeposit/UsedPoints", "122,456"));
    EXPECT_TRUE(ShowsText("Panel_BankDeposit/ProtectPoints", "1,235,567"));

    // The draw panel: a wrong password is refused under the password field; the right one draws.
    ASSERT_TRUE(Press("Panel_BankDeposit/DrawToggle"));
    ASSERT_TRUE(ShowsText("Panel_BankDrawMoney/ProtectPoints", "1,235,567"));
    ASSERT_TRUE(TypeInto("Panel_BankDrawMoney/InputPassWord", "1234"));
    ASSERT_TRUE(KeyIn("Panel_BankDrawMoney/InputPoints", {"5", "11", "11"}));
    from = m_Servers->Size();
    ASSERT_TRUE(Confirm("Panel_BankDrawMoney"));
    EXPECT_TRUE(Received("\"passwd\":\"81dc9bdb52d04dc20036dbd8313ed055\",\"point\":\"500\"}", from))
        << m_Servers->Text().substr(from);
    EXPECT_TRUE(ShowsText("Panel_BankDrawMoney/InputPassWord/Tips", "密码错误"));
    EXPECT_TRUE(Settle("draw-refused"));
    // The field cleared key by key and the right password typed.
    ASSERT_TRUE(Press("Panel_BankDrawMoney/InputPassWord"));
    Pause();
    ASSERT_EQ(m_X.Xdotool({"key", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}), 0);
    ASSERT_TRUE(TypeInto("Panel_BankDrawMoney/InputPassWord", "888888"));
    EXPECT_TRUE(Hidden("Panel_BankDrawMoney/InputPassWord/Tips"));
    // The password shows as one '*' a character, never as typed.
    const std::string shown = Describe("Panel_BankDrawMoney/InputPassWord");
    EXPECT_EQ(shown.find("888888"), std::string::npos) << shown;
    EXPECT_NE(shown.find("******"), std::string::npos) << shown;
    from = m_Servers->Size();
    ASSERT_TRUE(Confirm("Panel_BankDrawMoney"));
    EXPECT_TRUE(Received("\"passwd\":\"21218cca77804d2ba1922c33e0151105\",\"point\":\"500\"}", from))
        << m_Servers->Text().substr(from);
    EXPECT_TRUE(ShowsText("Panel_DialogBox/Label_Content", "取出成功！"));
    EXPECT_TRUE(Received("MainID=113 ", from));
    EXPECT_TRUE(ShowsText("Panel_BankDrawMoney/UsedPoints", "122,956"));
    EXPECT_TRUE(ShowsText("Panel_BankDrawMoney/ProtectPoints", "1,235,067"));

    // The back key over the strongbox asks whether to quit; pressed again, the question goes.
    ASSERT_TRUE(Key("Escape"));
    EXPECT_TRUE(ShowsText("Btn_Quit"));
    ASSERT_TRUE(Key("Escape"));
    EXPECT_TRUE(Hidden("Btn_Quit"));

    // Closed, back in the hall with the points the server now keeps.
    ASSERT_TRUE(Press("Panel_BankDrawMoney/CloseBtn"));
    EXPECT_TRUE(Hidden("Panel_BankDrawMoney"));
    EXPECT_TRUE(InTheHall());
    EXPECT_TRUE(ShowsText("UI Root/HallPanel/Label_UserScore", "122956"));
    ExpectEveryRequestAnswered();
}

// A password typed with an emoji and a Chinese character in it shows one '*' for each of its
// three characters, as the keyboard's own secure line shows three dots; one Backspace takes one.
TEST_F(PlayBankTest, APasswordShowsOneStarForEachCharacterTyped)
{
    if (!Start() || !LogIn("player", "secret"))
        return;
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_FeedBackHall"));
    ASSERT_TRUE(ShowsText("Panel_BankDeposit/UsedPoints", "123,456"));
    ASSERT_TRUE(Press("Panel_BankDeposit/DrawToggle"));
    ASSERT_TRUE(ShowsText("Panel_BankDrawMoney/ProtectPoints", "1,234,567"));
    ASSERT_TRUE(TypeInto("Panel_BankDrawMoney/InputPassWord", "8\U0001F600\u4E2D"));
    std::string shown = Describe("Panel_BankDrawMoney/InputPassWord");
    EXPECT_NE(shown.find("***"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("****"), std::string::npos) << shown;

    ASSERT_TRUE(Press("Panel_BankDrawMoney/InputPassWord"));
    ASSERT_TRUE(Key("BackSpace"));
    ASSERT_TRUE(Key("Return"));
    shown = Describe("Panel_BankDrawMoney/InputPassWord");
    EXPECT_NE(shown.find("**"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("***"), std::string::npos) << shown;

    ASSERT_TRUE(Press("Panel_BankDrawMoney/CloseBtn"));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}
} // namespace
