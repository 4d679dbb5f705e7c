#include "Runtime/NavMesh/NavMeshAsset.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshTerrainHeights.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <cmath>
#include <new>

namespace Zemra
{
namespace
{
// Keeps the answer nearest to y; a later one replaces it only when strictly nearer.
void KeepNearest(float y, float candidate, bool& found, float& best)
{
    if (!found || std::fabs(y - candidate) < std::fabs(y - best))
        best = candidate;
    found = true;
}
} // namespace

template <class TransferFunction> void HeightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position");
    transfer.Transfer(terrainData, "terrainData");
}

void HeightMeshQuery::Init(const std::vector<HeightmapData>* heightmaps, float verticalOffset)
{
    m_Heightmaps = heightmaps;
    m_VerticalOffset = verticalOffset;
}

dtResult HeightMeshQuery::GetHeight(const dtMeshTile* tile, const dtPolygon* polygon, const float* position,
                                    float* outHeight) const
{
    const float p[3] = {position[0], position[1] + m_VerticalOffset, position[2]};
    bool meshFound = false;
    float meshHeight = 0.0f;
    if (tile != nullptr && polygon != nullptr && tile->header != nullptr && tile->detailMeshes != nullptr)
    {
        const size_t polyIndex = size_t(polygon - tile->polys);
        if (polyIndex < size_t(tile->header->detailMeshCount))
        {
            const dtDetailSubMesh& detail = tile->detailMeshes[polyIndex];
            for (uint32_t t = 0; t < detail.triCount; ++t)
            {
                const dtDetailTriangle& triangle = tile->detailTris[detail.triBase + t];
                const float* corners[3];
                for (int k = 0; k < 3; ++k)
                {
                    const uint16_t index = triangle.v[k];
                    corners[k] = index < polygon->vertCount
                                     ? &tile->verts[polygon->verts[index] * 3]
                                     : &tile->detailVerts[(detail.vertBase + index - polygon->vertCount) * 3];
                }
                float height;
                if (NavGeometry::heightOnTriangle(p, corners[0], corners[1], corners[2], &height))
                    KeepNearest(p[1], height, meshFound, meshHeight);
            }
        }
    }

    bool terrainFound = false;
    float terrainHeight = 0.0f;
    const TerrainHeightSampler sampler = GetTerrainHeightSampler();
    if (m_Heightmaps != nullptr && sampler != nullptr)
    {
        const Vector3f probe(p[0], p[1], p[2]);
        for (const HeightmapData& heightmap : *m_Heightmaps)
        {
            // A listed asset that cannot be loaded, or is no terrain data, answers nothing.
            Object* data = heightmap.terrainData;
            float height = 0.0f;
            if (data != nullptr && sampler(data, heightmap.position, probe, height))
                KeepNearest(p[1], height, terrainFound, terrainHeight);
        }
    }

    // Ties go to the terrain.
    if (meshFound && (!terrainFound || std::fabs(p[1] - meshHeight) < std::fabs(p[1] - terrainHeight)))
    {
        *outHeight = meshHeight;
        return kNavSuccess;
    }
    if (terrainFound)
    {
        *outHeight = terrainHeight;
        return kNavSuccess;
    }
    *outHeight = position[1];
    return kNavFailure;
}

NavMesh::NavMesh(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

NavMesh::~NavMesh()
{
    Cleanup();
}

template <class TransferFunction> void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MeshData, "m_MeshData");
    transfer.Align();
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}

ZEMRA_IMPLEMENT_SERIALIZE(NavMesh)

void NavMesh::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    Create();
}

void NavMesh::Cleanup()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->NotifyNavMeshRemoved(m_Mesh);
    if (m_Query != nullptr)
        dtNavMeshQuery::Destroy(m_Query);
    m_Query = nullptr;
    delete m_Mesh;
    m_Mesh = nullptr;
    delete m_HeightQuery;
    m_HeightQuery = nullptr;
}

void NavMesh::Create()
{
    Cleanup();
    if (m_MeshData.empty())
        return;
    m_Mesh = new (std::nothrow) dtNavMesh();
    if (m_Mesh == nullptr || NavFailed(m_Mesh->loadTileSet(m_MeshData.data(), m_MeshData.size())))
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    if (m_Mesh->liveTileCount() == 0)
    {
        Cleanup();
        return;
    }
    m_Query = dtNavMeshQuery::Create(m_Mesh, kQueryNodes);
    if (m_Query == nullptr)
    {
        ErrorString("Creating NavMesh failed");
        Cleanup();
        return;
    }
    const dtMeshTile* first = m_Mesh->tileAt(0);
    if (first == nullptr || first->header == nullptr)
        return;
    if ((first->header->flags & kNavTileFlagHeightMesh) == 0 && m_Heightmaps.empty())
    {
        m_Query->setHeightProvider(nullptr);
        return;
    }
    m_HeightQuery = new (std::nothrow) HeightMeshQuery();
    if (m_HeightQuery == nullptr)
        return;
    m_HeightQuery->Init(&m_Heightmaps, 1.05f * first->header->walkableClimb);
    m_Query->setHeightProvider(m_HeightQuery);
}
} // namespace Zemra
