#include "Runtime/Filters/Tests/MeshFixture.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <climits>
#include <cstring>
#include <functional>
#include <limits>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
TEST_F(MeshTest, ToolkitRebuildGivesPositionColourUvInOneStreamAndUploadsLazily)
{
    Mesh* mesh = NewMesh();
    mesh->MarkDynamic();
    FillQuads(*mesh, 2);

    EXPECT_EQ(mesh->GetAvailableChannels(), 0x0Du);
    const VertexData& data = mesh->GetVertexData();
    EXPECT_EQ(data.GetStream(0).channelMask, 0x0Du);
    EXPECT_EQ(data.GetStream(0).stride, 24);
    EXPECT_EQ(data.GetStream(1).channelMask, 0u);
    EXPECT_EQ(mesh->GetVertexCount(), 8u);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Center.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Center.y, 0.5f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, 1.0f);
    const SubMesh& sub = mesh->GetSubMesh(0);
    EXPECT_EQ(sub.indexCount, 12u);
    EXPECT_EQ(sub.firstVertex, 0u);
    EXPECT_EQ(sub.vertexCount, 8u);
    EXPECT_TRUE(device->Calls("CreateVBO").empty()) << "edits never upload";

    VBO* vbo = mesh->GetVBO(0x0D);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(CountCalls("CreateVBO"), 1u);
    EXPECT_EQ(CountCalls("VBO.UpdateVertexData"), 1u);
    EXPECT_EQ(CountCalls("VBO.UpdateIndexData"), 1u);
    EXPECT_EQ(vbo->GetStreamMode(0), kStreamModeDynamic);

    // Nothing changed: nothing is sent again.
    mesh->GetVBO(0x0D);
    EXPECT_EQ(CountCalls("VBO.UpdateVertexData"), 1u);

    device->ClearLog();
    const int32_t flipped[] = {0, 2, 1, 4, 6, 5};
    (void)mesh->SetTriangles(flipped, 6, 0, kPrimitiveTriangles);
    mesh->GetVBO(0x0D);
    EXPECT_EQ(CountCalls("VBO.UpdateVertexData"), 0u);
    EXPECT_EQ(CountCalls("VBO.UpdateIndexData"), 1u);

    device->ClearLog();
    const ColorRGBA32 white[8] = {};
    mesh->SetColors(white, 8);
    mesh->GetVBO(0x0D);
    EXPECT_EQ(CountCalls("VBO.UpdateVertexData"), 1u);
    EXPECT_EQ(CountCalls("VBO.UpdateIndexData"), 0u);
}

// Each refused call logs its message and leaves vertices, channels, indices and bounds
// exactly as they were.
TEST_F(MeshTest, RefusedEditsLogAndLeaveTheMeshUnchanged)
{
    struct Case
    {
        const char* name;
        std::function<void(Mesh&)> call;
        const char* message;
    };
    const std::vector<Vector3f> many(65536, Vector3f(1, 2, 3));
    const Case cases[] = {
        {"65,536 vertices", [&](Mesh& m) { m.SetVertices(many.data(), 65536); },
         "Mesh.vertices is too large"},
        {"fewer vertices than indexed", [](Mesh& m) { m.SetVertices(std::vector<Vector3f>(3).data(), 3); },
         "Mesh.vertices is too small"},
        {"not a multiple of 3",
         [](Mesh& m)
         {
             const int32_t t[] = {0, 1, 2, 3, 4, 5, 6};
             (void)m.SetTriangles(t, 7, 0, kPrimitiveTriangles);
         },
         "must be a multiple of 3"},
        {"index past the vertices",
         [](Mesh& m)
         {
             const int32_t t[] = {0, 1, 8};
             (void)m.SetTriangles(t, 3, 0, kPrimitiveTriangles);
         },
         "referencing out of bounds vertices"},
        {"negative index (tested unsigned)",
         [](Mesh& m)
         {
             const int32_t t[] = {0, 1, -1};
             (void)m.SetTriangles(t, 3, 0, kPrimitiveTriangles);
         },
         "referencing out of bounds vertices"},
        {"submesh out of range",
         [](Mesh& m)
         {
             const int32_t t[] = {0, 1, 2};
             (void)m.SetTriangles(t, 3, 4, kPrimitiveTriangles);
         },
         "Submesh index is out of bounds"},
        {"null indices", [](Mesh& m) { (void)m.SetIndices(nullptr, 3, 0, kPrimitiveTriangles, 0); },
         "triangles is NULL"},
        {"normals of another length", [](Mesh& m) { m.SetNormals(std::vector<Vector3f>(5).data(), 5); },
         "Mesh.normals is out of bounds"},
        {"uv2 of another length", [](Mesh& m) { m.SetUv(1, std::vector<Vector2f>(9).data(), 9); },
         "Mesh.uv2 is out of bounds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = NewMesh();
        FillQuads(*mesh, 2);
        const std::vector<uint8_t> before = MeshTesting::Write(*mesh);
        LogCapture log;
        c.call(*mesh);
        EXPECT_TRUE(log.Contains(LogModeError, c.message));
        EXPECT_EQ(MeshTesting::Write(*mesh), before);
    }
}

TEST_F(MeshTest, SixtyFiveThousandFiveHundredThirtyFiveVerticesAreAccepted)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions(65535, Vector3f(0, 0, 0));
    positions.back() = Vector3f(2, 4, 6);
    mesh->SetVertices(positions.data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.z, 3.0f);
    const int32_t t[] = {0, 1, 65534};
    EXPECT_TRUE(mesh->SetTriangles(t, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 65535u);
}

// Long index lists: the extremes and the faulty index anywhere, among the first indices, in the
// middle or in the last few; what is accepted is stored as given.
TEST_F(MeshTest, LongIndexListsAreCheckedAndRangedWhereverTheirExtremesLie)
{
    struct Case
    {
        size_t at;
        int32_t value;
        bool accepted;
        uint32_t firstVertex, vertexCount;
    };
    const Case cases[] = {
        {0, 3, true, 3, 18},          {17, 0, true, 0, 21},    {37, 39, true, 20, 20},
        {38, 4, true, 4, 17},         {13, 40, false, 0, 0},   {37, -1, false, 0, 0},
        {5, INT32_MIN, false, 0, 0},  {0, 65536, false, 0, 0}, {38, 41, false, 0, 0},
        {20, INT32_MAX, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.value << " at " << c.at);
        Mesh* mesh = NewMesh();
        const std::vector<Vector3f> positions(40, Vector3f(1, 2, 3));
        mesh->SetVertices(positions.data(), 40);
        std::vector<int32_t> triangles(39, 20);
        triangles[c.at] = c.value;
        LogCapture log;
        EXPECT_EQ(mesh->SetTriangles(triangles.data(), 39, 0, kPrimitiveTriangles), c.accepted);
        EXPECT_EQ(log.Contains(LogModeError, "referencing out of bounds vertices"), !c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, c.firstVertex);
        EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, c.vertexCount);
        std::vector<int32_t> stored;
        mesh->GetTriangles(stored);
        EXPECT_EQ(stored, triangles);
    }
}

// The bounds are the point-by-point fold of MinMaxAABB::Encapsulate, to the bit, whatever the
// points hold and wherever it lies: signed zeros on both sides, NaN and infinities.
TEST_F(MeshTest, BoundsAreThoseOfFoldingThePointsInOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const auto bitsOf = [](const AABB& box)
    {
        std::vector<uint32_t> bits(6);
        std::memcpy(bits.data(), &box.m_Center.x, 12);
        std::memcpy(bits.data() + 3, &box.m_Extent.x, 12);
        return bits;
    };
    const auto folded = [](const std::vector<Vector3f>& points)
    {
        MinMaxAABB box;
        for (const Vector3f& p : points)
            box.Encapsulate(p);
        return AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    };
    struct Case
    {
        const char* name;
        std::vector<Vector3f> points;
    };
    const Case cases[] = {
        {"zeros of both signs in both halves",
         {{0, -0.0f, 1}, {-0.0f, 0, 2}, {0, 0, -0.0f}, {-0.0f, -0.0f, 0}, {0, 0, 0}, {-0.0f, 0, -0.0f}}},
        {"zeros, odd count", {{-0.0f, 0, 3}, {0, -0.0f, 3}, {-0.0f, 0, 3}, {0, 5, 3}, {1, -0.0f, 0}}},
        {"NaN in the first half", {{1, nan, 2}, {nan, 3, 4}, {5, 6, 7}, {-1, -2, -3}, {8, 9, 10}, {0, 0, 0}}},
        {"NaN in the second half", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, nan, 2}, {nan, 1, 1}, {3, 4, 5}}},
        {"NaN last", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {nan, nan, nan}}},
        {"infinities", {{1, 2, 3}, {-inf, 5, 6}, {7, inf, 9}, {-1, 0, inf}, {2, 2, 2}}},
        {"one point", {{-4, 5, -6}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = NewMesh();
        const auto n = static_cast<uint32_t>(c.points.size());
        mesh->SetVertices(c.points.data(), n);
        // The submesh visits the points backwards, each twice.
        std::vector<int32_t> triangles;
        std::vector<Vector3f> visited;
        for (uint32_t i = 0; i < 3 * n; ++i)
        {
            const auto v = static_cast<int32_t>(n - 1 - i / 2 % n);
            triangles.push_back(v);
            visited.push_back(c.points[static_cast<size_t>(v)]);
        }
        ASSERT_TRUE(mesh->SetTriangles(triangles.data(), 3 * n, 0, kPrimitiveTriangles));
        EXPECT_EQ(bitsOf(mesh->GetSubMesh(0).localAABB), bitsOf(folded(visited)))
            << "after setting triangles";
        mesh->RecalculateBounds();
        EXPECT_EQ(bitsOf(mesh->GetBounds()), bitsOf(folded(c.points)));
        EXPECT_EQ(bitsOf(mesh->GetSubMesh(0).localAABB), bitsOf(folded(visited)));
    }
}

TEST_F(MeshTest, GrowingKeepsDataAndGivesNewVerticesDefaults)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {6, 6, 6}};
    mesh->SetVertices(positions, 4);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 4);
    const ColorRGBA32 colors[4] = {ColorRGBA32(1, 2, 3, 4), {}, {}, {}};
    mesh->SetColors(colors, 4);
    const AABB boundsBefore = mesh->GetBounds();

    // Same count: positions move, bounds stay until recalculated.
    const Vector3f moved[4] = {{0, 0, 0}, {3, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->SetVertices(moved, 4);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, boundsBefore.m_Extent.x);
    mesh->RecalculateBounds();
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, 1.5f);

    mesh->SetVertices(positions, 6);
    EXPECT_EQ(mesh->GetColor(0), ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(mesh->GetColor(5), ColorRGBA32(255, 255, 255, 255));
    auto n = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    EXPECT_FLOAT_EQ(n[0].z, 1.0f);
    EXPECT_FLOAT_EQ(n[4].z, 0.0f);

    // An empty array removes the channel.
    mesh->SetNormals(nullptr, 0);
    EXPECT_EQ(mesh->GetAvailableChannels(), 0x05u);
}

// A stored mesh may hold vertices without positions (normals only, here); setting as many
// positions as it has vertices gives it the channel instead of writing through a missing one.
TEST_F(MeshTest, PositionsSetOnVerticesWithoutThemAddTheChannel)
{
    Mesh* mesh = NewMesh();
    (void)mesh->ResizeVertices(3, 1u << kShaderChannelNormal);
    ASSERT_EQ(mesh->GetVertexCount(), 3u);
    const Vector3f positions[3] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}};
    mesh->SetVertices(positions, 3);
    EXPECT_EQ(mesh->GetAvailableChannels(), (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal));
    auto p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    ASSERT_FALSE(p.IsNull());
    EXPECT_FLOAT_EQ(p[1].x, 2.0f);
    EXPECT_FLOAT_EQ(p[2].y, 4.0f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.y, 2.0f);
}

TEST_F(MeshTest, SubmeshIndicesShareOneBufferAndShiftOnGrowth)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions(8, Vector3f(0, 0, 0));
    mesh->SetVertices(positions.data(), 8);
    mesh->SetSubMeshCount(3, false);
    const int32_t a[] = {0, 1, 2};
    const int32_t b[] = {3, 4, 5, 5, 6, 7};
    (void)mesh->SetTriangles(a, 3, 0, kPrimitiveTriangles);
    (void)mesh->SetTriangles(a, 3, 1, kPrimitiveTriangles);
    (void)mesh->SetTriangles(a, 3, 2, kPrimitiveTriangles);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 12u);
    (void)mesh->SetTriangles(b, 6, 1, kPrimitiveTriangles);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 18u);
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 3u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 5u);

    mesh->SetSubMeshCount(1, false);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 3u);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
}

TEST_F(MeshTest, TrianglesAndPrimitiveCountsFollowTheTopology)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions(10, Vector3f(0, 0, 0));
    mesh->SetVertices(positions.data(), 10);
    mesh->SetSubMeshCount(2, false);
    const int32_t triangles[] = {0, 1, 2};
    const int32_t quad[] = {3, 4, 5, 6};
    (void)mesh->SetTriangles(triangles, 3, 0, kPrimitiveTriangles);
    EXPECT_TRUE(mesh->SetTriangles(quad, 4, 1, kPrimitiveQuads));
    std::vector<int32_t> out;
    mesh->GetTriangles(out);
    EXPECT_THAT(out, ElementsAre(0, 1, 2, 3, 4, 5, 3, 5, 6));
    EXPECT_EQ(mesh->GetPrimitiveCount(), 3u);

    const int32_t ten[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    mesh->SetSubMeshCount(1, false);
    (void)mesh->SetTriangles(ten, 10, 0, kPrimitiveTriangleStripDeprecated);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 8u);
    (void)mesh->SetTriangles(ten, 10, 0, kPrimitiveLineStrip);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 9u);
    LogCapture log;
    mesh->GetTriangles(out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Contains(LogModeError, "Submesh topology is lines or points."));
}

TEST_F(MeshTest, ClearKeepingTheLayoutLeavesOneEmptySubmesh)
{
    Mesh* mesh = NewMesh();
    FillQuads(*mesh, 1);
    mesh->Clear(true);
    EXPECT_EQ(mesh->GetAvailableChannels(), 0x0Du);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    FillQuads(*mesh, 1);
    mesh->Clear(false);
    EXPECT_EQ(mesh->GetAvailableChannels(), 0u);
}

TEST_F(MeshTest, CopyTransformedScalesPositionsAndKeepsNormalsUnit)
{
    Mesh* source = NewMesh();
    FillQuads(*source, 1);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    source->SetNormals(normals, 4);
    Mesh* copy = NewMesh();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    copy->CopyTransformed(*source, scale);
    std::vector<Vector3f> positions;
    copy->ExtractVertices(positions);
    EXPECT_FLOAT_EQ(positions[2].x, 2.0f);
    EXPECT_FLOAT_EQ(positions[2].y, 2.0f);
    auto n = copy->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    EXPECT_FLOAT_EQ(n[0].z, 1.0f);
    EXPECT_EQ(copy->GetIndexBuffer(), source->GetIndexBuffer());
    EXPECT_EQ(copy->GetColor(3), source->GetColor(3));
}

TEST_F(MeshTest, VertexBufferFollowsTheIndexBuffer)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions(3, Vector3f(0, 0, 0));
    mesh->SetVertices(positions.data(), 3);
    EXPECT_EQ(mesh->GetVBO(1), nullptr) << "no indices, no buffer";

    const int32_t t[] = {0, 1, 2};
    (void)mesh->SetTriangles(t, 3, 0, kPrimitiveTriangles);
    EXPECT_NE(mesh->GetVBO(1), nullptr);
    (void)mesh->SetTriangles(t, 0, 0, kPrimitiveTriangles);
    EXPECT_EQ(mesh->GetVBO(1), nullptr);
    EXPECT_EQ(CountCalls("DeleteVBO"), 1u);

    // The buffer made after the empty index buffer receives the vertices again, though
    // they did not change in between.
    device->ClearLog();
    (void)mesh->SetTriangles(t, 3, 0, kPrimitiveTriangles);
    VBO* vbo = mesh->GetVBO(1);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(CountCalls("VBO.UpdateVertexData"), 1u);
    EXPECT_EQ(CountCalls("VBO.UpdateIndexData"), 1u);
}

TEST_F(MeshTest, DescriptionAddsWhiteColoursAndAliasesUvAsUv2)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vector2f uv[3] = {{0.25f, 0.5f}, {1, 0}, {0, 1}};
    mesh->SetVertices(positions, 3);
    mesh->SetUv(0, uv, 3);
    const int32_t t[] = {0, 1, 2};
    (void)mesh->SetTriangles(t, 3, 0, kPrimitiveTriangles);
    auto* vbo = static_cast<RecordingVBO*>(mesh->GetVBO(0x1D));
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(mesh->GetAvailableChannels(), 0x0Du);
    EXPECT_EQ(mesh->GetColor(2), ColorRGBA32(255, 255, 255, 255));
    int stride = 0;
    const auto* uv2 = reinterpret_cast<const float*>(vbo->GetChannelData(kShaderChannelTexCoord1, &stride));
    ASSERT_NE(uv2, nullptr);
    EXPECT_FLOAT_EQ(uv2[0], 0.25f);
    EXPECT_FLOAT_EQ(uv2[1], 0.5f);
    EXPECT_THAT(vbo->m_Indices, ElementsAreArray({0, 1, 2}));
}

TEST_F(MeshTest, UsersHearChangesBoundsAndDeletionOnce)
{
    Mesh* mesh = NewMesh();
    MeshTesting::MeshUser* first = NewUser();
    MeshTesting::MeshUser* second = NewUser();
    first->Use(*mesh);
    second->Use(*mesh);
    mesh->RecalculateBounds();
    EXPECT_THAT(first->messages, ElementsAre("OnDidModifyMeshBounds"));
    const Vector3f p[1] = {{0, 0, 0}};
    mesh->SetVertices(p, 1);
    EXPECT_THAT(first->messages,
                ElementsAre("OnDidModifyMeshBounds", "OnDidModifyMesh", "OnDidModifyMeshBounds"));

    first->messages.clear();
    second->messages.clear();
    Delete(mesh);
    EXPECT_THAT(first->messages, ElementsAre("OnDidModifyMeshDelete"));
    EXPECT_THAT(second->messages, ElementsAre("OnDidModifyMeshDelete"));
    EXPECT_FALSE(first->node.IsLinked());
    EXPECT_FALSE(second->node.IsLinked());
}
} // namespace
