// Cloth: the parameter checks, the random acceleration, the sleep of a disabled cloth, the
// simulation and render arrays built from a mesh, and the interactive cloth's kit settings.

#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "testing/LogCapture.h"

#include <vector>

namespace Zemra
{
namespace
{
// A unit quad in the xz plane: four corners, then copies of corners 0 and 2 (the second
// triangle's), whose first texture coordinates match their corners' unless `seam` is set.
Mesh* MakeClothQuad(bool withNormals, bool seam)
{
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1),
                                  Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 0, 1)};
    const Vector2f uvs[] = {
        Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1), Vector2f(seam ? 0.5f : 0.0f, 0),
        Vector2f(1, 1)};
    const Vector3f normals[6] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0),
                                 Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    const uint16_t indices[] = {0, 1, 2, 4, 5, 3};
    auto* mesh = static_cast<Mesh*>(CreateObjectByClassId(ClassID(Mesh), 0, kMemBaseObject, CreateDefault));
    mesh->SetVertices(positions, 6);
    mesh->SetUv(0, uvs, 6);
    if (withNormals)
        mesh->SetNormals(normals, 6);
    mesh->SetSubMeshCount(1, false);
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles, kIndices16Bit);
    return mesh;
}
} // namespace

class ClothTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        RegisterFiltersStartup();
        PhysicsTest::SetUp();
    }

    // An interactive cloth on a game object at `position`, built from the quad.
    InteractiveCloth* MakeCloth(const Vector3f& position = Vector3f(), bool seam = false,
                                float tearFactor = 0.0f)
    {
        GameObject* gameObject = Make("cloth", {"InteractiveCloth"}, position);
        auto* cloth = Get<InteractiveCloth>(gameObject);
        cloth->SetMesh(MakeClothQuad(true, seam));
        cloth->m_TearFactor = tearFactor;
        cloth->Create();
        return cloth;
    }
};

TEST_F(ClothTest, ParametersOutOfRangeAreClampedWithAnErrorAndReachTheKitCloth)
{
    InteractiveCloth* cloth = MakeCloth();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    struct Case
    {
        void (Cloth::*set)(float);
        float value;
        const char* message;
        float Cloth::*field;
        float stored;
    };
    const Case cases[] = {
        {&Cloth::SetThickness, 0.0f, "value must be greater than 0", &Cloth::m_Thickness, 0.0f},
        {&Cloth::SetStretchingStiffness, 1.5f, "value must be smaller than or equal to 1",
         &Cloth::m_StretchingStiffness, 1.0f},
        {&Cloth::SetBendingStiffness, -0.1f, "value must be greater than or equal to 0",
         &Cloth::m_BendingStiffness, 0.0f},
        {&Cloth::SetDamping, 2.0f, "value must be smaller than or equal to 1", &Cloth::m_Damping, 1.0f},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        (cloth->*c.set)(c.value);
        EXPECT_EQ(log.Count(), 1u) << c.message;
        EXPECT_TRUE(log.ContainsText(c.message));
        EXPECT_EQ(cloth->*c.field, c.stored) << c.message;
    }
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    EXPECT_EQ(kit->getThickness(), 0.0f);
    EXPECT_EQ(kit->getSelfCollisionThickness(), 0.0f);
    EXPECT_EQ(kit->getStretchingStiffness(), 1.0f);
    EXPECT_EQ(kit->getFlags() & PhysicsKit::kClothBending, 0u);
    EXPECT_NE(kit->getFlags() & PhysicsKit::kClothDamping, 0u);
    EXPECT_EQ(kit->getDampingCoefficient(), 1.0f);
    EXPECT_TRUE(cloth->GetWakeRequested());
}

TEST_F(ClothTest, TheRandomAccelerationStaysWithinItsRangeAndRestartsAfterASceneLoad)
{
    InteractiveCloth* first = MakeCloth();
    InteractiveCloth* second = MakeCloth();
    first->m_ExternalAcceleration = second->m_ExternalAcceleration = Vector3f(0, -2, 0);
    second->m_RandomAcceleration = Vector3f(1, 1, 1);

    const auto run = [&]
    {
        std::vector<Vector3f> seen;
        Cloth::ResetRandomAcceleration();
        for (int step = 0; step < 5; ++step)
        {
            first->FixedUpdate();
            second->FixedUpdate();
            EXPECT_EQ(first->GetKitCloth()->getExternalAcceleration(), Vector3f(0, -2, 0));
            const Vector3f a = second->GetKitCloth()->getExternalAcceleration();
            ExpectVectorNear(a, Vector3f(0, -2, 0), 1.0f);
            seen.push_back(a);
        }
        return seen;
    };
    const std::vector<Vector3f> once = run();
    EXPECT_EQ(run(), once);
    EXPECT_NE(once[0], once[1]);
}

TEST_F(ClothTest, DisablingHoldsTheKitClothAsleepUntilEnabledAgain)
{
    InteractiveCloth* cloth = MakeCloth();
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    cloth->SetEnabled(false);
    EXPECT_TRUE(kit->isSleeping());
    EXPECT_EQ(cloth->GetPauseCount(), 1);
    EXPECT_NE(kit->getFlags() & PhysicsKit::kClothStatic, 0u);
    // The fixed-step wake request does not wake a cloth the engine put to sleep.
    cloth->SetThickness(0.5f);
    cloth->FixedUpdate();
    EXPECT_TRUE(kit->isSleeping());
    cloth->SetEnabled(true);
    EXPECT_FALSE(kit->isSleeping());
    EXPECT_EQ(kit->getFlags() & (PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision), 0u);

    // A renderer's pause is a reason of its own.
    cloth->SetPausedByRenderer(true);
    EXPECT_TRUE(kit->isSleeping());
    cloth->SetPausedByRenderer(false);
    EXPECT_FALSE(kit->isSleeping());
}

TEST_F(ClothTest, AClothLoadedDisabledSimulatesOnceEnabled)
{
    GameObject* gameObject = Make("cloth", {}, Vector3f());
    auto* cloth = static_cast<InteractiveCloth*>(CreateObjectFromCode<InteractiveCloth>());
    cloth->Reset();
    cloth->SetMesh(MakeClothQuad(true, false));
    cloth->SetEnabled(false);
    gameObject->AddComponentInternal(cloth);
    cloth->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_TRUE(cloth->GetKitCloth()->isSleeping());
    cloth->SetEnabled(true);
    EXPECT_EQ(cloth->GetPauseCount(), 0);
    EXPECT_FALSE(cloth->GetKitCloth()->isSleeping());
}

TEST_F(ClothTest, AMeshWithoutSeamsSharesItsArraysAndOneWithSeamsKeepsRenderCopies)
{
    InteractiveCloth* plain = MakeCloth(Vector3f(0, 2, 0));
    EXPECT_EQ(plain->GetProcessedVertexCount(), 4u);
    EXPECT_FALSE(plain->HasRenderCopies());
    EXPECT_TRUE(plain->GetRenderToSimulationMap().empty());
    EXPECT_EQ(plain->GetRenderVertexCount(), 4u);
    // Simulated in world space.
    ExpectVectorNear(plain->GetSimulationVertices()[2], Vector3f(1, 2, 1));
    ExpectVectorNear(plain->GetSimulationNormals()[3], Vector3f(0, 1, 0));
    EXPECT_EQ(plain->GetKitVertexCount(), 4u);

    InteractiveCloth* seamed = MakeCloth(Vector3f(), true);
    EXPECT_TRUE(seamed->HasRenderCopies());
    EXPECT_EQ(seamed->GetRenderToSimulationMap(), (std::vector<uint16_t>{0, 1, 2, 3, 0, 2}));
    EXPECT_EQ(seamed->GetRenderVertexCount(), 6u);
    EXPECT_EQ(seamed->GetRenderIndices().size(), 6u);
    ASSERT_EQ(seamed->GetUVs().size(), 6u);
    EXPECT_EQ(seamed->GetUVs()[4], Vector2f(0.5f, 0));
    // Each render vertex shows its simulation vertex.
    seamed->UpdateRenderMesh();
    ExpectVectorNear(seamed->GetRenderVertices()[5], seamed->GetSimulationVertices()[2]);
}

TEST_F(ClothTest, AMeshWithoutNormalsBuildsWithZeroNormalsAndAWarning)
{
    GameObject* gameObject = Make("cloth", {"InteractiveCloth"});
    auto* cloth = Get<InteractiveCloth>(gameObject);
    cloth->SetMesh(MakeClothQuad(false, false));
    LogCapture log;
    cloth->Create();
    EXPECT_TRUE(log.ContainsText("Cloth simulation requires normals!"));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    for (uint32_t i = 0; i < cloth->GetProcessedVertexCount(); ++i)
        EXPECT_EQ(cloth->GetSimulationNormals()[i], Vector3f(0, 0, 0));
}

TEST_F(ClothTest, TearingGivesRoomForTwiceTheVerticesAndATearableKitCloth)
{
    InteractiveCloth* whole = MakeCloth();
    EXPECT_EQ(whole->GetSimulationVertices().size(), 4u);
    EXPECT_TRUE(whole->GetParentIndices().empty());
    EXPECT_EQ(whole->GetKitCloth()->getFlags() & PhysicsKit::kClothTearable, 0u);
    EXPECT_TRUE(whole->GetKitCloth()->getClothMesh()->isTearable());
    EXPECT_FLOAT_EQ(whole->GetKitCloth()->getAttachmentTearFactor(), 1.5f);

    InteractiveCloth* tearable = MakeCloth(Vector3f(), false, 0.5f);
    EXPECT_EQ(tearable->GetSimulationVertices().size(), 8u);
    EXPECT_EQ(tearable->GetSimulationIndices().size(), 12u);
    EXPECT_EQ(tearable->GetParentIndices().size(), 8u);
    EXPECT_NE(tearable->GetKitCloth()->getFlags() & PhysicsKit::kClothTearable, 0u);
    EXPECT_FLOAT_EQ(tearable->GetKitCloth()->getTearFactor(), 1.5f);

    // Turning tearing off rebuilds; an attachment tear factor of 0 leaves the kit's as it was.
    tearable->SetTearFactor(0.0f);
    ASSERT_NE(tearable->GetKitCloth(), nullptr);
    EXPECT_EQ(tearable->GetKitCloth()->getFlags() & PhysicsKit::kClothTearable, 0u);
    EXPECT_EQ(tearable->GetSimulationVertices().size(), 4u);
    tearable->SetAttachmentTearFactor(0.0f);
    EXPECT_FLOAT_EQ(tearable->GetKitCloth()->getAttachmentTearFactor(), 1.5f);
}

TEST_F(ClothTest, AZeroDensityIsReportedStoredAndRebuildsTheCloth)
{
    InteractiveCloth* cloth = MakeCloth();
    LogCapture log;
    cloth->SetDensity(0.0f);
    EXPECT_TRUE(log.ContainsText("value must be greater than 0"));
    EXPECT_EQ(cloth->m_Density, 0.0f);
    // The kit refuses a cloth without density: the rebuild leaves none.
    EXPECT_TRUE(log.ContainsText("invalid cloth descriptor"));
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(GetDynamicsScene()->getNbClothes(), 0u);
}

TEST_F(ClothTest, PressureStopsOnceTheClothHasTorn)
{
    InteractiveCloth* cloth = MakeCloth(Vector3f(), false, 0.5f);
    cloth->SetPressure(2.0f);
    EXPECT_NE(cloth->GetKitCloth()->getFlags() & PhysicsKit::kClothPressure, 0u);
    // The kit reports one vertex more than was taken in: a tear.
    cloth->SetKitVertexCount(cloth->GetProcessedVertexCount() + 1);
    cloth->FixedUpdate();
    EXPECT_TRUE(cloth->IsTorn());
    EXPECT_EQ(cloth->GetKitCloth()->getFlags() & PhysicsKit::kClothPressure, 0u);
    cloth->SetPressure(3.0f);
    EXPECT_EQ(cloth->GetKitCloth()->getFlags() & PhysicsKit::kClothPressure, 0u);
    cloth->UpdateRenderMesh();
    EXPECT_EQ(cloth->GetRenderVertexCount(), 5u);
}
} // namespace Zemra
