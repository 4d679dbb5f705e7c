// Where new particles start: the ellipsoid's path, shell and tangent velocity; the mesh
// emitter's vertices in order, its point fallback for meshes without usable triangles, and
// its normals under the emitter's scale.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/Tests/ParticleFixture.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Zemra;

namespace
{
// A mesh of the positions (and normals when given), one submesh of the indices.
Mesh* NewMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
              const std::vector<int32_t>& indices, int topology)
{
    auto* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    if (!normals.empty())
        mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetSubMeshCount(1, true);
    EXPECT_TRUE(mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, topology));
    return mesh;
}

MeshParticleEmitter* MeshEmitter(Mesh* mesh, float rate, const Vector3f& scale = Vector3f(1, 1, 1))
{
    GameObject* go =
        CreateGameObjectWithHideFlags("mesh particles", true, 0, {"Transform", "MeshParticleEmitter"});
    go->QueryTransform()->SetLocalScale(scale);
    auto* emitter =
        static_cast<MeshParticleEmitter*>(go->QueryComponentDerivedFrom(ClassID(MeshParticleEmitter)));
    emitter->SetMesh(PPtr<Mesh>(mesh));
    emitter->m_MinEmission = emitter->m_MaxEmission = rate;
    emitter->m_EmitterVelocityScale = 0.0f;
    return emitter;
}
} // namespace

TEST_F(ParticleTest, AnEllipsoidOfNoSizeSpreadsItsParticlesAlongThePathOfTheFrame)
{
    EllipsoidParticleEmitter* emitter = PointEmitter(400, 3, {});
    Frame(0.25);
    const size_t born = emitter->GetParticles().size();
    emitter->GetGameObjectPtr()->QueryTransform()->SetPosition(Vector3f(4, 0, 0));
    Frame(0.25);
    ASSERT_GT(emitter->GetParticles().size(), born + 50);
    float lowest = 4, highest = 0;
    for (size_t i = born; i < emitter->GetParticles().size(); ++i)
    {
        const Vector3f& p = emitter->GetParticles()[i].position;
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_TRUE(p.x >= 0.0f && p.x <= 4.0f) << p.x;
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
    }
    EXPECT_LT(lowest, 0.5f);
    EXPECT_GT(highest, 3.5f);
}

TEST_F(ParticleTest, TheMinimumRangeKeepsEllipsoidParticlesInItsShell)
{
    struct Case
    {
        float minRange;
        float innerRadius;  // relative: the cube root of the range
        float reachesBelow; // some particle lies this close to the centre
    };
    for (const Case& c : {Case{1.0f, 1.0f, 1.0001f}, Case{0.5f, 0.7937f, 0.85f}, Case{0.0f, 0.0f, 0.5f}})
    {
        EllipsoidParticleEmitter* emitter = PointEmitter(400, 3, {}, Vector3f(10, 0, 0));
        emitter->m_Ellipsoid = Vector3f(1, 2, 3);
        emitter->m_MinEmitterRange = c.minRange;
        Frame(0.25);
        float smallest = 2, largest = 0;
        for (const EmitterParticle& particle : emitter->GetParticles())
        {
            const Vector3f offset = particle.position - Vector3f(10, 0, 0);
            const float radius = Magnitude(Vector3f(offset.x / 1, offset.y / 2, offset.z / 3));
            smallest = std::min(smallest, radius);
            largest = std::max(largest, radius);
        }
        EXPECT_GE(smallest, c.innerRadius - 1e-4f) << c.minRange;
        EXPECT_LT(smallest, c.reachesBelow) << c.minRange;
        EXPECT_LE(largest, 1.0f + 1e-4f) << c.minRange;
        EXPECT_GT(largest, 0.95f) << c.minRange;
        DestroyObjectHighLevel(emitter->GetGameObjectPtr(), true);
    }
}

TEST_F(ParticleTest, AnOutwardTangentVelocityPushesEachParticleAwayFromTheCentre)
{
    EllipsoidParticleEmitter* emitter = PointEmitter(200, 3, {}, Vector3f(0, 5, 0));
    emitter->m_Ellipsoid = Vector3f(1, 1, 1);
    emitter->m_TangentVelocity = Vector3f(0, 0, 2);
    Frame(0.25);
    ASSERT_FALSE(emitter->GetParticles().empty());
    for (const EmitterParticle& particle : emitter->GetParticles())
    {
        const Vector3f outward = Normalize(particle.position - Vector3f(0, 5, 0));
        ExpectVectorNear(particle.velocity, outward * 2.0f, 1e-3f);
    }
    // At the exact centre there is no outward direction: nothing is added.
    emitter->m_Ellipsoid = Vector3f(0, 0, 0);
    const size_t born = emitter->GetParticles().size();
    Frame(0.25);
    for (size_t i = born; i < emitter->GetParticles().size(); ++i)
        ExpectVectorNear(emitter->GetParticles()[i].velocity, Vector3f(0, 0, 0));
}

TEST_F(ParticleTest, ASystematicMeshEmitterWalksItsVerticesAcrossFrames)
{
    const std::vector<Vector3f> corners = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
                                           Vector3f(1, 1, 1)};
    MeshParticleEmitter* emitter =
        MeshEmitter(NewMesh(corners, {}, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles), 24);
    emitter->m_Systematic = true;
    emitter->m_InterpolateTriangles = true; // the vertices in order win
    Frame(0.25);
    ASSERT_EQ(emitter->GetParticles().size(), 6u);
    const int expected[] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i)
        ExpectVectorNear(emitter->GetParticles()[size_t(i)].position, corners[size_t(expected[i])]);
    Frame(0.25);
    ExpectVectorNear(emitter->GetParticles()[6].position, corners[2]);
    EXPECT_EQ(emitter->GetSystematicCounter(), 0);
}

TEST_F(ParticleTest, AMeshEmitterWithoutUsableTrianglesEmitsFromItsCentre)
{
    // No mesh; a strip too short for a triangle; a strip whose triangles all repeat a vertex:
    // each starts its particles at the emitter, alive and without normal velocity.
    const std::vector<Vector3f> positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    Mesh* meshes[] = {nullptr, NewMesh(positions, normals, {0, 1}, kPrimitiveTriangleStripDeprecated),
                      NewMesh(positions, normals, {0, 0, 1, 1, 2, 2}, kPrimitiveTriangleStripDeprecated)};
    for (Mesh* mesh : meshes)
    {
        MeshParticleEmitter* emitter = MeshEmitter(mesh, 40);
        emitter->GetGameObjectPtr()->QueryTransform()->SetPosition(Vector3f(3, 0, 0));
        emitter->m_InterpolateTriangles = true;
        emitter->m_MinNormalVelocity = emitter->m_MaxNormalVelocity = 5;
        Frame(0.25);
        ASSERT_EQ(emitter->GetParticles().size(), 10u);
        for (const EmitterParticle& particle : emitter->GetParticles())
        {
            ExpectVectorNear(particle.position, Vector3f(3, 0, 0));
            ExpectVectorNear(particle.velocity, Vector3f(0, 0, 0));
            EXPECT_GT(particle.energy, 0.0f);
        }
        DestroyObjectHighLevel(emitter->GetGameObjectPtr(), true);
    }
}

TEST_F(ParticleTest, StripTrianglesWithARepeatedVertexAreNeverChosen)
{
    // Only the last triangle (1, 2, 3) of the strip has three different vertices.
    const std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0),
                                             Vector3f(2, 2, 0)};
    MeshParticleEmitter* emitter =
        MeshEmitter(NewMesh(positions, {}, {0, 0, 0, 1, 1, 2, 3}, kPrimitiveTriangleStripDeprecated), 200);
    emitter->m_InterpolateTriangles = true;
    Frame(0.25);
    ASSERT_EQ(emitter->GetParticles().size(), 50u);
    for (const EmitterParticle& particle : emitter->GetParticles())
    {
        // Inside the triangle (2, 0), (0, 2), (2, 2): x + y >= 2.
        EXPECT_GE(particle.position.x + particle.position.y, 2.0f - 1e-4f);
        EXPECT_EQ(particle.position.z, 0.0f);
    }
}

TEST_F(ParticleTest, InterpolationOnLinesStartsNothingAndTheAnimatorRemovesTheParticles)
{
    const std::vector<Vector3f> positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    MeshParticleEmitter* emitter = MeshEmitter(NewMesh(positions, {}, {0, 1}, kPrimitiveLines), 40);
    emitter->m_InterpolateTriangles = true;
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 10u) << "born with energy 0 without an animator";
    AddComponentsByNames(*emitter->GetGameObjectPtr(), {"ParticleAnimator"});
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 0u) << "the animator removes them in the frame they are born";
}

TEST_F(ParticleTest, NormalVelocityFollowsTheNormalsThroughTheEmittersScale)
{
    const float r = std::sqrt(0.5f);
    Mesh* mesh =
        NewMesh({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
                {Vector3f(r, r, 0), Vector3f(r, r, 0), Vector3f(r, r, 0)}, {0, 1, 2}, kPrimitiveTriangles);
    MeshParticleEmitter* emitter = MeshEmitter(mesh, 40, Vector3f(2, 1, 1));
    emitter->m_MinNormalVelocity = emitter->m_MaxNormalVelocity = 3;
    Frame(0.25);
    ASSERT_EQ(emitter->GetParticles().size(), 10u);
    // Scaled (2, 1, 1), the surface leans: its normal becomes (1, 2, 0) / sqrt(5).
    const Vector3f normal = Vector3f(1, 2, 0) / std::sqrt(5.0f);
    for (const EmitterParticle& particle : emitter->GetParticles())
    {
        ExpectVectorNear(particle.velocity, normal * 3.0f);
        // Positions in the emitter's scale.
        EXPECT_TRUE(CompareApproximately(particle.position, Vector3f(2, 0, 0)) ||
                    CompareApproximately(particle.position, Vector3f(0, 1, 0)) ||
                    CompareApproximately(particle.position, Vector3f(0, 0, 1)));
    }
}

TEST_F(ParticleTest, AMeshEmitterFollowsTheMeshItsMeshFilterIsGiven)
{
    Mesh* first = NewMesh({Vector3f(1, 0, 0)}, {}, {0, 0, 0}, kPrimitiveTriangles);
    Mesh* second = NewMesh({Vector3f(0, 1, 0)}, {}, {0, 0, 0}, kPrimitiveTriangles);
    MeshParticleEmitter* emitter = MeshEmitter(nullptr, 4);
    AddComponentsByNames(*emitter->GetGameObjectPtr(), {"MeshFilter"});
    auto* filter = Get<MeshFilter>(emitter->GetGameObjectPtr());
    filter->SetSharedMesh(PPtr<Mesh>(first));
    EXPECT_EQ(emitter->GetMesh(), PPtr<Mesh>(first));
    filter->SetSharedMesh(PPtr<Mesh>(second));
    EXPECT_EQ(emitter->GetMesh(), PPtr<Mesh>(second));
}
