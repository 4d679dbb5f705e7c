#include "Runtime/Terrain/TerrainMeshRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace Zemra
{
void TerrainMeshRenderer::SetLayerAndShadows(int layer, bool castShadows, bool receiveShadows)
{
    Initialize(GetWorldMatrix(), GetMesh(), GetLocalAABB(), GetMaterial(0), layer, castShadows,
               receiveShadows, GetSubMeshIndex());
}

TerrainMeshRenderer& QueueTerrainMesh(const Matrix4x4f& matrix, Mesh* mesh, MaterialPPtr material, int layer,
                                      bool castShadows, bool receiveShadows, int submeshIndex, Camera* camera)
{
    auto renderer = std::make_unique<TerrainMeshRenderer>();
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    renderer->Initialize(matrix, mesh, bounds, material, layer, castShadows, receiveShadows, submeshIndex);
    TerrainMeshRenderer& queued = *renderer;
    (camera != nullptr ? camera->GetIntermediateRenderers() : GetSceneIntermediateRenderers())
        .Add(std::move(renderer));
    return queued;
}
} // namespace Zemra
