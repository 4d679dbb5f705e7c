#include "testing/navmesh-tiles/NavMeshTileWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

static_assert(std::endian::native == std::endian::little, "the writer stores host values as little-endian");

namespace NavTiles
{
namespace
{
class ByteWriter
{
public:
    template <class T> void Put(T value)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + sizeof(T));
        std::memcpy(&m_Bytes[at], &value, sizeof(T));
    }
    void PutFloats(const float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            Put<float>(values[i]);
    }
    void Zeros(size_t count) { m_Bytes.resize(m_Bytes.size() + count, 0); }
    size_t Size() const { return m_Bytes.size(); }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

template <class T> T Read(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, &bytes[offset], sizeof(T));
    return value;
}

struct BoundsItem
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int poly;
};

struct BoundsNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index;
};

void Subdivide(std::vector<BoundsItem>& items, int imin, int imax, std::vector<BoundsNode>& nodes)
{
    const int at = static_cast<int>(nodes.size());
    nodes.push_back({});
    BoundsNode node{};
    for (int axis = 0; axis < 3; ++axis)
    {
        node.bmin[axis] = items[imin].bmin[axis];
        node.bmax[axis] = items[imin].bmax[axis];
        for (int i = imin + 1; i < imax; ++i)
        {
            node.bmin[axis] = std::min(node.bmin[axis], items[i].bmin[axis]);
            node.bmax[axis] = std::max(node.bmax[axis], items[i].bmax[axis]);
        }
    }
    if (imax - imin == 1)
    {
        node.index = items[imin].poly;
        nodes[at] = node;
        return;
    }
    int axis = 0;
    int extent = node.bmax[0] - node.bmin[0];
    for (int a = 1; a < 3; ++a)
    {
        if (node.bmax[a] - node.bmin[a] > extent)
        {
            extent = node.bmax[a] - node.bmin[a];
            axis = a;
        }
    }
    std::sort(items.begin() + imin, items.begin() + imax,
              [axis](const BoundsItem& a, const BoundsItem& b) { return a.bmin[axis] < b.bmin[axis]; });
    const int mid = imin + (imax - imin) / 2;
    Subdivide(items, imin, mid, nodes);
    Subdivide(items, mid, imax, nodes);
    node.index = -(static_cast<int32_t>(nodes.size()) - at);
    nodes[at] = node;
}

uint16_t Quantise(float value, bool roundUp)
{
    const float q = roundUp ? std::ceil(value) : std::floor(value);
    return static_cast<uint16_t>(std::clamp(q, 0.0f, 65535.0f));
}
} // namespace

TileSections SectionsOf(const std::vector<uint8_t>& tile)
{
    TileSections s{};
    const int32_t polys = Read<int32_t>(tile, 24), verts = Read<int32_t>(tile, 28),
                  links = Read<int32_t>(tile, 32);
    const int32_t meshes = Read<int32_t>(tile, 36), dverts = Read<int32_t>(tile, 40),
                  dtris = Read<int32_t>(tile, 44);
    const int32_t nodes = Read<int32_t>(tile, 48), cons = Read<int32_t>(tile, 52);
    s.verts = 104;
    s.polys = s.verts + 12 * size_t(verts);
    s.links = s.polys + 36 * size_t(polys);
    s.detailMeshes = s.links + 12 * size_t(links);
    s.detailVerts = s.detailMeshes + 12 * size_t(meshes);
    s.detailTris = s.detailVerts + 12 * size_t(dverts);
    s.nodes = s.detailTris + 8 * size_t(dtris);
    s.offMesh = s.nodes + 16 * size_t(nodes);
    s.total = s.offMesh + 40 * size_t(cons);
    return s;
}

TileWriter::TileWriter(int cellX, int cellY, int layer) : m_CellX(cellX), m_CellY(cellY), m_Layer(layer) {}

void TileWriter::SetBounds(const float* bmin, const float* bmax)
{
    m_HasBounds = true;
    std::memcpy(m_Bmin, bmin, sizeof(m_Bmin));
    std::memcpy(m_Bmax, bmax, sizeof(m_Bmax));
}

void TileWriter::SetAgent(float height, float radius, float climb)
{
    m_AgentHeight = height;
    m_AgentRadius = radius;
    m_AgentClimb = climb;
}

void TileWriter::SetBoundsTree(bool enabled, float quantFactor)
{
    m_BoundsTree = enabled;
    m_QuantFactor = quantFactor;
}

int TileWriter::AddVertex(float x, float y, float z)
{
    m_Verts.insert(m_Verts.end(), {x, y, z});
    return static_cast<int>(m_Verts.size() / 3) - 1;
}

int TileWriter::AddPolygon(const std::vector<int>& vertices, uint8_t area, uint32_t flags)
{
    Poly poly;
    poly.verts = vertices;
    // Interior points must satisfy (r.z - q.z)(p.x - q.x) >= (r.x - q.x)(p.z - q.z) on every edge,
    // which is a negative signed area in (x, z).
    float area2 = 0.0f;
    for (size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++)
    {
        const float* q = &m_Verts[vertices[j] * 3];
        const float* r = &m_Verts[vertices[i] * 3];
        area2 += q[0] * r[2] - r[0] * q[2];
    }
    if (area2 > 0.0f)
        std::reverse(poly.verts.begin(), poly.verts.end());
    poly.area = area;
    poly.flags = flags;
    poly.overrideCodes.assign(vertices.size(), -1);
    m_Polys.push_back(std::move(poly));
    return static_cast<int>(m_Polys.size()) - 1;
}

void TileWriter::SetNeighbourCode(int polygon, int edge, uint16_t code)
{
    m_Polys[polygon].overrideCodes[edge] = code;
}

void TileWriter::SetDetailCentre(int polygon, float x, float y, float z)
{
    m_Polys[polygon].hasCentre = true;
    m_Polys[polygon].centre[0] = x;
    m_Polys[polygon].centre[1] = y;
    m_Polys[polygon].centre[2] = z;
}

int TileWriter::AddOffMeshConnection(const OffMeshConnection& connection)
{
    m_Connections.push_back(connection);
    return static_cast<int>(m_Connections.size()) - 1;
}

std::vector<uint8_t> TileWriter::Build() const
{
    const int groundCount = static_cast<int>(m_Polys.size());
    const int conCount = static_cast<int>(m_Connections.size());
    const int groundVerts = static_cast<int>(m_Verts.size() / 3);

    float bmin[3], bmax[3];
    if (m_HasBounds)
    {
        std::memcpy(bmin, m_Bmin, sizeof(bmin));
        std::memcpy(bmax, m_Bmax, sizeof(bmax));
    }
    else
    {
        for (int a = 0; a < 3; ++a)
        {
            bmin[a] = groundVerts > 0 ? m_Verts[a] : 0.0f;
            bmax[a] = bmin[a];
        }
        for (int v = 0; v < groundVerts; ++v)
        {
            for (int a = 0; a < 3; ++a)
            {
                bmin[a] = std::min(bmin[a], m_Verts[v * 3 + a]);
                bmax[a] = std::max(bmax[a], m_Verts[v * 3 + a]);
            }
        }
    }

    // Neighbour codes: a shared edge names the other polygon; an edge lying on a side of the tile box
    // is a border edge facing that side.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edges;
    for (int p = 0; p < groundCount; ++p)
    {
        const std::vector<int>& v = m_Polys[p].verts;
        for (size_t e = 0; e < v.size(); ++e)
        {
            const int a = v[e], b = v[(e + 1) % v.size()];
            edges[{std::min(a, b), std::max(a, b)}].push_back({p, static_cast<int>(e)});
        }
    }
    std::vector<std::vector<uint16_t>> codes(groundCount);
    int totalEdges = 0, borderEdges = 0;
    const float eps = 1e-4f;
    for (int p = 0; p < groundCount; ++p)
    {
        const std::vector<int>& v = m_Polys[p].verts;
        codes[p].assign(v.size(), 0);
        for (size_t e = 0; e < v.size(); ++e)
        {
            ++totalEdges;
            const int a = v[e], b = v[(e + 1) % v.size()];
            const float* va = &m_Verts[a * 3];
            const float* vb = &m_Verts[b * 3];
            uint16_t code = 0;
            for (const auto& [other, otherEdge] : edges[{std::min(a, b), std::max(a, b)}])
            {
                if (other != p)
                    code = static_cast<uint16_t>(other + 1);
            }
            if (code == 0)
            {
                auto on = [&](int axis, float value)
                { return std::fabs(va[axis] - value) < eps && std::fabs(vb[axis] - value) < eps; };
                if (on(0, bmax[0]))
                    code = 0x8000 | 0;
                else if (on(2, bmax[2]))
                    code = 0x8000 | 2;
                else if (on(0, bmin[0]))
                    code = 0x8000 | 4;
                else if (on(2, bmin[2]))
                    code = 0x8000 | 6;
            }
            if ((code & 0x8000) != 0)
                ++borderEdges;
            if (m_Polys[p].overrideCodes[e] >= 0)
                code = static_cast<uint16_t>(m_Polys[p].overrideCodes[e]);
            codes[p][e] = code;
        }
    }

    // Detail meshes: a fan over the polygon's own vertices, or triangles to a centre vertex.
    std::vector<float> detailVerts;
    struct SubMesh
    {
        uint32_t vertBase, triBase;
        uint16_t vertCount, triCount;
    };
    struct Tri
    {
        uint16_t v[3];
        uint16_t flags;
    };
    std::vector<SubMesh> subs;
    std::vector<Tri> tris;
    for (int p = 0; p < groundCount; ++p)
    {
        const Poly& poly = m_Polys[p];
        const int n = static_cast<int>(poly.verts.size());
        SubMesh sub{static_cast<uint32_t>(detailVerts.size() / 3), static_cast<uint32_t>(tris.size()), 0, 0};
        if (poly.hasCentre)
        {
            detailVerts.insert(detailVerts.end(), poly.centre, poly.centre + 3);
            sub.vertCount = 1;
            for (int i = 0; i < n; ++i)
                tris.push_back({{uint16_t(i), uint16_t((i + 1) % n), uint16_t(n)}, 1});
            sub.triCount = static_cast<uint16_t>(n);
        }
        else
        {
            for (int k = 0; k <= n - 3; ++k)
            {
                const uint16_t flags = uint16_t(4 + (k == 0 ? 1 : 0) + (k == n - 3 ? 16 : 0));
                tris.push_back({{0, uint16_t(k + 1), uint16_t(k + 2)}, flags});
            }
            sub.triCount = static_cast<uint16_t>(n - 2);
        }
        subs.push_back(sub);
    }

    std::vector<BoundsNode> nodes;
    if (m_BoundsTree && groundCount > 0)
    {
        std::vector<BoundsItem> items;
        for (int p = 0; p < groundCount; ++p)
        {
            BoundsItem item{};
            item.poly = p;
            float lo[3], hi[3];
            for (int a = 0; a < 3; ++a)
                lo[a] = hi[a] = m_Verts[m_Polys[p].verts[0] * 3 + a];
            for (int v : m_Polys[p].verts)
            {
                for (int a = 0; a < 3; ++a)
                {
                    lo[a] = std::min(lo[a], m_Verts[v * 3 + a]);
                    hi[a] = std::max(hi[a], m_Verts[v * 3 + a]);
                }
            }
            for (int a = 0; a < 3; ++a)
            {
                item.bmin[a] = Quantise((lo[a] - bmin[a]) * m_QuantFactor, false);
                item.bmax[a] = Quantise((hi[a] - bmin[a]) * m_QuantFactor, true);
            }
            items.push_back(item);
        }
        Subdivide(items, 0, groundCount, nodes);
    }

    const int linkCapacity =
        m_LinkCapacity >= 0 ? m_LinkCapacity : totalEdges + 3 * borderEdges + 4 * conCount;
    const int polyCount = groundCount + conCount;
    const int vertCount = groundVerts + 2 * conCount;

    ByteWriter w;
    w.Put<uint32_t>(0x444E4156u);
    w.Put<int32_t>(13);
    w.Put<int32_t>(m_CellX);
    w.Put<int32_t>(m_CellY);
    w.Put<int32_t>(m_Layer);
    w.Put<uint32_t>(m_UserTag);
    w.Put<int32_t>(polyCount);
    w.Put<int32_t>(vertCount);
    w.Put<int32_t>(linkCapacity);
    w.Put<int32_t>(groundCount);
    w.Put<int32_t>(static_cast<int32_t>(detailVerts.size() / 3));
    w.Put<int32_t>(static_cast<int32_t>(tris.size()));
    w.Put<int32_t>(static_cast<int32_t>(nodes.size()));
    w.Put<int32_t>(conCount);
    w.Put<int32_t>(groundCount);
    w.Put<uint32_t>(m_HeightMesh ? 1u : 0u);
    w.Put<float>(m_AgentHeight);
    w.Put<float>(m_AgentRadius);
    w.Put<float>(m_AgentClimb);
    w.PutFloats(bmin, 3);
    w.PutFloats(bmax, 3);
    w.Put<float>(m_QuantFactor);

    w.PutFloats(m_Verts.data(), groundVerts * 3);
    for (const OffMeshConnection& con : m_Connections)
    {
        w.PutFloats(con.start, 3);
        w.PutFloats(con.end, 3);
    }

    for (int p = 0; p < groundCount; ++p)
    {
        const Poly& poly = m_Polys[p];
        w.Put<uint32_t>(0xFFFFFFFFu);
        for (int k = 0; k < 6; ++k)
            w.Put<uint16_t>(k < int(poly.verts.size()) ? uint16_t(poly.verts[k]) : 0);
        for (int k = 0; k < 6; ++k)
            w.Put<uint16_t>(k < int(poly.verts.size()) ? codes[p][k] : 0);
        w.Put<uint32_t>(poly.flags);
        w.Put<uint8_t>(static_cast<uint8_t>(poly.verts.size()));
        w.Put<uint8_t>(poly.area & 0x3F);
        w.Zeros(2);
    }
    for (int c = 0; c < conCount; ++c)
    {
        const OffMeshConnection& con = m_Connections[c];
        w.Put<uint32_t>(0xFFFFFFFFu);
        w.Put<uint16_t>(uint16_t(groundVerts + 2 * c));
        w.Put<uint16_t>(uint16_t(groundVerts + 2 * c + 1));
        w.Zeros(8 + 12);
        w.Put<uint32_t>(con.flags);
        w.Put<uint8_t>(2);
        w.Put<uint8_t>(static_cast<uint8_t>((con.area & 0x3F) | 0x40));
        w.Zeros(2);
    }
    w.Zeros(12 * size_t(linkCapacity));
    for (const SubMesh& sub : subs)
    {
        w.Put<uint32_t>(sub.vertBase);
        w.Put<uint32_t>(sub.triBase);
        w.Put<uint16_t>(sub.vertCount);
        w.Put<uint16_t>(sub.triCount);
    }
    w.PutFloats(detailVerts.data(), static_cast<int>(detailVerts.size()));
    for (const Tri& tri : tris)
    {
        w.Put<uint16_t>(tri.v[0]);
        w.Put<uint16_t>(tri.v[1]);
        w.Put<uint16_t>(tri.v[2]);
        w.Put<uint16_t>(tri.flags);
    }
    for (const BoundsNode& node : nodes)
    {
        for (int a = 0; a < 3; ++a)
            w.Put<uint16_t>(node.bmin[a]);
        for (int a = 0; a < 3; ++a)
            w.Put<uint16_t>(node.bmax[a]);
        w.Put<int32_t>(node.index);
    }
    for (int c = 0; c < conCount; ++c)
    {
        const OffMeshConnection& con = m_Connections[c];
        w.PutFloats(con.start, 3);
        w.PutFloats(con.end, 3);
        w.Put<float>(con.radius);
        w.Put<float>(con.costOverride);
        w.Put<uint16_t>(uint16_t(groundCount + c));
        w.Put<uint8_t>(con.bidirectional ? 1 : 0);
        w.Put<uint8_t>(con.endSide);
        w.Put<uint32_t>(con.userId);
    }
    return std::move(w.Bytes());
}

std::vector<uint8_t> WriteTileSet(const TileSetSetup& setup, const std::vector<TileSetEntry>& entries)
{
    ByteWriter w;
    w.Put<uint32_t>(0x4D534554u);
    w.Put<int32_t>(1);
    w.Put<int32_t>(static_cast<int32_t>(entries.size()));
    w.PutFloats(setup.origin, 3);
    w.Put<float>(setup.tileWidth);
    w.Put<float>(setup.tileDepth);
    w.Put<int32_t>(setup.maxTiles);
    w.Put<int32_t>(setup.maxPolys);
    for (const TileSetEntry& entry : entries)
    {
        w.Put<uint32_t>(entry.handle);
        w.Put<int32_t>(static_cast<int32_t>(entry.data.size()));
        for (uint8_t b : entry.data)
            w.Put<uint8_t>(b);
    }
    return std::move(w.Bytes());
}

TileWriter MakeGridTile(const GridTileSpec& spec)
{
    TileWriter writer(spec.cellX, spec.cellY);
    const float x0 = spec.origin[0] + spec.cellX * spec.tileSize;
    const float z0 = spec.origin[2] + spec.cellY * spec.tileSize;
    const float step = spec.tileSize / spec.cells;
    std::vector<int> grid((spec.cells + 1) * (spec.cells + 1));
    float ymin = 0.0f, ymax = 0.0f;
    for (int j = 0; j <= spec.cells; ++j)
    {
        for (int i = 0; i <= spec.cells; ++i)
        {
            // Border vertices are placed from the tile edge so neighbouring tiles share them exactly.
            const float x = i == spec.cells ? x0 + spec.tileSize : x0 + i * step;
            const float z = j == spec.cells ? z0 + spec.tileSize : z0 + j * step;
            const float y = spec.origin[1] + (spec.heightAt ? spec.heightAt(x, z) : 0.0f);
            ymin = (i == 0 && j == 0) ? y : std::min(ymin, y);
            ymax = (i == 0 && j == 0) ? y : std::max(ymax, y);
            grid[j * (spec.cells + 1) + i] = writer.AddVertex(x, y, z);
        }
    }
    for (int j = 0; j < spec.cells; ++j)
    {
        for (int i = 0; i < spec.cells; ++i)
        {
            if (spec.hole && spec.hole(spec.cellX * spec.cells + i, spec.cellY * spec.cells + j))
                continue;
            const int a = grid[j * (spec.cells + 1) + i];
            const int b = grid[(j + 1) * (spec.cells + 1) + i];
            const int c = grid[(j + 1) * (spec.cells + 1) + i + 1];
            const int d = grid[j * (spec.cells + 1) + i + 1];
            if (spec.triangles)
            {
                writer.AddPolygon({a, b, c}, spec.area);
                writer.AddPolygon({a, c, d}, spec.area);
            }
            else
            {
                writer.AddPolygon({a, b, c, d}, spec.area);
            }
        }
    }
    const float bmin[3] = {x0, ymin, z0};
    const float bmax[3] = {x0 + spec.tileSize, ymax, z0 + spec.tileSize};
    writer.SetBounds(bmin, bmax);
    writer.SetBoundsTree(spec.boundsTree);
    return writer;
}
} // namespace NavTiles
