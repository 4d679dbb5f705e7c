#include "Runtime/Filters/BuiltinMeshes.h"

#include "Runtime/Filters/FiltersState.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/RenderLoops/MeshDrawRoutine.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/ResourceManager.h"

#include <numeric>
#include <vector>

namespace Zemra
{
namespace
{
constexpr uint32_t kBuiltinMeshHideFlags = 13;

Object* NewLightVolumeMesh(LightVolumeShape shape)
{
    const std::vector<Vector3f>& triangles = GetLightVolumeTriangles(shape);
    std::vector<int32_t> indices(triangles.size());
    std::iota(indices.begin(), indices.end(), 0);
    Mesh* mesh = CreateObjectFromCode<Mesh>(kMemBaseObject);
    mesh->SetHideFlags(kBuiltinMeshHideFlags);
    mesh->SetName(GetLightVolumeMeshName(shape));
    mesh->SetVertices(triangles.data(), static_cast<uint32_t>(triangles.size()));
    mesh->SetSubMeshCount(1, true);
    (void)mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

Object* NewCoarseSphere()
{
    return NewLightVolumeMesh(LightVolumeShape::kCoarseSphere);
}

Object* NewFineSphere()
{
    return NewLightVolumeMesh(LightVolumeShape::kFineSphere);
}

Object* NewPyramid()
{
    return NewLightVolumeMesh(LightVolumeShape::kPyramid);
}

// The rendering area's draw-mesh routine: every submesh, the matrix a scaled one (transform
// type 1; the deferred lights' volumes are scaled by their range).
void DrawScaledMeshWithMatrix(Object& object, const Matrix4x4f& matrix, const VertexChannelMap& channels)
{
    DrawMeshWithMatrix(channels, static_cast<Mesh&>(object), matrix, -1, 1);
}
} // namespace

void InitializeBuiltinMeshes()
{
    // The mesh class keeps its indices in the area's state.
    EnsureFiltersState();
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    resources.SetCreator(ClassID(Mesh), GetLightVolumeMeshName(LightVolumeShape::kCoarseSphere),
                         &NewCoarseSphere);
    resources.SetCreator(ClassID(Mesh), GetLightVolumeMeshName(LightVolumeShape::kFineSphere),
                         &NewFineSphere);
    resources.SetCreator(ClassID(Mesh), GetLightVolumeMeshName(LightVolumeShape::kPyramid), &NewPyramid);
    SetDrawMeshRoutine(&DrawScaledMeshWithMatrix);
}

void CleanupBuiltinMeshes()
{
    SetDrawMeshRoutine(nullptr);
}
} // namespace Zemra
