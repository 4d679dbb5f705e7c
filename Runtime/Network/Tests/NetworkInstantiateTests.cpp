// Network.Instantiate received: the prefab by its asset GUID, the clone through the player's
// cloning, the sent view IDs given depth first, the scripts told, and the call passed on.

#include "Runtime/GameCode/Transform.h"
#include "Runtime/Network/NetworkInstantiate.h"
#include "Runtime/Network/Tests/NetworkScriptFixture.h"
#include "Runtime/Player/Cloning.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/network-players/NetworkPlayerRecords.h"

using NetKit::BitStream;

namespace
{
struct InstantiateCall
{
    int32_t group = 0;
    GUID asset;
    uint8_t componentIndex = 255;
    Vector3f position;
    Quaternionf rotation{0, 0, 0, 1};
    std::vector<NetworkViewID> viewIDs;

    BitStream Write() const
    {
        BitStream stream;
        stream.Write(group);
        for (uint32_t word : asset.data)
            stream.Write(word);
        stream.Write(componentIndex);
        for (float value :
             {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w})
            stream.Write(value);
        stream.Write(static_cast<int32_t>(viewIDs.size()));
        for (const NetworkViewID& viewID : viewIDs)
            viewID.Write(stream);
        return stream;
    }
};

class NetworkInstantiateTest : public NetworkScriptTest
{
protected:
    void SetUp() override
    {
        NetworkScriptTest::SetUp();
        SetNetworkInstantiateCloner(&CloneForNetworkInstantiate);
        m_Server = NewServer();
        m_Client = NewClient(m_Server);
        // The prefab: a ship with a view on itself and on each of its two children.
        // The prefab's views are the server's alone: they send no state, which the clients,
        // having no such views, would refuse with an error whenever the server's send interval
        // passed during a test (sooner or later as the machine is busy).
        const auto sendsNoState = [](NetworkView& view)
        { view.SetStateSynchronization(NetworkView::kNoStateSynch); };
        m_Ship = NewView(m_Server, NetworkViewID::MakeSceneID(10), {"Spawned"}, "Ship");
        sendsNoState(*m_Ship);
        m_Prefab = &m_Ship->GetGameObject();
        const char* children[] = {"Hull", "Mast"};
        for (int index = 0; index < 2; ++index)
        {
            NetworkView* child =
                NewView(m_Server, NetworkViewID::MakeSceneID(11 + index), {}, children[index]);
            sendsNoState(*child);
            (void)child->GetGameObject().QueryTransform()->SetParent(m_Prefab->QueryTransform());
        }
        m_Asset.data[0] = 0xCAFE;
        m_Asset.data[3] = 7;
        for (NetworkManager* manager : {m_Server, m_Client})
            manager->m_AssetToPrefab[m_Asset] = PPtr<Zemra::GameObject>(m_Prefab);
    }
    void TearDown() override
    {
        SetNetworkInstantiateCloner(nullptr);
        NetworkScriptTest::TearDown();
    }

    InstantiateCall ShipCall(std::vector<uint32_t> ids) const
    {
        InstantiateCall call;
        call.asset = m_Asset;
        call.position = Vector3f(4, 5, 6);
        for (uint32_t id : ids)
            call.viewIDs.push_back(NetworkViewID::MakeAllocatedID(id));
        return call;
    }
    Object* Receive(const InstantiateCall& call, uint64_t timestamp = 0)
    {
        BitStream stream = call.Write();
        Object* clone = Use(m_Server)->InstantiateReceived(stream, m_Client->GetOwnAddress(), timestamp);
        if (auto* gameObject = dynamic_cast<Zemra::GameObject*>(clone))
            m_GameObjects.emplace_back(gameObject);
        return clone;
    }
    // The view IDs of the hierarchy's views, depth first.
    static std::vector<uint32_t> ViewIDsOf(Zemra::Transform& root)
    {
        std::vector<uint32_t> ids;
        if (NetworkView* view = root.GetGameObject().QueryComponent<NetworkView>())
            ids.push_back(view->GetViewID().m_ID);
        for (int index = 0; index < root.GetChildrenCount(); ++index)
        {
            const std::vector<uint32_t> below = ViewIDsOf(*root.GetChild(index));
            ids.insert(ids.end(), below.begin(), below.end());
        }
        return ids;
    }

    NetworkManager* m_Server = nullptr;
    NetworkManager* m_Client = nullptr;
    NetworkView* m_Ship = nullptr;
    Zemra::GameObject* m_Prefab = nullptr;
    GUID m_Asset;
};
} // namespace

TEST_F(NetworkInstantiateTest, TheCloneTakesTheSentViewIDsDepthFirstAndItsScriptsAreTold)
{
    Object* clone = Receive(ShipCall({1, 2, 3}), 12500);
    auto* ship = dynamic_cast<Zemra::GameObject*>(clone);
    ASSERT_NE(ship, nullptr);
    EXPECT_NE(ship, m_Prefab);
    EXPECT_STREQ(ship->GetName(), "Ship(Clone)");
    EXPECT_EQ(ship->QueryTransform()->GetPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(ViewIDsOf(*ship->QueryTransform()), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(ViewIDsOf(*m_Prefab->QueryTransform()), (std::vector<uint32_t>{10, 11, 12}));
    // IDs of the first client's batch: the clone's views are that player's.
    EXPECT_EQ(ship->QueryComponent<NetworkView>()->GetOwnerAddress(), m_Client->GetOwnAddress());
    EXPECT_EQ(m_Server->FindView(NetworkViewID::MakeAllocatedID(3))->GetGameObject().GetName(),
              std::string("Mast"));
    // Told with the call's time in seconds and the sender's player ID, and no view.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Spawned.OnNetworkInstantiate:12.5/1/0"});
}

TEST_F(NetworkInstantiateTest, ViewIDCountsThatDoNotMatchTheViewsAreReportedAndTheCloneKept)
{
    struct Case
    {
        std::vector<uint32_t> sent;
        std::vector<uint32_t> assigned;
    };
    const Case cases[] = {
        {{1, 2}, {1, 2, 12}},
        {{1, 2, 3, 4}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sent.size());
        LogCapture log;
        auto* ship = dynamic_cast<Zemra::GameObject*>(Receive(ShipCall(c.sent)));
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ViewIDsOf(*ship->QueryTransform()), c.assigned);
        EXPECT_TRUE(log.Contains(LogModeError,
                                 "Network.Instantiate received non-matching number of view id's as "
                                 "contained in prefab"));
        TakeCalls();
    }
}

TEST_F(NetworkInstantiateTest, TheSourceIsTheWholePrefabOrOneOfItsComponents)
{
    InstantiateCall byComponent = ShipCall({1, 2, 3});
    byComponent.componentIndex = 1;
    Object* clone = Receive(byComponent);
    auto* view = dynamic_cast<NetworkView*>(clone);
    ASSERT_NE(view, nullptr);
    m_GameObjects.emplace_back(view->GetGameObjectPtr());
    EXPECT_EQ(ViewIDsOf(*view->GetGameObject().QueryTransform()), (std::vector<uint32_t>{1, 2, 3}));
    TakeCalls();

    struct Case
    {
        const char* name;
        InstantiateCall call;
        const char* error;
    };
    InstantiateCall outOfBounds = ShipCall({1});
    outOfBounds.componentIndex = static_cast<uint8_t>(m_Prefab->GetComponentCount());
    InstantiateCall unknown = ShipCall({1});
    unknown.asset.data[1] = 1;
    InstantiateCall negative = ShipCall({});
    const Case cases[] = {
        {"component index past the components", outOfBounds,
         "Network.Instantiate component index is out of bounds."},
        {"an asset not in the map", unknown,
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
         "project"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(Receive(c.call), nullptr);
        EXPECT_TRUE(log.Contains(LogModeError, c.error));
    }
    // A count of view IDs beyond what the payload holds, and a negative count (none).
    LogCapture log;
    BitStream cut = ShipCall({1, 2, 3}).Write();
    BitStream shortened = BitStream::FromBits(cut.GetData(), cut.GetNumberOfBitsUsed() - 20);
    EXPECT_EQ(Use(m_Server)->InstantiateReceived(shortened, m_Client->GetOwnAddress(), 0), nullptr);
    EXPECT_TRUE(log.ContainsText("Network.Instantiate from 127.0.0.1"));
    BitStream negativeCount = negative.Write();
    negativeCount = BitStream::FromBits(negativeCount.GetData(), negativeCount.GetNumberOfBitsUsed() - 32);
    negativeCount.Write(int32_t{-5});
    auto* bare = dynamic_cast<Zemra::GameObject*>(
        m_Server->InstantiateReceived(negativeCount, m_Client->GetOwnAddress(), 0));
    ASSERT_NE(bare, nullptr);
    m_GameObjects.emplace_back(bare);
    EXPECT_EQ(ViewIDsOf(*bare->QueryTransform()), (std::vector<uint32_t>{10, 11, 12}));
}

TEST_F(NetworkInstantiateTest, TheServerPassesTheCallOnAndBuffersItUnlessTheGroupIsOff)
{
    NetworkManager* other = NewClient(m_Server);
    other->m_AssetToPrefab[m_Asset] = PPtr<Zemra::GameObject>(m_Prefab);
    const auto countClones = []
    {
        std::vector<Object*> gameObjects;
        FindObjectsOfClassId(ClassID(GameObject), &gameObjects, false);
        return std::count_if(gameObjects.begin(), gameObjects.end(),
                             [](Object* object) { return std::string(object->GetName()) == "Ship(Clone)"; });
    };
    BitStream payload = ShipCall({1, 2, 3}).Write();
    ASSERT_TRUE(m_Client->GetPeer().RPC("__RPCNetworkInstantiate", &payload, NetKit::kHighPriority,
                                        NetKit::kReliableOrdered, 0, m_Server->GetOwnAddress(), false,
                                        nullptr));
    Run(m_Server);
    EXPECT_EQ(countClones(), 1);
    ASSERT_EQ(m_Server->GetRPCBuffer().size(), 1u);
    EXPECT_EQ(m_Server->GetRPCBuffer().front().senderPlayerID, 1);
    Run(other);
    EXPECT_EQ(countClones(), 2);
    // The sender does not get its own call back.
    Run(m_Client);
    EXPECT_EQ(countClones(), 2);

    // From a player whose group 3 is off: ignored, and nothing passed on.
    NetworkPlayerRecords::Of(*m_Server)[0].receiveGroupMask = ~(1u << 3);
    m_Server->SetDebugLevel(1);
    InstantiateCall grouped = ShipCall({4, 5, 6});
    grouped.group = 3;
    payload = grouped.Write();
    LogCapture log;
    ASSERT_TRUE(m_Client->GetPeer().RPC("__RPCNetworkInstantiate", &payload, NetKit::kHighPriority,
                                        NetKit::kReliableOrdered, 0, m_Server->GetOwnAddress(), false,
                                        nullptr));
    Run(m_Server);
    EXPECT_TRUE(
        log.ContainsText("Network.Instantiate was ignored since the group of the network view is disabled."));
    EXPECT_EQ(countClones(), 2);
    EXPECT_EQ(m_Server->GetRPCBuffer().size(), 1u);
    TakeCalls();
    std::vector<Object*> gameObjects;
    FindObjectsOfClassId(ClassID(GameObject), &gameObjects, false);
    for (Object* object : gameObjects)
        if (std::string(object->GetName()) == "Ship(Clone)")
            m_GameObjects.emplace_back(static_cast<Zemra::GameObject*>(object));
}
