// Kit meshes cooked from render meshes: welding, strips, the single triangle, baked scales and
// mirroring, refusals, and the module's streams; mesh colliders sharing or owning them.

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "platform/physics-kit/MemoryStream.h"
#include "testing/LogCapture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Zemra
{
namespace
{
class MeshCookingTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        RegisterFiltersStartup();
        PhysicsTest::SetUp();
    }

    // A mesh of the positions with one submesh per index list, of the topology.
    static Mesh* MakeMesh(const std::vector<Vector3f>& positions,
                          const std::vector<std::pair<int, std::vector<uint16_t>>>& submeshes)
    {
        auto* mesh =
            static_cast<Mesh*>(CreateObjectByClassId(ClassID(Mesh), 0, kMemBaseObject, CreateDefault));
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetSubMeshCount(uint32_t(submeshes.size()), false);
        for (uint32_t s = 0; s < submeshes.size(); ++s)
            EXPECT_TRUE(mesh->SetIndices(submeshes[s].second.data(), uint32_t(submeshes[s].second.size()), s,
                                         submeshes[s].first, kIndices16Bit));
        return mesh;
    }

    // A game object at the position with a mesh collider on the mesh (through its filter).
    static MeshCollider* MeshColliderOn(Mesh* mesh, const Vector3f& position = Vector3f(),
                                        std::initializer_list<const char*> more = {})
    {
        GameObject* gameObject = Make("mesh", {"MeshFilter"}, position);
        Get<MeshFilter>(gameObject)->SetSharedMesh(mesh);
        AddComponentsByNames(*gameObject, more);
        AddComponentsByNames(*gameObject, {"MeshCollider"});
        return Get<MeshCollider>(gameObject);
    }

    static PhysicsKit::TriangleMesh* CookTriangles(const Mesh& mesh, const Matrix4x4f& matrix,
                                                   uint32_t scaleType)
    {
        return static_cast<PhysicsKit::TriangleMesh*>(CreateCookedMesh(mesh, false, matrix, scaleType));
    }
};

// A unit quad whose two triangles each bring their own copies of the shared corners.
const std::vector<Vector3f> kQuadCorners = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1),
                                            Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
} // namespace

TEST_F(MeshCookingTest, EqualVerticesAreWeldedAndStripsBecomeTriangleLists)
{
    Mesh* mesh = MakeMesh(kQuadCorners, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
    std::vector<int32_t> remap;
    ASSERT_TRUE(ExtractCollisionData(*mesh, vertices, indices, &remap));
    EXPECT_EQ(vertices, (std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1),
                                               Vector3f(0, 0, 1)}));
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(remap, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));

    // A strip 0 1 2 3 3 (its last triangle degenerate): every second triangle's winding flipped,
    // the degenerate ones dropped; a triangle submesh after it appends.
    Mesh* strip = MakeMesh(
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(2, 0, 0)},
        {{kPrimitiveTriangleStripDeprecated, {0, 1, 2, 3, 3}}, {kPrimitiveTriangles, {2, 3, 4}}});
    ASSERT_TRUE(ExtractCollisionData(*strip, vertices, indices, nullptr));
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4}));
}

TEST_F(MeshCookingTest, ASingleTriangleCooksAsTwoIdenticalTriangles)
{
    Mesh* mesh = MakeMesh({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)},
                          {{kPrimitiveTriangles, {0, 1, 2}}});
    PhysicsKit::TriangleMesh* cooked = CookTriangles(*mesh, Matrix4x4f(), 0);
    ASSERT_NE(cooked, nullptr);
    EXPECT_EQ(cooked->getIndices(), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));
    EXPECT_TRUE(cooked->hasSixteenBitIndices());
    GetPhysicsSDK()->releaseTriangleMesh(*cooked);
}

TEST_F(MeshCookingTest, AScaleIsBakedIntoTheVerticesAndAMirroringOneFlipsTheWinding)
{
    Mesh* mesh = MakeMesh(kQuadCorners, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    struct Case
    {
        Vector3f scale;
        uint32_t scaleType;
        Vector3f farCorner; // where (1, 0, 1) ends
        std::vector<uint32_t> indices;
    };
    const Case cases[] = {
        // Without scale bits the matrix is ignored.
        {Vector3f(5, 5, 5), kNoScaleType, Vector3f(1, 0, 1), {0, 1, 2, 0, 2, 3}},
        {Vector3f(2, 2, 2), kUniformScaleType, Vector3f(2, 0, 2), {0, 1, 2, 0, 2, 3}},
        {Vector3f(-2, 1, 3),
         kNonUniformScaleType | kOddNegativeScaleType,
         Vector3f(-2, 0, 3),
         {0, 2, 1, 0, 3, 2}},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f matrix;
        matrix.SetScale(c.scale);
        // The translation is never applied.
        matrix.Get(0, 3) = 7.0f;
        PhysicsKit::TriangleMesh* cooked = CookTriangles(*mesh, matrix, c.scaleType);
        ASSERT_NE(cooked, nullptr);
        ExpectVectorNear(cooked->getVertices()[2], c.farCorner);
        EXPECT_EQ(cooked->getIndices(), c.indices) << c.scaleType;
        GetPhysicsSDK()->releaseTriangleMesh(*cooked);
    }
}

TEST_F(MeshCookingTest, ConvexCookingMakesTheHullOfTheVertices)
{
    std::vector<Vector3f> cube;
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vector3f((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
    // An inner point that the hull leaves out.
    cube.push_back(Vector3f(0, 0, 0));
    Mesh* mesh = MakeMesh(cube, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 8}}});
    auto* hull = static_cast<PhysicsKit::ConvexMesh*>(CreateCookedMesh(*mesh, true, Matrix4x4f(), 0));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getVertexCount(), 8u);
    GetPhysicsSDK()->releaseConvexMesh(*hull);
}

// Geometry valid to store but degenerate to cook: every vertex on one point, on one line or
// in one plane, triangles of no area, a NaN corner, and a flattening scale. Cooking either
// refuses or makes a mesh, and never loops, asserts or keeps a NaN vertex.
TEST_F(MeshCookingTest, DegenerateGeometryCooksOrIsRefused)
{
    LogCapture log; // the kit says why it refuses
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        Vector3f scale;
    };
    const Case cases[] = {
        {"one point",
         {Vector3f(1, 2, 3), Vector3f(1, 2, 3), Vector3f(1, 2, 3)},
         {0, 1, 2},
         Vector3f(1, 1, 1)},
        {"one line",
         {Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(3, 3, 3)},
         {0, 1, 2, 1, 2, 3},
         Vector3f(1, 1, 1)},
        {"one plane",
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)},
         {0, 1, 2, 0, 2, 3},
         Vector3f(1, 1, 1)},
        {"triangles of no area",
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
         {0, 0, 1, 1, 2, 2, 0, 1, 2},
         Vector3f(1, 1, 1)},
        {"a NaN corner",
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(nan, 1, 0), Vector3f(0, 0, 1)},
         {0, 1, 2, 0, 1, 3},
         Vector3f(1, 1, 1)},
        {"scaled flat",
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
         {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3},
         Vector3f(1, 0, 1)},
        {"scaled to a point",
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
         {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3},
         Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
        for (bool convex : {false, true})
        {
            Mesh* mesh = MakeMesh(c.positions, {{kPrimitiveTriangles, c.indices}});
            Matrix4x4f matrix;
            matrix.SetScale(c.scale);
            const uint32_t scaleType = c.scale == Vector3f(1, 1, 1) ? 0u : 2u;
            PhysicsKit::KitObject* cooked = CreateCookedMesh(*mesh, convex, matrix, scaleType);
            if (cooked == nullptr)
                continue;
            if (convex)
            {
                auto* hull = static_cast<PhysicsKit::ConvexMesh*>(cooked);
                GetPhysicsSDK()->releaseConvexMesh(*hull);
            }
            else
            {
                auto* triangles = static_cast<PhysicsKit::TriangleMesh*>(cooked);
                GetPhysicsSDK()->releaseTriangleMesh(*triangles);
            }
        }
    // The same as colliders of falling bodies: the step keeps their poses finite.
    for (const Case& c : cases)
    {
        MeshCollider* collider = MeshColliderOn(MakeMesh(c.positions, {{kPrimitiveTriangles, c.indices}}),
                                                Vector3f(0, 5, 0), {"Rigidbody"});
        collider->SetConvex(true);
        collider->GetGameObject().QueryTransform()->SetLocalScale(c.scale);
    }
    for (int i = 0; i < 25; ++i)
        Step();
    std::vector<Object*> bodies;
    FindObjectsOfClassId(ClassID(Rigidbody), &bodies, false);
    EXPECT_EQ(bodies.size(), std::size(cases));
    for (Object* object : bodies)
    {
        const Vector3f p = static_cast<Rigidbody*>(object)->GetGameObject().QueryTransform()->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(MeshCookingTest, MeshesWithoutUsableTrianglesAreRefused)
{
    struct Case
    {
        const char* name;
        Mesh* mesh;
        const char* error; // null: refused without a message
    };
    Mesh* unreadable = MakeMesh(kQuadCorners, {{kPrimitiveTriangles, {0, 1, 2}}});
    unreadable->SetIsReadable(false);
    const Case cases[] = {
        {"empty", MakeMesh({}, {}), nullptr},
        {"lines", MakeMesh(kQuadCorners, {{kPrimitiveTriangles, {0, 1, 2}}, {kPrimitiveLines, {0, 1}}}),
         "Failed to extract collision data: non-triangle mesh."},
        {"points", MakeMesh(kQuadCorners, {{kPrimitivePoints, {0, 1, 2}}}),
         "Failed to extract collision data: non-triangle mesh."},
        {"unreadable", unreadable,
         "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(CreateCookedMesh(*c.mesh, false, Matrix4x4f(), 0), nullptr) << c.name;
        if (c.error == nullptr)
            EXPECT_TRUE(log.Entries().empty()) << c.name;
        else
            EXPECT_TRUE(log.ContainsText(c.error)) << c.name;
    }
}

TEST_F(MeshCookingTest, TheModuleCooksIntoNewStreamsItAlsoFrees)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    ASSERT_NE(physics, nullptr);
    Mesh* mesh = MakeMesh(kQuadCorners, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    PhysicsKit::MemoryStream* stream = physics->CookMeshToNewStream(*mesh, false);
    ASSERT_NE(stream, nullptr);
    auto* cooked = static_cast<PhysicsKit::TriangleMesh*>(physics->CreateMeshFromStream(false, *stream));
    ASSERT_NE(cooked, nullptr);
    EXPECT_EQ(cooked->getCount(), 2u);
    physics->ReleaseTriangleMesh(*cooked);
    physics->DeleteObject(stream);

    // A failed cook still answers a stream, with nothing in it.
    Mesh* lines = MakeMesh(kQuadCorners, {{kPrimitiveLines, {0, 1}}});
    LogCapture log;
    PhysicsKit::MemoryStream* empty = physics->CookMeshToNewStream(*lines, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getRemainingBytes(), 0u);
    EXPECT_TRUE(log.ContainsText("non-triangle mesh"));
    physics->DeleteObject(empty);
    physics->DeleteObject(nullptr);
}

TEST_F(MeshCookingTest, UnscaledMeshCollidersShareTheMeshsKitMeshAndScaledOnesCookTheirOwn)
{
    Mesh* mesh = MakeMesh(kQuadCorners, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    MeshCollider* first = MeshColliderOn(mesh);
    MeshCollider* second = MeshColliderOn(mesh, Vector3f(5, 0, 0));
    ASSERT_NE(first->GetShape(), nullptr) << "picked up from the filter";
    ASSERT_NE(second->GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsModuleInterface()->GetMeshColliderMeshID(*first), mesh->GetInstanceID());
    EXPECT_TRUE(first->UsesSharedMesh());
    EXPECT_EQ(first->GetShape()->getTriangleMesh(), mesh->GetPhysicsTriangleMesh());
    EXPECT_EQ(second->GetShape()->getTriangleMesh(), mesh->GetPhysicsTriangleMesh());
    DestroyObjectHighLevel(&first->GetGameObject(), true);
    ASSERT_NE(second->GetShape(), nullptr);
    EXPECT_EQ(second->GetShape()->getTriangleMesh(), mesh->GetPhysicsTriangleMesh());
    EXPECT_EQ(static_cast<PhysicsKit::TriangleMesh*>(mesh->GetPhysicsTriangleMesh())->getCount(), 2u);

    // A mirroring scale: a kit mesh of its own, scaled, with the winding flipped.
    TransformOf(&second->GetGameObject()).SetLocalScale(Vector3f(-2, 1, 1));
    ASSERT_NE(second->GetShape(), nullptr);
    EXPECT_FALSE(second->UsesSharedMesh());
    const PhysicsKit::TriangleMesh* own = second->GetShape()->getTriangleMesh();
    ASSERT_NE(own, mesh->GetPhysicsTriangleMesh());
    ExpectVectorNear(own->getVertices()[2], Vector3f(-2, 0, 1));
    EXPECT_EQ(own->getIndices(), (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
    // A ray from above finds the mirrored quad where it now lies.
    RaycastHit hit;
    EXPECT_TRUE(m_Manager->Raycast(PhysicsKit::Ray{Vector3f(3.5f, 5, 0.5f), Vector3f(0, -1, 0)}, hit,
                                   0xFFFFFFFFu, 100.0f));
    EXPECT_EQ(hit.collider, second);
}

TEST_F(MeshCookingTest, AMeshColliderDropsItsShapeWithItsMeshAndRebuildsWhenItsSettingsChange)
{
    Mesh* mesh = MakeMesh(kQuadCorners, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    MeshCollider* collider = MeshColliderOn(mesh);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getType(), PhysicsKit::kShapeMesh);

    // Settings read from a file take effect when the collider awakes.
    collider->SetConvex(true);
    collider->SetSmoothSphereCollisions(true);
    collider->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getType(), PhysicsKit::kShapeConvex);
    EXPECT_EQ(collider->GetShape()->getConvexMesh(), mesh->GetPhysicsConvexMesh());
    EXPECT_EQ(collider->GetShape()->getMeshFlags(), uint32_t(PhysicsKit::kMeshSmoothSphereCollisions));

    // Once the mesh changed after its shared kit meshes were made, a collider cooks its own.
    const Vector3f raised[] = {Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 1, 1),
                               Vector3f(0, 1, 0), Vector3f(1, 1, 1), Vector3f(0, 1, 1)};
    mesh->SetVertices(raised, 6);
    EXPECT_TRUE(mesh->IsCollisionMeshDirty());
    collider->Create(nullptr);
    EXPECT_FALSE(collider->UsesSharedMesh());
    EXPECT_NE(collider->GetShape()->getConvexMesh(), mesh->GetPhysicsConvexMesh());

    (void)mesh->ReleaseResources();
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetSharedMeshID(), mesh->GetInstanceID());
}

TEST_F(MeshCookingTest, AMeshColliderWithoutUsableTrianglesHasNoShapeUntilItGetsThem)
{
    Mesh* lines = MakeMesh(kQuadCorners, {{kPrimitiveLines, {0, 1}}});
    LogCapture log;
    MeshCollider* collider = MeshColliderOn(lines);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_TRUE(log.ContainsText("Failed to extract collision data: non-triangle mesh."));
    Mesh* quad = MakeMesh(kQuadCorners, {{kPrimitiveTriangles, {0, 1, 2, 3, 4, 5}}});
    collider->SetSharedMesh(quad->GetInstanceID());
    ASSERT_NE(collider->GetShape(), nullptr);
    collider->SetSharedMesh(0);
    EXPECT_EQ(collider->GetShape(), nullptr);
}
} // namespace Zemra
