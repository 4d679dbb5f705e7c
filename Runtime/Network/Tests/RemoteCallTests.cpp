// Arriving script remote calls: the names the bridge reports, the payload's envelope (view, mode,
// relay), the search for the script method, the arguments decoded by parameter type and the
// invocation.

#include "Runtime/Network/Tests/NetworkScriptFixture.h"
#include "base/Utilities/Log.h"
#include "platform/net-kit/StringCompressor.h"
#include "testing/LogCapture.h"
#include "testing/network-players/NetworkPlayerRecords.h"

#include <cstring>
#include <functional>

using NetKit::BitStream;
using NetworkTestImage::Receiver;

namespace
{
// The payload of a script call: view ID, mode, relay bit and player for target 3, then the
// arguments.
BitStream CallPayload(const NetworkViewID& viewID, uint8_t mode,
                      const std::function<void(BitStream&)>& arguments, int32_t relayTo = -1)
{
    BitStream payload;
    viewID.Write(payload);
    payload.WriteBits(&mode, 3);
    if ((mode & 3) == 3)
    {
        payload.WriteBit(relayTo >= 0);
        if (relayTo >= 0)
            payload.Write(relayTo);
    }
    if (arguments)
        arguments(payload);
    return payload;
}

// The memory image of the values, in this device's byte order.
template <class T> void WriteImage(BitStream& stream, const std::vector<T>& values)
{
    stream.Write(static_cast<int32_t>(values.size()));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T));
}

class RemoteCallTest : public NetworkScriptTest
{
protected:
    void SetUp() override
    {
        NetworkScriptTest::SetUp();
        m_Server = NewServer();
        m_Client = NewClient(m_Server);
    }
    // Sends the call from the client (or another peer) to the server, which handles it.
    void Call(const char* name, const BitStream& payload, const uint64_t* timestamp = nullptr,
              NetKit::Peer* from = nullptr)
    {
        NetKit::Peer& peer = from != nullptr ? *from : m_Client->GetPeer();
        ASSERT_TRUE(peer.RPC(name, &payload, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                             m_Server->GetOwnAddress(), false, timestamp));
        Run(m_Server);
    }
    // Gives the view's script of that index the label its calls are recorded with.
    static void Label(NetworkView* view, int index, int32_t label)
    {
        int found = 0;
        Zemra::GameObject& gameObject = view->GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (gameObject.GetComponentClassIDAtIndex(i) == ClassID(MonoBehaviour) && found++ == index)
            {
                static_cast<Receiver*>(
                    static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i))->GetInstance())
                    ->label = label;
                return;
            }
        ADD_FAILURE() << "no script " << index;
    }

    NetworkManager* m_Server = nullptr;
    NetworkManager* m_Client = nullptr;
};
} // namespace

TEST_F(RemoteCallTest, ArgumentsAreDecodedByTheParameterTypes)
{
    const NetworkViewID viewID = NetworkViewID::MakeSceneID(4);
    NetworkView* view = NewView(m_Server, viewID, {"Receiver"});
    Label(view, 0, 1);
    const uint64_t stamp = 12500;
    struct Case
    {
        const char* name;
        const char* method;
        std::function<void(BitStream&)> arguments;
        const uint64_t* timestamp;
        const char* heard;
    };
    const Case cases[] = {
        {"int and float", "Move",
         [](BitStream& s)
         {
             s.Write(int32_t{3});
             s.Write(1.5f);
         },
         nullptr, "R1.Move:3,1.5"},
        {"string and message info in seconds", "Tell",
         [](BitStream& s) { NetKit::WriteCompressedString(s, "hello", 4096); }, &stamp,
         "R1.Tell:hello,12.5/1/4"},
        {"values", "Values",
         [](BitStream& s)
         {
             s.WriteBit(true);
             s.Write(int32_t{2});
             NetworkViewID::MakeAllocatedID(70000).Write(s);
             for (float value : {1.0f, 2.0f, 3.0f, 0.5f, 0.0f, 0.0f, -0.5f})
                 s.Write(value);
         },
         nullptr, "R1.Values:1,2,0:70000:0,1 2 3,0.5 -0.5"},
        {"arrays of ints, bools and vectors", "Counts",
         [](BitStream& s)
         {
             WriteImage<int32_t>(s, {7, -1, 65536});
             // A bool element is any non-zero byte.
             WriteImage<uint8_t>(s, {0, 5});
             WriteImage<Vector3f>(s, {Vector3f(1, 2, 3)});
         },
         nullptr, "R1.Counts:[7 -1 65536],[0 1],[1:3]"},
        {"arrays of bytes, view IDs, rotations, floats and players", "Others",
         [](BitStream& s)
         {
             WriteImage<uint8_t>(s, {9, 255});
             WriteImage<NetworkViewID>(s, {NetworkViewID::MakeSceneID(12)});
             WriteImage<Quaternionf>(s, {Quaternionf(0, 0, 0, 1)});
             WriteImage<float>(s, {});
             WriteImage<int32_t>(s, {4, 5});
         },
         nullptr, "R1.Others:[9 255],[12],[1],[],[4 5]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Call(c.method, CallPayload(viewID, 0, c.arguments), c.timestamp);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{c.heard});
    }
    // An int[] of three elements: 32 bits of count and 12 bytes.
    BitStream threeInts = CallPayload(viewID, 0, [](BitStream& s) { WriteImage<int32_t>(s, {1, 2, 3}); });
    EXPECT_EQ(threeInts.GetNumberOfBitsUsed(), 16u + 3 + 32 + 96);
}

TEST_F(RemoteCallTest, ArgumentsThatDoNotMatchTheDeclarationRunNothing)
{
    const NetworkViewID viewID = NetworkViewID::MakeSceneID(4);
    NewView(m_Server, viewID, {"Receiver"});
    struct Case
    {
        const char* name;
        const char* method;
        std::function<void(BitStream&)> arguments;
    };
    const Case cases[] = {
        {"40 of the 64 argument bits", "Move",
         [](BitStream& s)
         {
             s.Write(int32_t{3});
             s.Write(uint8_t{1});
         }},
        {"negative array count", "Counts", [](BitStream& s) { s.Write(int32_t{-1}); }},
        {"array count beyond the payload", "Counts",
         [](BitStream& s)
         {
             s.Write(int32_t{1000000});
             s.Write(int32_t{1});
         }},
        {"string cut short", "Tell",
         [](BitStream& s)
         {
             NetKit::WriteCompressed(s, 4000);
             s.Write(uint32_t{0});
         }},
        {"array of strings", "Names", [](BitStream& s) { s.Write(int32_t{0}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Call(c.method, CallPayload(viewID, 0, c.arguments));
        EXPECT_TRUE(TakeCalls().empty());
        EXPECT_TRUE(
            log.Contains(LogModeError, std::string("Failed to invoke arriving RPC method because the "
                                                   "parameters didn't match the function declaration. '") +
                                           c.method + "' of 'Receiver'."));
    }
}

TEST_F(RemoteCallTest, TheFirstScriptThatRunsTheMethodEndsTheSearch)
{
    const NetworkViewID viewID = NetworkViewID::MakeSceneID(6);
    NetworkView* view = NewView(m_Server, viewID, {"Bystander", "Receiver", "Receiver"});
    Label(view, 1, 1);
    Label(view, 2, 2);
    Call("Ping", CallPayload(viewID, 0, nullptr));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"R1.Ping"});

    // A script that throws hands the call on to the next one that has the method.
    LogCapture log;
    Call("Fail", CallPayload(viewID, 0, nullptr));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"R1.Fail", "R2.Fail"}));
    EXPECT_TRUE(log.ContainsText("refused"));
    EXPECT_FALSE(log.ContainsText("does not exist in any script"));

    // An enumerator result starts as a coroutine of the behaviour: its body runs only once the
    // coroutine takes its first step.
    Call("Later", CallPayload(viewID, 0, nullptr));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"R1.Later:1"});
}

TEST_F(RemoteCallTest, OnlyMethodsMarkedAsRemoteCallsCanBeReached)
{
    const NetworkViewID viewID = NetworkViewID::MakeSceneID(2);
    NewView(m_Server, viewID, {"PlainPing", "Receiver"});
    LogCapture log;
    // A name no script marked is not even registered with the peer.
    Call("Secret", CallPayload(viewID, 0, nullptr));
    EXPECT_TRUE(log.Contains(LogModeError, "Remote call 'Secret' is not registered"));
    // A script whose method of a remote call's name is not marked stops the search.
    Call("Ping", CallPayload(viewID, 0, nullptr));
    EXPECT_TRUE(log.Contains(LogModeError,
                             "RPC call failed because the function 'Ping' in 'PlainPing' does not "
                             "have the RPC attribute."));
    EXPECT_TRUE(TakeCalls().empty());

    // A game object without the method, a view that does not exist, a payload without a mode.
    const NetworkViewID bare = NetworkViewID::MakeSceneID(3);
    NewView(m_Server, bare, {"Bystander"});
    Call("Ping", CallPayload(bare, 0, nullptr));
    EXPECT_TRUE(log.Contains(
        LogModeError, "RPC call failed because the function 'Ping' does not exist in any script attached "
                      "to'Networked'"));
    Call("Ping", CallPayload(NetworkViewID::MakeSceneID(99), 0, nullptr));
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Could't invoke RPC function 'Ping' because the networkView 'SceneID: "
                             "99 Level Prefix: 0' doesn't exist"));
    BitStream noMode;
    NetworkViewID::MakeSceneID(2).Write(noMode);
    Call("Ping", noMode);
    EXPECT_TRUE(log.ContainsText("Malformed RPC 'Ping' from"));
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(RemoteCallTest, CallsForOnePlayerAreRelayedOnlyByTheServerForItsPlayers)
{
    NetworkManager* other = NewClient(m_Server);
    const NetworkViewID viewID = NetworkViewID::MakeSceneID(5);
    Label(NewView(m_Server, viewID, {"Receiver"}), 0, 0);
    Label(NewView(other, viewID, {"Receiver"}), 0, 2);
    const auto move = [](BitStream& s)
    {
        s.Write(int32_t{8});
        s.Write(0.25f);
    };
    // Target 3 without the relay bit is handled where it arrives.
    Call("Move", CallPayload(viewID, 3, move));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"R0.Move:8,0.25"});
    // With it, the server passes it on to player 2, where it is handled.
    Call("Move", CallPayload(viewID, 3, move, 2));
    EXPECT_TRUE(TakeCalls().empty());
    Run(other);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"R2.Move:8,0.25"});

    // A client asked to relay does not, nor does a server for a peer that is no player.
    LogCapture log;
    BitStream relay = CallPayload(viewID, 3, move, 0);
    ASSERT_TRUE(m_Server->GetPeer().RPC("Move", &relay, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                        other->GetOwnAddress(), false, nullptr));
    Run(other);
    NetKit::Peer stranger{GetNetworkState()->inProcessNetwork};
    ASSERT_TRUE(stranger.Startup(0, 0));
    ASSERT_TRUE(stranger.Connect("127.0.0.1", m_Server->GetPort(), nullptr, 0));
    Call("Move", CallPayload(viewID, 3, move, 1), nullptr, &stranger);
    Run(m_Client);
    EXPECT_TRUE(TakeCalls().empty());
    size_t refusals = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        refusals +=
            entry.text.find("asked for a relay this peer does not make; ignored") != std::string::npos;
    EXPECT_EQ(refusals, 2u);

    // A call from a peer whose group is off is not run.
    NetworkPlayerRecords::Of(*m_Server)[0].receiveGroupMask = 0;
    m_Server->SetDebugLevel(1);
    Call("Move", CallPayload(viewID, 0, move));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(log.ContainsText("RPC Move is ignored since the group of the network view is disabled."));
}

TEST_F(RemoteCallTest, NamesReportedBeforeAManagerExistsAreRegisteredWhenItIsMade)
{
    // The scripts are built (and their remote-call names reported) before the manager exists.
    const NetworkViewID viewID = NetworkViewID::MakeSceneID(8);
    Zemra::GameObject* gameObject = Zemra::CreateGameObjectWithComponents("Early", {"Transform"});
    m_GameObjects.emplace_back(gameObject);
    std::string error;
    Zemra::AddComponent(*gameObject, ClassID(MonoBehaviour), GameClass("Receiver"), error);
    NetworkManager* late = NewServer();
    NetworkManager* client = NewClient(late);
    NewView(late, viewID, {"Receiver"});
    BitStream payload = CallPayload(viewID, 0, nullptr);
    ASSERT_TRUE(client->GetPeer().RPC("Ping", &payload, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                      late->GetOwnAddress(), false, nullptr));
    Run(late);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"R0.Ping"});
}
