// The physics module other areas reach through IPhysics: body states, gravity and kit meshes
// made from cooked streams.

#include "Runtime/Dynamics/Tests/PhysicsFixture.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "platform/physics-kit/MemoryStream.h"
#include "testing/LogCapture.h"

namespace Zemra
{
TEST_F(PhysicsTest, ABodysStateSetThroughTheModuleIsAnsweredBackAndMovesTheBody)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    ASSERT_NE(physics, nullptr);
    GameObject* crate = Make("crate", {"Rigidbody", "BoxCollider"}, Vector3f(0, 5, 0));
    auto* body = Get<Rigidbody>(crate);
    body->GetActor()->setLinearDamping(0.0f);
    RigidbodyState state;
    state.position = Vector3f(3, 4, 5);
    state.rotation = Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    state.velocity = Vector3f(2, 0, 0);
    state.angularVelocity = Vector3f(0, 1, 0);
    physics->SetRigidbodyState(*body, state);

    RigidbodyState answered;
    physics->GetRigidbodyState(*body, answered);
    ExpectVectorNear(answered.position, state.position);
    EXPECT_NEAR(std::fabs(Dot(answered.rotation, state.rotation)), 1.0f, 1e-5f);
    ExpectVectorNear(answered.velocity, state.velocity);
    ExpectVectorNear(answered.angularVelocity, state.angularVelocity);
    ExpectVectorNear(physics->GetRigidbodyVelocity(*body), state.velocity);

    Step();
    EXPECT_GT(TransformOf(crate).GetPosition().x, 3.0f) << "the body moves on with the velocity set";
    ExpectVectorNear(physics->GetGravity(), m_Manager->GetGravity());
}

TEST_F(PhysicsTest, TheModuleMakesKitMeshesOfTheirKindFromCookedStreamsAndReleasesThem)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    ASSERT_NE(physics, nullptr);
    const float points[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0};
    const uint16_t triangles[] = {0, 1, 2, 0, 2, 3};
    PhysicsKit::TriangleMeshDesc triangleDesc;
    triangleDesc.numVertices = 4;
    triangleDesc.numTriangles = 2;
    triangleDesc.points = points;
    triangleDesc.triangles = triangles;
    triangleDesc.triangleStrideBytes = 6;
    triangleDesc.flags = PhysicsKit::kMesh16BitIndices;
    PhysicsKit::MemoryStream triangleStream;
    ASSERT_TRUE(PhysicsKit::CookTriangleMesh(triangleDesc, triangleStream));
    PhysicsKit::ConvexMeshDesc convexDesc;
    convexDesc.numVertices = 4;
    convexDesc.points = points;
    convexDesc.flags = PhysicsKit::kConvexComputeConvex;
    PhysicsKit::MemoryStream convexStream;
    ASSERT_TRUE(PhysicsKit::CookConvexMesh(convexDesc, convexStream));

    auto* triangleMesh =
        static_cast<PhysicsKit::TriangleMesh*>(physics->CreateMeshFromStream(false, triangleStream));
    ASSERT_NE(triangleMesh, nullptr);
    EXPECT_EQ(triangleMesh->getCount(), 2u);
    auto* hull = static_cast<PhysicsKit::ConvexMesh*>(physics->CreateMeshFromStream(true, convexStream));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getVertexCount(), 4u);
    // A stream of the other kind makes nothing.
    triangleStream.position = 0;
    LogCapture log;
    EXPECT_EQ(physics->CreateMeshFromStream(true, triangleStream), nullptr);
    EXPECT_TRUE(log.ContainsText("the stream holds no cooked convex mesh"));
    physics->ReleaseTriangleMesh(*triangleMesh);
    physics->ReleaseConvexMesh(*hull);
}
} // namespace Zemra
