#pragma once
// Queued one-frame draws of one submesh of a mesh with one material (no game object): the
// terrain and the UI canvas queue their meshes this way. The mesh is held by instance ID,
// so a mesh deleted while its draw is queued makes the draw produce nothing.

#include "Runtime/Camera/IntermediateRenderer.h"

#include <cstdint>

class Mesh;

namespace Zemra
{
class Camera;

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    // A submesh index outside the mesh's submeshes becomes 0; without a mesh it stays.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, MaterialPPtr material,
                    int layer, bool castShadows, bool receiveShadows, int submeshIndex);
    // Draws the queued submesh, whatever subset is asked for.
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }
    Mesh* GetMesh() const;
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

private:
    int32_t m_Mesh = 0;
    int m_SubMeshIndex = 0;
};

class MeshIntermediateRendererWithDistanceSortingOrder : public MeshIntermediateRenderer
{
public:
    explicit MeshIntermediateRendererWithDistanceSortingOrder(uint16_t order) : m_DistanceSortingOrder(order)
    {
    }
    uint16_t GetDistanceSortingOrder() const override { return m_DistanceSortingOrder; }

private:
    uint16_t m_DistanceSortingOrder;
};

// Queues a draw for `camera` only, or for every camera of the frame when it is null. The
// local bounds are the mesh's, or an empty box without a mesh.
MeshIntermediateRenderer& DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, MaterialPPtr material,
                                               int layer, bool castShadows, bool receiveShadows,
                                               int submeshIndex, Camera* camera);
MeshIntermediateRenderer& AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                      const AABB& localBounds, MaterialPPtr material,
                                                      int layer, bool castShadows, bool receiveShadows,
                                                      int submeshIndex, Camera* camera);
MeshIntermediateRenderer& AddMeshIntermediateRendererWithSortingOrder(const Matrix4x4f& matrix, Mesh* mesh,
                                                                      uint16_t distanceSortingOrder,
                                                                      const AABB& localBounds,
                                                                      MaterialPPtr material, int layer,
                                                                      bool castShadows, bool receiveShadows,
                                                                      int submeshIndex, Camera* camera);
} // namespace Zemra
