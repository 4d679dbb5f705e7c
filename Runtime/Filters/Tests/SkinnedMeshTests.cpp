#include "Runtime/Filters/SkinnedMeshDeform.h"
#include "Runtime/Filters/Tests/MeshFixture.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
BoneInfluence Influence(float w0, float w1, float w2, float w3, int i0, int i1, int i2, int i3)
{
    BoneInfluence b;
    const float w[4] = {w0, w1, w2, w3};
    const int i[4] = {i0, i1, i2, i3};
    for (int k = 0; k < 4; ++k)
    {
        b.weight[k] = w[k];
        b.boneIndex[k] = i[k];
    }
    return b;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}
} // namespace

using MeshSkinTest = MeshTest;

TEST_F(MeshSkinTest, MaxBoneIndexLooksAtEverySlotWhateverItsWeight)
{
    EXPECT_EQ(NewMesh()->GetMaxBoneIndex(), 0);
    EXPECT_EQ(NewMesh()->GetSkinInfluence(4), nullptr);
    Mesh* mesh = NewMesh();
    const Vector3f points[2] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    mesh->SetVertices(points, 2);
    mesh->GetSkin() = {Influence(1, 0, 0, 0, 1, 0, 0, 0), Influence(1, 0, 0, 0, 0, 0, 0, 6)};
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 6);
}

TEST_F(MeshSkinTest, ReducedInfluencesForOneAndTwoBones)
{
    Mesh* mesh = NewMesh();
    const Vector3f points[2] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    mesh->SetVertices(points, 2);
    mesh->GetSkin() = {Influence(0.6f, 0.2f, 0.2f, 0, 3, 1, 2, 0), Influence(0, 0, 1, 0, 2, 4, 0, 0)};

    auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].boneIndex[0], 3);
    EXPECT_EQ(two[0].boneIndex[1], 1);
    // Both leading weights 0: the first bone takes the vertex whole instead of a division by zero.
    EXPECT_FLOAT_EQ(two[1].weight[0], 1.0f);
    EXPECT_FLOAT_EQ(two[1].weight[1], 0.0f);

    auto* one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[0], 3);
    EXPECT_EQ(one[1], 2);
    EXPECT_EQ(mesh->GetSkinInfluence(4), mesh->GetSkin().data());
    EXPECT_EQ(mesh->GetSkinInfluence(3), nullptr);

    // Resizing the vertices drops the reduced copies, which are rebuilt at the new length.
    const Vector3f three[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)};
    mesh->SetVertices(three, 3);
    auto* rebuilt = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    EXPECT_EQ(rebuilt[2], 0);
}

TEST_F(MeshSkinTest, BoneBoundsInBindSpaceOfTheWeightedBonesOnly)
{
    Mesh* mesh = NewMesh();
    const Vector3f points[2] = {Vector3f(1, 0, 0), Vector3f(0, 3, 0)};
    mesh->SetVertices(points, 2);
    // Vertex 0 only weighs bone 1 (slot 1); vertex 1 weighs bone 0; bone 2 and the 7 beyond the
    // poses get nothing.
    mesh->GetSkin() = {Influence(0, 1, 0, 0, 2, 1, 0, 0), Influence(1, 0, 0, 0.0f, 0, 7, 0, 0)};
    mesh->GetBindPose() = {Matrix4x4f(), Translation(10, 0, 0), Matrix4x4f()};
    const std::vector<MinMaxAABB>& boxes = mesh->CalculateBoneBounds();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].m_Min, Vector3f(11, 0, 0));
    EXPECT_EQ(boxes[1].m_Max, Vector3f(11, 0, 0));
    EXPECT_EQ(boxes[0].m_Min, Vector3f(0, 3, 0));
    EXPECT_FALSE(boxes[2].IsValid());

    // A blend shape moving vertex 0 up by 2: bone 1's box covers the rest and the moved point.
    BlendShapeData& shapes = mesh->GetBlendShapeData();
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0, 2, 0);
    moved.index = 0;
    shapes.vertices.push_back(moved);
    mesh->GetBindPose().push_back(Matrix4x4f()); // a new count recomputes
    const std::vector<MinMaxAABB>& blended = mesh->CalculateBoneBounds();
    ASSERT_EQ(blended.size(), 4u);
    EXPECT_EQ(blended[1].m_Min, Vector3f(11, 0, 0));
    EXPECT_EQ(blended[1].m_Max, Vector3f(11, 2, 0));
}

TEST(BlendShapeDataTest, ChannelLookups)
{
    BlendShapeData data;
    data.channels.resize(3);
    data.channels[0].name = "smile";
    data.channels[0].nameHash = 11;
    data.channels[1].name = "blink";
    data.channels[1].nameHash = 22;
    data.channels[2].name = "blink";
    data.channels[2].nameHash = 22;
    EXPECT_EQ(data.FindChannelByName("blink"), 1);
    EXPECT_EQ(data.FindChannelByName("Blink"), -1);
    EXPECT_EQ(data.FindChannelByNameHash(11), 0);
    EXPECT_EQ(data.FindChannelByNameHash(33), -1);
    EXPECT_STREQ(data.GetChannelName(0), "smile");
    EXPECT_STREQ(data.GetChannelName(-1), "");
    EXPECT_STREQ(data.GetChannelName(3), "");
    data.Clear();
    EXPECT_TRUE(data.channels.empty());
}

namespace
{
// Vertices of position, normal and tangent (40 bytes), or with a trailing colour word (44).
struct SkinJob
{
    std::vector<float> source;
    std::vector<float> destination;
    std::vector<Matrix4x4f> matrices;
    std::vector<float> weights;
    SkinMeshInfo info;

    SkinJob(int vertexCount, int floatsPerVertex, bool normals, bool tangents)
        : source(size_t(vertexCount) * floatsPerVertex), destination(source.size(), -7.0f)
    {
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float(i % floatsPerVertex) + 1.0f;
        info.inVertices = source.data();
        info.outVertices = destination.data();
        info.inStride = info.outStride = floatsPerVertex * 4;
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.skinNormals = normals;
        info.skinTangents = tangents;
        info.vertexCount = vertexCount;
    }
    void Bones(std::vector<Matrix4x4f> poses, const void* influences, int bonesPerVertex)
    {
        matrices = std::move(poses);
        info.cachedPose = matrices.data();
        info.boneCount = int(matrices.size());
        info.influences = influences;
        info.bonesPerVertex = bonesPerVertex;
    }
    void Shapes(const BlendShapeData& data, std::vector<float> w)
    {
        weights = std::move(w);
        info.blendShapes = &data;
        info.blendShapeWeights = weights.data();
        info.blendShapeCount = int(weights.size());
    }
    float Out(int vertex, int component) const
    {
        return destination[size_t(vertex) * (info.outStride / 4) + component];
    }
};

Matrix4x4f ScaleX2Translate(float tx)
{
    Matrix4x4f m = Translation(tx, 0, 0);
    m.Get(0, 0) = 2.0f;
    return m;
}
} // namespace

TEST(DeformSkinnedMeshTest, BonesBlendEveryKernelAndLayoutAlike)
{
    // Packed layouts take the vectorised kernels, a 44-byte vertex (a colour behind the tangent)
    // the general routine; all must give the same positions, normals and tangents.
    const int32_t one[2] = {1, 1};
    const BoneInfluence2 two[2] = {{{0.5f, 0.5f}, {0, 1}}, {{1, 0}, {1, 0}}};
    const BoneInfluence4 four[2] = {{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    struct Case
    {
        int bones;
        const void* influences;
        int floats;
        float vertex0X; // x of vertex 0's position after skinning
    };
    // Bone 0 translates by 4, bone 1 scales x by 2 and translates by 10; vertex 0 is at x = 1.
    const Case cases[] = {{1, one, 10, 12.0f}, {2, two, 10, 8.5f}, {4, four, 10, 8.5f},
                          {1, one, 11, 12.0f}, {2, two, 11, 8.5f}, {4, four, 11, 8.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bones << " bones, " << c.floats << " floats");
        SkinJob job(2, c.floats, true, true);
        job.Bones({Translation(4, 0, 0), ScaleX2Translate(10)}, c.influences, c.bones);
        DeformSkinnedMesh(job.info);
        EXPECT_FLOAT_EQ(job.Out(0, 0), c.vertex0X);
        EXPECT_FLOAT_EQ(job.Out(1, 0), 12.0f);
        EXPECT_FLOAT_EQ(job.Out(1, 1), 2.0f);
        // Normal x (4) through the 3x3 part only; tangent x (7) likewise, w copied.
        EXPECT_FLOAT_EQ(job.Out(1, 3), 8.0f);
        EXPECT_FLOAT_EQ(job.Out(1, 6), 14.0f);
        EXPECT_FLOAT_EQ(job.Out(1, 9), 10.0f);
        if (c.floats == 11)
            EXPECT_FLOAT_EQ(job.Out(1, 10), -7.0f) << "bytes behind the skinned channels are left";
    }
}

TEST(DeformSkinnedMeshTest, ChannelSetsDecideWhatIsWritten)
{
    const int32_t bone[1] = {0};
    struct Case
    {
        int floats;
        bool normals, tangents;
        bool normalWritten, tangentWritten;
    };
    const Case cases[] = {{3, false, false, false, false},
                          {10, true, false, true, false},
                          {10, false, true, false, false}, // tangents without normals: positions only
                          {10, true, true, true, true}};
    for (const Case& c : cases)
    {
        SkinJob job(1, c.floats, c.normals, c.tangents);
        job.Bones({ScaleX2Translate(0)}, bone, 1);
        DeformSkinnedMesh(job.info);
        EXPECT_FLOAT_EQ(job.Out(0, 0), 2.0f);
        if (c.floats == 10)
        {
            EXPECT_FLOAT_EQ(job.Out(0, 3), c.normalWritten ? 8.0f : -7.0f);
            EXPECT_FLOAT_EQ(job.Out(0, 6), c.tangentWritten ? 14.0f : -7.0f);
        }
    }
}

TEST(DeformSkinnedMeshTest, BlendShapeFramesByWeight)
{
    // One channel with frames at full weights 50 and 100; frame 0 moves vertex 0 by x + 1,
    // frame 1 by x + 3 (and its normal by y + 2).
    BlendShapeData data;
    BlendShapeVertex a, b;
    a.vertex = Vector3f(1, 0, 0);
    b.vertex = Vector3f(3, 0, 0);
    b.normal = Vector3f(0, 2, 0);
    data.vertices = {a, b};
    data.shapes = {{0, 1, false, false}, {1, 1, true, false}};
    data.channels.resize(1);
    data.channels[0].frameIndex = 0;
    data.channels[0].frameCount = 2;
    data.fullWeights = {50, 100};
    struct Case
    {
        float weight;
        float x;       // position x of vertex 0 (1 at rest)
        float normalY; // normal y of vertex 0 (5 at rest)
    };
    const Case cases[] = {{25, 1.5f, 5}, {75, 3, 6}, {100, 4, 7}, {400, 4, 7}, {0.00005f, 1, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        SkinJob job(2, 10, true, false);
        job.Shapes(data, {c.weight});
        DeformSkinnedMesh(job.info);
        EXPECT_FLOAT_EQ(job.Out(0, 0), c.x);
        EXPECT_FLOAT_EQ(job.Out(0, 4), c.normalY);
        EXPECT_FLOAT_EQ(job.Out(1, 0), 1.0f) << "vertex 1 has no offsets";
    }

    // Blend shapes first, then the bones.
    const int32_t bones[2] = {0, 0};
    SkinJob job(2, 10, true, false);
    job.Shapes(data, {50});
    job.Bones({ScaleX2Translate(0)}, bones, 1);
    DeformSkinnedMesh(job.info);
    EXPECT_FLOAT_EQ(job.Out(0, 0), 4.0f);
}

TEST(DeformSkinnedMeshTest, RecordBlockHoldsMatricesThenWeights)
{
    SkinMeshInfo info;
    info.boneCount = 3;
    info.blendShapeCount = 2;
    ASSERT_TRUE(info.Allocate());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info.cachedPose) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(info.blendShapeWeights),
              reinterpret_cast<uint8_t*>(info.cachedPose) + 192);
    info.Release();
    EXPECT_EQ(info.cachedPose, nullptr);
    info.boneCount = 0;
    ASSERT_TRUE(info.Allocate());
    EXPECT_EQ(info.cachedPose, nullptr);
    EXPECT_NE(info.blendShapeWeights, nullptr);
    info.Release();
}
