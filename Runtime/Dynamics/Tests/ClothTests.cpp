// Cloth: the parameter checks, the random acceleration, the sleep of a disabled cloth, the
// simulation and render arrays built from a mesh, the interactive cloth's kit settings, the
// skinned cloth with its cloth scenes, and the cloth renderer.

#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <cstring>

#include <vector>

namespace Zemra
{
namespace
{
// A unit quad in the xz plane: four corners, then copies of corners 0 and 2 (the second
// triangle's), whose first texture coordinates match their corners' unless `seam` is set.
Mesh* MakeClothQuad(bool withNormals, bool seam, bool withUVs = true)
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
    if (withUVs)
        mesh->SetUv(0, uvs, 6);
    if (withNormals)
        mesh->SetNormals(normals, 6);
    mesh->SetSubMeshCount(1, false);
    (void)mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles, kIndices16Bit);
    return mesh;
}
// A sheet of cells x cells quads, `size` units wide, in the xz plane from the origin, with
// texture coordinates over it and upward normals. With `seamRow`, the quads from that row on
// take copies of its vertices with texture coordinates of their own: a seam across the sheet.
Mesh* MakeClothGrid(int cells, float size, int seamRow = -1)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
        {
            positions.emplace_back(size * float(x) / float(cells), 0, size * float(z) / float(cells));
            uvs.emplace_back(float(x) / float(cells), float(z) / float(cells));
            normals.emplace_back(0, 1, 0);
        }
    const uint16_t copies = uint16_t(positions.size());
    if (seamRow >= 0)
        for (int x = 0; x <= cells; ++x)
        {
            positions.push_back(positions[size_t(seamRow * (cells + 1) + x)]);
            uvs.emplace_back(0.5f, 0.5f);
            normals.emplace_back(0, 1, 0);
        }
    std::vector<uint16_t> indices;
    const auto at = [&](int x, int z, int quadRow)
    { return z == seamRow && quadRow >= seamRow ? uint16_t(copies + x) : uint16_t(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            for (uint16_t i : {at(x, z, z), at(x + 1, z, z), at(x + 1, z + 1, z), at(x, z, z),
                               at(x + 1, z + 1, z), at(x, z + 1, z)})
                indices.push_back(i);
    auto* mesh = static_cast<Mesh*>(CreateObjectByClassId(ClassID(Mesh), 0, kMemBaseObject, CreateDefault));
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetUv(0, uvs.data(), uint32_t(uvs.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetSubMeshCount(1, false);
    (void)mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, kIndices16Bit);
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
                                float tearFactor = 0.0f, bool withUVs = true)
    {
        GameObject* gameObject = Make("cloth", {"InteractiveCloth"}, position);
        auto* cloth = Get<InteractiveCloth>(gameObject);
        cloth->SetMesh(MakeClothQuad(true, seam, withUVs));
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
    GameObject* gameObject = Make("cloth", {}, Vector3f(0, 5, 0));
    auto* cloth = static_cast<InteractiveCloth*>(CreateObjectFromCode<InteractiveCloth>());
    cloth->Reset();
    cloth->SetMesh(MakeClothQuad(true, false));
    cloth->SetEnabled(false);
    gameObject->AddComponentInternal(cloth);
    cloth->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_TRUE(cloth->GetKitCloth()->isSleeping());
    const Vector3f rest = cloth->GetSimulationVertices()[2];
    Step(10);
    EXPECT_EQ(cloth->GetSimulationVertices()[2], rest) << "held still while disabled";
    cloth->SetEnabled(true);
    EXPECT_EQ(cloth->GetPauseCount(), 0);
    EXPECT_FALSE(cloth->GetKitCloth()->isSleeping());
    // Ten fixed steps of 0.02 s: it falls about 0.2 units.
    Step(10);
    EXPECT_NEAR(cloth->GetSimulationVertices()[2].y, rest.y - 0.5f * 9.81f * 0.04f, 0.02f);
    EXPECT_EQ(cloth->GetKitVertexCount(), 4u) << "each step writes the kit's output";
}

TEST_F(ClothTest, AClothHangsFromItsAttachedColliderAndTearsIntoMoreVertices)
{
    // A 1 x 1 sheet in the xz plane whose first row (z = 0) lies in a box collider.
    BoxCollider* holder = StaticBox(Vector3f(0.5f, 2, 0), Vector3f(1.2f, 0.1f, 0.1f));
    float lowestFarRow = 2.0f;
    const auto hang = [&](float tearFactor, float stretching, int seamRow = -1)
    {
        GameObject* gameObject = Make("sheet", {"InteractiveCloth"}, Vector3f(0, 2, 0));
        auto* cloth = Get<InteractiveCloth>(gameObject);
        cloth->SetMesh(MakeClothGrid(6, 1.0f, seamRow));
        cloth->m_TearFactor = tearFactor;
        cloth->m_StretchingStiffness = stretching;
        cloth->m_ExternalAcceleration = Vector3f(0, tearFactor > 0.0f ? -100.0f : 0.0f, 0);
        cloth->m_AttachedColliders.push_back({PPtr<Collider>(holder), false, false});
        cloth->Create();
        EXPECT_EQ(cloth->GetKitCloth()->getNbAttachments(), 1u);
        // The player's order: the behaviours' fixed update, then the physics step.
        for (int i = 0; i < 50; ++i)
        {
            cloth->FixedUpdate();
            Step(1);
            lowestFarRow = std::min(lowestFarRow, cloth->GetSimulationVertices()[45].y);
        }
        return cloth;
    };
    InteractiveCloth* cloth = hang(0.0f, 1.0f);
    const std::vector<Vector3f>& vertices = cloth->GetSimulationVertices();
    ExpectVectorNear(vertices[3], Vector3f(0.5f, 2, 0)); // held by the box
    EXPECT_LT(lowestFarRow, 1.3f) << "the far row swings down below the box";
    EXPECT_EQ(cloth->GetKitVertexCount(), 49u);

    // Soft and pulled hard: it tears, the new vertices reach the render side, pressure stops.
    InteractiveCloth* torn = hang(0.2f, 0.3f);
    torn->SetPressure(1.0f);
    const uint32_t made = torn->GetKitVertexCount();
    ASSERT_GT(made, 49u);
    torn->UpdateRenderMesh();
    EXPECT_TRUE(torn->IsTorn());
    EXPECT_EQ(torn->GetKitCloth()->getFlags() & PhysicsKit::kClothPressure, 0u);
    EXPECT_EQ(torn->GetRenderVertexCount(), made);
    const std::vector<uint16_t>& parents = torn->GetParentIndices();
    for (uint32_t i = 49; i < made; ++i)
    {
        EXPECT_LT(parents[i], i);
        EXPECT_EQ(torn->GetUVs()[i], torn->GetUVs()[parents[i]]) << "a torn vertex shows its parent's place";
    }

    // With a seam the render side keeps copies: each corner of a render triangle still shows
    // the simulation vertex its triangle names after the tears.
    InteractiveCloth* seamed = hang(0.2f, 0.3f, 3);
    ASSERT_TRUE(seamed->HasRenderCopies());
    ASSERT_GT(seamed->GetKitVertexCount(), 49u);
    seamed->UpdateRenderMesh();
    const std::vector<uint16_t>& map = seamed->GetRenderToSimulationMap();
    size_t tornCorners = 0;
    for (uint32_t i = 0; i < seamed->GetRenderIndexCount(); ++i)
    {
        const uint16_t render = seamed->GetRenderIndices()[i];
        ASSERT_LT(render, map.size());
        EXPECT_EQ(map[render], seamed->GetSimulationIndices()[i]) << i;
        ExpectVectorNear(seamed->GetRenderVertices()[render],
                         seamed->GetSimulationVertices()[seamed->GetSimulationIndices()[i]]);
        tornCorners += seamed->GetSimulationIndices()[i] >= 49 ? 1 : 0;
    }
    EXPECT_GT(tornCorners, 0u);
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

// ---- Skinned cloth ------------------------------------------------------------------------

namespace
{
// One vertex of a skinned output buffer as the skinning pass lays it out.
struct SkinnedVertex
{
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
};
} // namespace

class SkinnedClothTest : public ClothTest
{
protected:
    // A skinned cloth beside a skinned mesh renderer that shows the quad.
    SkinnedCloth* MakeSkinnedCloth(std::vector<ClothConstrainCoefficients> coefficients = {})
    {
        GameObject* gameObject = Make("skinned", {"SkinnedMeshRenderer", "SkinnedCloth"});
        auto* cloth = Get<SkinnedCloth>(gameObject);
        cloth->m_Coefficients = std::move(coefficients);
        Get<SkinnedMeshRenderer>(gameObject)->SetMesh(MakeClothQuad(true, false));
        cloth->Create();
        return cloth;
    }
    static SkinnedMeshRenderer* RendererOf(SkinnedCloth* cloth)
    {
        return Get<SkinnedMeshRenderer>(cloth->GetGameObjectPtr());
    }
    // The kit's maximum distance of each particle.
    static std::vector<float> KitMaxDistances(const SkinnedCloth* cloth)
    {
        std::vector<float> distances;
        const std::vector<float>& c = cloth->GetKitCloth()->getConstrainCoefficients();
        for (size_t i = 0; i < c.size(); i += 4)
            distances.push_back(c[i]);
        return distances;
    }
    void Frame(double time) { m_Time->SetTime(time); }
};

TEST_F(SkinnedClothTest, ACreatedClothLivesInAClothSceneWithoutCollisionAndOneCoefficientPerVertex)
{
    const ClothConstrainCoefficients custom{0.3f, 0.1f, 0.2f, 0.4f};
    // Lists shorter and longer than the four simulation vertices.
    for (size_t given : {size_t(0), size_t(2), size_t(7)})
    {
        SkinnedCloth* cloth = MakeSkinnedCloth(std::vector<ClothConstrainCoefficients>(given, custom));
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        EXPECT_NE(&cloth->GetKitCloth()->getScene(), GetDynamicsScene());
        EXPECT_NE(cloth->GetKitCloth()->getFlags() & PhysicsKit::kClothDisableCollision, 0u);
        EXPECT_EQ(RendererOf(cloth)->GetCloth(), cloth);
        ASSERT_EQ(cloth->m_Coefficients.size(), 4u) << given;
        for (size_t i = 0; i < 4; ++i)
        {
            const ClothConstrainCoefficients& c = cloth->m_Coefficients[i];
            const ClothConstrainCoefficients expected = i < given ? custom : ClothConstrainCoefficients{};
            EXPECT_EQ(c.maxDistance, expected.maxDistance);
            EXPECT_EQ(c.collisionSphereRadius, expected.collisionSphereRadius);
        }
        // Made before any enabling: the blend starts at 0, so the kit holds the cloth on the skin.
        EXPECT_EQ(KitMaxDistances(cloth), std::vector<float>(4, 0.0f));
        EXPECT_EQ(cloth->GetKitCloth()->getConstrainCoefficients()[2],
                  cloth->m_Coefficients[0].collisionSphereRadius);
    }

    // Without the renderer's mesh there is nothing to simulate.
    GameObject* bare = Make("bare", {"SkinnedMeshRenderer", "SkinnedCloth"});
    Get<SkinnedCloth>(bare)->Create();
    EXPECT_EQ(Get<SkinnedCloth>(bare)->GetKitCloth(), nullptr);
}

TEST_F(SkinnedClothTest, EnablingPinsTheClothToTheSkinAndWidensItOverATenthOfASecond)
{
    SkinnedCloth* cloth = MakeSkinnedCloth(std::vector<ClothConstrainCoefficients>(4, {0.2f, 0, 0.5f, 0}));
    cloth->SetEnabled(false);
    cloth->SetEnabled(true);
    EXPECT_EQ(cloth->GetCurrentBlend(), 0.0f);
    const struct
    {
        double time;
        float blend;
    } frames[] = {{0.0, 0.0f}, {0.05, 0.5f}, {0.1, 1.0f}, {0.15, 1.0f}};
    for (const auto& frame : frames)
    {
        Frame(frame.time);
        cloth->LateUpdate();
        EXPECT_NEAR(cloth->GetCurrentBlend(), frame.blend, 1e-5f) << frame.time;
        for (float distance : KitMaxDistances(cloth))
            EXPECT_NEAR(distance, 0.2f * frame.blend, 1e-5f) << frame.time;
    }
    // The stored list itself keeps its full distances.
    EXPECT_EQ(cloth->m_Coefficients[0].maxDistance, 0.2f);
}

TEST_F(SkinnedClothTest, TheRootBonesMotionAddsVelocityAndAccelerationTerms)
{
    SkinnedCloth* cloth = MakeSkinnedCloth();
    cloth->m_ExternalAcceleration = Vector3f(0, -1, 0);
    Transform& root = TransformOf(cloth->GetGameObjectPtr());
    Frame(0.0);
    Frame(0.05);
    // At rest: exactly the base acceleration.
    cloth->LateUpdate();
    EXPECT_EQ(cloth->GetKitCloth()->getExternalAcceleration(), Vector3f(0, -1, 0));
    // Moving +x by 0.1 a frame of 0.05 s: the kept velocity is (-2, 0, 0). The first moving frame
    // also sees the change of velocity (0 to -2 in 0.05 s, times the scale 1); later frames only
    // the velocity term v |v| 0.5 = (-2, 0, 0).
    const float expectedX[] = {-2.0f - 40.0f, -2.0f, -2.0f};
    for (int i = 0; i < 3; ++i)
    {
        root.SetPosition(Vector3f(0.1f * float(i + 1), 0, 0));
        Frame(0.05 * (i + 2));
        cloth->LateUpdate();
        ExpectVectorNear(cloth->GetKitCloth()->getExternalAcceleration(), Vector3f(expectedX[i], -1, 0),
                         1e-2f);
    }
}

TEST_F(SkinnedClothTest, SkinnedVerticesDriveTheKitAndComeBackInTheRootsFrame)
{
    SkinnedCloth* cloth = MakeSkinnedCloth();
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    // The root turned 90 degrees about y: its inverse turns +x into +z.
    TransformOf(cloth->GetGameObjectPtr()).SetRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    const std::vector<uint16_t>& map = cloth->GetRenderToSimulationMap();
    ASSERT_EQ(map.size(), 6u);
    std::vector<SkinnedVertex> skin(6);
    for (size_t j = 0; j < skin.size(); ++j)
        skin[j] = {Vector3f(float(map[j]), 1, 0), Vector3f(1, 0, 0), Vector4f(1, 0, 0, -1)};
    const auto pass = [&]
    {
        cloth->SetSkinnedVertices(&skin[0].position.x, &skin[0].normal.x, &skin[0].tangent.x,
                                  int32_t(sizeof(SkinnedVertex)));
    };
    pass();
    ASSERT_EQ(kit->getConstrainPositions().size(), 4u);
    for (uint16_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(kit->getConstrainPositions()[i], Vector3f(float(i), 1, 0));
        EXPECT_EQ(kit->getPositions()[i], Vector3f(float(i), 1, 0)) << "the first input teleports";
        EXPECT_EQ(kit->getConstrainNormals()[i], Vector3f(1, 0, 0));
    }
    // Later inputs only move the constraints.
    for (SkinnedVertex& v : skin)
        v.position.y = 2;
    pass();
    EXPECT_EQ(kit->getConstrainPositions()[3], Vector3f(3, 2, 0));
    EXPECT_EQ(kit->getPositions()[3], Vector3f(3, 1, 0));

    cloth->WriteBackSkinnedVertices();
    for (size_t j = 0; j < skin.size(); ++j)
    {
        ExpectVectorNear(skin[j].position, Vector3f(0, 2, float(map[j])));
        ExpectVectorNear(skin[j].normal, Vector3f(0, 0, 1));
        ExpectVectorNear(Vector3f(skin[j].tangent.x, skin[j].tangent.y, skin[j].tangent.z),
                         Vector3f(0, 0, 1));
        EXPECT_EQ(skin[j].tangent.w, -1.0f);
    }

    // A new mesh on the renderer rebuilds the cloth at the next input.
    Mesh* replacement = MakeClothQuad(true, true);
    RendererOf(cloth)->SetMesh(replacement);
    for (size_t j = 0; j < skin.size(); ++j)
        skin[j].position = Vector3f(float(map[j]), 2, 0);
    pass();
    EXPECT_EQ(cloth->GetMesh().GetInstanceID(), replacement->GetInstanceID());
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->getConstrainPositions()[1], Vector3f(1, 2, 0));
}

TEST_F(SkinnedClothTest, ClothScenesFillOneByOneStepScaledAndGoWhenEmpty)
{
    std::vector<PhysicsKit::Scene*>* slots = GetClothSceneSlots();
    ASSERT_NE(slots, nullptr);
    ASSERT_GE(slots->size(), 2u);
    SkinnedCloth* first = MakeSkinnedCloth();
    SkinnedCloth* second = MakeSkinnedCloth();
    EXPECT_EQ(&first->GetKitCloth()->getScene(), (*slots)[0]);
    EXPECT_EQ(&second->GetKitCloth()->getScene(), (*slots)[1]);

    // The root turned 90 degrees about y: the write-back turns +x into +z.
    TransformOf(first->GetGameObjectPtr()).SetRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    std::vector<SkinnedVertex> skin(
        6, SkinnedVertex{Vector3f(5, 5, 5), Vector3f(1, 0, 0), Vector4f(1, 0, 0, 1)});
    first->SetSkinnedVertices(&skin[0].position.x, nullptr, nullptr, int32_t(sizeof(SkinnedVertex)));
    first->GetKitCloth()->setExternalAcceleration(Vector3f(0, 2, 0));
    // A frame of 0.04 s against fixed steps of 0.02 s: gravity and accelerations halve.
    m_Time->SetFixedDeltaTime(0.02f);
    Frame(0.0);
    Frame(0.04);
    second->ReleaseKitCloth();
    m_Manager->BeginClothScenes();
    m_Manager->FinishClothScenes();
    EXPECT_FLOAT_EQ(m_Manager->GetSmoothedFrameTime(), 0.04f);
    Vector3f gravity;
    (*slots)[0]->getGravity(gravity);
    ExpectVectorNear(gravity, Vector3f(0, -9.81f * 0.5f, 0));
    EXPECT_EQ(first->GetKitCloth()->getExternalAcceleration(), Vector3f(0, 1, 0));
    // The step wrote the simulation back into the skin buffer.
    ExpectVectorNear(skin[0].position, Vector3f(-5, 5, 5));
    EXPECT_EQ(skin[0].normal, Vector3f(1, 0, 0)) << "no normals given: the buffer's stay";
    // The scene whose cloth went is released.
    EXPECT_EQ((*slots)[1], nullptr);
    EXPECT_NE((*slots)[0], nullptr);
}

TEST_F(SkinnedClothTest, SkinnedVerticesSwingOnlyWithinTheirMaximumDistances)
{
    // Free by 0.1 of the skin, no collision sphere: gravity pulls every vertex to the bottom of
    // its sphere, and no further, once the blend after enabling has widened it.
    SkinnedCloth* cloth = MakeSkinnedCloth(std::vector<ClothConstrainCoefficients>(4, {0.1f, 0, 0, 0}));
    cloth->SetEnabled(false);
    cloth->SetEnabled(true);
    m_Time->SetFixedDeltaTime(0.02f);
    const Mesh* mesh = RendererOf(cloth)->GetMesh();
    auto rest = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    std::vector<SkinnedVertex> skin(mesh->GetVertexCount());
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame(0.02 * frame);
        cloth->LateUpdate();
        // The skinning pass: the mesh at rest, one unit up.
        for (size_t j = 0; j < skin.size(); ++j)
            skin[j] = {rest[int(j)] + Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector4f(1, 0, 0, 1)};
        cloth->SetSkinnedVertices(&skin[0].position.x, &skin[0].normal.x, nullptr,
                                  int32_t(sizeof(SkinnedVertex)));
        m_Manager->BeginClothScenes();
        m_Manager->FinishClothScenes();
    }
    const std::vector<Vector3f>& kit = cloth->GetKitCloth()->getPositions();
    const std::vector<Vector3f>& skinned = cloth->GetKitCloth()->getConstrainPositions();
    for (size_t i = 0; i < kit.size(); ++i)
    {
        EXPECT_LE(Magnitude(kit[i] - skinned[i]), 0.1f + 1e-4f) << i;
        EXPECT_NEAR(kit[i].y, 0.9f, 0.01f) << i;
    }
    // And the renderer's buffer shows it.
    for (const SkinnedVertex& v : skin)
        EXPECT_NEAR(v.position.y, 0.9f, 0.01f);
}

// ---- Cloth renderer -----------------------------------------------------------------------

class ClothRendererTest : public ClothTest
{
protected:
    void SetUp() override
    {
        // The device area's state; the test's recording device is set into it.
        Zemra::RegisterGfxDeviceStateStartup();
        ClothTest::SetUp();
        RecordingGfxDevice::Caps caps;
        caps.renderer = kGfxRendererOpenGLES20;
        m_Device = new RecordingGfxDevice(caps);
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // The run's end clears the device from the area's state.
        ClothTest::TearDown();
        delete m_Device;
    }
    ClothRenderer* MakeDrawnCloth(bool withUVs, const Vector3f& position = Vector3f())
    {
        InteractiveCloth* cloth = MakeCloth(position, false, 0.0f, withUVs);
        AddComponentsByNames(*cloth->GetGameObjectPtr(), {"ClothRenderer"});
        return Get<ClothRenderer>(cloth->GetGameObjectPtr());
    }
    static VertexChannelMap Channels(int sourceMask)
    {
        VertexChannelMap channels;
        channels.m_SourceMap = sourceMask;
        return channels;
    }
    size_t Count(const char* name) const { return m_Device->Calls(name).size(); }

    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(ClothRendererTest, TheBufferHoldsTheChannelsTheClothHasAndRecordsTheMissingOnes)
{
    const int requested =
        kClothChannelPosition | kClothChannelNormal | kClothChannelColor | kClothChannelTexCoord0;
    const struct
    {
        bool withUVs;
        int uploaded;
        int missing;
    } cases[] = {
        {false, kClothChannelPosition | kClothChannelNormal | kClothChannelColor, kClothChannelTexCoord0},
        {true, requested, 0},
    };
    for (const auto& c : cases)
    {
        ClothRenderer* renderer = MakeDrawnCloth(c.withUVs);
        ASSERT_NE(renderer->GetVertexBuffer(), nullptr);
        EXPECT_EQ(renderer->GetVertexBuffer()->GetStreamUsage(), 1);
        renderer->Render(0, Channels(requested));
        EXPECT_EQ(renderer->GetUploadedChannels(), c.uploaded) << c.withUVs;
        EXPECT_EQ(renderer->GetMissingChannels(), c.missing) << c.withUVs;
        auto* buffer = static_cast<BufferedVBO*>(renderer->GetVertexBuffer());
        int stride = 0;
        const uint8_t* colors = buffer->GetChannelData(kShaderChannelColor, &stride);
        ASSERT_NE(colors, nullptr);
        EXPECT_EQ(stride, c.withUVs ? 36 : 28);
        uint32_t white = 0;
        std::memcpy(&white, colors + stride, sizeof(white));
        EXPECT_EQ(white, 0xFFFFFFFFu);
        Vector3f position;
        std::memcpy(&position, buffer->GetChannelData(kShaderChannelVertex, &stride) + 2 * stride,
                    sizeof(position));
        EXPECT_EQ(position, Vector3f(1, 0, 1));
    }
    EXPECT_EQ(m_Device->Calls("VBO.DrawVBO").back(), "VBO.DrawVBO(0,6,0,0,4)");
}

TEST_F(ClothRendererTest, DrawsUploadOnlyAfterNewOutputNewChannelsOrALostBuffer)
{
    ClothRenderer* renderer = MakeDrawnCloth(true);
    auto* cloth = Get<InteractiveCloth>(renderer->GetGameObjectPtr());
    const int basic = kClothChannelPosition | kClothChannelNormal;
    m_Device->ClearLog();
    renderer->Render(0, Channels(basic));
    renderer->Render(0, Channels(basic));
    EXPECT_EQ(Count("VBO.UpdateVertexData"), 1u);
    EXPECT_EQ(Count("VBO.DrawVBO"), 2u);
    EXPECT_EQ(cloth->GetKitVertexCount(), 0u) << "the output was taken in";

    cloth->SetKitVertexCount(4); // a simulation step wrote new output
    renderer->Render(0, Channels(basic));
    EXPECT_EQ(Count("VBO.UpdateVertexData"), 2u);
    renderer->Render(0, Channels(basic | kClothChannelColor));
    EXPECT_EQ(Count("VBO.UpdateVertexData"), 3u);
    renderer->GetVertexBuffer()->MarkBuffersLost();
    renderer->Render(0, Channels(basic));
    EXPECT_EQ(Count("VBO.UpdateVertexData"), 4u);

    // Nothing to draw once the cloth has no vertices.
    cloth->ReleaseKitCloth();
    renderer->Render(0, Channels(basic));
    EXPECT_EQ(Count("VBO.DrawVBO"), 5u);
}

TEST_F(ClothRendererTest, BoundsFollowTheClothInWorldSpaceAndInTheObjectsFrame)
{
    ClothRenderer* renderer = MakeDrawnCloth(true, Vector3f(2, 0, 0));
    renderer->UpdateTransformInfo();
    ExpectVectorNear(renderer->GetWorldAABB().m_Center, Vector3f(2.5f, 0, 0.5f));
    ExpectVectorNear(renderer->GetWorldAABB().m_Extent, Vector3f(0.5f, 0, 0.5f));
    ExpectVectorNear(renderer->GetLocalAABB().m_Center, Vector3f(0.5f, 0, 0.5f));
    EXPECT_TRUE(renderer->GetWorldMatrix().IsIdentity());
}

TEST_F(ClothRendererTest, AnUnseenClothPausesOnlyWhenTheRendererAsks)
{
    for (bool pause : {true, false})
    {
        ClothRenderer* renderer = MakeDrawnCloth(true);
        auto* cloth = Get<InteractiveCloth>(renderer->GetGameObjectPtr());
        renderer->m_PauseWhenNotVisible = pause;
        renderer->RendererBecameInvisible();
        renderer->RendererBecameInvisible();
        EXPECT_EQ(cloth->GetPauseCount(), pause ? 1 : 0);
        EXPECT_EQ(cloth->GetKitCloth()->isSleeping(), pause);
        renderer->RendererBecameVisible();
        EXPECT_EQ(cloth->GetPauseCount(), 0);
        EXPECT_FALSE(cloth->GetKitCloth()->isSleeping());
    }
}
} // namespace Zemra
