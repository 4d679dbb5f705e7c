#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "Runtime/iPhone/SendMessageScripts.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace
{
struct FakeComponent
{
    int32_t behaviour; // 0: not a script behaviour
    std::set<std::string> methods;
};

struct Call
{
    int32_t behaviour;
    std::string method;
    std::string argument;
    bool operator==(const Call&) const = default;
};

// Game objects by name with their components; records every call.
class FakeScripts : public SendMessageScripts
{
public:
    int32_t AddObject(const std::string& name, std::vector<FakeComponent> components)
    {
        const int32_t id = static_cast<int32_t>(1000 + 2 * m_Objects.size());
        m_Names[name] = id;
        m_Objects[id] = std::move(components);
        return id;
    }
    void Destroy(int32_t gameObject) { m_Objects.erase(gameObject); }

    int32_t FindActiveGameObject(const std::string& nameOrPath) override
    {
        auto found = m_Names.find(nameOrPath);
        return found != m_Names.end() && m_Objects.count(found->second) ? found->second : 0;
    }
    bool GameObjectExists(int32_t gameObject) override { return m_Objects.count(gameObject) != 0; }
    int GetComponentCount(int32_t gameObject) override
    {
        return GameObjectExists(gameObject) ? static_cast<int>(m_Objects[gameObject].size()) : 0;
    }
    int32_t GetScriptBehaviourAt(int32_t gameObject, int index) override
    {
        return m_Objects[gameObject][index].behaviour;
    }
    bool ClassHasMethod(int32_t behaviour, const std::string& method) override
    {
        for (const auto& [id, components] : m_Objects)
            for (const FakeComponent& component : components)
                if (component.behaviour == behaviour)
                    return component.methods.count(method) != 0;
        return false;
    }
    void InvokeWithString(int32_t behaviour, const std::string& method, const std::string& argument) override
    {
        calls.push_back({behaviour, method, argument});
        if (onCall)
            onCall(calls.back());
    }

    std::vector<Call> calls;
    std::function<void(const Call&)> onCall;

private:
    std::map<std::string, int32_t> m_Names;
    std::map<int32_t, std::vector<FakeComponent>> m_Objects;
};

class SendMessageQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        SetSendMessageScripts(&m_Scripts);
    }
    void TearDown() override { StartupDriver::Shutdown(); }

    static void Deliver() { DeliverSendMessageQueue(GetSendMessageQueue()); }

    // What the console printed since the last call.
    std::string TakeConsole()
    {
        const std::string text = m_Console->Get();
        m_Console.reset();
        m_Console.emplace();
        return text;
    }

    FakeScripts m_Scripts;
    std::optional<ConsoleCapture> m_Console{std::in_place};
};
} // namespace

TEST_F(SendMessageQueueTest, RecordsWaitForTheNextPassAndArriveInOrder)
{
    const int32_t panel = m_Scripts.AddObject("GlobalPanel", {{11, {"PaySuccess"}}});
    (void)panel;
    ZemraSendMessage("GlobalPanel", "PaySuccess", "1");
    ZemraSendMessage("GlobalPanel", "PaySuccess", "2");
    ZemraSendMessage("GlobalPanel", "PaySuccess", "3");
    EXPECT_TRUE(m_Scripts.calls.empty());

    Deliver();
    EXPECT_EQ(m_Scripts.calls,
              (std::vector<Call>{{11, "PaySuccess", "1"}, {11, "PaySuccess", "2"}, {11, "PaySuccess", "3"}}));
    EXPECT_EQ(GetSendMessageQueue().GetCount(), 0u);
    EXPECT_EQ(TakeConsole(), "");
}

TEST_F(SendMessageQueueTest, UndeliverableRecordsAreReportedAndDropped)
{
    m_Scripts.AddObject("AndroidEvent", {{21, {"GetWay"}}, {0, {}}});
    const struct
    {
        const char* object;
        const char* method;
        const char* line;
    } cases[] = {
        {"Nobody", "GetWay", "SendMessage: object Nobody not found!\n"},
        {nullptr, "GetWay", "SendMessage: object  not found!\n"},
        {"", "GetWay", "SendMessage: object  not found!\n"},
        {"AndroidEvent", "Missing",
         "SendMessage: object AndroidEvent does not have receiver for function Missing!\n"},
        {"AndroidEvent", nullptr, "SendMessage: object AndroidEvent does not have receiver for function !\n"},
    };
    for (const auto& c : cases)
    {
        ZemraSendMessage(c.object, c.method, "x");
        ZemraSendMessage("AndroidEvent", "GetWay", "after");
        Deliver();
        EXPECT_EQ(TakeConsole(), c.line);
        EXPECT_EQ(m_Scripts.calls, (std::vector<Call>{{21, "GetWay", "after"}})) << c.line;
        m_Scripts.calls.clear();
        Deliver();
        EXPECT_EQ(TakeConsole(), "") << "a dropped record is not tried again";
    }
}

TEST_F(SendMessageQueueTest, AFilterKeepsRecordsFromMethodsThatAreNoEntryPoints)
{
    m_Scripts.AddObject("GlobalPanel", {{31, {"PaySuccess", "Update", "Awake"}}});
    SetSendMessageFilter([](const std::string& object, const std::string& method)
                         { return object != "GlobalPanel" || method == "PaySuccess"; });
    ZemraSendMessage("GlobalPanel", "Update", "");
    ZemraSendMessage("GlobalPanel", "PaySuccess", "6.00,A1#6.00#cg==");
    ZemraSendMessage("GlobalPanel", "Awake", "");
    Deliver();
    SetSendMessageFilter(nullptr);
    EXPECT_EQ(m_Scripts.calls, (std::vector<Call>{{31, "PaySuccess", "6.00,A1#6.00#cg=="}}));
    EXPECT_EQ(TakeConsole(), "SendMessage: GlobalPanel.Update is not an entry point!\n"
                             "SendMessage: GlobalPanel.Awake is not an entry point!\n");
}

TEST_F(SendMessageQueueTest, EveryScriptWithTheMethodIsCalledInComponentOrder)
{
    // 31 and 33 declare the method (33 stands for a disabled behaviour: the bridge lists
    // it like any other); 32 does not; the second component is no script at all.
    m_Scripts.AddObject("GlobalPanel",
                        {{31, {"LoginMsg3rd"}}, {0, {}}, {32, {"Other"}}, {33, {"LoginMsg3rd"}}});
    ZemraSendMessage("GlobalPanel", "LoginMsg3rd", "{}");
    Deliver();
    EXPECT_EQ(m_Scripts.calls, (std::vector<Call>{{31, "LoginMsg3rd", "{}"}, {33, "LoginMsg3rd", "{}"}}));
}

TEST_F(SendMessageQueueTest, AReceiverThatDestroysTheTargetEndsTheVisitQuietly)
{
    const int32_t panel = m_Scripts.AddObject("GlobalPanel", {{41, {"GetRoomNum"}}, {42, {"GetRoomNum"}}});
    m_Scripts.onCall = [&](const Call&) { m_Scripts.Destroy(panel); };
    ZemraSendMessage("GlobalPanel", "GetRoomNum", "7");
    Deliver();
    EXPECT_EQ(m_Scripts.calls, (std::vector<Call>{{41, "GetRoomNum", "7"}}));
    EXPECT_EQ(TakeConsole(), "");
}

TEST_F(SendMessageQueueTest, ASendFromAHandlerJoinsTheRunningPassAfterTheQueuedRecords)
{
    m_Scripts.AddObject("GlobalPanel", {{51, {"A", "B"}}});
    m_Scripts.onCall = [](const Call& call)
    {
        if (call.argument == "first")
            ZemraSendMessage("GlobalPanel", "B", "from handler");
    };
    ZemraSendMessage("GlobalPanel", "A", "first");
    ZemraSendMessage("GlobalPanel", "A", "second");
    Deliver();
    EXPECT_EQ(m_Scripts.calls,
              (std::vector<Call>{{51, "A", "first"}, {51, "A", "second"}, {51, "B", "from handler"}}));
}

TEST_F(SendMessageQueueTest, ANullMessageArrivesAsEmptyText)
{
    m_Scripts.AddObject("GlobalPanel", {{61, {"PayFailure"}}});
    ZemraSendMessage("GlobalPanel", "PayFailure", nullptr);
    ZemraSendMessage("GlobalPanel", "PayFailure", "");
    Deliver();
    EXPECT_EQ(m_Scripts.calls, (std::vector<Call>{{61, "PayFailure", ""}, {61, "PayFailure", ""}}));
}

TEST_F(SendMessageQueueTest, AHandlerThatAlwaysAnswersCannotHoldTheFrame)
{
    m_Scripts.AddObject("Echo", {{71, {"Ping"}}});
    m_Scripts.onCall = [](const Call&) { ZemraSendMessage("Echo", "Ping", "again"); };
    ZemraSendMessage("Echo", "Ping", "start");
    Deliver();
    EXPECT_EQ(m_Scripts.calls.size(), 1 + SendMessageQueue::kMaxRecordsAddedDuringPass);
    EXPECT_EQ(GetSendMessageQueue().GetCount(), 1u) << "the newest record waits for the next frame";
    m_Scripts.onCall = nullptr;
    m_Scripts.calls.clear();
    Deliver();
    EXPECT_EQ(m_Scripts.calls.size(), 1u);
}

TEST_F(SendMessageQueueTest, OtherThreadsSendWhileAScriptRunsAndTheirRecordsFollowThePass)
{
    m_Scripts.AddObject("GlobalPanel", {{81, {"LoginMsg3rd"}}});
    // The handler waits for a send from another thread: it would never return if the
    // queue stayed locked while scripts run. The worker's record comes after the pass, as if
    // the pass held the queue: a record the handler queues after it still joins the pass.
    m_Scripts.onCall = [](const Call& call)
    {
        if (call.argument == "main")
        {
            std::thread([] { ZemraSendMessage("GlobalPanel", "LoginMsg3rd", "worker"); }).join();
            ZemraSendMessage("GlobalPanel", "LoginMsg3rd", "handler");
        }
    };
    ZemraSendMessage("GlobalPanel", "LoginMsg3rd", "main");
    Deliver();
    EXPECT_EQ(m_Scripts.calls,
              (std::vector<Call>{{81, "LoginMsg3rd", "main"}, {81, "LoginMsg3rd", "handler"}}));
    EXPECT_EQ(GetSendMessageQueue().GetCount(), 1u);
    m_Scripts.calls.clear();
    Deliver();
    EXPECT_EQ(m_Scripts.calls, (std::vector<Call>{{81, "LoginMsg3rd", "worker"}}));
}

TEST_F(SendMessageQueueTest, SendsFromManyThreadsKeepEachThreadsOrder)
{
    m_Scripts.AddObject("GlobalPanel", {{91, {"M"}}});
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kEach; ++i)
                    ZemraSendMessage("GlobalPanel", "M",
                                     (std::to_string(t) + ":" + std::to_string(i)).c_str());
            });
    for (std::thread& thread : threads)
        thread.join();
    Deliver();
    ASSERT_EQ(m_Scripts.calls.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const Call& call : m_Scripts.calls)
    {
        const int t = std::stoi(call.argument.substr(0, call.argument.find(':')));
        EXPECT_EQ(std::stoi(call.argument.substr(call.argument.find(':') + 1)), next[t]++);
    }
}

TEST_F(SendMessageQueueTest, WithoutTheScriptBridgeNothingIsFound)
{
    SetSendMessageScripts(nullptr);
    ZemraSendMessage("GlobalPanel", "PaySuccess", "1");
    Deliver();
    EXPECT_EQ(TakeConsole(), "SendMessage: object GlobalPanel not found!\n");
}
