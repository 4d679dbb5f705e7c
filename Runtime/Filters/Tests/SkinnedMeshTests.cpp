#include "Runtime/Filters/SkinnedMeshDeform.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Tests/MeshFixture.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "base/Utilities/FrameHooks.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
BoneInfluence SkinWeights(float w0, float w1, float w2, float w3, int i0, int i1, int i2, int i3)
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
    mesh->GetSkin() = {SkinWeights(1, 0, 0, 0, 1, 0, 0, 0), SkinWeights(1, 0, 0, 0, 0, 0, 0, 6)};
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 6);
}

TEST_F(MeshSkinTest, ReducedInfluencesForOneAndTwoBones)
{
    Mesh* mesh = NewMesh();
    const Vector3f points[2] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    mesh->SetVertices(points, 2);
    mesh->GetSkin() = {SkinWeights(0.6f, 0.2f, 0.2f, 0, 3, 1, 2, 0), SkinWeights(0, 0, 1, 0, 2, 4, 0, 0)};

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
    mesh->GetSkin() = {SkinWeights(0, 1, 0, 0, 2, 1, 0, 0), SkinWeights(1, 0, 0, 0.0f, 0, 7, 0, 0)};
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

namespace
{
class SkinnedRendererTest : public MeshTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterSettingsClasses();
        MeshTest::ProvideAreas();
    }
    // Three vertices on the axes, vertex i weighed fully by bone i % poses; identity bind poses.
    Mesh* NewSkinnedMesh(int bindPoses, bool normals = false)
    {
        Mesh* mesh = NewMesh("skinned");
        const Vector3f points[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        mesh->SetVertices(points, 3);
        if (normals)
        {
            const Vector3f up[3] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
            mesh->SetNormals(up, 3);
        }
        for (int v = 0; v < 3; ++v)
            mesh->GetSkin().push_back(SkinWeights(1, 0, 0, 0, v % bindPoses, 0, 0, 0));
        mesh->GetBindPose().assign(size_t(bindPoses), Matrix4x4f());
        // With skin the layout splits: positions (and normals) alone in stream 0.
        mesh->ResizeVertices(3, mesh->GetAvailableChannels());
        const int32_t triangle[3] = {0, 1, 2};
        (void)mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles);
        return mesh;
    }
    Zemra::Transform* NewBone(const char* name, const Vector3f& position)
    {
        Zemra::GameObject* go = NewGameObject(name);
        Zemra::Transform* transform = go->QueryTransform();
        transform->SetPosition(position);
        return transform;
    }
    Zemra::SkinnedMeshRenderer* NewRenderer(Mesh* mesh, std::vector<Zemra::Transform*> bones)
    {
        Zemra::GameObject* go = NewGameObject("renderer");
        auto* renderer = Add<Zemra::SkinnedMeshRenderer>(go, ClassID(SkinnedMeshRenderer));
        renderer->SetMesh(mesh);
        std::vector<PPtr<Zemra::Transform>> pptrs(bones.begin(), bones.end());
        renderer->SetBones(pptrs);
        renderer->AwakeAfterLoad(0);
        return renderer;
    }
    // Vertex v's position in the renderer's own buffer.
    Vector3f SkinnedPosition(Zemra::SkinnedMeshRenderer& renderer, int v)
    {
        auto* vbo = static_cast<BufferedVBO*>(renderer.GetVertexBuffer());
        const int stride = vbo->GetCopyStream(0).stride;
        Vector3f p;
        std::memcpy(&p, vbo->GetStreamData(0) + size_t(stride) * v, sizeof(p));
        return p;
    }
};
} // namespace

TEST_F(SkinnedRendererTest, SkinsIntoItsOwnBufferFromBoneTransforms)
{
    Mesh* mesh = NewSkinnedMesh(2, true);
    auto* renderer = NewRenderer(mesh, {NewBone("a", Vector3f(10, 0, 0)), NewBone("b", Vector3f(0, 20, 0))});
    ASSERT_TRUE(renderer->SkinNow(mesh->GetAvailableChannels()));
    ASSERT_NE(renderer->GetVertexBuffer(), nullptr);
    EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(11, 0, 0));
    EXPECT_EQ(SkinnedPosition(*renderer, 1), Vector3f(0, 21, 0));
    EXPECT_EQ(SkinnedPosition(*renderer, 2), Vector3f(10, 0, 1));
    EXPECT_EQ(mesh->GetVertexData().GetStream(0).stride, 24) << "positions and normals only";

    // The pass skins the visible ones; a renderer not visible keeps its last result.
    Zemra::Transform* bone = renderer->GetBones()[0];
    bone->SetPosition(Vector3f(30, 0, 0));
    Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, nullptr);
    EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(11, 0, 0));
    renderer->BecameVisible();
    EXPECT_TRUE(renderer->IsInVisibleList());
    Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, nullptr);
    EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(31, 0, 0));
    renderer->BecameInvisible();
    EXPECT_FALSE(renderer->IsInVisibleList());
}

// The skinning jobs read the mesh until their batch ends: an edit of the mesh after a renderer
// was skinned at once waits on the fence that goes in after the batch's last call. (The frame's
// pass prepares its renderers before its batch and the recording device logs nothing inside it,
// so there both orders look alike.)
TEST_F(SkinnedRendererTest, AnEditedMeshWaitsOnTheFenceAfterItsSkinningBatch)
{
    Mesh* mesh = NewSkinnedMesh(2);
    auto* renderer = NewRenderer(mesh, {NewBone("a", Vector3f(10, 0, 0)), NewBone("b", Vector3f(0, 20, 0))});
    device->m_CountsFences = true;
    device->ClearLog();
    device->m_FenceLogPositions.clear();
    device->m_WaitedFences.clear();
    // Its first skin makes the renderer's vertex buffer: calls the device records inside the batch.
    ASSERT_TRUE(renderer->SkinNow(mesh->GetAvailableChannels()));
    const size_t skinned = device->Log().size();
    ASSERT_GT(skinned, 0u);

    const Vector3f moved[3] = {Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 2)};
    mesh->SetVertices(moved, 3);
    ASSERT_FALSE(device->m_WaitedFences.empty()) << "the edit waited for the device";
    const int fence = device->m_WaitedFences.front();
    ASSERT_GE(fence, 1);
    ASSERT_LE(static_cast<size_t>(fence), device->m_FenceLogPositions.size()) << "a fence that went in";
    EXPECT_EQ(device->m_FenceLogPositions[static_cast<size_t>(fence) - 1], skinned)
        << "inserted after the batch's last call";
    device->m_CountsFences = false;
}

// The player reaches the skinning pass only through the frame's skinning stage: a bone that
// moves between frames moves the skin at the next frame.
TEST_F(SkinnedRendererTest, TheFramesSkinningStageSkinsAgainAfterABoneMoved)
{
    ASSERT_EQ(FrameHooks::GetHookCount(FrameStage::Skinning), 1);
    Mesh* mesh = NewSkinnedMesh(2);
    auto* renderer = NewRenderer(mesh, {NewBone("a", Vector3f(10, 0, 0)), NewBone("b", Vector3f(0, 20, 0))});
    renderer->BecameVisible();
    FrameHooks::RunStage(FrameStage::Skinning);
    EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(11, 0, 0));
    renderer->GetBones()[0]->SetPosition(Vector3f(30, 0, 0));
    FrameHooks::RunStage(FrameStage::Skinning);
    EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(31, 0, 0));
    EXPECT_EQ(SkinnedPosition(*renderer, 1), Vector3f(0, 21, 0));
}

TEST_F(SkinnedRendererTest, MismatchedBonesAndInfluencesAreNotSkinned)
{
    LogCapture log;
    // Three bind poses, two bone transforms: no bone matrices.
    auto* fewBones = NewRenderer(NewSkinnedMesh(3), {NewBone("a", Vector3f()), NewBone("b", Vector3f())});
    Matrix4x4f matrices[3];
    EXPECT_FALSE(fewBones->GetBoneMatrices(matrices, 3));
    EXPECT_FALSE(fewBones->SkinNow(1));

    // An influence naming bone 5 of a mesh with 5 bind poses.
    Mesh* mesh = NewSkinnedMesh(5);
    mesh->GetSkin()[2].boneIndex[0] = 5;
    std::vector<Zemra::Transform*> bones;
    for (int i = 0; i < 5; ++i)
        bones.push_back(NewBone("bone", Vector3f()));
    auto* badSkin = NewRenderer(mesh, bones);
    EXPECT_FALSE(badSkin->SkinNow(1));
    EXPECT_TRUE(log.Contains(LogModeError, "Bone influences do not match bones."));

    // Unresolved bones give identity matrices; all unresolved is a failure.
    auto* missing = NewRenderer(NewSkinnedMesh(2), {NewBone("a", Vector3f(1, 2, 3)), nullptr});
    ASSERT_TRUE(missing->GetBoneMatrices(matrices, 2));
    EXPECT_TRUE(matrices[1].IsIdentity());
    EXPECT_FALSE(NewRenderer(NewSkinnedMesh(1), {nullptr})->GetBoneMatrices(matrices, 1));
}

TEST_F(SkinnedRendererTest, BlendShapeWeightsStayWithinTheMeshChannels)
{
    Mesh* mesh = NewSkinnedMesh(1);
    mesh->GetBlendShapeData().channels.resize(3);
    auto* renderer = NewRenderer(mesh, {NewBone("a", Vector3f())});
    EXPECT_EQ(renderer->GetBlendShapeChannelCount(), 3u);
    renderer->SetBlendShapeWeight(2, 40.0f);
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(2), 40.0f);
    LogCapture log;
    renderer->SetBlendShapeWeight(5, 1.0f);
    EXPECT_TRUE(log.Contains(LogModeError, "Array index (5) is out of bounds (size=3)"));
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(5), 0.0f);

    // A mesh with neither skin nor blend shapes is not drawn.
    Mesh* plain = NewMesh("plain");
    const Vector3f points[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    plain->SetVertices(points, 3);
    auto* plainRenderer = NewRenderer(plain, {});
    VertexChannelMap channels;
    plainRenderer->Render(0, channels);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "SkinnedMeshRenderer requires a mesh with skinning or blendshape information."));
    EXPECT_EQ(plainRenderer->GetVertexBuffer(), nullptr);
}

TEST_F(SkinnedRendererTest, BlendShapeOnlyMeshIsDeformedWithoutBones)
{
    Mesh* mesh = NewMesh("faces");
    const Vector3f points[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    mesh->SetVertices(points, 3);
    BlendShapeData& shapes = mesh->GetBlendShapeData();
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0, 0, 4);
    moved.index = 1;
    shapes.vertices = {moved};
    shapes.shapes = {{0, 1, false, false}};
    shapes.channels.resize(1);
    shapes.channels[0].frameCount = 1;
    shapes.fullWeights = {100};
    mesh->ResizeVertices(3, mesh->GetAvailableChannels());
    const int32_t triangle[3] = {0, 1, 2};
    (void)mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles);
    auto* renderer = NewRenderer(mesh, {});
    ASSERT_TRUE(renderer->SkinNow(1));
    EXPECT_EQ(SkinnedPosition(*renderer, 1), Vector3f(0, 1, 0)) << "weights 0 copy the mesh";
    renderer->SetBlendShapeWeight(0, 50);
    ASSERT_TRUE(renderer->SkinNow(1));
    EXPECT_EQ(SkinnedPosition(*renderer, 1), Vector3f(0, 1, 2));
}

TEST_F(SkinnedRendererTest, BoundsFromBonesAreComputedOnceAndStored)
{
    Mesh* mesh = NewSkinnedMesh(2);
    Zemra::Transform* a = NewBone("a", Vector3f(10, 0, 0));
    auto* renderer = NewRenderer(mesh, {a, NewBone("b", Vector3f(0, 20, 0))});
    // Bone a carries vertices 0 and 2 ((1,0,0) and (0,0,1)), bone b vertex 1.
    const AABB& world = renderer->GetWorldAABB();
    EXPECT_EQ(world.GetMin(), Vector3f(0, 0, 0));
    EXPECT_EQ(world.GetMax(), Vector3f(11, 21, 1));
    EXPECT_FALSE(renderer->IsBoundsDirty());
    // Kept: moving a bone does not grow the stored box.
    a->SetPosition(Vector3f(50, 0, 0));
    renderer->TransformChanged();
    EXPECT_EQ(renderer->GetWorldAABB().GetMax(), Vector3f(11, 21, 1));
    // Recomputed from the current bones every time when updated off screen.
    renderer->SetUpdateWhenOffscreen(true);
    EXPECT_EQ(renderer->GetWorldAABB().GetMax(), Vector3f(51, 21, 1));

    // A stored box with the flag off is used as it is, through the renderer's transform.
    auto* stored = NewRenderer(mesh, {a});
    stored->SetLocalBounds(AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1)));
    stored->GetGameObjectPtr()->QueryTransform()->SetPosition(Vector3f(5, 0, 0));
    stored->TransformChanged();
    EXPECT_EQ(stored->GetWorldAABB().GetMax(), Vector3f(7, 2, 2));
}

TEST_F(SkinnedRendererTest, BonesPerVertexDecideTheTransformType)
{
    struct Case
    {
        int quality;
        int flag2;
    };
    for (const Case c : {Case{1, 0}, Case{2, 2}, Case{4, 2}})
    {
        auto* renderer = NewRenderer(NewSkinnedMesh(1), {NewBone("a", Vector3f())});
        renderer->SetQuality(c.quality);
        EXPECT_EQ(renderer->GetTransformType() & 2, c.flag2) << c.quality;
    }
    // Quality 0 takes the current quality level's blend weights.
    auto* quality = static_cast<Zemra::QualitySettings*>(Create(ClassID(QualitySettings)));
    quality->GetLevels().resize(1);
    quality->GetLevels()[0].blendWeights = 2;
    SetGameManager(ManagerContext_QualitySettings, quality);
    auto* byLevel = NewRenderer(NewSkinnedMesh(1), {NewBone("a", Vector3f())});
    EXPECT_EQ(byLevel->GetBonesPerVertex(), 2);
    EXPECT_EQ(byLevel->GetTransformType() & 2, 2);
    quality->GetLevels()[0].blendWeights = 1;
    byLevel->TransformChanged();
    EXPECT_EQ(byLevel->GetBonesPerVertex(), 1);
    EXPECT_EQ(byLevel->GetTransformType() & 2, 0);
    SetGameManager(ManagerContext_QualitySettings, nullptr);

    // A blend-shape-only mesh under a uniformly scaled root: the full matrix, type 1, 1 / scale.
    Mesh* faces = NewMesh("faces");
    const Vector3f points[1] = {Vector3f(1, 0, 0)};
    faces->SetVertices(points, 1);
    faces->GetBlendShapeData().channels.resize(1);
    auto* renderer = NewRenderer(faces, {});
    renderer->SetQuality(1);
    renderer->GetGameObjectPtr()->QueryTransform()->SetLocalScale(Vector3f(2, 2, 2));
    renderer->TransformChanged();
    EXPECT_EQ(renderer->GetTransformType(), 1);
    EXPECT_FLOAT_EQ(renderer->GetInverseScale(), 0.5f);
    EXPECT_FLOAT_EQ(renderer->GetWorldMatrix().Get(0, 0), 2.0f);
}

TEST_F(SkinnedRendererTest, ClothPassKeepsTheResultInMemoryUntilUploaded)
{
    Mesh* mesh = NewSkinnedMesh(1);
    auto* renderer = NewRenderer(mesh, {NewBone("a", Vector3f(0, 0, 5))});
    ASSERT_TRUE(renderer->SkinNow(1));
    renderer->GetBones()[0]->SetPosition(Vector3f(0, 0, 9));
    renderer->SetCloth(renderer); // any object stands for the cloth here
    renderer->BecameVisible();
    // The ordinary pass leaves a renderer with a cloth to the cloth pass.
    Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, nullptr);
    EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(1, 0, 5));
    std::vector<Zemra::SkinnedMeshRenderer*> prepared;
    Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &prepared);
    ASSERT_EQ(prepared, std::vector<Zemra::SkinnedMeshRenderer*>{renderer});
    EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(1, 0, 5)) << "the buffer is not written";
    // Relative to the root's position only: the bone sits 9 above the root at the origin.
    Vector3f skinned;
    std::memcpy(&skinned, renderer->GetSkinnedVertices().data(), sizeof(skinned));
    EXPECT_EQ(skinned, Vector3f(1, 0, 9));
    Zemra::SkinnedMeshRenderer::UploadSkinnedVertices(prepared);
    EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(1, 0, 9));
    renderer->SetCloth(nullptr);
}

TEST_F(SkinnedRendererTest, StoredFormRoundTripsInFieldOrder)
{
    Mesh* mesh = NewSkinnedMesh(2);
    auto* renderer = NewRenderer(mesh, {NewBone("a", Vector3f()), NewBone("b", Vector3f())});
    renderer->SetQuality(2);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SetRootBone(renderer->GetBones()[1]);
    renderer->SetLocalBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, renderer, sizeof(Zemra::SkinnedMeshRenderer));
    transfer.BeginNode("Base", "SkinnedMeshRenderer", renderer, 0);
    renderer->TransferTypeTree(transfer);
    transfer.EndNode();
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name + ":" + child->m_Type);
    const std::vector<std::string> tail(names.end() - 8, names.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"m_Quality:int", "m_UpdateWhenOffscreen:bool", "m_Mesh:PPtr<Mesh>",
                                        "m_Bones:vector", "m_BlendShapeWeights:vector",
                                        "m_RootBone:PPtr<Transform>", "m_AABB:AABB", "m_DirtyAABB:bool"}));

    const std::vector<uint8_t> bytes = MeshTesting::Write(*renderer);
    auto* copy = static_cast<Zemra::SkinnedMeshRenderer*>(Create(ClassID(SkinnedMeshRenderer)));
    MeshTesting::Read(*copy, bytes);
    EXPECT_EQ(copy->GetQuality(), 2);
    EXPECT_TRUE(copy->GetUpdateWhenOffscreen());
    EXPECT_EQ(copy->GetMeshID(), renderer->GetMeshID());
    EXPECT_EQ(copy->GetBones(), renderer->GetBones());
    EXPECT_EQ(copy->GetRootBone(), renderer->GetRootBone());
    EXPECT_EQ(copy->GetLocalBounds().m_Extent, Vector3f(4, 5, 6));
    EXPECT_FALSE(copy->IsBoundsDirty());
    EXPECT_EQ(MeshTesting::Write(*copy), bytes);
}

TEST_F(SkinnedRendererTest, MeshChangesReachTheRenderersBuffer)
{
    Mesh* mesh = NewSkinnedMesh(1);
    auto* renderer = NewRenderer(mesh, {NewBone("a", Vector3f(0, 5, 0))});
    ASSERT_TRUE(renderer->SkinNow(1));
    EXPECT_EQ(SkinnedPosition(*renderer, 2), Vector3f(0, 5, 1));
    const Vector3f moved[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 3)};
    mesh->SetVertices(moved, 3);
    ASSERT_TRUE(renderer->SkinNow(1));
    EXPECT_EQ(SkinnedPosition(*renderer, 2), Vector3f(0, 5, 3));

    // A deleted mesh leaves the renderer without one: nothing is skinned or drawn.
    Delete(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer->GetBlendShapeChannelCount(), 0u);
    EXPECT_FALSE(renderer->SkinNow(1));
}

namespace
{
int CountPrefix(const std::vector<std::string>& log, const std::string& prefix)
{
    int count = 0;
    for (const std::string& line : log)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

int IndexOfPrefix(const std::vector<std::string>& log, const std::string& prefix)
{
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind(prefix, 0) == 0)
            return int(i);
    return -1;
}

// A recording device that offers GPU skinning records, current while it lives; what the test
// made with it must be gone before it goes.
class GPUSkinningDevice
{
public:
    GPUSkinningDevice() : m_Previous(&GetGfxDevice()), m_Device(Caps()) { SetGfxDevice(&m_Device); }
    ~GPUSkinningDevice() { SetGfxDevice(m_Previous); }
    RecordingGfxDevice& operator*() { return m_Device; }
    RecordingGfxDevice* operator->() { return &m_Device; }

private:
    static RecordingGfxDevice::Caps Caps()
    {
        RecordingGfxDevice::Caps caps;
        caps.renderer = kGfxRendererOpenGLES30;
        caps.canSkinOnGPU = true;
        return caps;
    }
    GfxDevice* m_Previous;
    RecordingGfxDevice m_Device;
};
} // namespace

// The per-frame pass skins a renderer on the GPU only where the device made it a record, the
// player settings allow GPU skinning and the mesh is skinned by bones alone (no active blend
// shape, no cloth); the draw-time skinning and everything else stay on the CPU.
TEST_F(SkinnedRendererTest, GpuSkinningNeedsTheDeviceThePlayerSettingAndBonesAlone)
{
    auto* settings = static_cast<Zemra::PlayerSettings*>(Create(ClassID(PlayerSettings)));
    SetGameManager(ManagerContext_PlayerSettings, settings);
    {
        GPUSkinningDevice gpu;
        Mesh* mesh = NewSkinnedMesh(2, true);
        mesh->GetBlendShapeData().channels.resize(1);
        auto* renderer =
            NewRenderer(mesh, {NewBone("a", Vector3f(1, 0, 0)), NewBone("b", Vector3f(0, 2, 0))});
        ASSERT_NE(renderer->GetGPUSkinningInfo(), nullptr);
        renderer->SetQuality(2);
        renderer->BecameVisible();
        auto pass = [&]
        {
            gpu->ClearLog();
            gpu->ResetFrameStats();
            Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, nullptr);
            return CountPrefix(gpu->Log(), "SkinOnGPU(") == 1;
        };
        EXPECT_FALSE(pass()) << "the player setting is off";
        settings->gpuSkinning = true;
        renderer->SetBlendShapeWeight(0, 50);
        EXPECT_FALSE(pass()) << "an active blend shape";
        renderer->SetBlendShapeWeight(0, 0);
        ASSERT_TRUE(pass());
        EXPECT_TRUE(renderer->IsSkinnedOnGPU());
        // The record takes its destination and source once; the bones every pass.
        const GPUSkinningInfo& record = *renderer->GetGPUSkinningInfo();
        EXPECT_EQ(record.GetDestVBO(), renderer->GetVertexBuffer());
        EXPECT_EQ(record.GetVertexCount(), 3);
        EXPECT_EQ(record.GetStride(), 24);
        EXPECT_EQ(record.GetChannelMask(), 3u);
        EXPECT_EQ(record.GetBonesPerVertex(), 2);
        EXPECT_EQ(CountPrefix(gpu->Log(), "UpdateSkinSourceData("), 1);
        EXPECT_EQ(CountPrefix(gpu->Log(), "UpdateSkinBonePoses("), 1);
        EXPECT_EQ(gpu->GetFrameStats().m_Frame.skinnedMeshes, 1);
        EXPECT_EQ(gpu->GetFrameStats().m_Frame.skinnedVertices, 3);
        ASSERT_TRUE(pass());
        EXPECT_EQ(CountPrefix(gpu->Log(), "UpdateSkinSourceData("), 0);

        // The draw-time skinning is the CPU's: the GPU's buffer is replaced, and the next pass
        // hands the record the new one.
        ASSERT_TRUE(renderer->SkinNow(3));
        EXPECT_FALSE(renderer->IsSkinnedOnGPU());
        EXPECT_EQ(SkinnedPosition(*renderer, 0), Vector3f(2, 0, 0));
        ASSERT_TRUE(pass());
        EXPECT_EQ(record.GetDestVBO(), renderer->GetVertexBuffer());
        EXPECT_EQ(CountPrefix(gpu->Log(), "UpdateSkinSourceData("), 1);

        // Of two renderers on the GPU only the last of the pass runs the queued passes.
        auto* second = NewRenderer(NewSkinnedMesh(1), {NewBone("c", Vector3f())});
        second->BecameVisible();
        gpu->ClearLog();
        Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, nullptr);
        std::vector<std::string> runs;
        for (const std::string& line : gpu->Log())
            if (line.rfind("SkinOnGPU(", 0) == 0)
                runs.push_back(line.substr(line.rfind(',') + 1));
        EXPECT_EQ(runs, (std::vector<std::string>{"false)", "true)"}));

        // A renderer with a cloth is the cloth pass's, skinned on the CPU.
        renderer->SetCloth(renderer);
        gpu->ClearLog();
        Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
        EXPECT_EQ(CountPrefix(gpu->Log(), "SkinOnGPU("), 0);
        renderer->SetCloth(nullptr);

        // The record goes before the buffer it names.
        gpu->ClearLog();
        for (Zemra::SkinnedMeshRenderer* r : {renderer, second})
            Delete(r);
        const int deleteRecord = IndexOfPrefix(gpu->Log(), "DeleteGPUSkinningInfo(");
        ASSERT_GE(deleteRecord, 0);
        EXPECT_LT(deleteRecord, IndexOfPrefix(gpu->Log(), "DeleteVBO("));
    }
    // A device without records skins everything on the CPU.
    auto* plain = NewRenderer(NewSkinnedMesh(1), {NewBone("a", Vector3f(0, 0, 3))});
    EXPECT_EQ(plain->GetGPUSkinningInfo(), nullptr);
    plain->BecameVisible();
    Zemra::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, nullptr);
    EXPECT_FALSE(plain->IsSkinnedOnGPU());
    EXPECT_EQ(SkinnedPosition(*plain, 0), Vector3f(1, 0, 3));
    SetGameManager(ManagerContext_PlayerSettings, nullptr);
}
