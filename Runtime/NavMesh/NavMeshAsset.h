#pragma once
// The NavMesh asset: the baked tile set bytes and the terrains that also give heights. After
// loading it builds the runtime mesh, one query object over it and, when the mesh needs it, the
// height provider that places agents on height-mesh tiles and terrains.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "base/Math/Vector3.h"

#include <vector>

namespace Zemra
{
struct HeightmapData
{
    Vector3f position = Vector3f(0, 0, 0); // world position of the terrain
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Heights from the polygon's detail triangles and the listed terrains (through the terrain height
// slot, NavMeshTerrainHeights.h), whichever lies nearer the probe; a tie goes to the terrain.
class HeightMeshQuery : public dtHeightQuery
{
public:
    void Init(const std::vector<HeightmapData>* heightmaps, float verticalOffset);
    dtResult GetHeight(const dtMeshTile* tile, const dtPolygon* polygon, const float* position,
                       float* outHeight) const override;
    float GetVerticalOffset() const { return m_VerticalOffset; }
    const std::vector<HeightmapData>* GetHeightmaps() const { return m_Heightmaps; }

private:
    const std::vector<HeightmapData>* m_Heightmaps = nullptr;
    float m_VerticalOffset = 0.0f;
};

class NavMesh : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(NavMesh, NavMesh, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kQueryNodes = 2048;

    NavMesh(MemoryLabel label, ObjectCreationMode mode);
    ~NavMesh() override;

    void AwakeAfterLoad(int32_t mode) override;

    void Create();
    void Cleanup();

    dtNavMesh* GetRuntimeMesh() const { return m_Mesh; }
    const dtNavMeshQuery* GetQuery() const { return m_Query; }
    const HeightMeshQuery* GetHeightQuery() const { return m_HeightQuery; }
    const std::vector<uint8_t>& GetMeshData() const { return m_MeshData; }
    void SetMeshData(std::vector<uint8_t> data) { m_MeshData = std::move(data); }
    std::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

private:
    std::vector<uint8_t> m_MeshData;
    std::vector<HeightmapData> m_Heightmaps;
    dtNavMesh* m_Mesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    HeightMeshQuery* m_HeightQuery = nullptr;
};
} // namespace Zemra
