// Playing the login scene and the hall's own windows by hand, one flow a test, against
// play.scenario: the account login after a refused password, the guest login, a registration
// that logs the new account in; in the hall the settings' switches and the logout back to the
// login, the props shop (a prop, a points purchase that succeeds and one that fails) and the VIP
// panel, the sign-in claimed and closed, an activity's reward claimed, the help pages, and a
// phone unbound and bound again with a code. Each flow checks what the game sent and what the
// screen shows, and ends in the hall.

#include "Classes/App/Tests/PlayMode.h"

#include <cstdlib>

namespace
{
using PlayTesting::PlayModeTest;

// The shared panels live through every scene as copies of their prefabs.
const std::string kTips = "TipsPanel(Clone)";
const std::string kShop = "PropsPanel(Clone)";
const std::string kPay = "PayChoicePanel(Clone)";
const std::string kHallTips = "UI Root/TipsPanel";

class PlayLobbyTest : public PlayModeTest
{
protected:
    // The login scene's panel of login buttons, its buttons taking touches once the server's
    // configuration came.
    bool AtTheLogin() const
    {
        if (!Received("MainID=91 ", 0))
        {
            ADD_FAILURE() << "no configuration request: " << m_Servers->Text();
            return false;
        }
        return WhenShown("UI Root/ThirdLoginPanel/Btn_Click0").Found();
    }
};

TEST_F(PlayLobbyTest, ALoginRefusedOnScreenThenTakenAndTheSettingsLogoutLeadsBackToTheLogin)
{
    if (!Start())
        return;
    ASSERT_TRUE(AtTheLogin());
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click0"));
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Account", "player"));
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Password", "secre"));
    // The password shows masked.
    EXPECT_TRUE(ShowsText("UI Root/LoginPanel/Input_Password", "*****")) << Describe("UI Root/LoginPanel");
    EXPECT_EQ(Describe("UI Root/LoginPanel/Input_Password").find("secre"), std::string::npos);
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/LoginPanel/Btn_Login"));
    ASSERT_TRUE(Received("MainID=90 ", from));
    // The refusal is on the screen, over the login panel, which stays.
    EXPECT_TRUE(ShowsText(kTips, "账号或密码错误")) << Describe(kTips);
    ASSERT_TRUE(Settle("refused"));
    EXPECT_TRUE(ShowsText("UI Root/LoginPanel/Btn_Login", "登录"));
    // The tip takes the presses on it until it goes.
    EXPECT_TRUE(Hidden(kTips));

    // The missing letter typed, the login taken.
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Password", "t"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/LoginPanel/Btn_Login"));
    ASSERT_TRUE(Received("MainID=113 ", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(InTheHall());
    EXPECT_TRUE(ShowsText("UI Root/HallPanel/Label_UserAccount", "Player"));

    // The settings: music and sound switched on (no switch was stored; a switch that is on
    // shows "开"), kept when the panel closes, shown so when it opens again.
    const std::string music = "UI Root/SettingPanel/Toggle/Toggle_Music";
    const std::string sound = "UI Root/SettingPanel/Toggle/Toggle_Sound";
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_SettingHall"));
    EXPECT_TRUE(ShowsText(music, "音乐"));
    EXPECT_EQ(Describe(music).find("开"), std::string::npos) << Describe(music);
    EXPECT_EQ(Describe(sound).find("开"), std::string::npos) << Describe(sound);
    ASSERT_TRUE(Press(music));
    ASSERT_TRUE(Press(sound));
    EXPECT_TRUE(ShowsText(music, "开"));
    EXPECT_TRUE(ShowsText(sound, "开"));
    ASSERT_TRUE(Press("UI Root/SettingPanel/Btn_CloseSetting"));
    EXPECT_TRUE(Hidden("UI Root/SettingPanel"));
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_SettingHall"));
    EXPECT_TRUE(ShowsText(music, "开"));
    EXPECT_TRUE(ShowsText(sound, "开"));
    ASSERT_TRUE(Settle("settings"));

    // The logout: the server told, back to the login scene on a new connection, from which the
    // account (not remembered) logs in again.
    from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/SettingPanel/Btn_LogOut"));
    EXPECT_TRUE(Received("MainID=10001 ", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(Received("MainID=91 ", from));
    ASSERT_TRUE(WhenShown("UI Root/ThirdLoginPanel/Btn_Click0").Found());
    ASSERT_TRUE(Settle("loggedout"));
    ASSERT_TRUE(LogIn("player", "secret"));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}

TEST_F(PlayLobbyTest, TheGuestConfirmsTheGuestLoginAndEntersTheHall)
{
    if (!Start())
        return;
    ASSERT_TRUE(AtTheLogin());
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click1"));
    // The confirmation asks; cancelled, then asked again and confirmed.
    EXPECT_TRUE(ShowsText("UI Root/AnonymousTipsPanel", "以游客身份登录游戏？"));
    EXPECT_TRUE(ShowsText("UI Root/AnonymousTipsPanel/Btn_AnonymousSure", "确定"));
    ASSERT_TRUE(Press("UI Root/AnonymousTipsPanel/Btn_AnonymousCancel"));
    EXPECT_TRUE(Hidden("UI Root/AnonymousTipsPanel"));
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click1"));
    const size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/AnonymousTipsPanel/Btn_AnonymousSure"));
    EXPECT_TRUE(Received("web ThirdLogin", from)) << m_Servers->Text().substr(from);
    EXPECT_TRUE(Received("\"account\":\"guest_77\"", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(Received("MainID=113 ", from));
    ASSERT_TRUE(InTheHall());
    EXPECT_TRUE(ShowsText("UI Root/HallPanel/Label_UserAccount", "Guest"));
    ExpectEveryRequestAnswered();
}

TEST_F(PlayLobbyTest, ARegistrationRefusesAMismatchThenSucceedsAndLogsTheNewAccountIn)
{
    if (!Start())
        return;
    ASSERT_TRUE(AtTheLogin());
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click0"));
    ASSERT_TRUE(Press("UI Root/LoginPanel/Btn_Register"));
    const std::string form = "UI Root/RegisterPanel/";
    // A name no scenario line knows: the server logs in the account it was given to register.
    ASSERT_TRUE(TypeInto(form + "Input_Account", "player7"));
    ASSERT_TRUE(TypeInto(form + "Input_Nickname", "Nick7"));
    ASSERT_TRUE(TypeInto(form + "Input_LoginPassword", "abc123"));
    ASSERT_TRUE(TypeInto(form + "Input_ConfirmPassword", "abc12"));
    EXPECT_TRUE(ShowsText(form + "Input_LoginPassword", "******"));
    // The two passwords differ: refused on the screen, nothing sent.
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press(form + "Btn_RegisterComplete"));
    EXPECT_TRUE(ShowsText(kTips, "两次输入密码不同")) << Describe(kTips);
    EXPECT_EQ(m_Servers->Text().substr(from).find("web UserReg"), std::string::npos);
    EXPECT_TRUE(Hidden(kTips));

    // Mended, registered: the server's message shows, then the new account logs in.
    ASSERT_TRUE(TypeInto(form + "Input_ConfirmPassword", "3"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(form + "Btn_RegisterComplete"));
    EXPECT_TRUE(Received("web UserReg", from)) << m_Servers->Text().substr(from);
    EXPECT_TRUE(ShowsText(kTips, "注册成功！")) << Describe(kTips);
    EXPECT_TRUE(Received("\"account\":\"player7\"", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(Received("MainID=113 ", from));
    ASSERT_TRUE(InTheHall());
    EXPECT_TRUE(ShowsText("UI Root/HallPanel/Label_UserAccount", "Nick7"));
    ExpectEveryRequestAnswered();
}

TEST_F(PlayLobbyTest, TheShopSellsAPropAndPointsOnceRefusesTheNextOrderAndTheVIPPanelOrders)
{
    // The device's store completes the purchases it is given.
    setenv("ZEMRA_STORE_PURCHASE_RESULT", "succeed", 1);
    setenv("ZEMRA_STORE_RECEIPT", "play-receipt", 1);
    const bool started = Start();
    unsetenv("ZEMRA_STORE_PURCHASE_RESULT");
    unsetenv("ZEMRA_STORE_RECEIPT");
    if (!started || !LogIn("player", "secret"))
        return;
    ASSERT_TRUE(InTheHall());
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Mall"));
    EXPECT_TRUE(ShowsText(kShop + "/Props0", "60000点数"));

    // A prop for points: bought, the counts and the points asked again.
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press(kShop + "/Toggle_GameProps"));
    ASSERT_TRUE(Press(kShop + "/Props2/Grid/BuyPropsInfo(Clone)/Btn_BuyProps_Score"));
    EXPECT_TRUE(Received("MainID=152 ", from));
    EXPECT_TRUE(ShowsText(kHallTips, "购买成功！")) << Describe(kHallTips);
    EXPECT_TRUE(Received("MainID=151 ", from));

    // Points for money: ordered, bought in the store, verified; the result shown until confirmed.
    ASSERT_TRUE(Press(kShop + "/Toggle_GameScore"));
    const std::string buyPoints = kShop + "/Props0/Grid/BuyScoreInfo(Clone)/Btn_BuyProps_Score";
    ASSERT_TRUE(Press(buyPoints));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kPay + "/Btn_PayClick0"));
    EXPECT_TRUE(Received("web ThirdPayOrder", from));
    EXPECT_TRUE(Received("web ApplePay", from));
    EXPECT_TRUE(Received("MainID=158 ", from));
    EXPECT_TRUE(ShowsText(kHallTips, "充值成功")) << Describe(kHallTips);
    // The wallet: the prop's 80 points paid, the 60000 bought added.
    EXPECT_TRUE(ShowsText("UI Root/HallPanel/Label_UserScore", "183376"))
        << Describe("UI Root/HallPanel/Label_UserScore");
    ASSERT_TRUE(Settle("paid"));
    ASSERT_TRUE(Press(kHallTips + "/Btn_TipsSure"));
    EXPECT_TRUE(Hidden(kHallTips));
    // The pay choice stays open after an order; closed.
    ASSERT_TRUE(Press(kPay + "/Btn_ClosePayChoicePanel"));
    EXPECT_TRUE(Hidden(kPay));

    // The next order is refused: the failure shown until confirmed.
    ASSERT_TRUE(Press(buyPoints));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kPay + "/Btn_PayClick0"));
    EXPECT_TRUE(Received("web ThirdPayOrder", from));
    EXPECT_TRUE(ShowsText(kHallTips, "订单支付失败！")) << Describe(kHallTips);
    ASSERT_TRUE(Press(kHallTips + "/Btn_TipsSure"));
    ASSERT_TRUE(Press(kPay + "/Btn_ClosePayChoicePanel"));
    ASSERT_TRUE(Press(kShop + "/Btn_CloseProps"));
    EXPECT_TRUE(Hidden(kShop));

    // The VIP panel: the member's days, the quarter plan chosen, renewing opens the pay choice.
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_VIPHall"));
    EXPECT_TRUE(ShowsText("UI Root/VIPPanel/Label_VIPTimes", "12"));
    EXPECT_TRUE(ShowsText("UI Root/VIPPanel/Btn_VIPQuarter/Check"));
    ASSERT_TRUE(Press("UI Root/VIPPanel/Btn_VIPYear"));
    EXPECT_TRUE(ShowsText("UI Root/VIPPanel/Btn_VIPYear/Check"));
    // While the panel is open the hall under it takes no press, beside the panel either.
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Mall"));
    EXPECT_TRUE(Hidden(kShop));
    ASSERT_TRUE(Press("UI Root/VIPPanel/Btn_RenewVIP"));
    EXPECT_TRUE(ShowsText(kPay + "/Btn_PayClick0"));
    ASSERT_TRUE(Press(kPay + "/Btn_ClosePayChoicePanel"));
    ASSERT_TRUE(Press("UI Root/VIPPanel/Btn_CloseVIP"));
    EXPECT_TRUE(Hidden("UI Root/VIPPanel"));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}

TEST_F(PlayLobbyTest, TheSignInIsClaimedAndClosedAnActivityRewardClaimedAndTheHelpPagesTurned)
{
    if (!Start() || !LogIn("player", "secret"))
        return;
    ASSERT_TRUE(InTheHall());

    // The sign-in: two days signed, today's prize claimed, the tick of the third day, closed.
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Signin"));
    EXPECT_TRUE(ShowsText("UI Root/SignInPanel/Label_SignInInfo", "2"));
    EXPECT_TRUE(ShowsText("UI Root/SignInPanel/Label_PrizeAccount/Label0", "点数100"));
    EXPECT_TRUE(Hidden("UI Root/SignInPanel/Tick/Sprite2"));
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/SignInPanel/Btn_Receive"));
    EXPECT_TRUE(Received("MainID=122 ", from));
    EXPECT_TRUE(ShowsText(kHallTips, "签到成功")) << Describe(kHallTips);
    EXPECT_TRUE(Received("MainID=126 ", from));
    EXPECT_TRUE(ShowsText("UI Root/SignInPanel/Tick/Sprite2"));
    EXPECT_TRUE(ShowsText("UI Root/SignInPanel/Label_SignInInfo", "3"));
    // The third day's prize, 300 points, is in the wallet the hall shows.
    EXPECT_TRUE(ShowsText("UI Root/HallPanel/Label_UserScore", "123756"));
    ASSERT_TRUE(Settle("signed"));
    ASSERT_TRUE(Press("UI Root/SignInPanel/Btn_CloseSignIn"));
    EXPECT_TRUE(Hidden("UI Root/SignInPanel"));

    // The activities: the first one's reward received.
    const std::string receive = "UI Root/Activity_Bulletin_Panel/ActivityPanel/Grid/Go_Activity_Info(Clone)/"
                                "Btn_ReceiveActivity";
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Activity_Bulletin"));
    EXPECT_TRUE(ShowsText("UI Root/Activity_Bulletin_Panel", "每日充值"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(receive));
    EXPECT_TRUE(Received("MainID=177 ", from));
    EXPECT_TRUE(Received("\"KEY\":\"1\"", from));
    EXPECT_TRUE(ShowsText(kHallTips, "领取成功！")) << Describe(kHallTips);
    EXPECT_TRUE(Received("MainID=113 ", from));
    EXPECT_TRUE(Hidden(kHallTips));
    // Received, the button is off: a press on it ends on the panel's card and reaches nothing
    // under the panel (the stone game's entry lies there).
    from = m_Servers->Size();
    ASSERT_TRUE(Press(receive));
    ASSERT_TRUE(Settle("pressedoff", 40));
    EXPECT_EQ(m_Servers->Text().substr(from).find("MainID=309 "), std::string::npos)
        << m_Servers->Text().substr(from);
    EXPECT_TRUE(ShowsText("UI Root/Activity_Bulletin_Panel", "每日充值"));
    ASSERT_TRUE(Press("UI Root/Activity_Bulletin_Panel/Btn_CloseActivityPanel"));
    EXPECT_TRUE(Hidden("UI Root/Activity_Bulletin_Panel"));

    // The help pages: the first page, the next, closed.
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_HelpHall"));
    EXPECT_TRUE(ShowsText("UI Root/HelpPanel/Bg_Help1", "欢迎"));
    EXPECT_TRUE(Hidden("UI Root/HelpPanel/Bg_Help2"));
    ASSERT_TRUE(Press("UI Root/HelpPanel/Btn_PageDown"));
    EXPECT_TRUE(ShowsText("UI Root/HelpPanel/Bg_Help2", "玩法说明"));
    EXPECT_TRUE(ShowsText("UI Root/HelpPanel/Label_CurrentPage", "2"));
    EXPECT_TRUE(Hidden("UI Root/HelpPanel/Bg_Help1"));
    ASSERT_TRUE(Press("UI Root/HelpPanel/Btn_CloseHelp"));
    EXPECT_TRUE(Hidden("UI Root/HelpPanel"));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}

// The player's bound phone: a code asked, the code's notice (which holds the get-code button back
// for its minute), the code typed and confirmed unbind it.
TEST_F(PlayLobbyTest, ABoundPhoneIsUnboundWithItsCode)
{
    if (!Start() || !LogIn("player", "secret"))
        return;
    ASSERT_TRUE(InTheHall());
    const std::string panel = "UI Root/BindingPanel/";
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Binding"));
    EXPECT_TRUE(ShowsText(panel + "Bg_Binding/Label_Title", "解除绑定"));
    EXPECT_TRUE(ShowsText(panel + "Input_PhoneNum", "13800000001"));

    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press(panel + "Btn_GetCode"));
    EXPECT_TRUE(Received("MainID=193 ", from));
    EXPECT_TRUE(ShowsText(kHallTips, "验证码已发送")) << Describe(kHallTips);
    EXPECT_TRUE(ShowsText(panel + "Btn_GetCode", "重发"));
    // Each tip takes the presses on it until it goes.
    EXPECT_TRUE(Hidden(kHallTips));
    ASSERT_TRUE(TypeInto(panel + "Input_SecurityCode", "4321"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(panel + "Btn_Sure"));
    EXPECT_TRUE(Received("\"CheckCode\":\"4321\"", from));
    EXPECT_TRUE(ShowsText(kHallTips, "解绑成功")) << Describe(kHallTips);
    EXPECT_TRUE(ShowsText(panel + "Bg_Binding/Label_Title", "绑定手机"));
    // The unbinding's code still holds the get-code button back.
    EXPECT_TRUE(ShowsText(panel + "Btn_GetCode", "重发"));
    ASSERT_TRUE(Press(panel + "Btn_Close"));
    EXPECT_TRUE(Hidden("UI Root/BindingPanel"));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}

// 张三 has no phone bound: a number's code asked, a wrong code refused, the right one binds it and
// pays the first binding's reward.
TEST_F(PlayLobbyTest, ANumberIsBoundWithItsCodeAndPaysTheFirstBindingsReward)
{
    if (!Start() || !LogIn("张三", "123456"))
        return;
    ASSERT_TRUE(InTheHall());
    const std::string panel = "UI Root/BindingPanel/";
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Binding"));
    EXPECT_TRUE(ShowsText(panel + "Bg_Binding/Label_Title", "绑定手机"));
    ASSERT_TRUE(TypeInto(panel + "Input_PhoneNum", "13900000002"));
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press(panel + "Btn_GetCode"));
    EXPECT_TRUE(Received("\"PhoneNumber\":\"13900000002\"", from));
    // The code is on its way: the get-code button counts down.
    EXPECT_TRUE(ShowsText(panel + "Btn_GetCode", "重发"));
    EXPECT_TRUE(Hidden(kHallTips));
    ASSERT_TRUE(TypeInto(panel + "Input_SecurityCode", "12"));
    ASSERT_TRUE(Press(panel + "Btn_Sure"));
    EXPECT_TRUE(ShowsText(kHallTips, "验证码错误")) << Describe(kHallTips);
    EXPECT_TRUE(Hidden(kHallTips));
    ASSERT_TRUE(TypeInto(panel + "Input_SecurityCode", "34"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(panel + "Btn_Sure"));
    EXPECT_TRUE(Received("MainID=192 ", from));
    EXPECT_TRUE(ShowsText(kHallTips, "绑定成功")) << Describe(kHallTips);
    EXPECT_TRUE(ShowsText(panel + "Bg_Binding/Label_Title", "解除绑定"));
    EXPECT_TRUE(ShowsText(panel + "Btn_GetCode", "获取验证码"));
    // The first binding's reward of 30 points.
    EXPECT_TRUE(ShowsText("UI Root/HallPanel/Label_UserScore", "88030"));
    ASSERT_TRUE(Press(panel + "Btn_Close"));
    EXPECT_TRUE(Hidden("UI Root/BindingPanel"));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}
} // namespace
