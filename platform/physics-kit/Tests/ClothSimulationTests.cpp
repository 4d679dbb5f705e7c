// Cloth simulation: falling, hanging from attachments and tearing off them, the stiffnesses and
// damping, collision with each kind of shape and its friction, pushing bodies, tearing,
// pressure, self collision, sleeping and the skinned cloth's constraint spheres.

#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace PhysicsKit;

namespace PhysicsKitTests
{
namespace
{
// A square grid of cells x cells quads, `size` metres wide, in the xz plane from the origin
// (or the xy plane hanging down from it: `hanging`), two triangles a quad wound as the
// engine's meshes are.
struct GridMesh
{
    std::vector<Vector3f> points;
    std::vector<uint16_t> triangles;
};

GridMesh MakeGrid(int cellsX, int cellsZ, float size, bool hanging = false)
{
    GridMesh grid;
    const float step = size / float(std::max(cellsX, cellsZ));
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x)
            grid.points.push_back(hanging ? Vector3f(x * step, -z * step, 0)
                                          : Vector3f(x * step, 0, z * step));
    const auto at = [cellsX](int x, int z) { return uint16_t(z * (cellsX + 1) + x); };
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x)
            for (uint16_t i :
                 {at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x, z + 1)})
                grid.triangles.push_back(i);
    return grid;
}

// An octahedron of radius 0.5 round the origin, closed and wound outward.
GridMesh MakeOctahedron()
{
    GridMesh mesh;
    mesh.points = {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}};
    mesh.triangles = {0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, 4, 3, 0, 1, 3, 4, 5, 3, 1, 0, 3, 5};
    return mesh;
}

// The output buffers a cloth writes into, with room for twice its particles.
struct ClothOutput
{
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices, parents;
    uint32_t vertexCount = 0, indexCount = 0, parentCount = 0;
};

class ClothSimulationTest : public KitFixture
{
protected:
    // A cloth from the mesh at `position`; `change` adjusts the descriptor first.
    Cloth* MakeCloth(const GridMesh& mesh, const Vector3f& position,
                     const std::function<void(ClothDesc&)>& change = nullptr)
    {
        ClothMesh* cooked = CookTearableCloth(mesh.points, mesh.triangles);
        m_Outputs.push_back(std::make_unique<ClothOutput>());
        ClothOutput& out = *m_Outputs.back();
        out.positions.resize(mesh.points.size() * 2);
        out.normals.resize(mesh.points.size() * 2);
        out.indices.resize(mesh.triangles.size());
        out.parents.resize(mesh.points.size() * 2);
        ClothDesc desc;
        desc.clothMesh = cooked;
        desc.globalPose.position = position;
        desc.meshData.verticesPosBegin = out.positions.data();
        desc.meshData.verticesNormalBegin = out.normals.data();
        desc.meshData.maxVertices = uint32_t(out.positions.size());
        desc.meshData.numVerticesPtr = &out.vertexCount;
        desc.meshData.indicesBegin = out.indices.data();
        desc.meshData.maxIndices = uint32_t(out.indices.size());
        desc.meshData.numIndicesPtr = &out.indexCount;
        desc.meshData.parentIndicesBegin = out.parents.data();
        desc.meshData.maxParentIndices = uint32_t(out.parents.size());
        desc.meshData.numParentIndicesPtr = &out.parentCount;
        desc.thickness = 0.02f;
        desc.bendingStiffness = 0.0f;
        desc.dampingCoefficient = 0.0f;
        desc.flags = kClothGravity;
        if (change)
            change(desc);
        Cloth* cloth = m_Scene->createCloth(desc);
        EXPECT_NE(cloth, nullptr);
        return cloth;
    }
    ClothOutput& Output(size_t index = 0) { return *m_Outputs[index]; }
    void Run(float seconds)
    {
        for (int i = 0; i < int(std::lround(seconds / 0.02f)); ++i)
            Step(0.02f);
    }
    static Vector3f Mean(const Cloth& cloth)
    {
        Vector3f sum;
        for (const Vector3f& p : cloth.getPositions())
            sum += p;
        return sum / float(cloth.getNumberOfParticles());
    }
    static float Lowest(const Cloth& cloth)
    {
        float lowest = kMaxReal;
        for (const Vector3f& p : cloth.getPositions())
            lowest = std::min(lowest, p.y);
        return lowest;
    }
    Actor* StaticActor(const ShapeDesc& shape, const Pose& pose = Pose())
    {
        ActorDesc actor;
        actor.globalPose = pose;
        actor.shapes.push_back(&shape);
        return m_Scene->createActor(actor);
    }

    std::vector<std::unique_ptr<ClothOutput>> m_Outputs;
};
} // namespace

TEST_F(ClothSimulationTest, AFreeClothFallsByGravityAndItsOwnAcceleration)
{
    const struct
    {
        uint32_t flags;
        Vector3f acceleration;
        Vector3f expected; // after 0.5 s from rest
    } cases[] = {
        {kClothGravity, Vector3f(), Vector3f(0, -0.5f * 9.81f * 0.25f, 0)},
        {0, Vector3f(), Vector3f()},
        {0, Vector3f(2, 0, 0), Vector3f(0.25f, 0, 0)},
    };
    for (const auto& c : cases)
    {
        Cloth* cloth =
            MakeCloth(MakeGrid(4, 4, 1.0f), Vector3f(0, 5, 0), [&](ClothDesc& d) { d.flags = c.flags; });
        cloth->setExternalAcceleration(c.acceleration);
        const Vector3f start = Mean(*cloth);
        Run(0.5f);
        const Vector3f moved = Mean(*cloth) - start;
        EXPECT_NEAR(moved.x, c.expected.x, 0.02f) << c.flags;
        EXPECT_NEAR(moved.y, c.expected.y, 0.03f) << c.flags;
        // The kit wrote the step into the output buffers.
        EXPECT_EQ(Output(m_Outputs.size() - 1).vertexCount, 25u);
        EXPECT_EQ(Output(m_Outputs.size() - 1).positions[12], cloth->getPositions()[12]);
        m_Scene->releaseCloth(*cloth);
    }
}

// The normals the kit writes point out of the front, which winds clockwise seen from it: below
// the lying grid, towards -z for the hanging one, whose front the engine's cameras see.
TEST_F(ClothSimulationTest, TheWrittenNormalsPointOutOfTheClothsFront)
{
    const struct
    {
        bool hanging;
        Vector3f front;
    } cases[] = {{false, Vector3f(0, -1, 0)}, {true, Vector3f(0, 0, -1)}};
    for (const auto& c : cases)
    {
        Cloth* cloth =
            MakeCloth(MakeGrid(2, 2, 1.0f, c.hanging), Vector3f(0, 5, 0), [](ClothDesc& d) { d.flags = 0; });
        Step(0.02f);
        const ClothOutput& out = Output(m_Outputs.size() - 1);
        ASSERT_EQ(out.vertexCount, 9u);
        for (uint32_t i = 0; i < out.vertexCount; ++i)
            EXPECT_GT(Dot(out.normals[i], c.front), 0.99f) << "hanging " << c.hanging << ", vertex " << i;
        m_Scene->releaseCloth(*cloth);
    }
}

TEST_F(ClothSimulationTest, AnAttachedClothHangsAndSwingsAndFollowsItsShape)
{
    // A strip along +x whose first column lies inside a kinematic box; it swings down like a
    // pendulum and hangs below the box.
    Actor* holder =
        CreateDynamicBox(Vector3f(0, 2, 0.1f), Vector3f(0.05f, 0.05f, 0.3f), 1.0f, kBodyKinematic);
    Cloth* cloth = MakeCloth(MakeGrid(10, 2, 1.0f), Vector3f(0, 2, 0));
    cloth->attachToShape(holder->getShapes()[0], 0);
    ASSERT_EQ(cloth->getNbAttachments(), 1u);
    EXPECT_TRUE(cloth->isAttached(0));
    EXPECT_FALSE(cloth->isAttached(5));
    const size_t tip = 10; // the far end of the first row
    float leftmost = kMaxReal, lowest = kMaxReal;
    for (int i = 0; i < 100; ++i)
    {
        Step(0.02f);
        leftmost = std::min(leftmost, cloth->getPositions()[tip].x);
        lowest = std::min(lowest, cloth->getPositions()[tip].y);
    }
    EXPECT_EQ(cloth->getPositions()[0], Vector3f(0, 2, 0)) << "held by the box";
    EXPECT_LT(lowest, 2.0f - 0.9f) << "swung down to hang its length below the box";
    EXPECT_LT(leftmost, -0.2f) << "swung past the vertical";

    // Moving the box carries the attached particles along.
    holder->moveGlobalPosition(Vector3f(1, 2, 0.1f));
    Step(0.02f);
    EXPECT_NEAR(cloth->getPositions()[0].x, 1.0f, 1e-4f);
}

TEST_F(ClothSimulationTest, StiffnessesAndDampingShapeTheCloth)
{
    // Bending: a strip sticking out of a box (which holds its first two columns) droops less
    // the stiffer it is.
    const auto droop = [&](float bending)
    {
        Actor* holder = CreateStaticBox(Vector3f(0, 2, 0.1f), Vector3f(0.12f, 0.05f, 0.3f));
        Cloth* cloth = MakeCloth(MakeGrid(5, 2, 0.5f), Vector3f(0, 2, 0),
                                 [&](ClothDesc& d)
                                 {
                                     d.bendingStiffness = bending;
                                     d.flags |= bending > 0 ? uint32_t(kClothBending) : 0u;
                                 });
        cloth->attachToShape(holder->getShapes()[0], 0);
        float lowestTip = kMaxReal;
        for (int i = 0; i < 50; ++i)
        {
            Step(0.02f);
            lowestTip = std::min(lowestTip, cloth->getPositions()[5].y);
        }
        m_Scene->releaseCloth(*cloth);
        m_Scene->releaseActor(*holder);
        return 2.0f - lowestTip;
    };
    const float limp = droop(0.0f), half = droop(0.5f), rigid = droop(1.0f);
    EXPECT_GT(limp, 0.35f);
    EXPECT_LT(half, limp * 0.75f);
    EXPECT_LT(rigid, limp * 0.25f);

    // Stretching and damping: a sheet hanging from its top edge stretches further when soft,
    // and bounces less with damping.
    struct Hanging
    {
        float length, bounce;
    };
    const auto hang = [&](float stretching, float damping)
    {
        Actor* holder = CreateStaticBox(Vector3f(0.5f, 0, 0), Vector3f(0.6f, 0.02f, 0.05f));
        Cloth* cloth = MakeCloth(MakeGrid(4, 4, 1.0f, true), Vector3f(),
                                 [&](ClothDesc& d)
                                 {
                                     d.stretchingStiffness = stretching;
                                     d.dampingCoefficient = damping;
                                     d.flags |= damping > 0 ? uint32_t(kClothDamping) : 0u;
                                 });
        cloth->attachToShape(holder->getShapes()[0], 0);
        Hanging h{0.0f, 0.0f};
        for (int i = 0; i < 100; ++i)
        {
            Step(0.02f);
            h.length = std::max(h.length, -Lowest(*cloth));
            if (i >= 50)
                for (const Vector3f& v : cloth->getVelocities())
                    h.bounce = std::max(h.bounce, std::fabs(v.y));
        }
        m_Scene->releaseCloth(*cloth);
        m_Scene->releaseActor(*holder);
        return h;
    };
    const Hanging stiff = hang(1.0f, 0.0f), soft = hang(0.1f, 0.0f), damped = hang(0.1f, 1.0f);
    EXPECT_LT(stiff.length, 1.05f);
    EXPECT_GT(soft.length, stiff.length + 0.1f);
    EXPECT_LT(damped.bounce, soft.bounce * 0.5f);
}

TEST_F(ClothSimulationTest, AClothRestsOnEveryKindOfShapeUnlessItsCollisionIsOff)
{
    InitCooking();
    // A 2 x 2 floor of two triangles for the mesh shape, a pyramid for the convex one.
    const Vector3f floor[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    const uint16_t floorTriangles[] = {0, 2, 1, 0, 3, 2};
    TriangleMeshDesc meshDesc;
    meshDesc.numVertices = 4;
    meshDesc.numTriangles = 2;
    meshDesc.points = floor;
    meshDesc.triangles = floorTriangles;
    meshDesc.triangleStrideBytes = 6;
    meshDesc.flags = kMesh16BitIndices;
    ByteStream meshStream;
    ASSERT_TRUE(CookTriangleMesh(meshDesc, meshStream));
    // A frustum with a flat top at y = 0.
    const Vector3f hull[] = {{-1, -1, -1},      {1, -1, -1},      {1, -1, 1},      {-1, -1, 1},
                             {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    ConvexMeshDesc hullDesc;
    hullDesc.numVertices = 8;
    hullDesc.points = hull;
    hullDesc.flags = kConvexComputeConvex;
    ByteStream hullStream;
    ASSERT_TRUE(CookConvexMesh(hullDesc, hullStream));
    CloseCooking();

    BoxShapeDesc box;
    box.dimensions = Vector3f(1, 0.5f, 1);
    SphereShapeDesc sphere;
    sphere.radius = 0.5f;
    CapsuleShapeDesc capsule;
    capsule.radius = 0.25f;
    capsule.height = 2.0f;
    capsule.localPose.rotation = Quaternionf(0, 0, 0.70710678f, 0.70710678f); // lying along x
    PlaneShapeDesc plane;
    ConvexShapeDesc convex;
    convex.meshData = m_SDK->createConvexMesh(hullStream);
    TriangleMeshShapeDesc mesh;
    mesh.meshData = m_SDK->createTriangleMesh(meshStream);
    const struct
    {
        const char* name;
        const ShapeDesc* shape;
        float top; // the highest point of the shape under the cloth's centre
    } shapes[] = {
        {"box", &box, 0.5f},     {"sphere", &sphere, 0.5f}, {"capsule", &capsule, 0.25f},
        {"plane", &plane, 0.0f}, {"convex", &convex, 0.0f}, {"mesh", &mesh, 0.0f},
    };
    for (const auto& s : shapes)
        for (bool collide : {true, false})
        {
            Actor* actor = StaticActor(*s.shape);
            Cloth* cloth =
                MakeCloth(MakeGrid(6, 6, 0.6f), Vector3f(-0.3f, 1.0f, -0.3f),
                          [&](ClothDesc& d) { d.flags |= collide ? 0u : uint32_t(kClothDisableCollision); });
            Run(1.0f);
            const Vector3f centre = cloth->getPositions()[24];
            if (collide)
                EXPECT_NEAR(centre.y, s.top + 0.02f, 0.02f) << s.name;
            else
                EXPECT_LT(centre.y, s.top - 1.0f) << s.name << " without collision";
            m_Scene->releaseCloth(*cloth);
            m_Scene->releaseActor(*actor);
        }
}

TEST_F(ClothSimulationTest, FrictionHoldsAClothOnASlopeAndTwoWayCollisionPushesBodies)
{
    // A slope of 20 degrees about z.
    const auto slide = [&](float friction)
    {
        Pose tilt;
        tilt.rotation = Quaternionf(0, 0, std::sin(0.1745f), std::cos(0.1745f));
        BoxShapeDesc slope;
        slope.dimensions = Vector3f(3, 0.1f, 3);
        Actor* ground = StaticActor(slope, tilt);
        Cloth* cloth = MakeCloth(MakeGrid(4, 4, 0.4f), tilt.transformPoint(Vector3f(-0.2f, 0.13f, -0.2f)),
                                 [&](ClothDesc& d)
                                 {
                                     d.globalPose.rotation = tilt.rotation;
                                     d.friction = friction;
                                 });
        const Vector3f start = Mean(*cloth);
        Run(1.0f);
        const float travelled = Magnitude(Mean(*cloth) - start);
        m_Scene->releaseCloth(*cloth);
        m_Scene->releaseActor(*ground);
        return travelled;
    };
    EXPECT_LT(slide(1.0f), 0.05f);
    EXPECT_GT(slide(0.0f), 0.5f);

    // A floating ball under a falling cloth is pushed down only by a two-way cloth.
    for (bool twoWay : {true, false})
    {
        Actor* ball = CreateDynamicSphere(Vector3f(0, 0, 0), 0.3f, 1.0f);
        ball->raiseBodyFlag(kBodyDisableGravity);
        Cloth* cloth = MakeCloth(MakeGrid(6, 6, 0.6f), Vector3f(-0.3f, 0.5f, -0.3f),
                                 [&](ClothDesc& d)
                                 {
                                     d.density = 20.0f;
                                     d.collisionResponseCoefficient = 1.0f;
                                     d.flags |= twoWay ? uint32_t(kClothCollisionTwoWay) : 0u;
                                 });
        Run(0.5f);
        if (twoWay)
            EXPECT_LT(ball->getLinearVelocity().y, -0.05f);
        else
            EXPECT_EQ(ball->getLinearVelocity().y, 0.0f);
        m_Scene->releaseCloth(*cloth);
        m_Scene->releaseActor(*ball);
    }
}

TEST_F(ClothSimulationTest, AnOverstretchedTearableClothSplitsParticlesAndTearableAttachmentsLetGo)
{
    // A hanging sheet held at its top edge and pulled down hard.
    for (bool tearable : {true, false})
    {
        Actor* holder = CreateStaticBox(Vector3f(0.5f, 0, 0), Vector3f(0.6f, 0.02f, 0.05f));
        Cloth* cloth = MakeCloth(MakeGrid(6, 6, 1.0f, true), Vector3f(),
                                 [&](ClothDesc& d)
                                 {
                                     d.tearFactor = 1.2f;
                                     d.stretchingStiffness = 0.3f;
                                     d.flags |= tearable ? uint32_t(kClothTearable) : 0u;
                                 });
        cloth->attachToShape(holder->getShapes()[0], 0);
        cloth->setExternalAcceleration(Vector3f(0, -100, 0));
        Run(0.3f);
        const uint32_t particles = cloth->getNumberOfParticles();
        if (!tearable)
        {
            EXPECT_EQ(particles, 49u);
            m_Scene->releaseCloth(*cloth);
            m_Scene->releaseActor(*holder);
            continue;
        }
        ASSERT_GT(particles, 49u);
        ClothOutput& out = Output(m_Outputs.size() - 1);
        EXPECT_EQ(out.vertexCount, particles);
        EXPECT_EQ(out.parentCount, particles);
        for (uint32_t i = 49; i < particles; ++i)
        {
            EXPECT_LT(cloth->getParents()[i], i);
            EXPECT_EQ(out.parents[i], cloth->getParents()[i]);
        }
        // Torn particles belong to triangles; the triangle count stays.
        EXPECT_EQ(out.indexCount, 6u * 6u * 6u);
        EXPECT_TRUE(std::any_of(out.indices.begin(), out.indices.end(), [](uint16_t i) { return i >= 49; }));
        m_Scene->releaseCloth(*cloth);
        m_Scene->releaseActor(*holder);
    }

    // An attachment that may tear lets the cloth fall once pulled past its tear factor.
    for (uint32_t flags : {0u, uint32_t(kClothAttachmentTearable)})
    {
        Actor* holder = CreateStaticBox(Vector3f(0.5f, 0, 0), Vector3f(0.6f, 0.02f, 0.05f));
        Cloth* cloth = MakeCloth(MakeGrid(4, 4, 1.0f, true), Vector3f(),
                                 [&](ClothDesc& d)
                                 {
                                     d.attachmentTearFactor = 1.2f;
                                     d.stretchingStiffness = 0.3f;
                                 });
        cloth->attachToShape(holder->getShapes()[0], flags);
        cloth->setExternalAcceleration(Vector3f(0, -100, 0));
        Run(0.5f);
        EXPECT_EQ(cloth->getNbAttachments(), flags ? 0u : 1u) << flags;
        EXPECT_EQ(Lowest(*cloth) < -5.0f, flags != 0) << flags << " " << Lowest(*cloth);
        m_Scene->releaseCloth(*cloth);
        m_Scene->releaseActor(*holder);
    }
}

TEST_F(ClothSimulationTest, PressureInflatesAClosedClothToItsShareOfTheRestVolume)
{
    for (float pressure : {2.0f, 0.5f, 0.0f})
    {
        Cloth* cloth = MakeCloth(MakeOctahedron(), Vector3f(),
                                 [&](ClothDesc& d)
                                 {
                                     d.flags = pressure > 0 ? uint32_t(kClothPressure) : 0u;
                                     d.pressure = pressure;
                                     d.stretchingStiffness = 0.5f;
                                 });
        const float rest = cloth->getRestVolume();
        EXPECT_NEAR(std::fabs(rest), 0.5f * 0.5f * 0.5f * 4.0f / 3.0f, 1e-4f);
        Run(1.0f);
        EXPECT_NEAR(cloth->getVolume() / rest, pressure > 0 ? pressure : 1.0f, 0.15f) << pressure;
        m_Scene->releaseCloth(*cloth);
    }
}

TEST_F(ClothSimulationTest, SelfCollisionKeepsTwoLayersApart)
{
    // Two separate sheets in one cloth, 1 cm apart, dropped onto the floor.
    GridMesh layers = MakeGrid(4, 4, 0.4f);
    const GridMesh upper = MakeGrid(4, 4, 0.4f);
    const uint16_t offset = uint16_t(layers.points.size());
    for (const Vector3f& p : upper.points)
        layers.points.push_back(p + Vector3f(0, 0.01f, 0));
    for (uint16_t i : upper.triangles)
        layers.triangles.push_back(uint16_t(i + offset));
    CreateGround();
    for (bool selfCollision : {true, false})
    {
        Cloth* cloth = MakeCloth(layers, Vector3f(0, 0.5f, 0),
                                 [&](ClothDesc& d)
                                 {
                                     d.selfCollisionThickness = 0.05f;
                                     d.flags |= selfCollision ? uint32_t(kClothSelfCollision) : 0u;
                                 });
        Run(1.0f);
        const float gap = cloth->getPositions()[offset + 12].y - cloth->getPositions()[12].y;
        if (selfCollision)
            EXPECT_GT(gap, 0.04f);
        else
            EXPECT_LT(gap, 0.005f);
        m_Scene->releaseCloth(*cloth);
    }
}

TEST_F(ClothSimulationTest, AClothAtRestFallsAsleepAndWakesWhenItsShapeMoves)
{
    // A sheet lying on the floor, its first column in a kinematic box.
    CreateGround();
    Actor* holder =
        CreateDynamicBox(Vector3f(0, 0.05f, 0.2f), Vector3f(0.05f, 0.05f, 0.3f), 1.0f, kBodyKinematic);
    Cloth* cloth = MakeCloth(MakeGrid(4, 4, 0.4f), Vector3f(0, 0.02f, 0));
    cloth->attachToShape(holder->getShapes()[0], 0);
    ASSERT_EQ(cloth->getNbAttachments(), 1u);
    Run(0.2f);
    EXPECT_FALSE(cloth->isSleeping());
    Run(0.6f);
    ASSERT_TRUE(cloth->isSleeping());
    const std::vector<Vector3f> resting = cloth->getPositions();
    Run(0.2f);
    EXPECT_EQ(cloth->getPositions(), resting) << "asleep, nothing moves";
    holder->moveGlobalPosition(Vector3f(-0.3f, 0.05f, 0.2f));
    Run(0.1f);
    EXPECT_FALSE(cloth->isSleeping());
    EXPECT_LT(cloth->getPositions()[4].x, resting[4].x - 0.1f) << "dragged along";

    // A static cloth stays where it is.
    cloth->setFlags(cloth->getFlags() | kClothStatic);
    const std::vector<Vector3f> held = cloth->getPositions();
    holder->moveGlobalPosition(Vector3f(0.3f, 0.05f, 0.2f));
    Run(0.2f);
    EXPECT_EQ(cloth->getPositions(), held);
}

TEST_F(ClothSimulationTest, SkinnedParticlesStayWithinTheirSpheresAndOutsideTheirCollisionSpheres)
{
    const struct
    {
        float maxDistance, sphereRadius;
        float lowest; // below its constrain position
    } cases[] = {
        {0.0f, 0.0f, 0.0f},  // pinned
        {0.1f, 0.0f, 0.1f},  // hangs at the bottom of its sphere
        {0.1f, 0.5f, 0.01f}, // the collision sphere under the skin holds it up
    };
    for (const auto& c : cases)
    {
        Cloth* cloth = MakeCloth(MakeGrid(4, 4, 0.4f), Vector3f(0, 1, 0),
                                 [](ClothDesc& d) { d.flags |= kClothDisableCollision; });
        const std::vector<Vector3f> skin = cloth->getPositions();
        const std::vector<Vector3f> up(skin.size(), Vector3f(0, 1, 0));
        std::vector<float> coefficients;
        for (size_t i = 0; i < skin.size(); ++i)
            coefficients.insert(coefficients.end(), {c.maxDistance, 0.0f, c.sphereRadius, 0.0f});
        cloth->setConstrainPositions(skin.data(), 12);
        cloth->setConstrainNormals(up.data(), 12);
        cloth->setConstrainCoefficients(coefficients.data(), 16);
        Run(1.0f);
        float deepest = 0.0f;
        for (size_t i = 0; i < skin.size(); ++i)
        {
            EXPECT_LE(Magnitude(cloth->getPositions()[i] - skin[i]), c.maxDistance + 1e-4f);
            deepest = std::max(deepest, skin[i].y - cloth->getPositions()[i].y);
        }
        EXPECT_NEAR(deepest, c.lowest, 0.01f) << c.maxDistance << " " << c.sphereRadius;
        m_Scene->releaseCloth(*cloth);
    }
}

TEST_F(ClothSimulationTest, EachOutputBufferTakesNoMoreThanItsRoomAndKeepsItsStride)
{
    // A 2 x 2 sheet: 9 particles, 24 indices. Every buffer is as large as its room says, so a
    // write beyond it is an overflow the sanitizer reports.
    const GridMesh grid = MakeGrid(2, 2, 1.0f);
    ClothMesh* cooked = CookTearableCloth(grid.points, grid.triangles);
    const Vector3f kept(0, 0, 7); // the caller's normals, from its mesh
    std::vector<Vector3f> positions(9), normals(9, kept);
    std::vector<uint16_t> fewIndices(6);
    std::vector<uint32_t> wideIndices(24 * 2, 0xABABABAB);
    uint32_t vertexCount = 99, indexCount = 99;
    const auto describe = [&](ClothDesc& d)
    {
        d.clothMesh = cooked;
        d.flags = 0;
        d.meshData.numVerticesPtr = &vertexCount;
        d.meshData.numIndicesPtr = &indexCount;
    };

    // Positions and normals: the rest pose at once, the caller's normals kept until a step.
    ClothDesc desc;
    describe(desc);
    desc.meshData.verticesPosBegin = positions.data();
    desc.meshData.verticesNormalBegin = normals.data();
    desc.meshData.maxVertices = 9;
    desc.meshData.indicesBegin = fewIndices.data();
    desc.meshData.maxIndices = 6;
    Cloth* cloth = m_Scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(vertexCount, 9u);
    EXPECT_EQ(positions[8], grid.points[8]);
    EXPECT_EQ(normals[4], kept) << "creation leaves the normals the caller put there";
    EXPECT_EQ(indexCount, 6u) << "the index room, not the mesh's 24";
    EXPECT_EQ(fewIndices[5], grid.triangles[5]);
    m_Scene->releaseCloth(*cloth);

    // 32-bit indices at a stride of 8 bytes: every other word, the ones between untouched.
    desc = ClothDesc();
    describe(desc);
    desc.meshData.flags = 0;
    desc.meshData.indicesBegin = wideIndices.data();
    desc.meshData.indicesByteStride = 8;
    desc.meshData.maxIndices = 24;
    desc.meshData.maxVertices = 9; // room, but no buffer
    cloth = m_Scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(indexCount, 24u);
    for (size_t i = 0; i < 24; ++i)
    {
        EXPECT_EQ(wideIndices[2 * i], grid.triangles[i]) << i;
        EXPECT_EQ(wideIndices[2 * i + 1], 0xABABABABu) << i;
    }
    // Without a position buffer no vertex is written, and the count says so.
    EXPECT_EQ(vertexCount, 0u);
    m_Scene->releaseCloth(*cloth);

    // Without an index buffer the index count is 0 too.
    desc = ClothDesc();
    describe(desc);
    desc.meshData.verticesPosBegin = positions.data();
    desc.meshData.maxVertices = 9;
    desc.meshData.maxIndices = 24;
    cloth = m_Scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(indexCount, 0u);
    EXPECT_EQ(vertexCount, 9u);
    m_Scene->releaseCloth(*cloth);
}

TEST_F(ClothSimulationTest, ATearingClothMakesNoMoreParticlesThanTheOutputHasRoomFor)
{
    // The sheet of the tearing test, pulled as hard, with room for a few particles more than
    // its 49 in the positions (or, with room enough there, in the parent indices).
    const struct
    {
        uint32_t vertexRoom, parentRoom;
    } cases[] = {{52, 98}, {98, 51}, {49, 49}};
    for (const auto& c : cases)
    {
        const GridMesh grid = MakeGrid(6, 6, 1.0f, true);
        ClothMesh* cooked = CookTearableCloth(grid.points, grid.triangles);
        std::vector<Vector3f> positions(c.vertexRoom);
        std::vector<uint16_t> indices(grid.triangles.size()), parents(c.parentRoom);
        uint32_t vertexCount = 0, parentCount = 0;
        ClothDesc desc;
        desc.clothMesh = cooked;
        desc.flags = kClothGravity | kClothTearable;
        desc.tearFactor = 1.2f;
        desc.stretchingStiffness = 0.3f;
        desc.thickness = 0.02f;
        desc.meshData.verticesPosBegin = positions.data();
        desc.meshData.maxVertices = c.vertexRoom;
        desc.meshData.numVerticesPtr = &vertexCount;
        desc.meshData.indicesBegin = indices.data();
        desc.meshData.maxIndices = uint32_t(indices.size());
        desc.meshData.parentIndicesBegin = parents.data();
        desc.meshData.maxParentIndices = c.parentRoom;
        desc.meshData.numParentIndicesPtr = &parentCount;
        Cloth* cloth = m_Scene->createCloth(desc);
        ASSERT_NE(cloth, nullptr);
        Actor* holder = CreateStaticBox(Vector3f(0.5f, 0, 0), Vector3f(0.6f, 0.02f, 0.05f));
        cloth->attachToShape(holder->getShapes()[0], 0);
        cloth->setExternalAcceleration(Vector3f(0, -100, 0));
        Run(0.3f);
        const uint32_t room = std::min(c.vertexRoom, c.parentRoom);
        EXPECT_EQ(cloth->getNumberOfParticles(), room) << c.vertexRoom << " " << c.parentRoom;
        EXPECT_EQ(vertexCount, room);
        EXPECT_EQ(parentCount, room);
        m_Scene->releaseCloth(*cloth);
        m_Scene->releaseActor(*holder);
        m_SDK->releaseClothMesh(*cooked);
    }
}

TEST_F(ClothSimulationTest, AReleasedClothLetsGoOfItsMeshAndAStartAsleepClothStaysPut)
{
    // Created with no wake counter a cloth starts asleep: it does not fall until woken.
    const GridMesh grid = MakeGrid(2, 2, 1.0f);
    Cloth* cloth = MakeCloth(grid, Vector3f(0, 1, 0), [](ClothDesc& d) { d.wakeUpCounter = 0.0f; });
    ClothMesh* mesh = cloth->getClothMesh();
    EXPECT_TRUE(cloth->isSleeping());
    Run(0.2f);
    EXPECT_FLOAT_EQ(Mean(*cloth).y, 1.0f);
    cloth->wakeUp();
    Run(0.2f);
    EXPECT_LT(Mean(*cloth).y, 0.9f);

    // Released, the cloth no longer holds its mesh: the mesh can go too.
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    m_Scene->releaseCloth(*cloth);
    EXPECT_EQ(mesh->getReferenceCount(), 0u);
    m_SDK->releaseClothMesh(*mesh);
    EXPECT_FALSE(m_Output.contains("still used"));
}

TEST_F(ClothSimulationTest, AParticleOfOnlyAFlatTriangleFallsWithTheRest)
{
    // A quad with a sliver on one side: the sliver's third corner lies on the quad's edge, so
    // the one triangle that holds it has no area and gives it no mass of its own.
    GridMesh mesh = MakeGrid(1, 1, 1.0f);
    mesh.points.push_back(Vector3f(0.5f, 0, 0)); // halfway along the edge from 0 to 1
    for (uint16_t i : {uint16_t(0), uint16_t(4), uint16_t(1)})
        mesh.triangles.push_back(i);
    Cloth* cloth = MakeCloth(mesh, Vector3f(0, 1, 0));
    ASSERT_EQ(cloth->getNumberOfParticles(), 5u);
    Run(0.3f);
    const Vector3f sliver = cloth->getPositions()[4];
    EXPECT_TRUE(std::isfinite(sliver.y));
    EXPECT_NEAR(sliver.y, cloth->getPositions()[0].y, 0.02f) << "it falls as the sheet does";
    EXPECT_LT(sliver.y, 0.7f);
}

TEST_F(ClothSimulationTest, AParticleHangsFromOneAttachmentOnly)
{
    // Attached twice to the box it lies in, the sheet keeps its first attachment alone.
    Actor* box = CreateStaticBox(Vector3f(), Vector3f(1, 1, 1));
    Cloth* cloth = MakeCloth(MakeGrid(2, 2, 0.5f), Vector3f());
    cloth->attachToShape(box->getShapes()[0], 0);
    cloth->attachToShape(box->getShapes()[0], kClothAttachmentTearable);
    EXPECT_EQ(cloth->getNbAttachments(), 1u);
}

TEST_F(ClothSimulationTest, AClothTornToShredsAtOnceTakesInAFewTearsAStep)
{
    // A hanging sheet pulled to three times its length in one go: every edge down it is past
    // the tear factor; one step splits several particles, but no more than eight.
    const GridMesh grid = MakeGrid(6, 6, 1.0f, true);
    Cloth* cloth = MakeCloth(grid, Vector3f(),
                             [](ClothDesc& d)
                             {
                                 d.tearFactor = 1.2f;
                                 d.stretchingStiffness = 0.1f;
                                 d.flags = kClothTearable;
                             });
    std::vector<Vector3f> stretched = grid.points;
    for (Vector3f& p : stretched)
        p.y *= 3.0f;
    cloth->setPositions(stretched.data(), sizeof(Vector3f));
    Step(0.02f);
    const uint32_t torn = cloth->getNumberOfParticles() - 49u;
    EXPECT_GT(torn, 1u) << "several tears in the step";
    EXPECT_LE(torn, 8u);
}

TEST_F(ClothSimulationTest, ATearableClothHangingUnderItsOwnWeightStaysWhole)
{
    // Nothing stretches it past its tear factors: no edge tears and its tearable attachment
    // holds.
    Actor* holder = CreateStaticBox(Vector3f(0.5f, 0, 0), Vector3f(0.6f, 0.02f, 0.05f));
    Cloth* cloth = MakeCloth(MakeGrid(6, 6, 1.0f, true), Vector3f(),
                             [](ClothDesc& d)
                             {
                                 d.tearFactor = 1.5f;
                                 d.attachmentTearFactor = 1.5f;
                                 d.flags |= kClothTearable;
                             });
    cloth->attachToShape(holder->getShapes()[0], kClothAttachmentTearable);
    const uint32_t held = cloth->getNbAttachments();
    ASSERT_EQ(held, 1u);
    Run(0.5f);
    EXPECT_EQ(cloth->getNumberOfParticles(), 49u);
    EXPECT_EQ(cloth->getNbAttachments(), held);
    EXPECT_TRUE(cloth->isAttached(3));
}

TEST_F(ClothSimulationTest, ABendingStiffnessWithoutTheBendingFlagDoesNothing)
{
    // The engine turns bending off by the flag alone, leaving the last stiffness in place.
    std::vector<Vector3f> hung[2];
    for (float stiffness : {0.0f, 1.0f})
    {
        Actor* holder = CreateStaticBox(Vector3f(0.5f, 0, 0), Vector3f(0.6f, 0.02f, 0.05f));
        Cloth* cloth = MakeCloth(MakeGrid(4, 4, 1.0f, true), Vector3f(),
                                 [&](ClothDesc& d)
                                 {
                                     d.bendingStiffness = stiffness;
                                     d.flags = kClothGravity;
                                 });
        cloth->attachToShape(holder->getShapes()[0], 0);
        cloth->setExternalAcceleration(Vector3f(0, 0, 3));
        Run(0.5f);
        hung[stiffness > 0 ? 1 : 0] = cloth->getPositions();
        m_Scene->releaseCloth(*cloth);
        m_Scene->releaseActor(*holder);
    }
    EXPECT_EQ(hung[0], hung[1]);
}

TEST_F(ClothSimulationTest, ATriggerHoldsNoClothAndAKinematicHolderIsNotPulled)
{
    // A sheet dropped onto a trigger box falls through it, as onto nothing.
    CreateStaticBox(Vector3f(0.2f, -0.5f, 0.2f), Vector3f(1, 0.5f, 1), 0, kShapeTriggerEnable);
    Cloth* cloth = MakeCloth(MakeGrid(4, 4, 0.4f), Vector3f(0, 0.1f, 0));
    Run(0.5f);
    EXPECT_LT(Lowest(*cloth), -0.3f);
    m_Scene->releaseCloth(*cloth);

    // Hanging two-way from a kinematic box, the sheet pulls nothing and says nothing.
    Actor* holder =
        CreateDynamicBox(Vector3f(0.5f, 0, 0), Vector3f(0.6f, 0.02f, 0.05f), 1.0f, kBodyKinematic);
    cloth = MakeCloth(MakeGrid(4, 4, 1.0f, true), Vector3f(),
                      [](ClothDesc& d) { d.attachmentResponseCoefficient = 1.0f; });
    cloth->attachToShape(holder->getShapes()[0], kClothAttachmentTwoWay);
    ASSERT_EQ(cloth->getNbAttachments(), 1u);
    m_Output.errors.clear();
    Run(0.3f);
    EXPECT_TRUE(m_Output.errors.empty()) << m_Output.errors.front().second;
}

} // namespace PhysicsKitTests
