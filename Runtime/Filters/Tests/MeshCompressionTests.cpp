#include "Runtime/Filters/MeshCompression.h"
#include "Runtime/Filters/Tests/MeshFixture.h"
#include "Runtime/Filters/WeldVertices.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

namespace
{
BoneInfluence Influence(float w0, float w1, float w2, float w3)
{
    BoneInfluence influence;
    const float weights[] = {w0, w1, w2, w3};
    for (int k = 0; k < 4; ++k)
    {
        influence.weight[k] = weights[k];
        influence.boneIndex[k] = 10 + k;
    }
    return influence;
}

std::vector<uint32_t> Unpacked(const PackedBitVector& vector)
{
    std::vector<uint32_t> values(vector.m_NumItems);
    vector.Unpack(values.data());
    return values;
}
} // namespace

class MeshCompressionTest : public MeshTest
{
protected:
    // n vertices on a line with the given channels; indices 0, 1, 2 repeated.
    Mesh* LineMesh(uint32_t n, uint32_t channels)
    {
        Mesh* mesh = NewMesh();
        mesh->ResizeVertices(n, channels);
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uv, uv2;
        std::vector<Vector4f> tangents;
        std::vector<ColorRGBA32> colors;
        for (uint32_t i = 0; i < n; ++i)
        {
            positions.emplace_back(float(i), 0.5f * float(i), -1.0f);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            uv.emplace_back(0.5f * float(i), 4.0f * float(i % 2));
            uv2.emplace_back(1.0f, 0.25f * float(i));
            tangents.emplace_back(0.6f, 0.0f, 0.8f, -1.0f);
            colors.push_back(ColorRGBA32(uint8_t(i), 2, 3, 255));
        }
        mesh->SetVertices(positions.data(), n);
        if (channels & (1u << kShaderChannelNormal))
            mesh->SetNormals(normals.data(), n);
        if (channels & (1u << kShaderChannelTexCoord0))
            mesh->SetUv(0, uv.data(), n);
        if (channels & (1u << kShaderChannelTexCoord1))
            mesh->SetUv(1, uv2.data(), n);
        if (channels & (1u << kShaderChannelTangent))
            mesh->SetTangents(tangents.data(), n);
        if (channels & (1u << kShaderChannelColor))
            mesh->SetColors(colors.data(), n);
        std::vector<int32_t> triangles;
        for (uint32_t i = 0; i + 2 < n; i += 3)
            triangles.insert(triangles.end(), {int32_t(i), int32_t(i + 1), int32_t(i + 2)});
        (void)mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, 0);
        return mesh;
    }
};

TEST_F(MeshCompressionTest, SkinWeightsAreStoredInThirtyFirsts)
{
    struct Case
    {
        BoneInfluence in;
        std::vector<uint32_t> weights, bones;
        float decoded[4];
        int32_t decodedBones[4];
    } cases[] = {
        {Influence(0, 0, 0, 0), {31}, {10}, {1, 0, 0, 0}, {10, 0, 0, 0}},
        {Influence(0.5f, 0.5f, 0, 0), {15, 16}, {10, 11}, {15.0f / 31, 16.0f / 31, 0, 0}, {10, 11, 0, 0}},
        {Influence(0.25f, 0.25f, 0.25f, 0.25f),
         {7, 7, 7},
         {10, 11, 12, 13},
         {7.0f / 31, 7.0f / 31, 7.0f / 31, 10.0f / 31},
         {10, 11, 12, 13}},
        {Influence(1, 0, 0, 0.0001f), {31}, {10}, {1, 0, 0, 0}, {10, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weights.size());
        Mesh* mesh = LineMesh(3, 1u << kShaderChannelVertex);
        mesh->GetSkin().assign(3, c.in);
        CompressedMesh compressed;
        CompressMesh(compressed, *mesh, 1);
        std::vector<uint32_t> weights, bones;
        for (int v = 0; v < 3; ++v)
        {
            weights.insert(weights.end(), c.weights.begin(), c.weights.end());
            bones.insert(bones.end(), c.bones.begin(), c.bones.end());
        }
        EXPECT_EQ(Unpacked(compressed.m_Weights), weights);
        EXPECT_EQ(Unpacked(compressed.m_BoneIndices), bones);

        Mesh* back = NewMesh();
        ASSERT_TRUE(DecompressMesh(compressed, *back));
        ASSERT_EQ(back->GetSkin().size(), 3u);
        const BoneInfluence& decoded = back->GetSkin()[2];
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(decoded.weight[k], c.decoded[k]) << k;
            EXPECT_EQ(decoded.boneIndex[k], c.decodedBones[k]) << k;
        }
    }
}

TEST_F(MeshCompressionTest, ChannelsComeBackWithinTheirQuantisation)
{
    const uint32_t all = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                         (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1) |
                         (1u << kShaderChannelTangent) | (1u << kShaderChannelColor);
    Mesh* mesh = LineMesh(6, all);
    CompressedMesh compressed;
    CompressMesh(compressed, *mesh, 1);
    // Both uv sets: every first-set pair, then every second-set pair; uvs in 0..4 at level 1
    // take 16 + 2 bits.
    EXPECT_EQ(compressed.m_UV.m_NumItems, 24u);
    EXPECT_EQ(compressed.m_UV.m_BitSize, 18);
    EXPECT_EQ(compressed.m_Vertices.m_BitSize, 20);
    // Normals (0, 0, -1): x = y = 0 over a zero range, sign 0.
    EXPECT_EQ(compressed.m_Normals.m_Range, 0.0f);
    EXPECT_EQ(Unpacked(compressed.m_NormalSigns), std::vector<uint32_t>(6, 0));
    EXPECT_EQ(Unpacked(compressed.m_TangentSigns),
              (std::vector<uint32_t>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_TRUE(compressed.m_BindPoses.m_Data.empty());

    Mesh* back = NewMesh();
    ASSERT_TRUE(DecompressMesh(compressed, *back));
    ASSERT_EQ(back->GetVertexCount(), 6u);
    EXPECT_EQ(back->GetAvailableChannels(), all);
    EXPECT_EQ(back->GetIndexBuffer(), mesh->GetIndexBuffer());
    const VertexData& vertices = back->GetVertexData();
    for (uint32_t v = 0; v < 6; ++v)
    {
        const Vector3f position = vertices.MakeStrideIterator<Vector3f>(kShaderChannelVertex)[v];
        EXPECT_NEAR(position.x, float(v), 1e-5f);
        EXPECT_NEAR(position.y, 0.5f * float(v), 1e-5f);
        const Vector3f normal = vertices.MakeStrideIterator<Vector3f>(kShaderChannelNormal)[v];
        EXPECT_EQ(normal.z, -1.0f);
        const Vector2f uv2 = vertices.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1)[v];
        EXPECT_NEAR(uv2.y, 0.25f * float(v), 1e-4f);
        const Vector4f tangent = vertices.MakeStrideIterator<Vector4f>(kShaderChannelTangent)[v];
        EXPECT_NEAR(tangent.x, 0.6f, 0.01f);
        EXPECT_NEAR(tangent.z, 0.8f, 0.01f);
        EXPECT_EQ(tangent.w, -1.0f);
        EXPECT_EQ(back->GetColor(v).r, uint8_t(v));
    }

    // Only the first uv set: two items a vertex.
    CompressedMesh single;
    CompressMesh(single, *LineMesh(6, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0)), 2);
    EXPECT_EQ(single.m_UV.m_NumItems, 12u);
    // A second set without a first is dropped with an error.
    LogCapture log;
    CompressedMesh dropped;
    CompressMesh(dropped, *LineMesh(3, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord1)), 3);
    EXPECT_EQ(dropped.m_UV.m_NumItems, 0u);
    EXPECT_TRUE(log.Contains(LogModeError, "only have a UV1 channel but no UV0 channel"));
}

// The mesh's own writer leaves the record's bind poses empty (they travel in m_BindPose), but a
// stored record may carry them: 16 floats a matrix in the matrix's memory order.
TEST_F(MeshCompressionTest, BindPosesInAStoredRecordComeBackInMemoryOrder)
{
    CompressedMesh compressed;
    CompressMesh(compressed, *LineMesh(3, 1u << kShaderChannelVertex), 1);
    float poses[32];
    for (int i = 0; i < 32; ++i)
        poses[i] = float(i) * 0.5f; // a 16-bit range of 15.5 holds every half step exactly
    compressed.m_BindPoses.Pack(poses, 16, 64, 2, 16, false);
    ASSERT_EQ(compressed.m_BindPoses.m_NumItems, 32u);

    Mesh* back = NewMesh();
    back->GetBindPose().resize(5);
    ASSERT_TRUE(DecompressMesh(compressed, *back));
    ASSERT_EQ(back->GetBindPose().size(), 2u);
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(back->GetBindPose()[m].m_Data[i], poses[16 * m + i], 1e-3f) << m << " " << i;
    EXPECT_EQ(back->GetVertexCount(), 3u);
}

TEST_F(MeshCompressionTest, ACompressedMeshIsStoredCompressedExceptInAnObjectCopy)
{
    Mesh* mesh = LineMesh(6, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    mesh->GetSkin().assign(6, Influence(0.5f, 0.5f, 0, 0));
    mesh->GetBindPose().assign(2, Matrix4x4f());
    mesh->SetMeshCompression(2);
    const std::vector<uint8_t> stored = MeshTesting::Write(*mesh);
    const std::vector<uint8_t> copied = MeshTesting::Write(*mesh, kPerformUnloadDependencyTracking);
    EXPECT_LT(stored.size(), copied.size());

    Mesh* back = NewMesh();
    MeshTesting::Read(*back, stored);
    EXPECT_EQ(back->GetMeshCompression(), 2);
    EXPECT_EQ(back->GetVertexCount(), 6u);
    EXPECT_EQ(back->GetIndexBuffer(), mesh->GetIndexBuffer());
    ASSERT_EQ(back->GetSkin().size(), 6u);
    EXPECT_EQ(back->GetSkin()[5].weight[1], 16.0f / 31);
    EXPECT_EQ(back->GetBindPose().size(), 2u);
    // Written again, the rebuilt mesh stores the same record.
    EXPECT_EQ(MeshTesting::Write(*back), stored);

    Mesh* copy = NewMesh();
    MeshTesting::Read(*copy, copied, kPerformUnloadDependencyTracking);
    EXPECT_EQ(copy->GetVertexCount(), 6u);
    EXPECT_EQ(copy->GetSkin()[5].weight[1], 0.5f);
}

TEST_F(MeshCompressionTest, ARecordShorterThanItsCountsEmptiesTheMesh)
{
    Mesh* mesh = LineMesh(6, 1u << kShaderChannelVertex);
    mesh->GetSkin().assign(6, Influence(0.25f, 0.25f, 0.25f, 0.25f));
    CompressedMesh compressed;
    CompressMesh(compressed, *mesh, 1);
    struct Bend
    {
        const char* fault;
        void (*apply)(CompressedMesh&);
    } bends[] = {
        {"compressed lists shorter than their counts: m_Vertices",
         [](CompressedMesh& c) { c.m_Vertices.m_Data.resize(3); }},
        {"compressed lists shorter than their counts: m_Triangles",
         [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 40; }},
        {"too many vertices: 65536",
         [](CompressedMesh& c) { c.m_Vertices = {}, c.m_Vertices.m_NumItems = 3 * 65536; }},
        {"bone weight lists shorter than the vertices",
         [](CompressedMesh& c)
         {
             c.m_BoneIndices.m_NumItems -= 1;
             c.m_BoneIndices.m_Data.resize((c.m_BoneIndices.m_NumItems * c.m_BoneIndices.m_BitSize + 7) / 8);
         }},
    };
    for (const Bend& bend : bends)
    {
        SCOPED_TRACE(bend.fault);
        CompressedMesh bent = compressed;
        bend.apply(bent);
        Mesh* back = NewMesh();
        LogCapture log;
        const Status decompressed = DecompressMesh(bent, *back);
        EXPECT_FALSE(decompressed);
        EXPECT_NE(decompressed.Error().find(bend.fault), std::string::npos) << decompressed.Error();
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(back->GetVertexCount(), 0u);
        EXPECT_EQ(back->GetTotalIndexCount(), 0u);
    }
}

TEST(WeldVertices, MergesEqualVerticesAndRewritesTheIndices)
{
    std::vector<Vector3f> vertices = {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}};
    std::vector<uint16_t> indices = {0, 1, 2};
    std::vector<uint16_t> remap;
    EXPECT_TRUE(WeldVertices(vertices, indices, remap));
    EXPECT_EQ(vertices.size(), 2u);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 0, 1}));
    EXPECT_EQ(remap, (std::vector<uint16_t>{0, 0, 1}));

    // Nothing to merge (an empty list too): false, indices as they were, remap the identity.
    for (std::vector<Vector3f> unique :
         {std::vector<Vector3f>{{0, 0, 0}, {0, 0, 1}}, std::vector<Vector3f>{}})
    {
        std::vector<uint16_t> same = {1, 0};
        EXPECT_FALSE(WeldVertices(unique, same, remap));
        EXPECT_EQ(same, (std::vector<uint16_t>{1, 0}));
        EXPECT_EQ(remap.size(), unique.size());
    }

    // With influences, the first weight (within 1e-6) and all four bones must agree too.
    std::vector<Vector3f> skinned = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    std::vector<BoneInfluence> influences = {Influence(0.5f, 0.5f, 0, 0), Influence(0.5f, 0.1f, 0, 0),
                                             Influence(0.6f, 0.4f, 0, 0), Influence(0.5f, 0.5f, 0, 0)};
    influences[3].boneIndex[3] = 99;
    std::vector<uint16_t> skinnedIndices = {3, 2, 1, 0};
    EXPECT_TRUE(WeldVertices(skinned, influences, skinnedIndices, remap));
    EXPECT_EQ(remap, (std::vector<uint16_t>{0, 0, 1, 2}));
    EXPECT_EQ(influences.size(), 3u);
    EXPECT_EQ(influences[2].boneIndex[3], 99);
    EXPECT_EQ(skinnedIndices, (std::vector<uint16_t>{2, 1, 0, 0}));
}
