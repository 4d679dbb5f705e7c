// The state forms of views that observe a rigid body (through the physics module), a legacy
// animation (through the animation area's network provider) and a script.

#include "Runtime/GameCode/AnimationNetworkProvider.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/Network/Tests/NetworkScriptFixture.h"
#include "testing/LogCapture.h"

#include <cstring>
#include <map>

namespace
{
// Bodies' states kept by the body's address; the rest of the module is not asked for.
class BodyStatePhysics final : public IPhysics
{
public:
    BodyStatePhysics() { SetPhysicsModuleInterface(this); }
    ~BodyStatePhysics() override { SetPhysicsModuleInterface(nullptr); }

    void SetRigidbodyState(Zemra::Rigidbody& body, const RigidbodyState& state) override
    {
        m_States[&body] = state;
        ++m_Sets;
    }
    void GetRigidbodyState(const Zemra::Rigidbody& body, RigidbodyState& state) override
    {
        state = m_States[&body];
    }
    Vector3f GetRigidbodyVelocity(const Zemra::Rigidbody&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return Vector3f(0, 0, 0); }
    PhysicsKit::KitObject* CreateMeshFromStream(bool, const PhysicsKit::Stream&) override { return nullptr; }
    void ReleaseTriangleMesh(PhysicsKit::KitObject&) override {}
    void ReleaseConvexMesh(PhysicsKit::KitObject&) override {}
    void SetCapsuleHeight(Zemra::CapsuleCollider&, float) override {}
    zrt::Object* ConvertCollisionToScripting(void*) override { return nullptr; }
    int32_t GetColliderMaterialID(const Zemra::Collider&) override { return 0; }
    int32_t GetMeshColliderMeshID(const Zemra::MeshCollider&) override { return 0; }
    bool CookMesh(const ::Mesh&, bool, const Matrix4x4f&, uint32_t, PhysicsKit::Stream&) override
    {
        return false;
    }
    PhysicsKit::KitObject* CreateCookedMesh(const ::Mesh&, bool, const Matrix4x4f&, uint32_t) override
    {
        return nullptr;
    }
    PhysicsKit::MemoryStream* CookMeshToNewStream(const ::Mesh&, bool) override { return nullptr; }
    void DeleteObject(PhysicsKit::Stream*) override {}
    void ReleaseHeightField(PhysicsKit::HeightField&) override {}
    PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDesc&) override
    {
        return nullptr;
    }
    void SetSkinnedClothVertices(Object&, float*, float*, float*, int32_t) override {}

    RigidbodyState& StateOf(Zemra::Component* body) { return m_States[reinterpret_cast<const void*>(body)]; }
    int m_Sets = 0;

private:
    std::map<const void*, RigidbodyState> m_States;
};

// Animation states kept as their 12-byte records per component.
class RecordedAnimationStates final : public Zemra::IAnimationStateNetworkProvider
{
public:
    RecordedAnimationStates() { Zemra::SetAnimationNetworkProvider(this); }
    ~RecordedAnimationStates() override { Zemra::SetAnimationNetworkProvider(nullptr); }

    int32_t GetStateCount(Zemra::Component& component) override
    {
        return static_cast<int32_t>(m_Records[&component].size() / kStateRecordSize);
    }
    void GetStates(Zemra::Component& component, uint8_t* buffer, int32_t count) override
    {
        std::memcpy(buffer, m_Records[&component].data(), static_cast<size_t>(count) * kStateRecordSize);
    }
    void SetStates(Zemra::Component& component, const uint8_t* buffer, int32_t count) override
    {
        m_Records[&component].assign(buffer, buffer + static_cast<size_t>(count) * kStateRecordSize);
    }

    void SetState(Zemra::Component* component, int32_t index, bool enabled, float weight, float time)
    {
        std::vector<uint8_t>& records = m_Records[component];
        records.resize(std::max(records.size(), static_cast<size_t>(index + 1) * kStateRecordSize));
        uint8_t* record = records.data() + static_cast<size_t>(index) * kStateRecordSize;
        std::memset(record, 0, kStateRecordSize);
        record[0] = enabled ? 1 : 0;
        std::memcpy(record + 4, &weight, 4);
        std::memcpy(record + 8, &time, 4);
    }
    std::string Describe(Zemra::Component* component)
    {
        std::string text;
        const std::vector<uint8_t>& records = m_Records[component];
        for (size_t offset = 0; offset + kStateRecordSize <= records.size(); offset += kStateRecordSize)
        {
            float weight;
            float time;
            std::memcpy(&weight, records.data() + offset + 4, 4);
            std::memcpy(&time, records.data() + offset + 8, 4);
            text += (text.empty() ? "" : " ") + std::to_string(records[offset]) + ":" +
                    NetworkTestImage::Text(weight) + ":" + NetworkTestImage::Text(time);
        }
        return text;
    }

private:
    std::map<Zemra::Component*, std::vector<uint8_t>> m_Records;
};

class ViewStateTest : public NetworkScriptTest
{
protected:
    void SetUp() override
    {
        NetworkScriptTest::SetUp();
        m_Server = NewServer();
        m_Client = NewClient(m_Server);
        m_Server->SetSendRate(1e9f);
    }
    // A view on each side observing a component of that class on its game object.
    std::pair<Zemra::Component*, Zemra::Component*> ObservedPair(const char* componentClass,
                                                                 const char* script = nullptr)
    {
        std::vector<const char*> scripts;
        if (script != nullptr)
            scripts.push_back(script);
        Zemra::Component* observed[2] = {};
        NetworkManager* sides[2] = {m_Server, m_Client};
        for (int side = 0; side < 2; ++side)
        {
            NetworkView* view = NewView(sides[side], NetworkViewID::MakeSceneID(1), scripts);
            Zemra::GameObject& gameObject = view->GetGameObject();
            if (script == nullptr)
            {
                std::string error;
                Zemra::AddComponent(gameObject, StringToClassId(componentClass), nullptr, error);
                EXPECT_EQ(error, "");
            }
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                if (ClassIdToString(gameObject.GetComponentClassIDAtIndex(i)) == componentClass)
                    observed[side] = gameObject.GetComponentAtIndex(i);
            EXPECT_NE(observed[side], nullptr) << componentClass;
            view->SetObserved(PPtr<Zemra::Component>(observed[side]));
        }
        return {observed[0], observed[1]};
    }
    void Exchange()
    {
        Run(m_Server);
        Run(m_Client);
    }

    NetworkManager* m_Server = nullptr;
    NetworkManager* m_Client = nullptr;
};
} // namespace

TEST_F(ViewStateTest, ARigidBodysStateGoesThroughThePhysicsModule)
{
    BodyStatePhysics physics;
    auto [sent, received] = ObservedPair("Rigidbody");
    RigidbodyState& state = physics.StateOf(sent);
    state.position = Vector3f(1, 2, 3);
    state.rotation = Quaternionf(0, 0, 0, 1);
    state.velocity = Vector3f(0, -9, 0);
    state.angularVelocity = Vector3f(0, 0.5f, 0);
    Exchange();
    const RigidbodyState& arrived = physics.StateOf(received);
    EXPECT_EQ(arrived.position, Vector3f(1, 2, 3));
    EXPECT_EQ(arrived.velocity, Vector3f(0, -9, 0));
    EXPECT_EQ(arrived.angularVelocity, Vector3f(0, 0.5f, 0));
    EXPECT_EQ(arrived.rotation.w, 1.0f);

    // A change below the velocity threshold sends no update; one above it does.
    const int sets = physics.m_Sets;
    state.velocity.y += 1e-6f;
    Exchange();
    EXPECT_EQ(physics.m_Sets, sets);
    state.velocity.y = -8.0f;
    Exchange();
    EXPECT_EQ(physics.m_Sets, sets + 1);
    EXPECT_EQ(physics.StateOf(received).velocity, Vector3f(0, -8, 0));
}

TEST_F(ViewStateTest, AnAnimationSendsEachStatesFlagWeightAndTime)
{
    RecordedAnimationStates provider;
    auto [sent, received] = ObservedPair("Animation");
    provider.SetState(sent, 0, true, 1.0f, 0.25f);
    provider.SetState(sent, 1, false, 0.5f, 2.0f);
    provider.SetState(received, 1, true, 0.0f, 0.0f);
    Exchange();
    EXPECT_EQ(provider.Describe(received), "1:1:0.25 0:0.5:2");
    // Time moving by less than 0.01 is not sent.
    provider.SetState(sent, 1, false, 0.5f, 2.005f);
    Exchange();
    EXPECT_EQ(provider.Describe(received), "1:1:0.25 0:0.5:2");
    provider.SetState(sent, 1, false, 0.5f, 3.0f);
    Exchange();
    EXPECT_EQ(provider.Describe(received), "1:1:0.25 0:0.5:3");
}

TEST_F(ViewStateTest, AScriptSerializesThroughABitStreamBoundForTheCallOnly)
{
    auto [sent, received] = ObservedPair("MonoBehaviour", "StateScript");
    auto* script =
        static_cast<NetworkTestImage::StateScript*>(static_cast<MonoBehaviour*>(sent)->GetInstance());
    script->counter = 5;
    script->level = 0.5f;
    Run(m_Server);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"StateScript.write:unstamped/-1/1=5,0.5"});
    Run(m_Client);
    // The receiver hears when the state was sent and that the server (player 0) sent it.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"StateScript.read:stamped/0/1=5,0.5"});
    auto* copy =
        static_cast<NetworkTestImage::StateScript*>(static_cast<MonoBehaviour*>(received)->GetInstance());
    EXPECT_EQ(copy->counter, 5);
    ASSERT_NE(NetworkTestImage::StateScript::s_LastStream, nullptr);
    EXPECT_EQ(NetworkTestImage::StateScript::s_LastStream->m_Ptr, nullptr);

    // An inactive script is not asked.
    sent->GetGameObject().SetActive(false);
    script->counter = 6;
    Run(m_Server);
    EXPECT_TRUE(TakeCalls().empty());
}
