#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/TipsPanel.h"

#include "game/Lobby/LobbyState.h"
#include "testing/StateStepRun.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The panel's clock advanced by the test; reconnections counted. The panel is the running
// lobby's: each clock starts the lobby's state and ends it.
class TipClock
{
public:
    TipClock()
    {
        TipsPanel::SetReconnector([this] { ++m_Reconnects; });
    }
    void Advance(float seconds) { TipsPanel::Update(seconds); }
    int Reconnects() const { return m_Reconnects; }

private:
    StateStepRun m_Lobby{&RegisterLobbyStateStartup};
    int m_Reconnects = 0;
};

TEST(TipsPanelTest, DescriptionsByMember)
{
    EXPECT_EQ(EnumUtility::GetDescription(TipsEnum::ID1012),
              "本账号已在其他地方登录，\n\r如果不是本人操作，\n\r请及时修改密码。");
    EXPECT_EQ(EnumUtility::GetDescription(TipsEnum::ID2009), "ID2009");
    EXPECT_EQ(EnumUtility::GetDescription(TipsEnum(1999)), "UNKNOWN");
    EXPECT_EQ(EnumUtility::GetName(TipsEnum::ID3007), "ID3007");
    EXPECT_EQ(EnumUtility::GetName(TipsEnum(1999)), "");
}

TEST(TipsPanelTest, UnansweredLoginTimesOutThenReconnects)
{
    LogCapture log;
    TipClock clock;
    TipsPanel::SetTipsPanel(TipsEnum::ID1005, 5, 0);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在登录...");
    clock.Advance(4.9f);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在登录...");
    clock.Advance(0.1f);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "连接超时，请检查网络");
    EXPECT_EQ(clock.Reconnects(), 0);
    clock.Advance(3);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在重新连接...");
    EXPECT_EQ(clock.Reconnects(), 1);
    // Then every 6 s: "连接超时..." after 4 s, a new attempt 2 s later.
    clock.Advance(4);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "连接超时...");
    clock.Advance(2);
    EXPECT_EQ(clock.Reconnects(), 2);
    EXPECT_TRUE(TipsPanel::IsShown());
    EXPECT_TRUE(log.ContainsText("3333333333333333333333333333"));
}

TEST(TipsPanelTest, TheConnectedTipHidesThePanelAndATipWithoutExpiryStays)
{
    LogCapture log;
    TipClock clock;
    TipsPanel::SetTipsPanel(TipsEnum::ID3003, 6, 0);
    TipsPanel::SetTipsPanel(TipsEnum::ID3007, 1, 0);
    clock.Advance(1); // "连接成功" is not in the table: the panel hides
    EXPECT_FALSE(TipsPanel::IsShown());
    clock.Advance(10); // hiding ended the 6 s step with the panel's routines
    EXPECT_EQ(TipsPanel::Lb_Tips(), "连接成功");
    EXPECT_EQ(clock.Reconnects(), 0);

    // A tip that stays open never expires; a caller's text wins over the member's.
    TipsPanel::SetTipsPanel(TipsEnum::ID2009, TipsPanel::kNoExpiry, 1, std::string("自定义"));
    clock.Advance(1000);
    EXPECT_TRUE(TipsPanel::IsShown());
    EXPECT_EQ(TipsPanel::Lb_Tips(), "自定义");
}
// A step acts only on the tip it was started for. A check tip's step must not hand a
// registration over that arrived after it, a registration tip's step must not time out the
// login that follows, and of two accepted answers in a row only the last one hands over.
TEST(TipsPanelTest, AStepActsOnlyOnTheTipItWasStartedFor)
{
    LogCapture log;
    TipClock clock;
    int handOvers = 0;
    int logins = 0;
    TipsPanel::SetRegistrationHandOver(
        [&]
        {
            ++handOvers;
            TipsPanel::After(1.0,
                             [&]
                             {
                                 ++logins;
                                 TipsPanel::SetTipsPanel(TipsEnum::ID1005, 5, 0);
                             });
        });
    TipsPanel::SetTipsPanel(TipsEnum::ID2004, 2, 0); // a check tip, 2 s
    clock.Advance(0.5f);
    TipsPanel::SetTipsPanel(TipsEnum::ID2007, 6, 0); // the request's tip, 6 s (due at 6.5)
    clock.Advance(0.5f);
    TipsPanel::SetTipsPanel(TipsEnum::ID2009, 2, 0, std::string("注册成功！")); // due at 3.0
    clock.Advance(1.0f);
    EXPECT_EQ(handOvers, 0) << "the check tip's step found another tip";
    EXPECT_TRUE(TipsPanel::IsShown());
    EXPECT_EQ(TipsPanel::Lb_Tips(), "注册成功！");
    clock.Advance(1.0f);
    EXPECT_EQ(handOvers, 1);
    clock.Advance(1.0f);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在登录...");
    clock.Advance(2.5f); // 6.5: the request tip's step
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在登录...");
    EXPECT_EQ(clock.Reconnects(), 0);
    clock.Advance(2.5f); // 9.0: the login's own step
    EXPECT_EQ(TipsPanel::Lb_Tips(), "连接超时，请检查网络");

    // Two accepted answers 0.2 s apart: the first one's step finds the second tip and does
    // nothing, so the second's hand-over and its login stand.
    TipsPanel::SetTipsPanel(TipsEnum::ID2009, 2, 0, std::string("注册成功！"));
    clock.Advance(0.2f);
    TipsPanel::SetTipsPanel(TipsEnum::ID2009, 2, 0, std::string("注册成功！"));
    clock.Advance(3.0f);
    EXPECT_EQ(handOvers, 2);
    EXPECT_EQ(logins, 2);

    // With no registration form to take the account over (its scene is gone), the tip still
    // closes when it runs out instead of standing over the next scene.
    TipsPanel::SetRegistrationHandOver(nullptr);
    TipsPanel::SetTipsPanel(TipsEnum::ID2009, 2, 0, std::string("注册成功！"));
    clock.Advance(2.0f);
    EXPECT_FALSE(TipsPanel::IsShown());
}

// A step waits on the panel it was started under: the panel closed before it is due (the
// player left the tip, another scene took over), the step does nothing, even once a later
// tip shows.
TEST(TipsPanelTest, AStepStartedBeforeThePanelClosedDoesNothing)
{
    TipClock clock;
    int runs = 0;
    TipsPanel::SetTipsPanel(TipsEnum::ID2009, 5, 0, std::string("注册成功！"));
    TipsPanel::After(1.0, [&] { ++runs; });
    TipsPanel::ClosePanel();
    TipsPanel::SetTipsPanel(TipsEnum::ID2007, 6, 0);
    clock.Advance(2.0f);
    EXPECT_EQ(runs, 0);
    TipsPanel::After(1.0, [&] { ++runs; });
    clock.Advance(2.0f);
    EXPECT_EQ(runs, 1);
}
} // namespace

namespace
{
TEST(UpdateAddressTest, OnlyHttpsAddressesOfConfiguredHostsOpen)
{
    const std::string hosts = "update.example.com, cdn.example.com";
    const std::pair<const char*, bool> cases[] = {
        {"https://update.example.com/app.apk", true},
        {"https://CDN.example.com:8443/x?y=1", true},
        {"http://update.example.com/app.apk", false},    // not encrypted
        {"https://evil.example.com/app.apk", false},     // another host
        {"https://update.example.com.evil.net/", false}, // a longer name
        {"https://update.example.com@evil.net/", false}, // a user part hiding the host
        {"javascript:alert(1)", false},
        {"", false},
        {"https://", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(IsAllowedUpdateUrl(url, hosts), allowed) << url;
    EXPECT_FALSE(IsAllowedUpdateUrl("https://update.example.com/", ""));
}
} // namespace
