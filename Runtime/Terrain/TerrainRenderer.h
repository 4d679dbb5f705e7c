#pragma once
// What the heightmap needs of a terrain's patch renderer: the terrain asset it draws and the
// renderers of the terrains next to it (left across x < 0, right across x >= width, bottom
// across y < 0, top across y >= height), so that samples and normals continue across borders.

#include "Runtime/BaseClasses/PPtr.h"

namespace Zemra
{
class TerrainData;

class TerrainRenderer
{
public:
    explicit TerrainRenderer(PPtr<TerrainData> terrainData) : m_TerrainData(terrainData) {}

    // The asset, or null when the reference does not resolve.
    TerrainData* GetTerrainData() const;
    PPtr<TerrainData> GetTerrainDataPPtr() const { return m_TerrainData; }

    // A neighbour counts only when it exists and its asset resolves.
    const TerrainRenderer* GetLeftNeighbor() const { return Usable(m_LeftNeighbor); }
    const TerrainRenderer* GetRightNeighbor() const { return Usable(m_RightNeighbor); }
    const TerrainRenderer* GetBottomNeighbor() const { return Usable(m_BottomNeighbor); }
    const TerrainRenderer* GetTopNeighbor() const { return Usable(m_TopNeighbor); }
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                      TerrainRenderer* bottom)
    {
        m_LeftNeighbor = left;
        m_TopNeighbor = top;
        m_RightNeighbor = right;
        m_BottomNeighbor = bottom;
    }

private:
    static const TerrainRenderer* Usable(const TerrainRenderer* renderer)
    {
        return renderer != nullptr && renderer->GetTerrainData() != nullptr ? renderer : nullptr;
    }

    PPtr<TerrainData> m_TerrainData;
    TerrainRenderer* m_LeftNeighbor = nullptr;
    TerrainRenderer* m_TopNeighbor = nullptr;
    TerrainRenderer* m_RightNeighbor = nullptr;
    TerrainRenderer* m_BottomNeighbor = nullptr;
};
} // namespace Zemra
