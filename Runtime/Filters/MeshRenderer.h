#pragma once
// Draws the mesh its game object's MeshFilter hands it, one material per submesh. It
// keeps a cached pointer to the mesh and links itself into the mesh's user list so mesh
// changes reach it as messages; bakes non-uniform scale into a private scaled copy; and
// draws a run of mesh renderers either one by one or as one dynamic batch.

#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"
#include "Runtime/Camera/Renderer.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

class Mesh;
class VBO;

// Batching limits: vertices and attributes per mesh, vertices and indices per batch.
constexpr uint32_t kDynamicBatchingMaxVertices = 300;
constexpr uint32_t kDynamicBatchingMaxAttributes = 900;
constexpr uint32_t kDynamicBatchingMaxBatchVertices = 65536;
constexpr uint32_t kDynamicBatchingMaxBatchIndices = 32000;

namespace Zemra
{
class MeshRenderer : public Renderer
{
    ZEMRA_DECLARE_OBJECT(MeshRenderer, MeshRenderer, Renderer, false)
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int materialIndex, int subsetIndex) override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMeshID() const { return m_SharedMesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The scaled copy or the shared mesh; null without a mesh.
    Mesh* GetMeshForRendering();
    [[nodiscard]] bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }
    int32_t GetStaticBatchMeshID() const;
    int32_t GetStaticBatchIndex() const override { return GetStaticBatchMeshID(); }
    uint32_t GetMeshIndex() const;

    // Message handlers.
    void OnTransformChanged(int mask);
    void OnMeshBoundsChanged();
    void OnMeshDeleted();
    void OnMeshChanged();

    static void StaticInitialize();

private:
    void RefreshCachedMesh();
    void FreeScaledMesh();

    UserListNode m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_SharedMesh;
    Mesh* m_ScaledMesh = nullptr;
    Matrix4x4f m_ScaledMatrix;
    uint8_t m_ScaledMeshDirty = 1;
    uint8_t m_MeshChanged = 0;
};

// Draws the entries as the render loop collected them for one shader pass: runs of
// small meshes with the same transform type, topology and channels become one dynamic
// batch; everything else draws alone.
void RenderMeshRenderersMultiple(const BatchInstanceData* entries, size_t count,
                                 const VertexChannelMap& channels);

// Draws one submesh (clamped to the last) through the mesh's vertex buffer.
void DrawSubmeshWithVBO(VBO& vbo, Mesh& mesh, const VertexChannelMap& channels, int submesh);
void DrawMeshSubmesh(const VertexChannelMap& channels, Mesh& mesh, int submesh);
// Draws submesh `submesh` (every one for -1) with `matrix` as the world matrix of
// `transformType`, seen by the render manager's current camera when there is one; the
// device's view and world matrices are as they were afterwards.
void DrawMeshWithMatrix(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int submesh,
                        int transformType);
// The same at a position and rotation, without scale (transform type 0).
void DrawMeshImmediate(const VertexChannelMap& channels, Mesh& mesh, const Vector3f& position,
                       const Quaternionf& rotation, int submesh);

// Hands Mesh, MeshRenderer, MeshFilter, Sprite and SpriteRenderer to the registry and
// registers the game-code steps that hand in their internal calls; call before
// RegisterAllClasses, after RegisterCameraClasses, at the game-code level.
void RegisterFiltersClasses();
} // namespace Zemra
