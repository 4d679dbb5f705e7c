// The shell's event texts, the external-login log line, the analytics payment sources and the
// aggregation SDK's order numbers; a shell text is never logged.
#include "game/Bridge/BridgeStartup.h"
#include "game/Bridge/BridgeState.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Bridge/MyAnySDK.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/StateStepRun.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string>& ShellTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

void RecordShellEvent(const char* parameters)
{
    ShellTexts().push_back(parameters);
}

struct PaymentReport
{
    double cash;
    PaySource source;
    double coin;
};

struct RecordingAnalytics final : IAnalytics
{
    void Start(const std::string& key, const std::string& channel) override { started = key + "/" + channel; }
    void StartLevel(const std::string&) override {}
    void FinishLevel(const std::string&) override {}
    void FailLevel(const std::string&) override {}
    void Use(const std::string&, int32_t, double) override {}
    void Buy(const std::string&, int32_t, double) override {}
    void Pay(double cash, PaySource source, double coin) override
    {
        payments.push_back({cash, source, coin});
    }

    std::string started;
    std::vector<PaymentReport> payments;
};

class PluginsSDKTest : public ::testing::Test
{
    // First: the slots are the running bridge's, the logger's debug mode the framework's; both
    // started as the player starts them.
    StateStepRun m_Bridge{[]
                          {
                              RegisterFrameworkStartup();
                              RegisterBridgeStartup();
                          }};

protected:
    void SetUp() override
    {
        ShellTexts().clear();
        m_Entries.executePulginsEvent = &RecordShellEvent;
        PluginsSDK::SetShellEntryPoints(&m_Entries);
        // The bridge's step filled the analytics slot with its kit; the recording one replaces
        // it after the start-up (the step's clean-up empties the slot).
        PluginsSDK::SetAnalytics(&m_Analytics);
    }
    void TearDown() override
    {
        PluginsSDK::SetShellEntryPoints(nullptr);
        SceneState::Reset();
    }

    ShellEntryPoints m_Entries;
    RecordingAnalytics m_Analytics;
    LogCapture m_Log;
};

TEST_F(PluginsSDKTest, EventsReachTheShellAsNumberHashText)
{
    PluginsSDK::ExecutePluginsEvent(PluginsEvent::COPYTEXT, "t");
    PluginsSDK::ExecutePluginsEvent(PluginsEvent::COPYTEXT, "");
    PluginsSDK::ExecutePluginsEvent(PluginsEvent::GAME_LOGOUT, "2");
    PluginsSDK::ISCONNECTIONBYANDROID();
    PluginsSDK::SendPayInfo(PluginsEvent::PAY_ALIPAY, "order-55");
    // A bare number is no event.
    PluginsSDK::ExecutePluginsEvent(8001, "x");
    EXPECT_EQ(ShellTexts(),
              (std::vector<std::string>{"8001#t", "8001#", "4000#2", "5001#", "1001#order-55"}));
}

TEST_F(PluginsSDKTest, PlatformLoginLogsTheMemberNameAndSendsAnEmptyText)
{
    PluginsSDK::PlatformLogin(PluginsEvent::PLATFORM_3002LOGIN);
    EXPECT_EQ(ShellTexts(), std::vector<std::string>{"3002#"});
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "### [Zemra] LoginByAnySDKClick PLATFORM_3002LOGIN"));
    PluginsSDK::MyAnySDK_UserActionResultCode(5);
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "###___parm:5___str:7005"));
}

TEST_F(PluginsSDKTest, ShellTextsAreNeverLogged)
{
    debug::ShowLog() = true;
    PluginsSDK::ExecutePluginsEvent(PluginsEvent::COPYTEXT, "room-4711-pw");
    EXPECT_TRUE(m_Log.Contains(LogModeScriptLog, "### Zemra param:8001# (12 bytes)"));
    EXPECT_FALSE(m_Log.ContainsText("4711"));
}

TEST_F(PluginsSDKTest, WithoutTheShellNothingIsSentAndTheCallIsLogged)
{
    PluginsSDK::SetShellEntryPoints(nullptr);
    PluginsSDK::ExecutePluginsEvent(PluginsEvent::Init, "");
    PluginsSDK::UMiOSFeedback();
    EXPECT_TRUE(ShellTexts().empty());
    EXPECT_TRUE(m_Log.Contains(LogModeWarning, "no entry point executePulginsEvent"));
    EXPECT_TRUE(m_Log.Contains(LogModeWarning, "no entry point UMiOSFeedback"));
}

TEST_F(PluginsSDKTest, OnlyAppStoreAndAlipayPaymentsAreReported)
{
    const struct
    {
        const char* type;
        std::optional<PaySource> reported;
    } cases[] = {
        {"4", PaySource::AppStore}, {"1", PaySource::支付宝}, {"3", std::nullopt},
        {"99", std::nullopt},       {"", std::nullopt},       {"200", std::nullopt},
    };
    for (const auto& c : cases)
    {
        m_Analytics.payments.clear();
        GameClass::str_ScoreIDType = c.type;
        PluginsSDK::Pay(6.0, 600.0);
        if (!c.reported)
        {
            EXPECT_TRUE(m_Analytics.payments.empty()) << c.type;
            continue;
        }
        ASSERT_EQ(m_Analytics.payments.size(), 1u) << c.type;
        EXPECT_EQ(m_Analytics.payments[0].source, *c.reported) << c.type;
        EXPECT_EQ(m_Analytics.payments[0].cash, 6.0);
        EXPECT_EQ(m_Analytics.payments[0].coin, 600.0);
    }
    EXPECT_EQ(PaySourceOfType("10"), PaySource::联通);
    EXPECT_EQ(PaySourceOfType("13"), PaySource::米大师);
}

TEST_F(PluginsSDKTest, AggregatorOrderNumbersReportTheirCashAndCoin)
{
    GameClass::str_ScoreIDType = "4";
    EXPECT_TRUE(MyAnySDK::GetMoneyByTpOrderNo("tp-1#12.5#1250"));
    ASSERT_EQ(m_Analytics.payments.size(), 1u);
    EXPECT_EQ(m_Analytics.payments[0].cash, 12.5);
    EXPECT_EQ(m_Analytics.payments[0].coin, 1250.0);
    for (const char* bad : {"tp-1#12.5", "tp-1#cash#3", "", "a#1#"})
    {
        EXPECT_FALSE(MyAnySDK::GetMoneyByTpOrderNo(bad)) << bad;
        EXPECT_TRUE(m_Log.Contains(LogModeError, "GetMoneyByTpOrderNo")) << bad;
    }
    EXPECT_EQ(m_Analytics.payments.size(), 1u);
}

TEST_F(PluginsSDKTest, AggregatorCredentialSetsComeOnlyFromZeroToTwo)
{
    MyAnySDK sdk;
    EXPECT_TRUE(sdk.getStart(2));
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "### MyAnySDK___Awake"));
    EXPECT_FALSE(sdk.getStart(3));
    EXPECT_TRUE(m_Log.Contains(LogModeError, "Anysdk初始化失败 key为null"));
    MyAnySDK::UserExternalCall("a\r\nb\n");
    EXPECT_TRUE(m_Log.Contains(LogModeLog, "### 用户监听UserExternalCall(ab)"));
}
} // namespace

namespace
{
const ShellEntryPoints kNoEntries;
AnalyticsKit gKit;

struct NoAlerts final : IOperatorAlerts
{
    void PostEmail(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&) override
    {
    }
    void PostPhone(const std::string&, const std::string&, const std::string&) override {}
} gAlerts;

const StateSlot kBridgeSlots[] = {
    {"shell entry points", [] { PluginsSDK::SetShellEntryPoints(&kNoEntries); },
     &PluginsSDK::HasShellEntryPoints},
    {"analytics", [] { PluginsSDK::SetAnalytics(&gKit); }, &PluginsSDK::HasAnalytics},
    {"operator alerts", [] { OperatorAlerts::Set(&gAlerts); }, &OperatorAlerts::Has},
};
} // namespace

// The slots are the running bridge's: a second start finds none of the first filled, and
// outside a run none is kept.
TEST(BridgeStateTest, ASecondStartFindsNoSlotOfTheFirstAndNoneIsKeptOutsideARun)
{
    ExpectSlotsEndWithEachRun(&RegisterBridgeStateStartup, kBridgeSlots);
    EXPECT_EQ(GetBridgeState(), nullptr);
}

namespace
{
const StateSlot kBridgeFields[] = {
    // Filled when the accessor answers a component and the script record finds the same variable.
    {"httpWeb", [] { HttpWeb::httpWeb() = StateFieldMarker<HttpWeb>(); },
     []
     {
         return HttpWeb::httpWeb() != nullptr &&
                zrt::ClassOf<HttpWeb>()->GetFieldFromName("httpWeb")->GetStaticAddress() ==
                    &HttpWeb::httpWeb();
     }},
};
} // namespace

// The alerts' component is the running bridge's: a second start finds none.
TEST(BridgeStateTest, ASecondStartFindsNoAlertsComponentOfTheFirst)
{
    ExpectFieldsEndWithEachRun(&RegisterBridgeStateStartup, kBridgeFields);
    EXPECT_EQ(zrt::ClassOf<HttpWeb>()->GetFieldFromName("httpWeb")->GetStaticAddress(), nullptr);
}
