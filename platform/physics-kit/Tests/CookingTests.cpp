// Cooking into our stream format and reading it back; convex hulls, triangle meshes and
// height fields as shapes.

#include "platform/physics-kit/CookedFormat.h"
#include "platform/physics-kit/Tests/KitTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

using namespace PhysicsKit;
using namespace PhysicsKitTests;

namespace
{
class CookingFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        InitCooking(&m_Allocator, &m_Output);
    }
    void TearDown() override
    {
        CloseCooking();
        KitFixture::TearDown();
    }
};

// A 10 x 10 square on y = 0 made of two triangles, 16-bit indices.
const float kQuad[] = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
const uint16_t kQuadIndices[] = {0, 2, 1, 0, 3, 2};

TriangleMeshDesc QuadDesc()
{
    TriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.points = kQuad;
    desc.triangles = kQuadIndices;
    desc.triangleStrideBytes = 6;
    desc.flags = kMesh16BitIndices;
    return desc;
}
} // namespace

TEST_F(CookingFixture, TriangleMeshBytesMatchTheDocumentedLayout)
{
    const float point[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const uint16_t triangle[] = {0, 1, 2};
    TriangleMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.points = point;
    desc.triangles = triangle;
    desc.triangleStrideBytes = 6;
    desc.flags = kMesh16BitIndices | kMeshFlipNormals;
    ByteStream stream;
    ASSERT_TRUE(CookTriangleMesh(desc, stream));
    // Typed by hand from the format description (little-endian machine).
    const uint8_t golden[] = {
        'Z', 'T', 'M',  '1',  1, 0, 0, 0, 3, 0, 0,    0,    // tag, version, flags (16-bit | flipped)
        3,   0,   0,    0,    1, 0, 0, 0,                   // three vertices, one triangle
        0,   0,   0,    0,    0, 0, 0, 0, 0, 0, 0,    0,    // (0, 0, 0)
        0,   0,   0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0,    0,    // (1, 0, 0)
        0,   0,   0,    0,    0, 0, 0, 0, 0, 0, 0x80, 0x3F, // (0, 0, 1)
        0,   0,   2,    0,    1, 0,                         // 0, 2, 1: the winding flipped
        'Z', 'E', 'N',  'D'};
    ASSERT_EQ(stream.bytes.size(), sizeof(golden));
    EXPECT_EQ(std::memcmp(stream.bytes.data(), golden, sizeof(golden)), 0);

    TriangleMesh* mesh = m_SDK->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getCount(), 1u);
    EXPECT_TRUE(mesh->hasSixteenBitIndices());
    EXPECT_EQ(mesh->getIndices()[1], 2u);
    m_SDK->releaseTriangleMesh(*mesh);
}

TEST_F(CookingFixture, DamagedStreamsAndBadInputAreRefused)
{
    ByteStream good;
    ASSERT_TRUE(CookTriangleMesh(QuadDesc(), good));

    ByteStream truncated = good;
    truncated.bytes.resize(truncated.bytes.size() - 6);
    EXPECT_EQ(m_SDK->createTriangleMesh(truncated), nullptr);
    ByteStream badIndex = good;
    badIndex.bytes[20 + 48] = 9; // the first index now points past the four vertices
    EXPECT_EQ(m_SDK->createTriangleMesh(badIndex), nullptr);
    EXPECT_TRUE(m_Output.contains("no cooked triangle mesh (index 0 (9) is past the 4 vertices)"));
    ByteStream convexTag = good;
    EXPECT_EQ(m_SDK->createConvexMesh(convexTag), nullptr) << "a triangle mesh is not a hull";
    EXPECT_TRUE(
        m_Output.contains("no cooked convex mesh (the stream starts with the tag \"ZTM1\", not \"ZCH1\")"));

    // The reader says what it found wrong.
    ByteStream newerVersion = good;
    newerVersion.bytes[4] = 2;
    ByteStream noEnd = good;
    noEnd.bytes.back() = 'X';
    ByteStream shortByTwo = good;
    shortByTwo.bytes.resize(shortByTwo.bytes.size() - 2);
    ByteStream indexAtCount = good;
    indexAtCount.bytes[20 + 48] = 4; // the vertex count itself
    ByteStream notFinite = good;
    std::memset(&notFinite.bytes[20], 0xFF, 4); // the first vertex's x: a NaN
    struct Case
    {
        const ByteStream& stream;
        const char* reason;
    };
    for (const Case& c :
         {Case{truncated, "4 vertices and 2 triangles need 64 bytes; 58 are left"},
          Case{newerVersion, "version 2 is not 1"}, Case{badIndex, "index 0 (9) is past the 4 vertices"},
          Case{shortByTwo, "4 vertices and 2 triangles need 64 bytes; 62 are left"},
          Case{indexAtCount, "index 0 (4) is past the 4 vertices"}, Case{notFinite, "vertex 0 is not finite"},
          Case{noEnd, "the end tag is missing"}})
    {
        ByteStream stream = c.stream;
        stream.position = 0; // read from its start, also where the cases above read it
        Expected<CookedMesh> mesh = ReadCookedMesh(stream, kCookedTriangleMeshTag);
        ASSERT_FALSE(mesh) << c.reason;
        EXPECT_EQ(mesh.Error(), c.reason);
    }

    TriangleMeshDesc outOfRange = QuadDesc();
    const uint16_t wrong[] = {0, 1, 7, 0, 1, 2};
    outOfRange.triangles = wrong;
    ByteStream unused;
    EXPECT_FALSE(CookTriangleMesh(outOfRange, unused));
    EXPECT_TRUE(unused.bytes.empty());
    const uint16_t justPast[] = {0, 1, 2, 0, 4, 2}; // the vertex count itself
    outOfRange.triangles = justPast;
    EXPECT_FALSE(CookTriangleMesh(outOfRange, unused));
    EXPECT_TRUE(unused.bytes.empty());
    ConvexMeshDesc twoPoints;
    twoPoints.numVertices = 2;
    twoPoints.points = kQuad;
    EXPECT_FALSE(CookConvexMesh(twoPoints, unused));
    CloseCooking();
    EXPECT_FALSE(CookTriangleMesh(QuadDesc(), unused));
    EXPECT_TRUE(m_Output.contains("not initialised"));
}

// Counts the reads a reader makes.
class WatchedStream : public ByteStream
{
public:
    using ByteStream::ByteStream;
    void readBuffer(void* buffer, uint32_t size) const override
    {
        ++reads;
        ByteStream::readBuffer(buffer, size);
    }
    mutable uint32_t reads = 0;
};

std::vector<uint8_t> FromHex(const char* hex)
{
    std::vector<uint8_t> bytes;
    for (; hex[0] && hex[1]; hex += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex, 2), nullptr, 16)));
    return bytes;
}

TEST_F(CookingFixture, CountsBeyondTheStreamAreRefusedBeforeReading)
{
    // 21-byte inputs of the fuzz target: a kind byte (1 hull, 0 triangle mesh), then a stream
    // claiming 2^24 triangles, which once made the reader allocate and read them one by one.
    for (const char* hex :
         {"015a43483101000000000000000100000000000001", "005a544d3101000000000000000000000100000001"})
    {
        const std::vector<uint8_t> input = FromHex(hex);
        WatchedStream stream(input.data() + 1, input.size() - 1);
        if (input[0] == 1)
            EXPECT_EQ(m_SDK->createConvexMesh(stream), nullptr) << hex;
        else
            EXPECT_EQ(m_SDK->createTriangleMesh(stream), nullptr) << hex;
        EXPECT_LE(stream.reads, 5u) << hex;
    }
    ByteStream good;
    ASSERT_TRUE(CookTriangleMesh(QuadDesc(), good));
    ByteStream oneShort = good;
    oneShort.bytes.pop_back();
    EXPECT_EQ(m_SDK->createTriangleMesh(oneShort), nullptr);
    TriangleMesh* mesh = m_SDK->createTriangleMesh(good);
    ASSERT_NE(mesh, nullptr);
    m_SDK->releaseTriangleMesh(*mesh);
}

TEST_F(CookingFixture, TriangleMeshShapeHitsCarryFaceAndBarycentrics)
{
    ByteStream stream;
    ASSERT_TRUE(CookTriangleMesh(QuadDesc(), stream));
    TriangleMesh* mesh = m_SDK->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    TriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    ActorDesc desc;
    desc.globalPose.position = Vector3f(0, 1, 0);
    desc.shapes.push_back(&shape);
    Actor* ground = m_Scene->createActor(desc);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(mesh->getReferenceCount(), 1u);

    struct Case
    {
        Vector3f origin;
        uint32_t face;
        // The triangle's corners in its index order: p = (1 - u - v) a + u b + v c.
        Vector3f a, b, c;
    };
    const Case cases[] = {
        {Vector3f(3, 5, -2), 0, Vector3f(-5, 0, -5), Vector3f(5, 0, 5), Vector3f(5, 0, -5)},
        {Vector3f(-3, 5, 2), 1, Vector3f(-5, 0, -5), Vector3f(-5, 0, 5), Vector3f(5, 0, 5)},
    };
    for (const Case& c : cases)
    {
        Ray ray;
        ray.origin = c.origin;
        ray.direction = Vector3f(0, -1, 0);
        RaycastHit hit;
        ASSERT_NE(m_Scene->raycastClosestShape(ray, kAllShapes, hit), nullptr) << c.face;
        EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << c.face;
        EXPECT_EQ(hit.faceID, c.face);
        const Vector3f rebuilt = c.a * (1 - hit.u - hit.v) + c.b * hit.u + c.c * hit.v;
        EXPECT_NEAR(rebuilt.x, c.origin.x, 1e-3f) << c.face;
        EXPECT_NEAR(rebuilt.z, c.origin.z, 1e-3f) << c.face;
        EXPECT_GE(hit.u, 0.0f) << c.face;
        EXPECT_GE(hit.v, 0.0f) << c.face;
    }

    // A sphere lands on the mesh; the mesh cannot be released while the shape uses it.
    Actor* ball = CreateDynamicSphere(Vector3f(0, 3, 0), 0.5f);
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_NEAR(ball->getGlobalPosition().y, 1.5f, 0.05f);
    m_SDK->releaseTriangleMesh(*mesh);
    EXPECT_TRUE(m_Output.contains("still used"));
    m_Scene->releaseActor(*ground);
    EXPECT_EQ(mesh->getReferenceCount(), 0u);
    m_SDK->releaseTriangleMesh(*mesh);
}

TEST_F(CookingFixture, ConvexHullFromPoints)
{
    // A unit cube's corners and a point inside it.
    std::vector<Vector3f> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    points.emplace_back(0.1f, 0.1f, 0.1f);
    ConvexMeshDesc desc;
    desc.numVertices = static_cast<uint32_t>(points.size());
    desc.points = points.data();
    desc.flags = kConvexComputeConvex;
    ByteStream stream;
    ASSERT_TRUE(CookConvexMesh(desc, stream));
    ConvexMesh* hull = m_SDK->createConvexMesh(stream);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getVertexCount(), 8u);
    EXPECT_EQ(hull->getTriangleCount(), 12u);

    ConvexShapeDesc shape;
    shape.meshData = hull;
    shape.density = 3.0f;
    BodyDesc body;
    ActorDesc actor;
    actor.body = &body;
    actor.globalPose.position = Vector3f(0, 2, 0);
    actor.shapes.push_back(&shape);
    Actor* rock = m_Scene->createActor(actor);
    ASSERT_NE(rock, nullptr);
    EXPECT_NEAR(rock->getMass(), 3.0f, 1e-3f) << "the hull's volume is the cube's";
    EXPECT_NEAR(rock->getMassSpaceInertiaTensor().x, 3.0f / 6.0f, 1e-3f);
    CreateGround();
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_NEAR(rock->getGlobalPosition().y, 0.5f, 0.05f);
    m_Scene->releaseActor(*rock);
    m_SDK->releaseConvexMesh(*hull);
}

TEST_F(CookingFixture, HeightFieldShape)
{
    // 3 x 3 samples, 2 m apart, the middle row raised by 1 m (sample 100 at 0.01 m each).
    const int16_t samples[] = {0, 0, 0, 100, 100, 100, 0, 0, 0};
    HeightFieldDesc desc;
    desc.nbRows = 3;
    desc.nbColumns = 3;
    desc.samples = samples;
    HeightField* field = m_SDK->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    EXPECT_FLOAT_EQ(field->getHeight(1, 2), 100.0f);
    HeightFieldShapeDesc shape;
    shape.heightField = field;
    shape.heightScale = 0.01f;
    shape.rowScale = 2.0f;
    shape.columnScale = 2.0f;
    ActorDesc actor;
    actor.shapes.push_back(&shape);
    ASSERT_NE(m_Scene->createActor(actor), nullptr);
    Ray ray;
    ray.direction = Vector3f(0, -1, 0);
    RaycastHit hit;
    ray.origin = Vector3f(2, 5, 2); // row 1: the ridge
    ASSERT_NE(m_Scene->raycastClosestShape(ray, kAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.worldImpact.y, 1.0f, 1e-3f);
    ray.origin = Vector3f(0.1f, 5, 3); // row 0 side
    ASSERT_NE(m_Scene->raycastClosestShape(ray, kAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.worldImpact.y, 0.05f, 1e-3f);
    m_SDK->releaseHeightField(*field);
    EXPECT_TRUE(m_Output.contains("still used"));
    // Left to the SDK's release, which frees what is still alive.
}

// One cell whose far corner (row 1, column 1) stands 1 m up: the tessellation flag picks the
// diagonal the cell is split along, which decides the height under a point off that diagonal.
TEST_F(CookingFixture, PackedSamplesSplitEachCellAlongTheDiagonalTheirFlagNames)
{
    const struct
    {
        uint32_t flag;
        float rowSide, columnSide; // heights at (row 0.75, column 0.25) and (row 0.25, column 0.75)
    } cases[] = {
        {kHeightFieldTessellationBit, 0.25f, 0.25f}, // split from (0, 0) to (1, 1)
        {0u, 0.0f, 0.0f},                            // split from (1, 0) to (0, 1)
    };
    for (const auto& c : cases)
    {
        // Row-major: (0, 0), (0, 1), (1, 0), (1, 1).
        const uint32_t samples[] = {c.flag, c.flag, c.flag, 100u | c.flag};
        HeightFieldDesc desc;
        desc.nbRows = 2;
        desc.nbColumns = 2;
        desc.format = kHeightFieldS16TM;
        desc.packedSamples = samples;
        desc.sampleStride = 4;
        HeightField* field = m_SDK->createHeightField(desc);
        ASSERT_NE(field, nullptr);
        HeightFieldShapeDesc shape;
        shape.heightField = field;
        shape.heightScale = 0.01f;
        ActorDesc actorDesc;
        actorDesc.shapes.push_back(&shape);
        Actor* actor = m_Scene->createActor(actorDesc);
        ASSERT_NE(actor, nullptr);
        Ray ray;
        ray.direction = Vector3f(0, -1, 0);
        RaycastHit hit;
        ray.origin = Vector3f(0.75f, 5, 0.25f);
        ASSERT_NE(m_Scene->raycastClosestShape(ray, kAllShapes, hit), nullptr) << c.flag;
        EXPECT_NEAR(hit.worldImpact.y, c.rowSide, 1e-3f) << c.flag;
        ray.origin = Vector3f(0.25f, 5, 0.75f);
        ASSERT_NE(m_Scene->raycastClosestShape(ray, kAllShapes, hit), nullptr) << c.flag;
        EXPECT_NEAR(hit.worldImpact.y, c.columnSide, 1e-3f) << c.flag;
        m_Scene->releaseActor(*actor);
        m_SDK->releaseHeightField(*field);
    }
}

TEST_F(CookingFixture, CCDSkeletonsGiveContinuousCollision)
{
    // A thin static wall and a small fast box: without the skeleton it tunnels through.
    CreateStaticBox(Vector3f(0, 0, 0), Vector3f(0.05f, 5, 5));
    m_Scene->setGravity(Vector3f());
    const float corners[] = {-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f, 0.1f, -0.1f, 0.1f, -0.1f, 0.1f, -0.1f};
    SimpleTriangleMesh skeletonMesh;
    skeletonMesh.numVertices = 4;
    skeletonMesh.points = corners;
    CCDSkeleton* skeleton = m_SDK->createCCDSkeleton(skeletonMesh);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_GT(skeleton->getSweptRadius(), 0.1f);
    Actor* bullets[2];
    for (int i = 0; i < 2; ++i)
    {
        BoxShapeDesc box;
        box.dimensions = Vector3f(0.1f, 0.1f, 0.1f);
        box.ccdSkeleton = i == 1 ? skeleton : nullptr;
        BodyDesc body;
        ActorDesc desc;
        desc.body = &body;
        desc.globalPose.position = Vector3f(-2, i * 2.0f, 0);
        desc.shapes.push_back(&box);
        bullets[i] = m_Scene->createActor(desc);
        bullets[i]->setLinearVelocity(Vector3f(200, 0, 0));
    }
    (void)m_SDK->setParameter(kParamContinuousCD, 1.0f);
    for (int i = 0; i < 5; ++i)
        Step(0.02f);
    EXPECT_GT(bullets[0]->getGlobalPosition().x, 1.0f) << "tunnels";
    EXPECT_LT(bullets[1]->getGlobalPosition().x, 0.0f) << "stopped by the wall";
    m_Scene->releaseActor(*bullets[1]);
    m_SDK->releaseCCDSkeleton(*skeleton);
}

TEST(MemoryStreamTest, StoresGrowTheBufferInLargeStepsAndReadsStopAtWhatWasWritten)
{
    struct Case
    {
        uint32_t stored;
        size_t capacity;
    };
    // 4096 bytes more at a time, or twice a larger store.
    for (const Case& c : {Case{10, 4096}, Case{5000, 10000}})
    {
        ByteStream stream;
        const std::vector<uint8_t> bytes(c.stored, 7);
        stream.storeBuffer(bytes.data(), c.stored);
        EXPECT_EQ(stream.bytes.capacity(), c.capacity) << c.stored;
        EXPECT_EQ(stream.bytes, bytes);
    }
    ByteStream four;
    four.storeDword(0x01020304u);
    uint8_t target[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    four.readBuffer(target, 8);
    EXPECT_EQ(target[0], 9) << "nothing is copied";
    EXPECT_EQ(four.readDouble(), 0.0);
    EXPECT_EQ(four.readDword(), 0x01020304u) << "the failed reads left the position";
    EXPECT_EQ(four.readByte(), 0);
}
