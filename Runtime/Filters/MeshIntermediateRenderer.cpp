#include "Runtime/Filters/MeshIntermediateRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"

#include <memory>

namespace Zemra
{
namespace
{
MeshIntermediateRenderer& Queue(std::unique_ptr<MeshIntermediateRenderer> renderer, Camera* camera)
{
    MeshIntermediateRenderer& queued = *renderer;
    (camera != nullptr ? camera->GetIntermediateRenderers() : GetSceneIntermediateRenderers())
        .Add(std::move(renderer));
    return queued;
}
} // namespace

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          MaterialPPtr material, int layer, bool castShadows,
                                          bool receiveShadows, int submeshIndex)
{
    m_Mesh = mesh != nullptr ? mesh->GetInstanceID() : 0;
    if (mesh != nullptr &&
        (submeshIndex < 0 || static_cast<uint32_t>(submeshIndex) >= mesh->GetSubMeshCount()))
        submeshIndex = 0;
    m_SubMeshIndex = submeshIndex;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

Mesh* MeshIntermediateRenderer::GetMesh() const
{
    Object* object = m_Mesh != 0 ? PPtrToObject(m_Mesh) : nullptr;
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Mesh)) ? static_cast<Mesh*>(object)
                                                                            : nullptr;
}

void MeshIntermediateRenderer::Render(int, const VertexChannelMap& channels)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    ApplyCustomPropertiesToDevice();
    DrawMeshSubmesh(channels, *mesh, m_SubMeshIndex);
}

MeshIntermediateRenderer& DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, MaterialPPtr material,
                                               int layer, bool castShadows, bool receiveShadows,
                                               int submeshIndex, Camera* camera)
{
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return AddMeshIntermediateRenderer(matrix, mesh, bounds, material, layer, castShadows, receiveShadows,
                                       submeshIndex, camera);
}

MeshIntermediateRenderer& AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
                                                      const AABB& localBounds, MaterialPPtr material,
                                                      int layer, bool castShadows, bool receiveShadows,
                                                      int submeshIndex, Camera* camera)
{
    auto renderer = std::make_unique<MeshIntermediateRenderer>();
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows,
                         submeshIndex);
    return Queue(std::move(renderer), camera);
}

MeshIntermediateRenderer& AddMeshIntermediateRendererWithSortingOrder(
    const Matrix4x4f& matrix, Mesh* mesh, uint16_t distanceSortingOrder, const AABB& localBounds,
    MaterialPPtr material, int layer, bool castShadows, bool receiveShadows, int submeshIndex, Camera* camera)
{
    auto renderer = std::make_unique<MeshIntermediateRendererWithDistanceSortingOrder>(distanceSortingOrder);
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows,
                         submeshIndex);
    return Queue(std::move(renderer), camera);
}
} // namespace Zemra
