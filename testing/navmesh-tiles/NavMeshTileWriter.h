#pragma once

// Test-only writer of navigation-mesh tiles ("DNAV" version 13) and tile sets ("MSET" version 1).
// It lays the bytes out itself, field by field, without the navigation library's record types, so a
// layout mistake in either one shows up as a disagreement.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace NavTiles
{
struct OffMeshConnection
{
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    float radius = 1.0f;
    bool bidirectional = true;
    uint8_t endSide = 0xFF; // side of the cell holding the end point, 0xFF inside this tile
    uint32_t userId = 0;
    uint8_t area = 0;
    uint32_t flags = 1;
    float costOverride = -1.0f;
};

// Byte offsets of the sections of a laid-out tile, read back from its header counts.
struct TileSections
{
    size_t verts, polys, links, detailMeshes, detailVerts, detailTris, nodes, offMesh, total;
};
TileSections SectionsOf(const std::vector<uint8_t>& tile);

class TileWriter
{
public:
    TileWriter(int cellX, int cellY, int layer = 0);

    // Tile box; by default the box of the vertices.
    void SetBounds(const float* bmin, const float* bmax);
    void SetAgent(float height, float radius, float climb);
    void SetHeightMesh(bool heightMesh) { m_HeightMesh = heightMesh; }
    void SetBoundsTree(bool enabled, float quantFactor = 4.0f);
    // Link records to reserve; by default one per edge, three more per border edge and four per
    // off-mesh connection.
    void SetLinkCapacity(int capacity) { m_LinkCapacity = capacity; }
    void SetUserTag(uint32_t tag) { m_UserTag = tag; }

    int AddVertex(float x, float y, float z);
    // A convex polygon of 3 to 6 vertices; its winding is corrected to the mesh's convention.
    int AddPolygon(const std::vector<int>& vertices, uint8_t area = 0, uint32_t flags = 1);
    // Replaces the neighbour code computed for an edge (edge i runs from vertex i to i+1 in the
    // polygon's stored, corrected order).
    void SetNeighbourCode(int polygon, int edge, uint16_t code);
    // Detail mesh of the polygon: one detail vertex here and a triangle from each edge to it.
    void SetDetailCentre(int polygon, float x, float y, float z);
    int AddOffMeshConnection(const OffMeshConnection& connection);

    int PolygonCount() const { return static_cast<int>(m_Polys.size()); }
    const std::vector<int>& PolygonVertices(int polygon) const { return m_Polys[polygon].verts; }

    std::vector<uint8_t> Build() const;

private:
    struct Poly
    {
        std::vector<int> verts;
        uint8_t area;
        uint32_t flags;
        std::vector<int> overrideCodes; // -1: computed
        bool hasCentre = false;
        float centre[3] = {0, 0, 0};
    };

    int m_CellX, m_CellY, m_Layer;
    bool m_HasBounds = false;
    float m_Bmin[3] = {0, 0, 0};
    float m_Bmax[3] = {0, 0, 0};
    float m_AgentHeight = 2.0f, m_AgentRadius = 0.5f, m_AgentClimb = 0.9f;
    bool m_HeightMesh = false;
    bool m_BoundsTree = false;
    float m_QuantFactor = 4.0f;
    int m_LinkCapacity = -1;
    uint32_t m_UserTag = 0;
    std::vector<float> m_Verts;
    std::vector<Poly> m_Polys;
    std::vector<OffMeshConnection> m_Connections;
};

struct TileSetEntry
{
    uint32_t handle;
    std::vector<uint8_t> data;
};

struct TileSetSetup
{
    float origin[3] = {0, 0, 0};
    float tileWidth = 10.0f;
    float tileDepth = 10.0f;
    int32_t maxTiles = 16;
    int32_t maxPolys = 1024;
};

std::vector<uint8_t> WriteTileSet(const TileSetSetup& setup, const std::vector<TileSetEntry>& entries);

// A tile of cells x cells square quads (or two triangles each) covering cell (cellX, cellY) of a
// grid of tileSize squares. hole(gx, gz) leaves out the quad at global quad coordinates;
// heightAt(x, z) gives vertex heights.
struct GridTileSpec
{
    int cellX = 0;
    int cellY = 0;
    float origin[3] = {0, 0, 0};
    float tileSize = 10.0f;
    int cells = 4;
    bool triangles = false;
    bool boundsTree = false;
    uint8_t area = 0;
    std::function<bool(int, int)> hole;
    std::function<float(float, float)> heightAt;
};
TileWriter MakeGridTile(const GridTileSpec& spec);
} // namespace NavTiles
