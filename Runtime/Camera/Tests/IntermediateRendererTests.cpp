// Draws queued without a game object: drawn once by every camera of the frame (or by the
// one camera they were queued for) and gone afterwards; matrix classification at queue time.

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/MeshIntermediateRenderer.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "base/Utilities/FrameHooks.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

using namespace Zemra;

namespace
{
class IntermediateRendererTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
        FillQuads(*mesh, 1);
        material = NewMaterial(*NewShader("Test/Opaque"), "m");
    }
    // Mesh draws of one RenderCameras pass.
    int DrawsOfOnePass()
    {
        device->ClearLog();
        GetRenderManager().RenderCameras();
        int draws = 0;
        for (const std::string& line : device->Log())
            draws += line.rfind("VBO.DrawVBO", 0) == 0;
        return draws;
    }
    MeshIntermediateRenderer& Queue(Camera* camera, const Vector3f& position = Vector3f(0, 0, 5))
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(position);
        return DrawMeshIntermediate(matrix, mesh, MaterialPPtr(material->GetInstanceID()), 0, false, false, 0,
                                    camera);
    }
    Mesh* mesh = nullptr;
    Material* material = nullptr;
};
} // namespace

TEST_F(IntermediateRendererTest, SceneDrawIsDrawnByEveryCameraOnceAndGoneNextFrame)
{
    NewCamera("a", 0);
    NewCamera("b", 1);
    Queue(nullptr);
    EXPECT_EQ(DrawsOfOnePass(), 2);
    FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(GetSceneIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(DrawsOfOnePass(), 0);
}

TEST_F(IntermediateRendererTest, CameraDrawIsDrawnByThatCameraOnlyOnce)
{
    Camera* a = NewCamera("a", 0);
    NewCamera("b", 1);
    Queue(a);
    EXPECT_EQ(DrawsOfOnePass(), 1);
    EXPECT_EQ(a->GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(DrawsOfOnePass(), 0);
}

TEST_F(IntermediateRendererTest, CullingMaskAndFrustumApply)
{
    Camera* camera = NewCamera("a", 0);
    camera->SetCullingMask(~1u);
    Queue(nullptr);
    EXPECT_EQ(DrawsOfOnePass(), 0);
    camera->SetCullingMask(~0u);
    Queue(nullptr, Vector3f(0, 0, -5)); // behind the camera
    EXPECT_EQ(DrawsOfOnePass(), 1);
}

TEST_F(IntermediateRendererTest, DeletedMeshDrawsNothingAndTheDrawIsStillCleared)
{
    NewCamera("a", 0);
    Queue(nullptr);
    Delete(mesh);
    EXPECT_EQ(DrawsOfOnePass(), 0);
    GetSceneIntermediateRenderers().Clear();
    EXPECT_EQ(GetSceneIntermediateRenderers().GetCount(), 0u);
}

TEST_F(IntermediateRendererTest, QueueTimeValuesAreClassifiedAndClamped)
{
    struct Case
    {
        Vector3f scale;
        int layer, submesh;
        int transformType;
        float inverseScale;
        int expectedLayer, expectedSubmesh;
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1), 3, 0, 0, 1.0f, 3, 0},
        {Vector3f(2, 2, 2), 32, 5, 1, 0.5f, 0, 0},
        {Vector3f(1, 2, 1), -1, -2, 2, 1.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f matrix;
        matrix.SetScale(c.scale);
        MeshIntermediateRenderer& renderer = DrawMeshIntermediate(
            matrix, mesh, MaterialPPtr(material->GetInstanceID()), c.layer, true, false, c.submesh, nullptr);
        EXPECT_EQ(renderer.GetTransformType(), c.transformType);
        EXPECT_FLOAT_EQ(renderer.GetInverseScale(), c.inverseScale);
        EXPECT_EQ(renderer.GetLayer(), c.expectedLayer);
        EXPECT_EQ(renderer.GetSubsetIndex(7), c.expectedSubmesh);
        EXPECT_EQ(renderer.GetMaterialCount(), 1);
        EXPECT_EQ(renderer.GetRendererType(), kRendererIntermediate);
        // World bounds: the mesh's box through the matrix.
        const AABB& local = mesh->GetBounds();
        EXPECT_FLOAT_EQ(renderer.GetWorldAABB().m_Extent.y, local.m_Extent.y * c.scale.y);
    }
    // Without a mesh the submesh index stays as given and the bounds are empty.
    MeshIntermediateRenderer& bare = DrawMeshIntermediate(
        Matrix4x4f(), nullptr, MaterialPPtr(material->GetInstanceID()), 0, false, false, 4, nullptr);
    EXPECT_EQ(bare.GetSubMeshIndex(), 4);
    EXPECT_FLOAT_EQ(bare.GetWorldAABB().m_Extent.x, 0.0f);
    AddMeshIntermediateRendererWithSortingOrder(Matrix4x4f(), mesh, 9, mesh->GetBounds(),
                                                MaterialPPtr(material->GetInstanceID()), 0, false, false, 0,
                                                nullptr);
    EXPECT_EQ(GetSceneIntermediateRenderers().Get(4).GetDistanceSortingOrder(), 9);
    EXPECT_EQ(bare.GetDistanceSortingOrder(), 0);
}

// A caller's property overrides reach the device with the draw, and only with its own draw.
TEST_F(IntermediateRendererTest, ThePropertyBlockACallerFillsGoesToTheDeviceWithItsDraw)
{
    NewCamera("a", 0);
    const int tint = FastPropertyName::Init("_QueuedTint");
    MeshIntermediateRenderer& queued = Queue(nullptr);
    queued.GetOrCreateCustomProperties().AddFloat(tint, 0.25f);
    queued.ComputeCustomPropertiesHash();
    EXPECT_NE(queued.GetCustomPropertiesHash(), 0u);
    EXPECT_EQ(DrawsOfOnePass(), 1);
    const auto& entries = device->GetMaterialPropertyEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].nameID, tint);
    EXPECT_FLOAT_EQ(device->GetMaterialPropertyValues()[size_t(entries[0].offset)], 0.25f);

    // A draw without overrides tells the device there are none.
    FrameHooks::RunStage(FrameStage::PostRender);
    Queue(nullptr);
    EXPECT_EQ(DrawsOfOnePass(), 1);
    EXPECT_TRUE(device->GetMaterialPropertyEntries().empty());
}
