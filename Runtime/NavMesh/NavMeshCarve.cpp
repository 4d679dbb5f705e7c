#include "Runtime/NavMesh/NavMeshCarve.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace
{
constexpr int kCarveBuckets = 4096;
constexpr int kCarveMaxVerts = 65536;
constexpr uint8_t kCarvePlaneTag = 0x80;
constexpr float kCarveCos10 = 0.9848077f;

struct CarvePoly
{
    uint16_t neis[kNavMaxVertsPerPoly];
    uint16_t verts[kNavMaxVertsPerPoly];
    uint8_t count;
    uint8_t created;
};

// A polygon as positions with, per vertex, the tag of the edge that ends at it.
struct CarveOutline
{
    std::vector<float> points; // 3 floats a vertex
    std::vector<uint8_t> tags;
    int Count() const { return int(tags.size()); }
    const float* At(int i) const { return &points[size_t(i) * 3]; }
    void Add(const float* p, uint8_t tag)
    {
        points.insert(points.end(), p, p + 3);
        tags.push_back(tag);
    }
};

using CarveTriangleList = std::vector<std::vector<float>>; // polygons of 3 floats a vertex

class CarveBuilder
{
public:
    explicit CarveBuilder(float cell) : m_Cell(cell), m_Next(size_t(kCarveMaxVerts), -1)
    {
        std::fill(m_Buckets, m_Buckets + kCarveBuckets, -1);
    }

    float Cell() const { return m_Cell; }
    float Snap(float v) const { return m_Cell * std::floor(v / m_Cell + 0.5f); }
    // The whole number of cells, held within the range a 64-bit integer takes (far coordinates
    // only choose a hash bucket with it).
    int64_t CellIndex(float v) const
    {
        constexpr double kLimit = 4.0e18;
        const double cells = std::floor(double(v) / double(m_Cell) + 0.5);
        if (std::isnan(cells))
            return 0;
        return cells >= kLimit ? int64_t(kLimit) : cells <= -kLimit ? -int64_t(kLimit) : int64_t(cells);
    }

    // Index of the (snapped) vertex, -1 when the builder is full.
    int AddVertex(const float* v, bool merge)
    {
        const float s[3] = {Snap(v[0]), Snap(v[1]), Snap(v[2])};
        const int64_t ix = CellIndex(v[0]), iy = CellIndex(v[1]), iz = CellIndex(v[2]);
        const uint32_t bucket =
            (uint32_t(uint64_t(ix) * 835u) + uint32_t(uint64_t(iz) * 799u) - uint32_t(uint64_t(iy) * 1983u)) &
            0xFFFu;
        if (merge)
            for (int32_t i = m_Buckets[bucket]; i != -1; i = m_Next[size_t(i)])
            {
                const float* p = &verts[size_t(i) * 3];
                if (p[0] == s[0] && p[1] == s[1] && p[2] == s[2])
                    return i;
            }
        const int index = int(verts.size() / 3);
        if (index >= kCarveMaxVerts)
            return -1;
        verts.insert(verts.end(), s, s + 3);
        m_Next[size_t(index)] = m_Buckets[bucket];
        m_Buckets[bucket] = index;
        return index;
    }

    std::vector<CarvePoly> polys;
    std::vector<float> verts;
    std::vector<int32_t> source;

private:
    float m_Cell;
    int32_t m_Buckets[kCarveBuckets];
    std::vector<int32_t> m_Next;
};

float CarvePlaneDistance(const float* plane, const float* p)
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

void CarveAddPlane(CarveHull& hull, float nx, float ny, float nz, const float* through)
{
    hull.planes.insert(hull.planes.end(),
                       {nx, ny, nz, -(nx * through[0] + ny * through[1] + nz * through[2])});
}

// The part of the polygon inside the hull; empty when it misses the hull.
CarveOutline clipPolygonByHull(const CarveOutline& polygon, const CarveHull& hull, float cell)
{
    CarveOutline current = polygon;
    std::vector<float> distances;
    for (int p = 0; p < hull.PlaneCount(); ++p)
    {
        const float* plane = &hull.planes[size_t(p) * 4];
        const int n = current.Count();
        distances.resize(size_t(n));
        float low = INFINITY, high = -INFINITY;
        for (int i = 0; i < n; ++i)
        {
            float d = CarvePlaneDistance(plane, current.At(i));
            if (std::fabs(d) < cell)
                d = 0.0f;
            distances[size_t(i)] = d;
            low = std::min(low, d);
            high = std::max(high, d);
        }
        if (high < 0.0f)
            continue;
        if (low > 0.0f)
            return {};
        if (n == 1)
            continue;
        CarveOutline next;
        const uint8_t planeTag = uint8_t(p | kCarvePlaneTag);
        for (int i = 0; i < n; ++i)
        {
            const int previous = (i + n - 1) % n;
            const float da = distances[size_t(previous)];
            const float db = distances[size_t(i)];
            const float* a = current.At(previous);
            const float* b = current.At(i);
            if (da > 0.0f && db <= 0.0f)
            {
                if (db < 0.0f)
                {
                    const float t = da / (da - db);
                    const float point[3] = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                                            a[2] + (b[2] - a[2]) * t};
                    next.Add(point, planeTag);
                    next.Add(b, current.tags[size_t(i)]);
                }
                else
                {
                    next.Add(b, planeTag);
                }
            }
            else if (da <= 0.0f && db > 0.0f)
            {
                if (da < 0.0f)
                {
                    const float t = da / (da - db);
                    const float point[3] = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                                            a[2] + (b[2] - a[2]) * t};
                    next.Add(point, current.tags[size_t(i)]);
                }
            }
            else if (db <= 0.0f)
            {
                next.Add(b, current.tags[size_t(i)]);
            }
        }
        current = std::move(next);
        if (current.Count() == 0)
            return {};
    }
    return current;
}

bool CarveTriangleIsDegenerate(const float* a, const float* b, const float* c)
{
    const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                        e0[0] * e1[1] - e0[1] * e1[0]};
    return n[0] * n[0] + n[1] * n[1] + n[2] * n[2] == 0.0f;
}

// Appends the triangle (hole vertex first) unless it is degenerate before or after snapping.
bool CarveAddHoleTriangle(CarveTriangleList& out, const CarveBuilder& builder, const float* hole,
                          const float* a, const float* b)
{
    if (CarveTriangleIsDegenerate(hole, a, b))
        return false;
    const float snapped[3] = {builder.Snap(hole[0]), builder.Snap(hole[1]), builder.Snap(hole[2])};
    if (CarveTriangleIsDegenerate(snapped, a, b))
        return false;
    out.push_back({snapped[0], snapped[1], snapped[2], a[0], a[1], a[2], b[0], b[1], b[2]});
    return true;
}

// Triangles covering the polygon minus the hole.
CarveTriangleList subtractHole(const CarveOutline& polygon, const CarveOutline& hole, const CarveHull& hull,
                               const CarveBuilder& builder)
{
    CarveTriangleList out;
    const int m = polygon.Count();
    const int k = hole.Count();
    std::vector<uint8_t> done(size_t(m), 0);
    for (int i = 0; i < k; ++i)
        if (hole.tags[size_t(i)] < m)
            done[hole.tags[size_t(i)]] = 1;
    if (k == 1)
    {
        for (int j = 0; j < m; ++j)
            if (done[size_t(j)] == 0)
                CarveAddHoleTriangle(out, builder, hole.At(0), polygon.At(j), polygon.At((j + 1) % m));
        return out;
    }
    std::vector<int> first(size_t(k), -1), last(size_t(k), -1);
    for (int i = 0; i < k; ++i)
    {
        if ((hole.tags[size_t(i)] & kCarvePlaneTag) == 0)
            continue;
        const int g = (i + k - 1) % k;
        const float* plane = &hull.planes[size_t(hole.tags[size_t(i)] & 0x7F) * 4];
        int best = -1;
        float bestDistance = 0.0f;
        for (int l = 0; l < m; ++l)
        {
            const float d = CarvePlaneDistance(plane, polygon.At(l));
            if (d > bestDistance)
            {
                bestDistance = d;
                best = l;
            }
        }
        if (best == -1)
            continue;
        first[size_t(i)] = best;
        last[size_t(g)] = best;
        CarveAddHoleTriangle(out, builder, hole.At(i), hole.At(g), polygon.At(best));
    }
    for (int j = 0; j < k; ++j)
    {
        const int from = first[size_t(j)], to = last[size_t(j)];
        if (from != -1 && from != to)
            for (int o = from; o != to;)
            {
                const int n = (o + 1) % m;
                if (done[size_t(n)] != 0)
                    break;
                if (!CarveAddHoleTriangle(out, builder, hole.At(j), polygon.At(o), polygon.At(n)))
                    break;
                done[size_t(n)] = 1;
                o = n;
            }
        if (to != -1 && from != to)
            for (int o = to; o != from;)
            {
                if (done[size_t(o)] != 0)
                    break;
                const int p = (o + m - 1) % m;
                if (!CarveAddHoleTriangle(out, builder, hole.At(j), polygon.At(p), polygon.At(o)))
                    break;
                done[size_t(o)] = 1;
                o = p;
            }
    }
    return out;
}

bool CarveSamePoint(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// B merged into A across a shared edge, when the result stays convex and at most 6 vertices.
bool CarveTryMerge(const std::vector<float>& a, const std::vector<float>& b, std::vector<float>& out)
{
    const int na = int(a.size() / 3), nb = int(b.size() / 3);
    if (na < 3 || nb < 3 || na + nb - 2 > kNavMaxVertsPerPoly)
        return false;
    for (int ia = 0; ia < na; ++ia)
    {
        const float* a0 = &a[size_t(ia) * 3];
        const float* a1 = &a[size_t((ia + 1) % na) * 3];
        for (int ib = 0; ib < nb; ++ib)
        {
            const float* b0 = &b[size_t(ib) * 3];
            const float* b1 = &b[size_t((ib + 1) % nb) * 3];
            if (!CarveSamePoint(a0, b1) || !CarveSamePoint(a1, b0))
                continue;
            out.clear();
            for (int s = 0; s < na - 1; ++s)
            {
                const float* p = &a[size_t((ia + 1 + s) % na) * 3];
                out.insert(out.end(), p, p + 3);
            }
            for (int s = 0; s < nb - 1; ++s)
            {
                const float* p = &b[size_t((ib + 1 + s) % nb) * 3];
                out.insert(out.end(), p, p + 3);
            }
            const int n = int(out.size() / 3);
            // The two new corners sit where A's shared-edge ends meet B: positions na-2 (a) and n-1 (a').
            for (int c = 0; c < n; ++c)
            {
                const float area = NavGeometry::Area2D(&out[size_t((c + n - 1) % n) * 3], &out[size_t(c) * 3],
                                                       &out[size_t((c + 1) % n) * 3]);
                if (!(area > 0.01f))
                    return false;
            }
            return true;
        }
    }
    return false;
}

void mergeIntoConvex(CarveTriangleList& list)
{
    std::vector<float> merged;
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = list.size() - 1; j > i; --j)
            if (CarveTryMerge(list[i], list[j], merged))
            {
                list[i] = merged;
                list.erase(list.begin() + std::ptrdiff_t(j));
            }
}

CarveOutline CarveOutlineOf(const CarveBuilder& builder, const CarvePoly& poly)
{
    CarveOutline outline;
    for (int i = 0; i < poly.count; ++i)
        outline.Add(&builder.verts[size_t(poly.verts[i]) * 3], uint8_t(i));
    return outline;
}

// False when a hull cut nothing at all.
bool CarveWithAllHulls(CarveBuilder& builder, const std::vector<CarveHull>& hulls, bool& full)
{
    bool cut = false;
    for (const CarveHull& hull : hulls)
    {
        std::vector<CarvePoly> kept;
        std::vector<int32_t> keptSource;
        std::vector<CarvePoly> added;
        std::vector<int32_t> addedSource;
        for (size_t i = 0; i < builder.polys.size(); ++i)
        {
            const CarvePoly poly = builder.polys[i];
            const CarveOutline outline = CarveOutlineOf(builder, poly);
            const CarveOutline hole = clipPolygonByHull(outline, hull, builder.Cell());
            if (hole.Count() == 0)
            {
                kept.push_back(poly);
                keptSource.push_back(builder.source[i]);
                continue;
            }
            cut = true;
            CarveTriangleList pieces = subtractHole(outline, hole, hull, builder);
            mergeIntoConvex(pieces);
            for (const std::vector<float>& piece : pieces)
            {
                CarvePoly created = {};
                created.count = uint8_t(piece.size() / 3);
                created.created = 1;
                for (int v = 0; v < created.count; ++v)
                {
                    const int index = builder.AddVertex(&piece[size_t(v) * 3], true);
                    if (index < 0)
                    {
                        full = true;
                        return cut;
                    }
                    created.verts[v] = uint16_t(index);
                }
                added.push_back(created);
                addedSource.push_back(builder.source[i]);
            }
        }
        builder.polys = std::move(kept);
        builder.source = std::move(keptSource);
        builder.polys.insert(builder.polys.end(), added.begin(), added.end());
        builder.source.insert(builder.source.end(), addedSource.begin(), addedSource.end());
    }
    return cut;
}

void CarveFinalize(CarveBuilder& builder)
{
    // Vertices in order of first use.
    const size_t vertexCount = builder.verts.size() / 3;
    std::vector<int32_t> remap(vertexCount, -1);
    std::vector<float> compact;
    for (CarvePoly& poly : builder.polys)
        for (int i = 0; i < poly.count; ++i)
        {
            int32_t& target = remap[poly.verts[i]];
            if (target == -1)
            {
                target = int32_t(compact.size() / 3);
                const float* v = &builder.verts[size_t(poly.verts[i]) * 3];
                compact.insert(compact.end(), v, v + 3);
            }
            poly.verts[i] = uint16_t(target);
        }
    builder.verts = std::move(compact);

    // Neighbours across edges whose two vertices appear in reverse order in another polygon.
    std::map<std::pair<uint16_t, uint16_t>, std::pair<int, int>> edges;
    for (size_t p = 0; p < builder.polys.size(); ++p)
    {
        CarvePoly& poly = builder.polys[p];
        std::fill(poly.neis, poly.neis + kNavMaxVertsPerPoly, uint16_t(0));
        for (int i = 0; i < poly.count; ++i)
        {
            const uint16_t v0 = poly.verts[i], v1 = poly.verts[(i + 1) % poly.count];
            if (v0 < v1)
                edges.emplace(std::make_pair(v0, v1), std::make_pair(int(p), i));
        }
    }
    for (size_t p = 0; p < builder.polys.size(); ++p)
    {
        CarvePoly& poly = builder.polys[p];
        for (int i = 0; i < poly.count; ++i)
        {
            const uint16_t v0 = poly.verts[i], v1 = poly.verts[(i + 1) % poly.count];
            if (v0 <= v1)
                continue;
            const auto found = edges.find(std::make_pair(v1, v0));
            if (found == edges.end() || found->second.first == int(p))
                continue;
            CarvePoly& other = builder.polys[size_t(found->second.first)];
            poly.neis[i] = uint16_t(found->second.first + 1);
            other.neis[found->second.second] = uint16_t(p + 1);
        }
    }
}

uint16_t CarveBorderCode(const float* a, const float* b, const float* bmin, const float* bmax)
{
    constexpr float kTolerance = 0.01f;
    auto within = [](float v, float target) { return std::fabs(v - target) <= kTolerance; };
    if (b[2] < a[2] && within(a[0], bmax[0]) && within(b[0], bmax[0]))
        return 0x8000;
    if (b[0] > a[0] && within(a[2], bmax[2]) && within(b[2], bmax[2]))
        return 0x8002;
    if (b[2] > a[2] && within(a[0], bmin[0]) && within(b[0], bmin[0]))
        return 0x8004;
    if (b[0] < a[0] && within(a[2], bmin[2]) && within(b[2], bmin[2]))
        return 0x8006;
    return 0;
}

template <class T> T* CarveSection(uint8_t*& cursor, size_t count)
{
    T* section = reinterpret_cast<T*>(cursor);
    cursor += sizeof(T) * count;
    return section;
}

// The detail triangles of a created polygon of `count` vertices: a fan from its first vertex.
void CarveFanTriangles(dtDetailTriangle* triangles, int count)
{
    for (int k = 0; k <= count - 3; ++k)
    {
        dtDetailTriangle& triangle = triangles[k];
        triangle.v[0] = 0;
        triangle.v[1] = uint16_t(k + 1);
        triangle.v[2] = uint16_t(k + 2);
        triangle.edgeFlags = uint16_t(4 | (k == 0 ? 1 : 0) | (k == count - 3 ? 16 : 0));
    }
}

// The source polygon's detail vertices and triangles for a carved polygon of `polyCount`
// vertices; with a height mesh the triangles' detail-vertex indices move with the count.
void CarveCopySourceDetail(const dtMeshTile& tile, const dtDetailSubMesh& sourceDetail, int sourceVertCount,
                           int polyCount, bool heightMesh, float* vertsOut, dtDetailTriangle* trisOut)
{
    std::memcpy(vertsOut, tile.detailVerts + size_t(sourceDetail.vertBase) * 3,
                sizeof(float) * 3 * sourceDetail.vertCount);
    std::memcpy(trisOut, tile.detailTris + sourceDetail.triBase,
                sizeof(dtDetailTriangle) * sourceDetail.triCount);
    if (!heightMesh)
        return;
    for (int t = 0; t < sourceDetail.triCount; ++t)
    {
        dtDetailTriangle& triangle = trisOut[t];
        // Indices naming detail vertices move with the new polygon's vertex count.
        for (uint16_t& index : triangle.v)
            if (index >= sourceVertCount)
                index = uint16_t(index - sourceVertCount + polyCount);
        triangle.edgeFlags = 0;
    }
}

// The tile's off-mesh connections after the n carved polygons, their end points after the v
// carved vertices.
void CarveCopyOffMeshConnections(const dtMeshTile& tile, int n, int v, dtPolygon* polys,
                                 dtTileOffMeshLink* cons)
{
    for (int i = 0; i < tile.header->offMeshConCount; ++i)
    {
        const dtTileOffMeshLink& record = tile.offMeshCons[i];
        dtPolygon& poly = polys[n + i];
        poly = tile.polys[record.poly];
        poly.firstLink = 0;
        poly.verts[0] = uint16_t(v + 2 * i);
        poly.verts[1] = uint16_t(v + 2 * i + 1);
        cons[i] = record;
        cons[i].poly = uint16_t(n + i);
    }
}

// The carved tile's header: the old one's with the counts of n polygons of e edges, v
// vertices and the detail, the off-mesh connections after them and no bounds tree.
dtTileHeader CarvedHeader(const dtTileHeader& old, int n, int v, int e, int detailVerts, int detailTris)
{
    const int c = old.offMeshConCount;
    dtTileHeader header = old;
    header.polyCount = n + c;
    header.vertCount = v + 2 * c;
    header.linkCapacity = e + 4 * c;
    header.detailMeshCount = n;
    header.detailVertCount = detailVerts;
    header.detailTriCount = detailTris;
    header.boundsNodeCount = 0;
    header.offMeshConCount = c;
    header.offMeshBase = n;
    return header;
}

// The carved polygons' edges, and the detail vertices and triangles they take: a fan for a
// created polygon (without a height mesh), else its source polygon's detail.
void CarveCounts(const CarveBuilder& builder, const dtMeshTile& tile, bool heightMesh, int& e,
                 int& detailVerts, int& detailTris)
{
    for (size_t i = 0; i < builder.polys.size(); ++i)
    {
        const CarvePoly& poly = builder.polys[i];
        e += poly.count;
        const dtDetailSubMesh& source = tile.detailMeshes[builder.source[i]];
        if (!heightMesh && poly.created != 0)
        {
            detailTris += poly.count - 2;
        }
        else
        {
            detailVerts += source.vertCount;
            detailTris += source.triCount;
        }
    }
}

// The carved tile block, or null (too many polygons, or out of memory).
uint8_t* buildCarvedTileData(const CarveBuilder& builder, const dtMeshTile& tile, const float* centre,
                             int* outSize)
{
    const dtTileHeader& old = *tile.header;
    const int n = int(builder.polys.size());
    if (n > kCarveMaxPolys)
    {
        ErrorString(FormatString("NavMesh carving failed. Too many polygons created (%i where maximum is %i)",
                                 n, kCarveMaxPolys));
        return nullptr;
    }
    const int v = int(builder.verts.size() / 3);
    const int c = old.offMeshConCount;
    const bool heightMesh = (old.flags & kNavTileFlagHeightMesh) != 0;
    int e = 0, detailVerts = 0, detailTris = 0;
    CarveCounts(builder, tile, heightMesh, e, detailVerts, detailTris);
    const size_t size = sizeof(dtTileHeader) + sizeof(dtPolygon) * size_t(n + c) +
                        sizeof(dtPolyLink) * size_t(e + 4 * c) + 12 * size_t(v + 2 * c) +
                        sizeof(dtDetailSubMesh) * size_t(n) + 12 * size_t(detailVerts) +
                        sizeof(dtDetailTriangle) * size_t(detailTris) + sizeof(dtTileOffMeshLink) * size_t(c);
    uint8_t* data = static_cast<uint8_t*>(NavAllocate(size));
    if (data == nullptr)
        return nullptr;
    std::memset(data, 0, size);

    uint8_t* cursor = data;
    dtTileHeader* header = CarveSection<dtTileHeader>(cursor, 1);
    float* verts = CarveSection<float>(cursor, size_t(v + 2 * c) * 3);
    dtPolygon* polys = CarveSection<dtPolygon>(cursor, size_t(n + c));
    CarveSection<dtPolyLink>(cursor, size_t(e + 4 * c));
    dtDetailSubMesh* details = CarveSection<dtDetailSubMesh>(cursor, size_t(n));
    float* detailVertOut = CarveSection<float>(cursor, size_t(detailVerts) * 3);
    dtDetailTriangle* detailTriOut = CarveSection<dtDetailTriangle>(cursor, size_t(detailTris));
    dtTileOffMeshLink* cons = CarveSection<dtTileOffMeshLink>(cursor, size_t(c));

    for (int i = 0; i < v; ++i)
        for (int k = 0; k < 3; ++k)
            verts[i * 3 + k] = builder.verts[size_t(i) * 3 + size_t(k)] + centre[k];
    std::memcpy(verts + size_t(v) * 3, tile.verts + size_t(old.vertCount - 2 * c) * 3,
                sizeof(float) * 6 * size_t(c));

    uint32_t vertBase = 0, triBase = 0;
    for (int i = 0; i < n; ++i)
    {
        const CarvePoly& poly = builder.polys[size_t(i)];
        const int32_t sourceIndex = builder.source[size_t(i)];
        const dtPolygon& source = tile.polys[sourceIndex];
        dtPolygon& out = polys[i];
        out.vertCount = poly.count;
        out.flags = 1u << source.area();
        out.areaAndType = source.area();
        for (int k = 0; k < poly.count; ++k)
        {
            out.verts[k] = poly.verts[k];
            out.neis[k] = poly.neis[k];
            if (out.neis[k] == 0)
                out.neis[k] =
                    CarveBorderCode(&verts[poly.verts[k] * 3], &verts[poly.verts[(k + 1) % poly.count] * 3],
                                    old.bmin, old.bmax);
        }
        const dtDetailSubMesh& sourceDetail = tile.detailMeshes[sourceIndex];
        dtDetailSubMesh& detail = details[i];
        detail.vertBase = vertBase;
        detail.triBase = triBase;
        if (!heightMesh && poly.created != 0)
        {
            detail.vertCount = 0;
            detail.triCount = uint16_t(poly.count - 2);
            CarveFanTriangles(detailTriOut + triBase, poly.count);
        }
        else
        {
            detail.vertCount = sourceDetail.vertCount;
            detail.triCount = sourceDetail.triCount;
            CarveCopySourceDetail(tile, sourceDetail, source.vertCount, poly.count, heightMesh,
                                  detailVertOut + size_t(vertBase) * 3, detailTriOut + triBase);
        }
        vertBase += detail.vertCount;
        triBase += detail.triCount;
    }

    CarveCopyOffMeshConnections(tile, n, v, polys, cons);

    *header = CarvedHeader(old, n, v, e, detailVerts, detailTris);
    *outSize = int(size);
    return data;
}
} // namespace

bool BuildCarveHull(const float* transform, const float* halfExtents, const float* bounds,
                    const float* centre, float agentRadius, float agentHeight, CarveHull& out)
{
    out.planes.clear();
    const float c[3] = {transform[12] - centre[0], transform[13] - centre[1], transform[14] - centre[2]};
    bool steep[3] = {false, false, false};
    for (int k = 0; k < 3; ++k)
    {
        const float* axis = transform + k * 4;
        const float lengthSqr = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
        if (lengthSqr < 9.999999e-9f)
        {
            out.planes.clear();
            return false;
        }
        const float length = std::sqrt(lengthSqr);
        const float n[3] = {axis[0] / length, axis[1] / length, axis[2] / length};
        for (int a = 0; a < 3; ++a)
            steep[a] = steep[a] || std::fabs(n[a]) > kCarveCos10;
        const float e = halfExtents[k];
        const float s0 = n[0] > 0.0f ? 1.0f : -1.0f, s2 = n[2] > 0.0f ? 1.0f : -1.0f;
        const float low[3] = {c[0] - axis[0] * e - agentRadius * s0,
                              c[1] - axis[1] * e + (n[1] > 0.0f ? -agentHeight : 0.0f),
                              c[2] - axis[2] * e - agentRadius * s2};
        CarveAddPlane(out, -n[0], -n[1], -n[2], low);
        const float t0 = n[0] < 0.0f ? -1.0f : 1.0f, t2 = n[2] < 0.0f ? -1.0f : 1.0f;
        const float high[3] = {c[0] + axis[0] * e + agentRadius * t0,
                               c[1] + axis[1] * e + (n[1] < 0.0f ? -agentHeight : 0.0f),
                               c[2] + axis[2] * e + agentRadius * t2};
        CarveAddPlane(out, n[0], n[1], n[2], high);
    }
    const float lo[3] = {bounds[0] - centre[0], bounds[1] - centre[1], bounds[2] - centre[2]};
    const float hi[3] = {bounds[3] - centre[0], bounds[4] - centre[1], bounds[5] - centre[2]};
    if (!steep[0])
    {
        out.planes.insert(out.planes.end(), {-1.0f, 0.0f, 0.0f, lo[0] - agentRadius});
        out.planes.insert(out.planes.end(), {1.0f, 0.0f, 0.0f, -(hi[0] + agentRadius)});
    }
    if (!steep[1])
    {
        out.planes.insert(out.planes.end(), {0.0f, -1.0f, 0.0f, lo[1] - agentHeight});
        out.planes.insert(out.planes.end(), {0.0f, 1.0f, 0.0f, -hi[1]});
    }
    if (!steep[2])
    {
        out.planes.insert(out.planes.end(), {0.0f, 0.0f, -1.0f, lo[2] - agentRadius});
        out.planes.insert(out.planes.end(), {0.0f, 0.0f, 1.0f, -(hi[2] + agentRadius)});
    }
    return true;
}

void carveTile(const dtMeshTile* tile, dtNavMesh* mesh, int count, const float* transforms,
               const float* halfExtents, const float* bounds)
{
    if (count <= 0 || tile == nullptr || mesh == nullptr || tile->header == nullptr)
        return;
    const dtTileHeader& header = *tile->header;
    const float centre[3] = {(header.bmin[0] + header.bmax[0]) * 0.5f,
                             (header.bmin[1] + header.bmax[1]) * 0.5f,
                             (header.bmin[2] + header.bmax[2]) * 0.5f};
    std::vector<CarveHull> hulls;
    for (int i = 0; i < count; ++i)
    {
        CarveHull hull;
        if (BuildCarveHull(transforms + i * 16, halfExtents + i * 3, bounds + i * 6, centre,
                           header.walkableRadius, header.walkableHeight, hull))
            hulls.push_back(std::move(hull));
    }
    const float width = header.bmax[0] - header.bmin[0];
    // A tile too narrow for a grid of whole cells is left alone.
    const float cells = std::floor(16384.0f / width);
    if (hulls.empty() || !(width > 0.0f) || !(cells >= 1.0f) || !std::isfinite(cells))
        return;

    auto builder = std::make_unique<CarveBuilder>(1.0f / cells);
    builder->verts.reserve(size_t(header.vertCount) * 3);
    builder->polys.reserve(size_t(header.polyCount));
    for (int i = 0; i < header.vertCount; ++i)
    {
        const float* p = tile->verts + size_t(i) * 3;
        const float local[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        if (builder->AddVertex(local, false) < 0)
            return;
    }
    for (int i = 0; i < header.polyCount; ++i)
    {
        const dtPolygon& source = tile->polys[i];
        if (source.areaAndType > 63 || i >= header.detailMeshCount)
            continue;
        CarvePoly poly = {};
        poly.count = source.vertCount;
        std::copy(source.verts, source.verts + source.vertCount, poly.verts);
        builder->polys.push_back(poly);
        builder->source.push_back(i);
    }

    bool full = false;
    if (!CarveWithAllHulls(*builder, hulls, full) || full)
        return;
    CarveFinalize(*builder);
    int size = 0;
    uint8_t* data = buildCarvedTileData(*builder, *tile, centre, &size);
    if (data == nullptr)
        return;
    const dtPolyHandle handle = mesh->handleBase(tile);
    if (NavFailed(mesh->detachTile(handle, nullptr, nullptr)) ||
        NavFailed(mesh->insertTile(data, size, kNavTileFreeData, handle, nullptr)))
        NavFree(data);
}
