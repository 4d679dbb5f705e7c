// The operator alert client against an alert service on loopback: the exact request bodies of
// the e-mail and phone alerts, the standard alert's time on the 12-hour clock, and a service
// that answers with an error status.
#include "game/Bridge/BridgeStartup.h"
#include "game/Bridge/HttpWeb.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/game-framework/FrameworkFixture.h"
#include "testing/web-server/LoopbackWebServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
class HttpWebTest : public FrameworkTest
{
protected:
    // The bridge as the player starts it: its classes, its state and its slots.
    void RegisterStartup() override
    {
        FrameworkTest::RegisterStartup();
        RegisterBridgeStartup();
    }
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // "http://" + the address: the service's host and port without the scheme.
        m_Address = m_Server.Url("").substr(std::string("http://").size());
        SettingsTesting::Set("alerts.address", m_Address);
        SettingsTesting::Set("alerts.emails", "ops@example.org,night@example.org");
        SettingsTesting::Set("alerts.phones", "13800000000");
    }
    void TearDown() override
    {
        SettingsTesting::Clear();
        FrameworkTest::TearDown();
    }
    // Frames until the condition holds (bounded, so a fault fails instead of hanging).
    template <typename Condition> static bool FramesUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The number of entries of the mode that hold the text.
    static size_t CountEntries(const LogCapture& log, int mode, const std::string& text)
    {
        size_t count = 0;
        for (const auto& entry : log.Entries())
            if ((entry.mode & mode) != 0 && entry.text.find(text) != std::string::npos)
                ++count;
        return count;
    }

    Testing::LoopbackWebServer m_Server;
    std::string m_Address;
};

TEST_F(HttpWebTest, AlertsPostTheirExactBodies)
{
    m_Server.SetReply("/email", Testing::WebReply(200, "mail queued"));
    m_Server.SetReply("/phone", Testing::WebReply(200, "sms queued"));
    LogCapture log;
    IOperatorAlerts* alerts = OperatorAlerts::Get();
    alerts->PostEmail(m_Server.Url("/email"), "mosaic_4", "ops@example.org", OperatorAlerts::kSubject,
                      "失败时间:2016-03-02 14:05:09 失败原因:");
    alerts->PostPhone(m_Server.Url("/phone"), "mosaic_4", "13800000000");
    ASSERT_TRUE(
        FramesUntil([&] { return log.ContainsText("mail queued") && log.ContainsText("sms queued"); }));
    const auto requests = m_Server.Requests();
    const auto email = requests[0].path == "/email" ? requests[0] : requests[1];
    const auto phone = requests[0].path == "/email" ? requests[1] : requests[0];
    EXPECT_EQ(email.method, "POST");
    EXPECT_EQ(email.body, R"({"key":"mosaic_4","addr":"ops@example.org","subject":"登陆失败警告",)"
                          R"("content":"失败时间:2016-03-02 14:05:09 失败原因:"})");
    EXPECT_EQ(phone.method, "POST");
    EXPECT_EQ(phone.body, R"({"key":"mosaic_4","phone":"13800000000"})");
    EXPECT_TRUE(log.Contains(LogModeScriptLog, "mail queued"));
    EXPECT_TRUE(log.Contains(LogModeScriptLog, "sms queued"));
}

TEST_F(HttpWebTest, TheStandardAlertGoesToTheFirstOperatorWithA12HourTime)
{
    setenv("TZ", "UTC", 1);
    tzset();
    // 14:05:09 on 2 March 2016.
    const std::time_t when = 1456927509;
    EXPECT_EQ(OperatorAlerts::AlertTime(when), "2016-03-02 02:05:09");
    // Midnight and noon are both hour 12; a morning hour keeps its number.
    EXPECT_EQ(OperatorAlerts::AlertTime(1456876800), "2016-03-02 12:00:00");
    EXPECT_EQ(OperatorAlerts::AlertTime(1456920000), "2016-03-02 12:00:00");
    EXPECT_EQ(OperatorAlerts::AlertTime(1456909509), "2016-03-02 09:05:09");
    m_Server.SetReply("/email", Testing::WebReply(200, "email taken"));
    m_Server.SetReply("/phone", Testing::WebReply(200, "phone taken"));
    // An operator's list written with spaces around its commas: each addressee without them.
    SettingsTesting::Set("alerts.emails", " ops@example.org , night@example.org");
    SettingsTesting::Set("alerts.phones", "\t13800000000 ,");
    LogCapture log;
    ASSERT_TRUE(OperatorAlerts::CallPhone(when));
    ASSERT_TRUE(
        FramesUntil([&] { return log.ContainsText("email taken") && log.ContainsText("phone taken"); }));
    ASSERT_EQ(m_Server.Requests().size(), 2u);
    for (const auto& request : m_Server.Requests())
    {
        if (request.path == "/email")
            EXPECT_EQ(request.body, R"({"key":"mosaic_4","addr":"ops@example.org","subject":"登陆失败警告",)"
                                    R"("content":"失败时间:2016-03-02 02:05:09 失败原因:"})");
        else
            EXPECT_EQ(request.body, R"({"key":"mosaic_4","phone":"13800000000"})");
    }
}

TEST_F(HttpWebTest, AnErrorStatusIsOneErrorLinePerRequest)
{
    m_Server.SetReply("/email", Testing::WebReply(500, "down"));
    m_Server.SetReply("/phone", Testing::WebReply(503, "down"));
    LogCapture log;
    ASSERT_TRUE(OperatorAlerts::CallPhone(std::time(nullptr)));
    ASSERT_TRUE(FramesUntil(
        [&] { return CountEntries(log, LogModeScriptError, "the alert was not delivered") >= 2; }));
    Frames(2);
    EXPECT_EQ(CountEntries(log, LogModeScriptError, "the alert was not delivered"), 2u);
    EXPECT_EQ(m_Server.Requests().size(), 2u);
}

TEST_F(HttpWebTest, WithoutAServiceOrOperatorNothingIsPosted)
{
    LogCapture log;
    SettingsTesting::Set("alerts.phones", "");
    EXPECT_FALSE(OperatorAlerts::CallPhone(std::time(nullptr)));
    EXPECT_TRUE(log.Contains(LogModeWarning, "no operator alert service or operator configured"));
    Frames(2);
    EXPECT_TRUE(m_Server.Requests().empty());
}
} // namespace
