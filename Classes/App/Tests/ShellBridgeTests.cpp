// The shell's native entry points answer through send-messages delivered by the queue.

#include "Classes/App/AppController.h"
#include "Classes/App/ShellBridge.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/SendMessageScripts.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/shell/ShellClipboard.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

namespace
{
struct Delivered
{
    std::string object, method, argument;
    bool operator==(const Delivered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Delivered& d)
{
    return out << d.object << "." << d.method << "(" << d.argument << ")";
}

// The game's two receivers, each one script that has every method.
class Receivers : public SendMessageScripts
{
public:
    int32_t FindActiveGameObject(const std::string& name) override
    {
        return name == "GlobalPanel" ? 2 : name == "AndroidEvent" ? 4 : 0;
    }
    bool GameObjectExists(int32_t) override { return true; }
    int GetComponentCount(int32_t) override { return 1; }
    int32_t GetScriptBehaviourAt(int32_t gameObject, int) override { return gameObject * 10; }
    bool ClassHasMethod(int32_t, const std::string&) override { return true; }
    void InvokeWithString(int32_t behaviour, const std::string& method, const std::string& argument) override
    {
        calls.push_back({behaviour == 20 ? "GlobalPanel" : "AndroidEvent", method, argument});
    }
    std::vector<Delivered> calls;
};

class ShellBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("zemra-bridge-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
        // The device layer's state holds the send-message queue and the scripts it reaches, and
        // the preferences.
        RegisterDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        ASSERT_TRUE(InitPlayerPrefsIPhone((m_Folder / "PlayerPrefs").string()));
        SetSendMessageScripts(&m_Receivers);
    }
    void TearDown() override
    {
        ReleasePlayerPrefsIPhone();
        StartupDriver::Shutdown();
        std::filesystem::remove_all(m_Folder);
        SettingsTesting::Clear();
    }
    // What the next frame delivers.
    std::vector<Delivered> NextFrame()
    {
        m_Receivers.calls.clear();
        DeliverSendMessageQueue(GetSendMessageQueue());
        return m_Receivers.calls;
    }

    // The shell's state (the bridge's counts) lives with its controller, fresh for each test;
    // it is never launched here.
    AppController m_App{AppOptions()};
    std::filesystem::path m_Folder;
    Receivers m_Receivers;
};

TEST_F(ShellBridgeTest, StartupEventAnswersTheSerialAndServerNameNextFrame)
{
    executePulginsEvent("3000#");
    EXPECT_EQ(GetSendMessageQueue().GetCount(), 2u) << "answers wait for the player loop";
    const std::vector<Delivered> calls = NextFrame();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].object, "AndroidEvent");
    EXPECT_EQ(calls[0].method, "GetUniqueSerialAndConnect");
    const nlohmann::ordered_json answer = nlohmann::ordered_json::parse(calls[0].argument);
    EXPECT_EQ(answer["UniqueSerial"], GetDeviceUniqueIdentifier());
    EXPECT_EQ(answer["ServerName"], "tavo11");
    EXPECT_EQ(calls[1], (Delivered{"AndroidEvent", "GetWay", "1"}));

    SettingsTesting::Set("shell.social_login_app", "true");
    SettingsTesting::Set("shell.server_name", "tavo10");
    executePulginsEvent("3000");
    const std::vector<Delivered> again = NextFrame();
    ASSERT_EQ(again.size(), 1u) << "no GetWay while the social-login application is installed";
    EXPECT_EQ(nlohmann::ordered_json::parse(again[0].argument)["ServerName"], "tavo10");
}

TEST_F(ShellBridgeTest, GuestSignInCarriesTheDeviceIdentifierAsAccessToken)
{
    GetiOSUUID();
    const std::vector<Delivered> calls = NextFrame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].object, "GlobalPanel");
    EXPECT_EQ(calls[0].method, "LoginMsg3rd");
    const nlohmann::ordered_json answer = nlohmann::ordered_json::parse(calls[0].argument);
    EXPECT_EQ(answer["Code"], "200");
    ASSERT_TRUE(answer["Through"].is_string()) << "Through is a JSON text inside the JSON";
    const nlohmann::ordered_json through =
        nlohmann::ordered_json::parse(answer["Through"].get<std::string>());
    EXPECT_EQ(through["openid"], GetDeviceUniqueIdentifier());
    EXPECT_EQ(through["accesstoken"], GetDeviceUniqueIdentifier());
    EXPECT_TRUE(through.contains("nickename"));
    EXPECT_TRUE(through.contains("spdata"));
}

// A damaged preference file may hold an identifier that is not UTF-8, and a settings file a server
// name that is not: the answers still go out (the bad bytes as U+FFFD), or the game would wait on
// its "connecting" panel forever and the guest button would do nothing.
TEST_F(ShellBridgeTest, AnswersGoOutWhenTheIdentifierOrServerNameIsNotUtf8)
{
    ASSERT_TRUE(PlayerPrefsIPhone::SetString("ZemraDeviceIdentifier", "7C97DAB4-\xE4\xFF"));
    SettingsTesting::Set("shell.server_name", "tavo\xE4");
    executePulginsEvent("3000#");
    const std::vector<Delivered> calls = NextFrame();
    ASSERT_EQ(calls.size(), 2u);
    const nlohmann::ordered_json answer = nlohmann::ordered_json::parse(calls[0].argument);
    EXPECT_EQ(answer["UniqueSerial"], "7C97DAB4-\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(answer["ServerName"], "tavo\xEF\xBF\xBD");

    GetiOSUUID();
    const std::vector<Delivered> guest = NextFrame();
    ASSERT_EQ(guest.size(), 1u);
    const nlohmann::ordered_json through = nlohmann::ordered_json::parse(
        nlohmann::ordered_json::parse(guest[0].argument)["Through"].get<std::string>());
    EXPECT_EQ(through["openid"], answer["UniqueSerial"]) << "the guest is the same account each time";
}

// The external-login buttons' events: without an answer the button did nothing at all.
TEST_F(ShellBridgeTest, ExternalSignInsAnswerAsTheSettingSays)
{
    const auto answerOf = [](const std::vector<Delivered>& calls)
    {
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.empty() ? std::string() : calls[0].object + "." + calls[0].method,
                  "GlobalPanel.LoginMsg3rd");
        return calls.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(calls[0].argument);
    };
    std::string firstToken;
    for (const char* event : {"3001#", "3002", "3003#"})
    {
        const nlohmann::ordered_json answer = answerOf((executePulginsEvent(event), NextFrame()));
        ASSERT_EQ(answer.value("Code", ""), "200") << event;
        const nlohmann::ordered_json through =
            nlohmann::ordered_json::parse(answer["Through"].get<std::string>());
        EXPECT_EQ(through["openid"], std::string(event, 4) + "-" + GetDeviceUniqueIdentifier())
            << "each platform has its own account on this device";
        EXPECT_TRUE(through.contains("nickename") && through.contains("spdata"));
        const std::string token = through["accesstoken"].get<std::string>();
        EXPECT_EQ(token.size(), 32u);
        EXPECT_NE(token, firstToken) << "a fresh access token for each sign-in";
        firstToken = token;
    }
    SettingsTesting::Set("shell.social_login_openid", "wx-known");
    const nlohmann::ordered_json named = answerOf((executePulginsEvent("3001#"), NextFrame()));
    EXPECT_EQ(nlohmann::ordered_json::parse(named["Through"].get<std::string>())["openid"], "wx-known");

    const struct
    {
        const char* result;
        const char* code;
        const char* error;
    } failures[] = {{"cancel", "-1", "用户取消"}, {"fail", "-2", "授权失败"}, {"odd", "-2", "授权失败"}};
    for (const auto& f : failures)
    {
        SettingsTesting::Set("shell.social_login_result", f.result);
        const nlohmann::ordered_json answer = answerOf((executePulginsEvent("3001#"), NextFrame()));
        EXPECT_EQ(answer.value("Code", ""), f.code) << f.result;
        EXPECT_EQ(answer.value("ErrorStr", ""), f.error) << f.result;
    }
    executePulginsEvent("3004#");
    EXPECT_TRUE(NextFrame().empty()) << "other events still have no answer";
}

TEST_F(ShellBridgeTest, PurchaseAnswersFollowTheStoreSetting)
{
    const char* order = R"(1001#{"Code":"200","Message":"A123_6.00_com.game.points_60"})";
    const struct
    {
        const char* result;
        Delivered answer;
    } cases[] = {
        // Receipt "receipt" in Base64; the product keeps its own '_'.
        {"succeed", {"GlobalPanel", "PaySuccess", "6.00,A123#6.00#cmVjZWlwdA=="}},
        {"cancel", {"GlobalPanel", "PayFailure", "6001"}},
        {"fail", {"GlobalPanel", "PayFailure", "4000"}},
    };
    SettingsTesting::Set("store.receipt", "receipt");
    for (const auto& c : cases)
    {
        SettingsTesting::Set("store.purchase_result", c.result);
        executePulginsEvent(order);
        EXPECT_THAT(NextFrame(), ::testing::ElementsAre(c.answer)) << c.result;
    }
}

TEST_F(ShellBridgeTest, AnOrderThatIsNotASuccessfulReplyFailsThePurchase)
{
    SettingsTesting::Set("store.purchase_result", "succeed");
    for (const char* order :
         {R"({"Code":"500","Message":"A_1_p"})", R"({"Code":"200","Message":"nounderscore"})",
          R"({"Code":"200","Message":"_6.00_points"})", R"({"Code":"200","Message":"A7_6.00_"})", "not json",
          ""})
    {
        LogCapture log;
        Pay(order);
        EXPECT_TRUE(log.ContainsText("the purchase is not started")) << order;
        EXPECT_THAT(NextFrame(), ::testing::ElementsAre(Delivered{"GlobalPanel", "PayFailure", "4000"}))
            << order;
    }
    LogCapture log;
    Pay(nullptr);
    EXPECT_EQ(NextFrame().size(), 1u) << "a null order counts as empty";
}

TEST_F(ShellBridgeTest, ClipboardEventsAndFeedback)
{
    executePulginsEvent("8001#room 42#pw");
    EXPECT_EQ(ShellClipboardGetText(), "room 42#pw") << "only the first '#' separates the number";
    executePulginsEvent("8002#");
    EXPECT_THAT(NextFrame(), ::testing::ElementsAre(Delivered{"GlobalPanel", "GetRoomNum", "room 42#pw"}));

    UMiOSFeedback();
    EXPECT_EQ(GetFeedbackScreenRequestCount(), 1);
}

TEST_F(ShellBridgeTest, UnknownAndMalformedEventsAreLoggedAndIgnored)
{
    LogCapture log;
    executePulginsEvent("4000#2");
    EXPECT_TRUE(log.ContainsText("event 4000 is not handled"));
    for (const char* bad : {"#x", "abc#", "", "3000x#"})
        executePulginsEvent(bad);
    executePulginsEvent(nullptr);
    EXPECT_TRUE(log.ContainsText("the event has no number"));
    EXPECT_EQ(GetSendMessageQueue().GetCount(), 0u);
}
} // namespace
