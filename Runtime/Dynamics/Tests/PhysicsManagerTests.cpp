// The physics manager: its defaults, the settings it keeps inside the kit, the layer matrix,
// the default material, physic materials and the scene rebuild after a level load.

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/Transfers.h"

#include <cmath>
#include <cstring>

namespace Zemra
{

namespace
{
template <class T> void AppendBytes(std::vector<uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

PhysicsKit::MaterialDesc SceneMaterial(uint16_t index)
{
    PhysicsKit::MaterialDesc desc;
    GetDynamicsScene()->getMaterialFromIndex(index)->saveToDesc(desc);
    return desc;
}

// A stored PhysicsManager, typed from its documented layout.
struct StoredManager
{
    float bounceThreshold = 2.0f;
    float sleepVelocity = 0.15f;
    int32_t solverIterations = 6;
    std::vector<uint32_t> rows = std::vector<uint32_t>(32, 0xFFFFFFFFu);

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes;
        for (float g : {0.0f, -9.81f, 0.0f})
            AppendBytes(bytes, g);
        AppendBytes(bytes, int32_t(0)); // m_DefaultMaterial
        AppendBytes(bytes, int32_t(0));
        for (float value : {bounceThreshold, sleepVelocity, 0.14f, 7.0f, 0.01f})
            AppendBytes(bytes, value);
        AppendBytes(bytes, solverIterations);
        for (uint8_t b : {1, 0, 0, 0}) // m_RaycastsHitTriggers, padding
            bytes.push_back(b);
        AppendBytes(bytes, int32_t(rows.size()));
        for (uint32_t row : rows)
            AppendBytes(bytes, row);
        return bytes;
    }
};
} // namespace

TEST_F(PhysicsTest, AFreshManagerLetsEveryLayerCollideAndRaycastsSeeTriggers)
{
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 6);
    EXPECT_TRUE(m_Manager->GetRaycastsHitTriggers());
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix(), std::vector<uint32_t>(32, 0xFFFFFFFFu));
    Vector3f gravity;
    GetDynamicsScene()->getGravity(gravity);
    EXPECT_EQ(gravity, Vector3f(0.0f, -9.81f, 0.0f));
    // Without a default material scene material 0 has friction 0.6 and 0.6, restitution 0.
    const PhysicsKit::MaterialDesc material = SceneMaterial(0);
    EXPECT_FLOAT_EQ(material.dynamicFriction, 0.6f);
    EXPECT_FLOAT_EQ(material.staticFriction, 0.6f);
    EXPECT_FLOAT_EQ(material.restitution, 0.0f);
}

TEST_F(PhysicsTest, TheUpperTriangleOfTheLayerMatrixDecidesWhichLayersCollide)
{
    struct Case
    {
        int row;
        int bit;
        bool passesThrough;
    };
    for (const Case& c : {Case{3, 5, true}, Case{5, 3, false}})
    {
        std::vector<uint32_t> rows(32, 0xFFFFFFFFu);
        rows[size_t(c.row)] &= ~(1u << c.bit);
        m_Manager->SetLayerCollisionMatrix(rows);
        m_Manager->AwakeAfterLoad(0);
        BoxCollider* ground = StaticBox(Vector3f(0, 0, 0), Vector3f(10, 1, 10));
        ground->GetGameObject().SetLayer(3);
        GameObject* falling = Make("falling", {"Rigidbody", "BoxCollider"}, Vector3f(0, 2, 0));
        falling->SetLayer(5);
        Step(60);
        const float y = TransformOf(falling).GetPosition().y;
        if (c.passesThrough)
            EXPECT_LT(y, -1.0f) << "row " << c.row << " bit " << c.bit;
        else
            EXPECT_NEAR(y, 1.0f, 0.1f) << "row " << c.row << " bit " << c.bit;
        DestroyObjectHighLevel(&ground->GetGameObject(), true);
        DestroyObjectHighLevel(falling, true);
    }
}

TEST_F(PhysicsTest, SettingsKeptInTheKitAreReadIntoItAndWrittenBack)
{
    StoredManager stored;
    stored.bounceThreshold = 3.0f;
    stored.sleepVelocity = 0.5f;
    ReadObjectFromVector(*m_Manager, stored.Bytes(), 0);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(PhysicsKit::kParamBounceThreshold), -3.0f);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(PhysicsKit::kParamSleepLinearVelocitySquared), 0.25f);
    EXPECT_EQ(WriteBytes(*m_Manager), stored.Bytes());

    for (const auto& [storedCount, loaded] : {std::pair{0, 1}, std::pair{500, 100}, std::pair{12, 12}})
    {
        stored.solverIterations = storedCount;
        ReadObjectFromVector(*m_Manager, stored.Bytes(), 0);
        EXPECT_EQ(m_Manager->GetSolverIterationCount(), loaded) << storedCount;
    }
}

TEST_F(PhysicsTest, AStoredLayerMatrixWithFewerRowsIsPaddedWithCollidingRows)
{
    StoredManager stored;
    stored.rows = {0xFFFFFFF7u, 0x1u};
    ReadObjectFromVector(*m_Manager, stored.Bytes(), 0);
    const std::vector<uint32_t>& rows = m_Manager->GetLayerCollisionMatrix();
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(rows[0], 0xFFFFFFF7u);
    EXPECT_EQ(rows[1], 0x1u);
    EXPECT_EQ(rows[31], 0xFFFFFFFFu);
    m_Manager->AwakeAfterLoad(0);
    EXPECT_FALSE(GetDynamicsScene()->getGroupCollisionFlag(0, 3));
    EXPECT_FALSE(GetDynamicsScene()->getGroupCollisionFlag(1, 2));
    EXPECT_TRUE(GetDynamicsScene()->getGroupCollisionFlag(20, 31));
}

TEST_F(PhysicsTest, OldFieldNamesAreRegisteredAsRenames)
{
    const std::vector<const char*> bounce = GetFormerFieldNames("PhysicsManager", "m_BounceThreshold");
    ASSERT_EQ(bounce.size(), 1u);
    EXPECT_STREQ(bounce[0], "m_BounceTreshold");
    const std::vector<const char*> bounciness = GetFormerFieldNames("PhysicMaterial", "bounciness");
    ASSERT_EQ(bounciness.size(), 1u);
    EXPECT_STREQ(bounciness[0], "bouncyness");
}

TEST_F(PhysicsTest, APhysicMaterialClampsBouncinessAndSwitchesAnisotropyByItsDirection)
{
    auto* material = CreateObjectFromCode<PhysicMaterial>();
    material->Reset();
    material->SetBounciness(1.5f);
    material->SetFrictionDirection2(Vector3f(0, 2, 0));
    material->AwakeAfterLoad(0);
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    EXPECT_GT(material->GetMaterialIndex(), 0);
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->getRestitution(), 1.0f);
    EXPECT_FLOAT_EQ(material->GetBounciness(), 1.5f);
    EXPECT_EQ(material->GetKitMaterial()->getDirOfAnisotropy(), Vector3f(0, 1, 0));
    EXPECT_TRUE(material->GetKitMaterial()->getFlags() & PhysicsKit::kMaterialAnisotropic);

    material->SetBounciness(-0.5f);
    material->SetFrictionDirection2(Vector3f(0, 0.05f, 0));
    PhysicsKit::Material* kit = material->GetKitMaterial();
    material->AwakeAfterLoad(0);
    EXPECT_EQ(material->GetKitMaterial(), kit);
    EXPECT_FLOAT_EQ(kit->getRestitution(), 0.0f);
    EXPECT_EQ(kit->getDirOfAnisotropy(), Vector3f(0, 0, 0));
    EXPECT_FALSE(kit->getFlags() & PhysicsKit::kMaterialAnisotropic);
}

TEST_F(PhysicsTest, TheDefaultMaterialIsCopiedIntoSceneMaterialZeroAndFollowsItsChanges)
{
    auto* material = CreateObjectFromCode<PhysicMaterial>();
    material->Reset();
    material->SetDynamicFriction(0.1f);
    material->SetBounciness(0.3f);
    material->AwakeAfterLoad(0);
    m_Manager->SetDefaultMaterial(material);
    m_Manager->AwakeAfterLoad(0);
    EXPECT_EQ(m_Manager->GetCurrentDefaultMaterialID(), material->GetInstanceID());
    EXPECT_FLOAT_EQ(SceneMaterial(0).dynamicFriction, 0.1f);
    EXPECT_FLOAT_EQ(SceneMaterial(0).restitution, 0.3f);

    material->SetDynamicFriction(0.9f);
    material->AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(SceneMaterial(0).dynamicFriction, 0.9f);
}

TEST_F(PhysicsTest, AnEmptySceneIsRebuiltAfterALevelUnloadAndMaterialsKeepWorking)
{
    auto* material = CreateObjectFromCode<PhysicMaterial>();
    material->Reset();
    material->SetStaticFriction(0.75f);
    material->AwakeAfterLoad(0);
    Step(1);

    // A collider still in the scene keeps it.
    BoxCollider* box = StaticBox(Vector3f(), Vector3f(1, 1, 1));
    GetGlobalCallbacks()[kAfterLevelUnloadedCallbacks].Invoke();
    EXPECT_EQ(GetDynamicsScene()->getStepCount(), 1u);

    DestroyObjectHighLevel(&box->GetGameObject(), true);
    GetGlobalCallbacks()[kAfterLevelUnloadedCallbacks].Invoke();
    PhysicsKit::Scene* after = GetDynamicsScene();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getStepCount(), 0u);
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    EXPECT_EQ(&material->GetKitMaterial()->getScene(), after);
    EXPECT_EQ(after->getMaterialFromIndex(uint16_t(material->GetMaterialIndex())),
              material->GetKitMaterial());
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->getStaticFriction(), 0.75f);
    EXPECT_NE(after->getUserContactReport(), nullptr);

    // The new scene simulates: a body falls onto a box made after the rebuild.
    StaticBox(Vector3f(0, 0, 0), Vector3f(10, 1, 10));
    GameObject* falling = Make("falling", {"Rigidbody", "BoxCollider"}, Vector3f(0, 3, 0));
    Step(100);
    EXPECT_NEAR(TransformOf(falling).GetPosition().y, 1.0f, 0.1f);
}
} // namespace Zemra
