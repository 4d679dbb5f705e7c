// The login scenes against the scripted fake game server: the scenario of the login flow
// drives the handler as the player's connection would, frame by frame on this thread.
#include "game/Bridge/AnalyticsKit.h"
#include "game/Bridge/BridgeState.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/Tests/MemoryAccountStores.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/ServiceTV.h"
#include "game/Net/SocketClass.h"
#include "game/Net/SocketWork.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"

#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"
#include "testing/fake-soap-service/FakeSoapService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{
SocketClass::SocketClass* gLobbyClient = nullptr;
SocketClass::SocketClass* LobbyClient()
{
    return gLobbyClient;
}
std::string gLoadedScene;

class LoginFlowTest : public ::testing::Test, private IUpdateOffer
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The lobby as the player starts it (the slots filled below are parts of its state; its
        // step filled the scene loader and the device identifier with the engine's, which the
        // test's stand-ins replace after the start-up), the logger's debug mode the
        // framework's; the network run's driver stops them.
        RegisterLobbyStartup();
        RegisterFrameworkStartup();
        // The analytics slot the login reports to.
        RegisterBridgeStateStartup();
        // The engine's preferences need the player, which this test does not run: the
        // remembered account goes to memory.
        LoginAccounts::SetPreferences(&m_Prefs);
        std::string error;
        m_Server = FakeServers::StartScenarioGameServer(LOBBY_SCENARIOS "/login.scenario", error);
        ASSERT_NE(m_Server, nullptr) << error;

        gLoadedScene = "0_Awake";
        Response::SetLoadedScene(SceneOfLevel(gLoadedScene));
        ServerMsg::SetSceneLoader(
            [this](const std::string& name)
            { m_Loads.push_back(name), gLoadedScene = name, Response::SetLoadedScene(SceneOfLevel(name)); });
        ServerMsg::SetUpdateOffer(this);
        ServerMsg::SetLoginInputs([] { return std::pair<std::string, std::string>{"alice", "secret"}; });
        m_Handler.Awake();
        LoginEvent::SetDeviceIdSource([] { return std::string("device-1"); });
        GameInfoForConfig::UniqueSerial() = "serial-7";

        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        gLobbyClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&LobbyClient);
    }
    void TearDown() override
    {
        JsonEvent::SetLiveClientQuery(nullptr);
        gLobbyClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        m_Handler.OnDestroy();
        SceneState::Reset();
    }
    // The player's frames: the connection's poll, one received frame each, until `done`.
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    // A frame from the server, handed to the handler as the router would.
    void Receive(int32_t mainId, const std::string& text)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }
    void ShowOffer(int32_t updateType, const std::string& content) override
    {
        m_Offers.emplace_back(updateType, content);
    }
    void ShowMessage(const std::string& text) override { m_Offers.emplace_back(0, text); }

    LogCapture m_Log;
    ServerMsg m_Handler;
    MemoryPreferences m_Prefs;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
    std::vector<std::string> m_Loads;
    std::vector<std::pair<int32_t, std::string>> m_Offers;
};

TEST_F(LoginFlowTest, FromTheStartSceneThroughTheLoginToTheHall)
{
    // Connected, the server asks for the serial (10009) and takes it with 91; its
    // configuration then leads on to the login scene.
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    auto received = m_Server->Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].MainID, 91);
    EXPECT_EQ(received[0].Text(), R"({"UniqueSerial":"serial-7"})");
    EXPECT_EQ(GameInfoForConfig::ButtonType(), 131328);
    EXPECT_EQ(GameInfoForConfig::PayWay(), 65537);
    EXPECT_EQ(GameInfoForConfig::QQ(), "10000");
    EXPECT_EQ(TipsPanel::Lb_Tips(), "连接成功");

    // The login scene's level ends with the login's success, and only then.
    AnalyticsKit kit;
    PluginsSDK::SetAnalytics(&kit);
    Receive(90, "90%login%2%%");
    EXPECT_TRUE(kit.Reports().empty());

    // The login button: the password's digest, platform "-1", the serial as token.
    LoginPanel::OnBtn_LoginClick("alice", "secret");
    EXPECT_EQ(TipsPanel::Lb_Tips(), "正在登录...");
    ASSERT_TRUE(RunFramesUntil([&] { return m_Loads.size() == 2; }));
    received = m_Server->Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].MainID, 90);
    const nlohmann::ordered_json request = nlohmann::ordered_json::parse(received[1].Text());
    std::vector<std::string> keys;
    for (const auto& [key, value] : request.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"account", "password", "mac", "ptid", "deviceID", "token"}));
    EXPECT_EQ(request["account"], "alice");
    EXPECT_EQ(request["password"], "5ebe2294ecd0e0f08eab7690d2a6ee69");
    EXPECT_EQ(request["ptid"], "-1");
    EXPECT_EQ(request["deviceID"], "device-1");
    EXPECT_EQ(request["token"], "serial-7");

    EXPECT_EQ(m_Loads.back(), "2_Hall");
    EXPECT_EQ(kit.Reports(), (std::deque<AnalyticsReport>{{"UM_FINISH_LEVEL", {"Login_Phone"}}}));
    PluginsSDK::SetAnalytics(nullptr);
    EXPECT_EQ(UserInfo::str_UserID(), "1001");
    EXPECT_EQ(UserInfo::str_UserNickname(), "Player");
    EXPECT_EQ(UserInfo::str_UserAccount(), "alice");
    EXPECT_FALSE(UserInfo::isAnonymous());
    EXPECT_FALSE(UserInfo::isNewbie());
    EXPECT_EQ(HallClass::int_OpenBinding, 0);
    EXPECT_FALSE(TipsPanel::IsShown());
    // Neither the password, its digest, the token nor the device's identifier is logged.
    for (const char* secret : {"secret", "5ebe2294", "serial-7", "device-1"})
        EXPECT_FALSE(m_Log.ContainsText(secret)) << secret;
}

TEST_F(LoginFlowTest, LoginRefusalsShowTheirTexts)
{
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    const std::pair<const char*, const char*> cases[] = {
        {"1", "此IP已经登录!"},  {"2", "账号或密码错误..."},
        {"3", "本账号被禁用"},   {"4", "账号或密码错误"},
        {"5", "此账号已登录"},   {"7", "此账号已登录"},
        {"6", "登录平台不匹配"}, {"8", "登录异常,错误8,请联系客服。"},
        {"9", "未知错误..."},
    };
    for (const auto& [code, text] : cases)
    {
        Receive(90, std::string("90%login%") + code + "%%");
        EXPECT_EQ(TipsPanel::Lb_Tips(), text) << code;
    }
    // Seven fields: the newbie flag is taken, the binding switch left as it was.
    HallClass::int_OpenBinding = 5;
    Receive(90, "90%login%2%1001%Nick%1%0");
    EXPECT_TRUE(UserInfo::isNewbie());
    EXPECT_EQ(HallClass::int_OpenBinding, 5);
    // Fewer than three fields, or no '%' at all: nothing changes.
    Receive(90, "90%login");
    Receive(90, "garbage");
    EXPECT_EQ(TipsPanel::Lb_Tips(), "账号或密码错误...");
    EXPECT_TRUE(m_Log.ContainsText("获取90消息失败"));
    EXPECT_EQ(m_Loads.size(), 1u);

    // A guest's success with a binding switch of 1 and a new player.
    Receive(90, "90%login%0%1001%Guest%1%0%1");
    EXPECT_EQ(m_Loads.back(), "2_Hall");
    EXPECT_TRUE(UserInfo::isAnonymous());
    EXPECT_TRUE(UserInfo::isNewbie());
    EXPECT_EQ(HallClass::int_OpenBinding, 1);
    // After a logout, the next account's switch that is no int32 offers no binding rather than
    // keeping the 1 of the account before.
    for (const char* binding : {"x", "2147483648", "1.0"})
    {
        gLoadedScene = "1_Login";
        Response::SetLoadedScene(SceneOfLevel(gLoadedScene));
        HallClass::int_OpenBinding = 1;
        Receive(90, std::string("90%login%0%1002%Other%0%1%") + binding);
        EXPECT_EQ(UserInfo::str_UserID(), "1002");
        EXPECT_EQ(HallClass::int_OpenBinding, 0) << binding;
    }
}

TEST_F(LoginFlowTest, PlayerLeftInADiceRoomIsRelinked)
{
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    Receive(90, "90%login%9%room-77%Nick%0%1%0%0%1");
    EXPECT_TRUE(DiceGameClass::offLine);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "连接成功");
    ASSERT_TRUE(m_Server->WaitForReceived(2, kTestWaitDeadline));
    const auto received = m_Server->Received();
    EXPECT_EQ(received[1].MainID, 401);
    EXPECT_EQ(received[1].Text(), R"({"id":"room-77"})");
    EXPECT_EQ(m_Loads.size(), 1u);

    // The server's relink: an entry reply is not the login scene's; the room restored loads
    // the dice game, on the side and turn it names, whatever an earlier room of this run left
    // (its owner in its turn).
    DiceGameClass::isRoomOwner = true;
    DiceGameClass::ownerCanBid = true;
    Receive(401, R"({"code":"401","ret":"1","info":{"ownP":"5"}})");
    EXPECT_EQ(m_Loads.size(), 1u);
    Receive(401,
            R"({"code":410,"ret":"1","info":{"pwd":"77","betP":"100","protectPoint":"5","waitTime":"15",)"
            R"("autoTime":"10","oLeftTime":"8","cLeftTime":"9","isOwner":"0","oName":"a","cName":"Nick",)"
            R"("owner":"11","challenger":"22","oAuto":"0","cAuto":"0","oReady":"1","cReady":"1","oBid":"0",)"
            R"("cBid":"0","oPoint":"1","cPoint":"2","isRunning":"0","diceContent":"","oCanBid":"0",)"
            R"("cCanBid":"1"}})");
    EXPECT_EQ(m_Loads.back(), "DiceGame");
    EXPECT_EQ(DiceGameClass::RoomNum, "77");
    EXPECT_FALSE(DiceGameClass::isRoomOwner);
    EXPECT_FALSE(DiceGameClass::ownerCanBid);
    EXPECT_TRUE(DiceGameClass::opponentCanBid);
    EXPECT_EQ(UserInfo::str_UserID(), "22");
}

// A relink that restores no room (the server no longer holds it, or its answer never comes)
// leaves the player on the login screen, with the server's reason when it gives one; the plain
// login that follows enters the hall, and the dice game opened from there starts at its own
// entry, not in the room that is gone.
TEST_F(LoginFlowTest, ARelinkThatRestoresNoRoomLeavesNoneForTheNextLogin)
{
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    for (const char* relinkAnswer : {R"({"code":410,"ret":"0","info":{"desc":"房间已解散"}})", ""})
    {
        SCOPED_TRACE(relinkAnswer);
        gLoadedScene = "1_Login";
        Response::SetLoadedScene(SceneOfLevel(gLoadedScene));
        m_Loads.clear();
        Receive(90, "90%login%0%room-77%Nick%0%1%0%0%1");
        ASSERT_TRUE(DiceGameClass::offLine);
        if (*relinkAnswer != '\0')
            Receive(401, relinkAnswer);
        EXPECT_TRUE(m_Loads.empty());
        // The server's reason reaches the screen: after "连接成功" the player is still on the
        // login screen, and would not know why.
        EXPECT_EQ(TipsPanel::Lb_Tips(), *relinkAnswer != '\0' ? "房间已解散" : "连接成功");
        Receive(90, "90%login%0%1001%Player%0%1%0%0%0");
        EXPECT_EQ(m_Loads, std::vector<std::string>{"2_Hall"});
        EXPECT_FALSE(DiceGameClass::offLine);
    }
}

// On a slow line the login's time-out starts a reconnection; a login reply that arrives while
// that reconnection still waits for its server list (here for a hall, then for a relinked
// dice room) keeps the connection it came on: the list, once there, connects nothing.
TEST_F(LoginFlowTest, ALoginAnsweredDuringTheTimeOutsReconnectionKeepsItsConnection)
{
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    std::string error;
    auto other = FakeGameServer::FakeGameServer::StartScripted("", error);
    ASSERT_NE(other, nullptr) << error;
    Testing::FakeSoapReply list;
    list.result = Testing::FakeSoapService::EncryptedServerList("127.0.0.1:" + std::to_string(other->Port()));
    list.held = true;
    for (const char* reply : {"90%login%0%1001%Player%0%1%0", "90%login%9%room-77%Nick%0%1%0%0%1"})
    {
        SCOPED_TRACE(reply);
        Testing::FakeSoapService web;
        ASSERT_TRUE(web.Listening());
        WebService::SetWebName(web.Address());
        web.SetReply("GetData", list);
        gLoadedScene = "1_Login";
        Response::SetLoadedScene(SceneOfLevel(gLoadedScene));
        SocketWork::SocketConnect();
        ASSERT_TRUE(WaitUntil([&] { return web.HeldCount() == 1; }));
        Receive(90, reply);
        web.ReleaseHeldReplies();
        WebService::SendMsgForWebService::WaitForRequests();
        for (int frame = 0; frame < 20; ++frame)
            SocketWork::Update();
        EXPECT_EQ(SocketWork::PySocket(), nullptr);
        EXPECT_EQ(other->AcceptedCount(), 0);
    }
}

TEST_F(LoginFlowTest, ConfigurationSwitchesAndTheUpdateOffer)
{
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    gLoadedScene = "0_Awake";
    Response::SetLoadedScene(SceneOfLevel(gLoadedScene));
    m_Loads.clear();
    const std::string config =
        R"({"IsRelease":"True","UpdateType":4,"UpdateContent":"new","UpdateURL":"https://example.invalid/app",)"
        R"("ServiceQQ":"1","IsDebug":"False","LoginWay":9,"ButtonType":0,"PayWay":0,"QuitGameType":258,"SDKType":5})";
    Receive(91, config);
    EXPECT_FALSE(SDKType::bShowStone());
    EXPECT_TRUE(SDKType::bShowFive());
    EXPECT_FALSE(SDKType::bShowDice());
    EXPECT_EQ(GameInfoForConfig::QuitGameType(), 1);
    EXPECT_EQ(GameInfoForConfig::LogOutType(), 2);
    EXPECT_FALSE(debug::ShowLog());
    EXPECT_TRUE(m_Loads.empty());
    ASSERT_EQ(m_Offers.size(), 1u);
    EXPECT_EQ(m_Offers[0], (std::pair<int32_t, std::string>{4, "new"}));

    // Not a release: straight on to the login scene; the server switches the debug log on.
    std::string notRelease = config;
    notRelease.replace(notRelease.find("True"), 4, "False");
    notRelease.replace(notRelease.find("\"IsDebug\":\"False\""), 17, "\"IsDebug\":\"True\"");
    Receive(91, notRelease);
    EXPECT_EQ(m_Loads, std::vector<std::string>{"1_Login"});
    EXPECT_TRUE(debug::ShowLog());
    debug::ShowLog() = false;

    // Without "UpdateType" the reading fails after "IsRelease" was stored.
    Receive(91, R"({"IsRelease":"Maybe"})");
    EXPECT_EQ(GameInfoForConfig::IsRelease(), "Maybe");
    EXPECT_TRUE(m_Log.ContainsText("获取91消息失败"));
    // A key's text inside another member's value is not the member: a failure at that key.
    m_Log.Clear();
    std::string hidden = config;
    hidden.replace(hidden.find("\"PayWay\":0,"), 11, "");
    hidden.replace(hidden.find("new"), 3, "PayWay");
    Receive(91, hidden);
    EXPECT_TRUE(m_Log.ContainsText("获取91消息失败"));
}

TEST_F(LoginFlowTest, EmptyAccountOrPasswordSendsNothing)
{
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    LoginPanel::OnBtn_LoginClick("", "secret");
    EXPECT_EQ(TipsPanel::Lb_Tips(), "账号或密码不能为空");
    LoginPanel::OnBtn_LoginClick("alice", "");
    LoginPanel::OnBtn_LoginClick("   ", "x"); // spaces are an account
    ASSERT_TRUE(m_Server->WaitForReceived(2, kTestWaitDeadline));
    const auto received = m_Server->Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[1].Text().find(R"("account":"   ")"), std::string::npos);
}

// Under a crypto policy that refuses MD5 (asked here of the library's default properties) the
// password has no digest: that is said, and no login goes out under an empty password. Once
// the digest is allowed again the same press logs in.
TEST_F(LoginFlowTest, APasswordWithoutItsDigestSendsNoLogin)
{
    ASSERT_TRUE(RunFramesUntil([&] { return !m_Loads.empty(); }));
    ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 1), 1);
    LoginPanel::OnBtn_LoginClick("alice", "secret");
    ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 0), 1);
    EXPECT_EQ(TipsPanel::Lb_Tips(), "未知错误");
    EXPECT_TRUE(m_Log.Contains(LogModeError,
                               "LoginGame: the password's digest is unavailable; the login is not sent"));
    LoginPanel::OnBtn_LoginClick("alice", "secret");
    ASSERT_TRUE(m_Server->WaitForReceived(2, kTestWaitDeadline));
    const auto received = m_Server->Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[1].Text().find(R"("password":"5ebe2294ecd0e0f08eab7690d2a6ee69")"), std::string::npos);
}
} // namespace
