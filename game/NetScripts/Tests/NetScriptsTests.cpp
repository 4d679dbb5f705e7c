// The network layer's behaviours in the player: the start-up answer sent by the shell to
// "AndroidEvent", the connection polled by the "SocketWork" behaviour, and received messages
// reaching both the scene controller and listeners of the event bus as script values.

#include "game/Framework/EventMgr.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/Response.h"
#include "game/Net/ServiceTV.h"
#include "game/Net/SocketCalculate.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/NetBehaviours.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "testing/StateStepRun.h"
#include "testing/game-framework/FrameworkFixture.h"

#include "Runtime/iPhone/ScriptSendMessageTarget.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "base/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-soap-service/FakeSoapService.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Records "event:MainID/AssistantID/payload" of each server message it hears ("null" for a
// message without payload bytes).
// One that fails raises instead, once it has recorded.
class MessageListener : public zrt::Object
{
    ZRT_CLASS(MessageListener, zrt::Object)
public:
    bool fails;

    bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object*, zrt::Object*)
    {
        std::string line = zrt::String::ToUTF8(eventName) + ":";
        if (eventData1 == nullptr || eventData1->GetClass() != zrt::ClassOf<ScriptMessageStruct>())
        {
            Heard().push_back(line + "not a message");
            return false;
        }
        const ScriptMessageStruct& message = zrt::Unbox<ScriptMessageStruct>(eventData1);
        line += std::to_string(message.MainID) + "/" + std::to_string(message.AssistantID) + "/";
        line += message.Data == nullptr ? "null" : std::string(message.Data->begin(), message.Data->end());
        Heard().push_back(line);
        if (fails)
            zrt::RaiseArgumentException("listener failed");
        return false;
    }
};

struct RecordingController : IExtensionResponse
{
    std::vector<int32_t> seen;
    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override
    {
        seen.push_back(dataObj.MainID);
    }
};

void SpeedApplied(GameSpeed speed)
{
    Heard().push_back("speed " + std::to_string(int32_t(speed)));
}

void AnalyticsStarted(const std::string& appKey, const std::string& channelId)
{
    Heard().push_back("analytics " + appKey + " " + channelId);
}
} // namespace

ZRT_BEGIN_CLASS(MessageListener, zrt::kGameAssemblyName, "")
    ZRT_IMPLEMENTS(IEventListener);
    ZRT_FIELD(fails);
    ZRT_METHOD(HandleEvent);
ZRT_END_CLASS()

namespace
{
class NetScriptsTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        // The network scripts' classes come with their start-up, which the fixture runs as the
        // player does.
        FrameworkTest::SetUp();
        zrt::RegisterClasses<MessageListener>();
        // What the shell sends reaches scripts (as in the game's start-up).
        InstallScriptSendMessageTarget();
        Heard().clear();
    }

    void TearDown() override
    {
        SocketClass::SocketCalculate::SetPayloadEncryption(true);
        RemoveScriptSendMessageTarget();
        FrameworkTest::TearDown();
        Heard().clear();
    }

    // The road of the first connection in the main game: a game server with this script
    // behind the web service's server list, a controller, `listener` on the bus under each
    // name, the network objects, and the shell's start-up answer sent to "AndroidEvent".
    void StartTheRoad(const std::string& serverScript,
                      std::initializer_list<std::pair<const char*, bool>> listeners)
    {
        std::string error;
        m_Server = FakeGameServer::FakeGameServer::StartScripted(serverScript, error);
        ASSERT_NE(m_Server, nullptr) << error;
        Testing::FakeSoapReply list;
        list.result =
            Testing::FakeSoapService::EncryptedServerList("127.0.0.1:" + std::to_string(m_Server->Port()));
        m_Soap.SetReply("GetData", list);
        SettingsTesting::Set("web.candidates.test", "127.0.0.1");
        SettingsTesting::Set("web.candidate_port.test", std::to_string(m_Soap.Port()));

        Response::SetHandler(ResponseHandler::GamePanelController_Phone, &m_Controller);
        Response::SetLoadedScene(GameScene::MainGame);
        InstallServerMessageEvents();
        for (const auto& [eventName, fails] : listeners)
        {
            MessageListener* listener = zrt::New<MessageListener>();
            listener->fails = fails;
            ASSERT_TRUE(EventMgr::Instance()->AddListener(listener, eventName));
        }
        ASSERT_TRUE(CreateNetworkObjects());

        ZemraSendMessage("AndroidEvent", "GetUniqueSerialAndConnect",
                         R"({"UniqueSerial":"abc","ServerName":"test"})");
        Frame();
    }

    // Player frames, with real time passing for the sockets and timers, until `done` holds.
    static bool FramesUntil(const std::function<bool()>& done,
                            std::chrono::milliseconds timeout = kTestWaitDeadline)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame(0.02);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    Testing::FakeSoapService m_Soap;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    RecordingController m_Controller;
};

// What one run kept (the configuration's hooks, the bus's sink and tap, the live behaviours)
// is gone after a stop, and the next start works as the first did: twice over.
TEST_F(NetScriptsTest, StoppingAndStartingLeavesNothingBehind)
{
    struct : IEventSink
    {
        void SendEvent(const std::string&, const SocketClass::MessageStruct&) override {}
    } tap;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        EXPECT_FALSE(ServerClassBehaviour::HasGameSpeedApplier());
        EXPECT_FALSE(ServerClassBehaviour::HasAnalyticsStarter());
        EXPECT_FALSE(HasServerMessageTap());
        EXPECT_FALSE(Response::HasEventSink());
        EXPECT_EQ(ServerClassBehaviour::serverClass(), nullptr);

        ServerClassBehaviour::SetGameSpeedApplier([](GameSpeed) {});
        ServerClassBehaviour::SetAnalyticsStarter([](const std::string&, const std::string&) {});
        InstallServerMessageEvents();
        SetServerMessageTap(&tap);
        ASSERT_TRUE(CreateNetworkObjects());
        EXPECT_NE(ServerClassBehaviour::serverClass(), nullptr);

        TearDown();
        SetUp();
    }
}

TEST_F(NetScriptsTest, StartupAnswerConnectsAndMessagesReachTheControllerAndTheBus)
{
    // The game server sends a message with a payload and one without on connect.
    StartTheRoad("on connect\n  send assist=7 186 {\"k\":\"v\"}\n  send 2001\n",
                 {{"186", false}, {"2001", false}});
    EXPECT_EQ(GameInfoForConfig::UniqueSerial(), "abc");
    EXPECT_EQ(WebService::GetWebName(), m_Soap.Address());

    // One second later the connection is asked for; the "SocketWork" behaviour polls it.
    ASSERT_TRUE(FramesUntil([] { return Heard().size() >= 2; }));
    EXPECT_THAT(Heard(), ::testing::ElementsAre(R"(186:186/7/{"k":"v"})", "2001:2001/0/null"));
    EXPECT_EQ(m_Controller.seen, (std::vector<int32_t>{186, 2001}));
    EXPECT_TRUE(SocketWork::PySocket() && SocketWork::PySocket()->IsConnect());
}

TEST_F(NetScriptsTest, AFailingListenerDropsOnlyItsMessage)
{
    LogCapture log;
    StartTheRoad("on connect\n  send 186 first\n  send 186 second\n", {{"186", true}});
    ASSERT_TRUE(FramesUntil([] { return Heard().size() >= 2; }));
    // The failure is logged and the next message is routed normally on a later frame.
    EXPECT_THAT(Heard(), ::testing::ElementsAre("186:186/0/first", "186:186/0/second"));
    EXPECT_EQ(m_Controller.seen, (std::vector<int32_t>{186, 186}));
    EXPECT_TRUE(log.ContainsText("listener failed"));
    EXPECT_TRUE(SocketWork::PySocket() && SocketWork::PySocket()->IsConnect());
}

TEST_F(NetScriptsTest, ConfigurationObjectAppliesItsChoicesWhenItWakes)
{
    SettingsTesting::Set("analytics.umeng_appkey_1", "00112233445566778899aabb");
    ServerClassBehaviour::SetGameSpeedApplier(&SpeedApplied);
    ServerClassBehaviour::SetAnalyticsStarter(&AnalyticsStarted);
    struct Case
    {
        UmengAppkey key;
        GameSpeed speed;
        bool getPwd;
        const char* expectedKey;
    };
    const Case cases[] = {
        {UmengAppkey::Appkey0, GameSpeed::Normal, true, "3e7b1c90a6f2d485bc0e9a17"},
        {UmengAppkey::Appkey1, GameSpeed::Quick, false, "00112233445566778899aabb"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expectedKey);
        Heard().clear();
        SocketClass::SocketCalculate::SetPayloadEncryption(!c.getPwd);
        // The scene's values are in place before the object wakes.
        ZemraEngine::GameObject* holder = ZemraEngine::GameObject::New("ServerClass");
        holder->SetActive(false);
        ServerClassBehaviour* config = holder->AddComponent<ServerClassBehaviour>();
        ASSERT_NE(config, nullptr);
        config->umengAppkey = c.key;
        config->gameSpeed = c.speed;
        config->getPwd = c.getPwd;
        holder->SetActive(true);

        EXPECT_EQ(ServerClassBehaviour::serverClass(), config);
        EXPECT_EQ(zrt::String::ToUTF8(config->str_UmengAppkey), c.expectedKey);
        EXPECT_EQ(SocketClass::SocketCalculate::GetPayloadEncryption(), c.getPwd);
        EXPECT_THAT(Heard(), ::testing::ElementsAre("speed " + std::to_string(int32_t(c.speed)),
                                                    std::string("analytics ") + c.expectedKey + " APPStore"));
    }
}

TEST_F(NetScriptsTest, NetworkObjectsAreMadeOnceAndTheAnswerReceiverCopiesItsSwitch)
{
    ASSERT_TRUE(CreateNetworkObjects());
    ASSERT_TRUE(CreateNetworkObjects());
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<ServerClassBehaviour>().size(), 1u);
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<AndroidEventBehaviour>().size(), 1u);
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<SocketWorkBehaviour>().size(), 1u);
    EXPECT_EQ(SocketWorkBehaviour::socketWork(),
              ZemraEngine::Object::FindObjectsOfType<SocketWorkBehaviour>()[0]);

    AndroidEventBehaviour* receiver = ZemraEngine::Object::FindObjectsOfType<AndroidEventBehaviour>()[0];
    GlobalClass::bLoginErrorSendServer() = false;
    receiver->LoginErrorSendServer = true;
    Frame();
    EXPECT_TRUE(GlobalClass::bLoginErrorSendServer());

    // The shell's second answer reaches the receiver by name too.
    ZemraSendMessage("AndroidEvent", "GetWay", "3");
    LogCapture log;
    Frame();
    EXPECT_EQ(GameInfoForConfig::ShowWay(), 3);
    EXPECT_TRUE(log.ContainsText("ShowWay == 3"));
}
} // namespace

namespace
{
const StateSlot kNetScriptsFields[] = {
    {"serverClass", [] { ServerClassBehaviour::serverClass() = StateFieldMarker<ServerClassBehaviour>(); },
     [] { return ServerClassBehaviour::serverClass() != nullptr; }},
    {"socketWork", [] { SocketWorkBehaviour::socketWork() = StateFieldMarker<SocketWorkBehaviour>(); },
     [] { return SocketWorkBehaviour::socketWork() != nullptr; }},
};
} // namespace

// The live behaviours are the running network scripts': a second start finds neither of the
// first's.
TEST(NetScriptsStateTest, ASecondStartFindsNoLiveBehaviourOfTheFirst)
{
    ExpectFieldsEndWithEachRun(&RegisterNetScriptsStartup, kNetScriptsFields);
}
