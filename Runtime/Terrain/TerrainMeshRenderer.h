#pragma once
// Queued terrain draws that carry shader properties of their own and a lightmap index: detail
// patch meshes, mesh trees and tree billboards (submeshes of meshes), and the height-field
// patches. The properties reach the device right before each draw.

#include "Runtime/Filters/MeshIntermediateRenderer.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"

#include <cstdint>
#include <memory>

namespace Zemra
{
class Camera;

// A draw's lightmap index (255: none; -1 is stored as 255). Its property overrides are the
// intermediate renderer's own.
class TerrainDrawProperties
{
public:
    uint8_t GetLightmapIndexByte() const { return m_LightmapIndex; }
    void SetLightmapIndexByte(int32_t index) { m_LightmapIndex = uint8_t(index); }

private:
    uint8_t m_LightmapIndex = 255;
};

class TerrainMeshRenderer : public MeshIntermediateRenderer, public TerrainDrawProperties
{
public:
    uint8_t GetLightmapIndex() const override { return GetLightmapIndexByte(); }
    void SetLightmapIndex(int32_t index) { SetLightmapIndexByte(index); }
    // The frame's layer and shadow switches; matrix, bounds, mesh, material and submesh stay.
    void SetLayerAndShadows(int layer, bool castShadows, bool receiveShadows);
};

// Queues one submesh of a mesh for the camera (every camera of the frame when null), its local
// bounds the mesh's.
TerrainMeshRenderer& QueueTerrainMesh(const Matrix4x4f& matrix, Mesh* mesh, MaterialPPtr material, int layer,
                                      bool castShadows, bool receiveShadows, int submeshIndex,
                                      Camera* camera);
} // namespace Zemra
