#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <cstdlib>
#include <cstring>

using namespace PhysicsKit;

namespace PhysicsKitTests
{

void* CountingAllocator::malloc(size_t size, const char*, int)
{
    ++live;
    ++total;
    return std::aligned_alloc(16, (size + 15) & ~size_t(15));
}

void* CountingAllocator::realloc(void*, size_t)
{
    ADD_FAILURE() << "the kit does not reallocate";
    return nullptr;
}

void CountingAllocator::free(void* memory)
{
    if (memory)
        --live;
    std::free(memory);
}

void RecordingOutput::reportError(int code, const char* message, const char*, int)
{
    errors.emplace_back(code, message);
}

int RecordingOutput::reportAssertViolation(const char* message, const char*, int)
{
    errors.emplace_back(-1, message);
    return 0;
}

void RecordingOutput::print(const char*) {}

bool RecordingOutput::contains(const std::string& fragment) const
{
    for (const auto& e : errors)
        if (e.second.find(fragment) != std::string::npos)
            return true;
    return false;
}

void KitFixture::SetUp()
{
    m_SDK = CreatePhysicsSDK(kSDKVersion, &m_Allocator, &m_Output, SDKDesc());
    ASSERT_NE(m_SDK, nullptr);
    SceneDesc desc;
    desc.flags = 0x40;
    desc.gravity = Vector3f(0, -9.81f, 0);
    desc.maxTimestep = 1.0f;
    desc.timeStepMethod = kTimeStepVariable;
    m_Scene = m_SDK->createScene(desc);
    ASSERT_NE(m_Scene, nullptr);
}

void KitFixture::TearDown()
{
    if (m_SDK)
        ReleasePhysicsSDK(*m_SDK);
    EXPECT_EQ(m_Allocator.live, 0) << "every block from the user allocator goes back to it";
}

void KitFixture::Step(float dt)
{
    m_Scene->simulate(dt);
    (void)m_Scene->flushStream();
    ASSERT_TRUE(m_Scene->fetchResults(1, true));
}

Actor* KitFixture::CreateStaticBox(const Vector3f& position, const Vector3f& halfExtents, uint16_t group,
                                   uint32_t shapeFlags, void* userData)
{
    BoxShapeDesc box;
    box.dimensions = halfExtents;
    box.group = group;
    box.shapeFlags = shapeFlags;
    box.userData = userData;
    ActorDesc actor;
    actor.globalPose.position = position;
    actor.shapes.push_back(&box);
    return m_Scene->createActor(actor);
}

Actor* KitFixture::CreateDynamicBox(const Vector3f& position, const Vector3f& halfExtents, float density,
                                    uint32_t bodyFlags)
{
    BoxShapeDesc box;
    box.dimensions = halfExtents;
    box.density = density;
    BodyDesc body;
    body.flags |= bodyFlags;
    ActorDesc actor;
    actor.globalPose.position = position;
    actor.body = &body;
    actor.shapes.push_back(&box);
    return m_Scene->createActor(actor);
}

Actor* KitFixture::CreateDynamicSphere(const Vector3f& position, float radius, float density)
{
    SphereShapeDesc sphere;
    sphere.radius = radius;
    sphere.density = density;
    BodyDesc body;
    ActorDesc actor;
    actor.globalPose.position = position;
    actor.body = &body;
    actor.shapes.push_back(&sphere);
    return m_Scene->createActor(actor);
}

Actor* KitFixture::CreateGround(float y)
{
    PlaneShapeDesc plane;
    plane.d = y;
    ActorDesc actor;
    actor.shapes.push_back(&plane);
    return m_Scene->createActor(actor);
}

ClothMesh* KitFixture::CookTearableCloth(const std::vector<Vector3f>& points,
                                         const std::vector<uint16_t>& triangles)
{
    InitCooking();
    ClothMeshDesc desc;
    desc.numVertices = uint32_t(points.size());
    desc.numTriangles = uint32_t(triangles.size() / 3);
    desc.points = points.data();
    desc.triangles = triangles.data();
    desc.triangleStrideBytes = 6;
    desc.flags = uint32_t(kMesh16BitIndices) | uint32_t(kClothMeshTearable);
    ByteStream stream;
    EXPECT_TRUE(CookClothMesh(desc, stream));
    CloseCooking();
    ClothMesh* mesh = m_SDK->createClothMesh(stream);
    EXPECT_NE(mesh, nullptr);
    return mesh;
}

} // namespace PhysicsKitTests
