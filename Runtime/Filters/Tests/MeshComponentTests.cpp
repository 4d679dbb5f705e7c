#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Tests/MeshFixture.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

using ::testing::ElementsAre;
using Zemra::GameObject;
using Zemra::MeshFilter;
using Zemra::MeshRenderer;

namespace
{
class MeshComponentTest : public MeshTest
{
protected:
    // A widget draw call: game object, filter, renderer with one material, the mesh.
    MeshRenderer* NewWidget(Mesh* mesh, const char* name = "widget")
    {
        GameObject* go = NewGameObject(name);
        auto* filter = Add<MeshFilter>(go, ClassID(MeshFilter));
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
        auto* renderer = Add<MeshRenderer>(go, ClassID(MeshRenderer));
        renderer->SetMaterialCount(1);
        return renderer;
    }
    static VertexChannelMap Channels(uint32_t sourceMask)
    {
        VertexChannelMap channels;
        channels.m_SourceMap = static_cast<int>(sourceMask);
        return channels;
    }
    static BatchInstanceData Entry(MeshRenderer* renderer)
    {
        BatchInstanceData entry;
        entry.matrix = renderer->GetWorldMatrix();
        entry.renderer = renderer;
        entry.subsetIndex = renderer->GetSubsetIndex(0);
        entry.transformType = renderer->GetTransformType();
        return entry;
    }
    // Material i draws submesh GetSubsetIndex(i), as the render loop draws a renderer.
    static void DrawMaterials(Zemra::Renderer& renderer, const VertexChannelMap& channels)
    {
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
            renderer.Render(renderer.GetSubsetIndex(i), channels);
    }
    Mesh* QuadMesh(int quads, float x0 = 0.0f)
    {
        Mesh* mesh = NewMesh();
        FillQuads(*mesh, quads, x0);
        return mesh;
    }
};

TEST_F(MeshComponentTest, FilterHandsItsMeshToARendererAddedLaterAndItDrawsAfterTheUpdatePass)
{
    Mesh* mesh = QuadMesh(1);
    MeshRenderer* renderer = NewWidget(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), mesh) << "through OnDidAddComponent";
    EXPECT_FALSE(renderer->IsInScene()) << "registration waits for the update pass";

    Zemra::UpdatePendingRenderers();
    ASSERT_TRUE(renderer->IsInScene());
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 1);
    EXPECT_FLOAT_EQ(GetRendererScene().GetBounds(renderer->GetSceneHandle()).m_Center.x, 0.5f);

    device->ClearLog();
    DrawMaterials(*renderer, Channels(0x0D));
    EXPECT_THAT(device->Calls("VBO.DrawVBO"), ElementsAre("VBO.DrawVBO(0,6,0,0,4)"));
}

TEST_F(MeshComponentTest, ThreeMaterialsOnTwoSubmeshesDrawTheLastSubmeshAgain)
{
    Mesh* mesh = QuadMesh(2);
    const int32_t second[] = {4, 5, 6};
    mesh->SetSubMeshCount(2, true);
    (void)mesh->SetTriangles(second, 3, 1, kPrimitiveTriangles);
    MeshRenderer* renderer = NewWidget(mesh);
    renderer->SetMaterialCount(3);
    device->ClearLog();
    DrawMaterials(*renderer, Channels(0x0D));
    EXPECT_THAT(device->Calls("VBO.DrawVBO"),
                ElementsAre("VBO.DrawVBO(0,12,0,0,8)", "VBO.DrawVBO(24,3,0,4,3)", "VBO.DrawVBO(24,3,0,4,3)"));

    // Bounds: the mesh's own without subset indices, else the union of the named ones.
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().m_Extent.x, 1.0f);
    renderer->SetSubsetIndex(0, 1);
    renderer->SetSubsetIndex(1, 1);
    renderer->SetSubsetIndex(2, 1);
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().m_Center.x, 1.5f);
    EXPECT_FLOAT_EQ(renderer->GetWorldAABB().m_Extent.x, 0.5f);
}

namespace
{
std::string MatrixCall(const char* name, const Matrix4x4f& matrix)
{
    std::string text = std::string(name) + "([";
    for (int i = 0; i < 16; ++i)
        text += (i ? " " : "") + FormatGfxArgument(matrix.GetPtr()[i]);
    return text + "])";
}
} // namespace

// The current camera's view over the given world matrix, every submesh for -1 and the last
// for one past the end, and the device's matrices as they were afterwards.
TEST_F(MeshComponentTest, MeshesDrawnWithAMatrixUseTheCurrentCameraAndLeaveTheDeviceMatrices)
{
    Mesh* mesh = QuadMesh(2);
    const int32_t second[] = {4, 5, 6};
    mesh->SetSubMeshCount(2, true);
    (void)mesh->SetTriangles(second, 3, 1, kPrimitiveTriangles);
    GameObject* eye = NewGameObject("eye");
    eye->QueryTransform()->SetPosition(Vector3f(0, 0, -5));
    auto* camera = Add<Zemra::Camera>(eye, ClassID(Camera));
    camera->Reset();
    Zemra::GetRenderManager().SetCurrentCamera(camera);
    Matrix4x4f before;
    before.SetTranslate(Vector3f(7, 7, 7));
    device->SetWorldMatrix(before.GetPtr());
    device->SetViewMatrix(before.GetPtr());

    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    device->ClearLog();
    Zemra::DrawMeshWithMatrix(Channels(0x0D), *mesh, world, -1, 1);
    std::vector<std::string> calls;
    for (const std::string& line : device->Log())
        if (line.rfind("SetWorld", 0) == 0 || line.rfind("SetViewMatrix", 0) == 0 ||
            line.rfind("VBO.DrawVBO", 0) == 0)
            calls.push_back(line);
    EXPECT_THAT(calls,
                ElementsAre(MatrixCall("SetViewMatrix", camera->GetWorldToCameraMatrix()),
                            MatrixCall("SetWorldMatrix", world), "SetWorldTransformType(1,false)",
                            "VBO.DrawVBO(0,12,0,0,8)", "VBO.DrawVBO(24,3,0,4,3)",
                            MatrixCall("SetViewMatrix", before), MatrixCall("SetWorldMatrix", before)));

    device->ClearLog();
    Zemra::DrawMeshWithMatrix(Channels(0x0D), *mesh, world, 5, 0);
    EXPECT_THAT(device->Calls("VBO.DrawVBO"), ElementsAre("VBO.DrawVBO(24,3,0,4,3)")) << "the last submesh";

    // At a position and rotation: a quarter turn about y, moved to (1, 2, 3), without scale.
    device->ClearLog();
    const Quaternionf quarter(0, std::sqrt(0.5f), 0, std::sqrt(0.5f));
    Zemra::DrawMeshImmediate(Channels(0x0D), *mesh, Vector3f(1, 2, 3), quarter, 0);
    Matrix4x4f expected;
    QuaternionToMatrix4x4(quarter, expected);
    expected.SetPosition(Vector3f(1, 2, 3));
    const std::vector<std::string> worlds = device->Calls("SetWorldMatrix");
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[0], MatrixCall("SetWorldMatrix", expected));
    EXPECT_THAT(device->Calls("SetWorldTransformType"), ElementsAre("SetWorldTransformType(0,false)"));
    EXPECT_THAT(device->Calls("VBO.DrawVBO"), ElementsAre("VBO.DrawVBO(0,12,0,0,8)"));
}

TEST_F(MeshComponentTest, AStaticallyBatchedRendererStandsUnderItsRootOrTheIdentity)
{
    MeshRenderer* renderer = NewWidget(QuadMesh(1));
    renderer->GetGameObjectPtr()->QueryTransform()->SetPosition(Vector3f(5, 0, 0));
    EXPECT_FLOAT_EQ(renderer->GetWorldMatrix().GetPosition().x, 5.0f);

    // Batched without a root: the combined mesh is already in world space.
    renderer->SetSubsetIndex(0, 0);
    Zemra::Transform* identity = renderer->GetTransform();
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity, &Zemra::GetIdentityTransform()) << "one shared transform";
    EXPECT_EQ(identity->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(identity->GetHideFlags(), 13u);
    renderer->SetStaticBatchRoot(PPtr<Zemra::Transform>()); // no root: the matrix is looked up again
    EXPECT_TRUE(renderer->GetWorldMatrix().IsIdentity());

    GameObject* rootObject = NewGameObject("root");
    rootObject->QueryTransform()->SetPosition(Vector3f(0, 3, 0));
    renderer->SetStaticBatchRoot(PPtr<Zemra::Transform>(rootObject->QueryTransform()));
    EXPECT_EQ(renderer->GetTransform(), rootObject->QueryTransform());
    EXPECT_FLOAT_EQ(renderer->GetWorldMatrix().GetPosition().y, 3.0f);

    // A destroyed identity transform is made again on the next use.
    const int32_t oldId = identity->GetInstanceID();
    DeleteObject(identity);
    EXPECT_NE(Zemra::GetIdentityTransform().GetInstanceID(), oldId);
}

TEST_F(MeshComponentTest, DisablingLeavesTheSceneAtOnceAndReenablingWaitsForTheUpdate)
{
    MeshRenderer* renderer = NewWidget(QuadMesh(1));
    Zemra::UpdatePendingRenderers();
    ASSERT_TRUE(renderer->IsInScene());
    GetRendererScene().NotifyBecameVisible({renderer->GetSceneHandle()});
    EXPECT_TRUE(renderer->IsVisibleInScene());

    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_FALSE(renderer->IsVisibleInScene()) << "OnBecameInvisible ran";
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0);

    renderer->SetEnabled(true);
    EXPECT_FALSE(renderer->IsInScene());
    Zemra::UpdatePendingRenderers();
    EXPECT_TRUE(renderer->IsInScene());
}

TEST_F(MeshComponentTest, RemovalWhileTheRegistryIsLockedIsDeferred)
{
    MeshRenderer* first = NewWidget(QuadMesh(1), "first");
    MeshRenderer* second = NewWidget(QuadMesh(1, 5.0f), "second");
    Zemra::UpdatePendingRenderers();
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 2);

    RendererScene& scene = GetRendererScene();
    scene.LockAddRemove(true);
    const SceneHandle handle = first->GetSceneHandle();
    first->SetEnabled(false);
    EXPECT_EQ(scene.GetNodeCount(), 2);
    EXPECT_EQ(scene.GetNode(handle).disabled, 1);
    scene.LockAddRemove(false);
    scene.ApplyPendingRemovals();
    ASSERT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(second->GetSceneHandle(), 0) << "the last node moved into the hole";
    EXPECT_EQ(scene.GetNode(0).renderer, second);

    LogCapture log;
    EXPECT_EQ(scene.RemoveRenderer(1), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid SceneHandle"));
}

TEST_F(MeshComponentTest, MeshChangesReachTheRendererAsMessages)
{
    Mesh* mesh = QuadMesh(1);
    MeshRenderer* renderer = NewWidget(mesh);
    Zemra::UpdatePendingRenderers();
    FillQuads(*mesh, 3);
    RendererScene& scene = GetRendererScene();
    scene.ApplyDirtyBounds();
    EXPECT_FLOAT_EQ(scene.GetBounds(renderer->GetSceneHandle()).m_Extent.x, 1.5f);

    Delete(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer->GetMeshForRendering(), nullptr);
}

TEST_F(MeshComponentTest, SmallRenderersWithOneMaterialBecomeOneDynamicBatch)
{
    // Two 24-vertex meshes (six quads each).
    MeshRenderer* a = NewWidget(QuadMesh(6), "a");
    MeshRenderer* b = NewWidget(QuadMesh(6, 10.0f), "b");
    const BatchInstanceData entries[] = {Entry(a), Entry(b)};
    device->ClearLog();
    Zemra::RenderMeshRenderersMultiple(entries, 2, Channels(0x0D));
    EXPECT_EQ(CountCalls("DynamicVBO.GetChunk"), 1u);
    EXPECT_EQ(CountCalls("DynamicVBO.DrawChunk"), 1u);
    EXPECT_EQ(CountCalls("VBO.DrawVBO"), 0u);
    RecordingDynamicVBO* chunk = device->GetRecordingDynamicVBO();
    EXPECT_EQ(chunk->m_Indices.size(), 72u);
    EXPECT_EQ(chunk->m_Indices[36], 24) << "the second mesh's indices follow its vertices";

    // The build setting off: each draws alone.
    auto* build = static_cast<Zemra::BuildSettings*>(Create(ClassID(BuildSettings)));
    build->enableDynamicBatching = false;
    SetGameManager(ManagerContext_BuildSettings, build);
    device->ClearLog();
    Zemra::RenderMeshRenderersMultiple(entries, 2, Channels(0x0D));
    SetGameManager(ManagerContext_BuildSettings, nullptr);
    EXPECT_EQ(CountCalls("DynamicVBO.GetChunk"), 0u);
    EXPECT_EQ(CountCalls("VBO.DrawVBO"), 2u);
}

// A batch reads its meshes on the device side until it ends: the fence a mesh waits on before it
// changes is the one that goes in after the batch's last call.
TEST_F(MeshComponentTest, ABatchedMeshWaitsOnTheFenceAfterItsBatch)
{
    struct Case
    {
        const char* name;
        bool sharedStaticMesh;
        const char* drawCall;
    };
    const Case cases[] = {{"dynamic batch", false, "DynamicVBO.DrawChunk"}, {"static batch", true, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* first = QuadMesh(6);
        MeshRenderer* a = NewWidget(first, "a");
        MeshRenderer* b = NewWidget(c.sharedStaticMesh ? first : QuadMesh(6, 10.0f), "b");
        if (c.sharedStaticMesh)
            for (MeshRenderer* renderer : {a, b})
                renderer->SetSubsetIndex(0, 0);
        const BatchInstanceData entries[] = {Entry(a), Entry(b)};
        device->ClearLog();
        device->m_CountsFences = true;
        device->m_FenceLogPositions.clear();
        device->m_WaitedFences.clear();
        Zemra::RenderMeshRenderersMultiple(entries, 2, Channels(0x0D));
        const size_t drawn = device->Log().size();
        if (c.drawCall != nullptr)
            ASSERT_EQ(CountCalls(c.drawCall), 1u) << "drawn as one batch";
        ASSERT_GT(drawn, 0u);

        FillQuads(*first, 6, 1.0f);
        ASSERT_FALSE(device->m_WaitedFences.empty()) << "the edit waited for the device";
        const int fence = device->m_WaitedFences.front();
        ASSERT_GE(fence, 1);
        ASSERT_LE(static_cast<size_t>(fence), device->m_FenceLogPositions.size()) << "a fence that went in";
        EXPECT_EQ(device->m_FenceLogPositions[static_cast<size_t>(fence) - 1], drawn)
            << "inserted after the batch's last call";
    }
}

TEST_F(MeshComponentTest, RendererBatchCollectsRunsPerChannelMap)
{
    MeshRenderer* a = NewWidget(QuadMesh(6), "a");
    MeshRenderer* b = NewWidget(QuadMesh(6, 10.0f), "b");
    MeshRenderer* c = NewWidget(QuadMesh(6, 20.0f), "c");
    const VertexChannelMap channels = Channels(0x0D);
    const VertexChannelMap other = Channels(0x0D);
    Zemra::RendererBatch batch;
    device->ClearLog();
    batch.Add(*a, 0, &channels, Matrix4x4f(), 0);
    batch.Add(*b, 0, &channels, Matrix4x4f(), 0);
    EXPECT_EQ(CountCalls("VBO.DrawVBO") + CountCalls("DynamicVBO.DrawChunk"), 0u) << "queued, not drawn";
    // Another channel map ends the run: the two queued draws go out as one dynamic batch.
    batch.Add(*c, 0, &other, Matrix4x4f(), 0);
    EXPECT_EQ(CountCalls("DynamicVBO.DrawChunk"), 1u);
    EXPECT_EQ(batch.GetCount(), 1u);
    // A single entry draws alone with its world matrix.
    batch.Flush();
    EXPECT_EQ(CountCalls("VBO.DrawVBO"), 1u);
    EXPECT_EQ(batch.GetCount(), 0u);

    // A pass that reads no positions never batches: each draw goes out at once.
    const VertexChannelMap noPositions = Channels(0x0C);
    device->ClearLog();
    batch.Add(*a, 0, &noPositions, Matrix4x4f(), 0);
    batch.Add(*b, 0, &noPositions, Matrix4x4f(), 0);
    EXPECT_EQ(batch.GetCount(), 0u);
    EXPECT_EQ(CountCalls("VBO.DrawVBO"), 2u);
}

TEST_F(MeshComponentTest, MeshesTooLargeForBatchingDrawAlone)
{
    struct Case
    {
        const char* name;
        int vertices;
        uint32_t channels;
    };
    // 301 vertices; 200 vertices with five channels (1,000 attributes).
    const Case cases[] = {{"301 vertices", 301, 0x0D}, {"200 vertices, five channels", 200, 0x2F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BatchInstanceData entries[2];
        for (int k = 0; k < 2; ++k)
        {
            Mesh* mesh = NewMesh();
            std::vector<Vector3f> positions(static_cast<size_t>(c.vertices), Vector3f(0, 0, 0));
            mesh->SetVertices(positions.data(), static_cast<uint32_t>(c.vertices));
            const int32_t t[] = {0, 1, static_cast<int32_t>(c.vertices - 1)};
            (void)mesh->SetTriangles(t, 3, 0, kPrimitiveTriangles);
            entries[k] = Entry(NewWidget(mesh));
        }
        device->ClearLog();
        Zemra::RenderMeshRenderersMultiple(entries, 2, Channels(c.channels));
        EXPECT_EQ(CountCalls("DynamicVBO.GetChunk"), 0u);
        EXPECT_EQ(CountCalls("VBO.DrawVBO"), 2u);
    }
}

TEST_F(MeshComponentTest, NonUniformScaleDrawsAPrivateScaledCopy)
{
    Mesh* mesh = QuadMesh(1);
    MeshRenderer* renderer = NewWidget(mesh);
    Zemra::Transform* transform = renderer->GetGameObject().QueryTransform();
    transform->SetLocalScale(Vector3f(2, 1, 1));
    Mesh* drawn = renderer->GetMeshForRendering();
    ASSERT_NE(drawn, mesh);
    ASSERT_TRUE(renderer->HasScaledMesh());
    std::vector<Vector3f> positions;
    drawn->ExtractVertices(positions);
    EXPECT_FLOAT_EQ(positions[2].x, 2.0f);
    EXPECT_EQ(renderer->GetMeshForRendering(), drawn) << "same scale, same copy";

    transform->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh);
    EXPECT_FALSE(renderer->HasScaledMesh());
}

TEST_F(MeshComponentTest, FilterMeshIsAPrivateCopyNamedAfterTheSharedMesh)
{
    Mesh* shared = QuadMesh(1);
    shared->SetName("quad");
    MeshRenderer* renderer = NewWidget(shared);
    auto* filter = renderer->GetGameObject().QueryComponent<MeshFilter>();
    Mesh* copy = filter->GetInstantiatedMesh();
    m_Created.push_back(copy);
    ASSERT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "quad Instance");
    EXPECT_EQ(filter->GetInstantiatedMesh(), copy);
    EXPECT_EQ(renderer->GetCachedMesh(), copy);
    EXPECT_EQ(copy->GetIndexBuffer(), shared->GetIndexBuffer());

    // Without a mesh the filter makes an empty one named like its game object.
    GameObject* go = NewGameObject("empty");
    auto* bare = Add<MeshFilter>(go, ClassID(MeshFilter));
    Mesh* made = bare->GetInstantiatedMesh();
    m_Created.push_back(made);
    EXPECT_STREQ(made->GetName(), "empty");
    EXPECT_EQ(bare->GetSharedMeshPPtr().GetInstanceID(), made->GetInstanceID());
}

TEST_F(MeshComponentTest, FilterStoresItsMeshReference)
{
    Mesh* mesh = QuadMesh(1);
    MeshRenderer* renderer = NewWidget(mesh);
    auto* filter = renderer->GetGameObject().QueryComponent<MeshFilter>();
    GameObject* go = NewGameObject("other");
    auto* copy = Add<MeshFilter>(go, ClassID(MeshFilter));
    MeshTesting::Read(*copy, MeshTesting::Write(*filter));
    EXPECT_EQ(copy->GetSharedMeshPPtr().GetInstanceID(), mesh->GetInstanceID());
}
} // namespace

namespace
{
TEST_F(MeshComponentTest, ADestroyedRendererLeavesNoNodeBehind)
{
    MeshRenderer* first = NewWidget(QuadMesh(1), "first");
    MeshRenderer* second = NewWidget(QuadMesh(1), "second");
    Zemra::UpdatePendingRenderers();
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 2);
    Delete(first);
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 1);
    EXPECT_EQ(GetRendererScene().GetNode(0).renderer, second);
    EXPECT_EQ(second->GetSceneHandle(), 0);
}
} // namespace

namespace
{
TEST_F(MeshComponentTest, LightmapIndexOutsideTheByteIsLoggedAndStoredAsNone)
{
    const struct
    {
        int32_t index;
        int indexInt;
        bool hasIndex, lightmapped, logged;
    } cases[] = {
        {-1, -1, false, false, false},  {0, 0, true, true, false},      {253, 253, true, true, false},
        {254, 254, true, false, false}, {255, -1, false, false, false}, {256, -1, false, false, true},
        {300, -1, false, false, true},  {-2, -1, false, false, true},
    };
    auto* renderer = static_cast<MeshRenderer*>(Create(ClassID(MeshRenderer)));
    for (const auto& c : cases)
    {
        renderer->SetLightmapIndex(0);
        LogCapture log;
        renderer->SetLightmapIndex(c.index);
        EXPECT_EQ(renderer->GetLightmapIndexInt(), c.indexInt) << c.index;
        EXPECT_EQ(renderer->HasLightmapIndex(), c.hasIndex) << c.index;
        EXPECT_EQ(renderer->IsLightmapped(), c.lightmapped) << c.index;
        EXPECT_EQ(log.Contains(LogModeError, "Lightmap index must be less than 256"), c.logged) << c.index;
        EXPECT_EQ(log.Count(), c.logged ? 1u : 0u) << c.index;
    }
}

// A tag manager in its slot that knows the sorting layers "Back" (stored ID 101) and
// "Front" (103) after the Default layer it adds in front of them.
class RendererSortingLayerTest : public MeshComponentTest
{
protected:
    void ProvideAreas() override
    {
        MeshComponentTest::ProvideAreas();
        Zemra::RegisterTagManagerStartup();
    }
    void SetUp() override
    {
        MeshComponentTest::SetUp();
        auto* tags = static_cast<Zemra::TagManager*>(Create(ClassID(TagManager)));
        SetGameManager(ManagerContext_TagManager, tags);
        ByteStreamBuilder stored;
        stored.I32(0); // no user tags
        for (int layer = 0; layer < 32; ++layer)
            stored.String("");
        stored.I32(2).String("Back").U32(11).U32(101).String("Front").U32(13).U32(103);
        MeshTesting::Read(*tags, stored.Data());
        ASSERT_EQ(Zemra::TagManager::GetSortingLayerIndexFromId(103), 2);
    }
    void TearDown() override { MeshComponentTest::TearDown(); }
};

TEST_F(RendererSortingLayerTest, ReadingFindsTheSortingLayerOfTheStoredID)
{
    auto* original = static_cast<MeshRenderer*>(Create(ClassID(MeshRenderer)));
    original->SetSortingOrder(-1);
    const struct
    {
        uint32_t layerID;
        int16_t index;
        uint32_t sortKey;
    } cases[] = {
        {103, 2, 0xFFFF0002u},
        {101, 1, 0xFFFF0001u},
        {0, 0, 0xFFFF0000u},
        {999, 0, 0xFFFF0000u}, // no such layer: the Default one
    };
    for (const auto& c : cases)
    {
        // The stored form ends with m_SortingLayerID, m_SortingOrder and two bytes of padding.
        std::vector<uint8_t> bytes = MeshTesting::Write(*original);
        ASSERT_GE(bytes.size(), 8u);
        std::memcpy(bytes.data() + bytes.size() - 8, &c.layerID, 4);
        auto* copy = static_cast<MeshRenderer*>(Create(ClassID(MeshRenderer)));
        MeshTesting::Read(*copy, bytes);
        copy->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(copy->GetSortingLayerID(), c.layerID);
        EXPECT_EQ(copy->GetSortingLayerIndex(), c.index) << c.layerID;
        EXPECT_EQ(copy->GetSortKey(), c.sortKey) << c.layerID;
    }
}
} // namespace
