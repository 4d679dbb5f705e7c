#include "Runtime/NavMesh/NavMesh.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace NavGeometry;

namespace
{
uint32_t NextPow2(uint32_t v)
{
    if (v == 0)
        return 1;
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

int Log2(uint32_t v)
{
    int bits = 0;
    while (v > 1)
    {
        v >>= 1;
        ++bits;
    }
    return bits;
}

uint32_t CellHash(int x, int y, int mask)
{
    const uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u + static_cast<uint32_t>(y) * 0xD8163841u;
    return h & static_cast<uint32_t>(mask);
}

// Fraction along an edge as a 0..255 byte; NaN (a degenerate edge) counts as 0.
uint8_t PortalByte(float t)
{
    if (!(t >= 0.0f))
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    return static_cast<uint8_t>(t * 255.0f);
}

float SlabCoord(const float* v, int side)
{
    if (side == 0 || side == 4)
        return v[0];
    if (side == 2 || side == 6)
        return v[2];
    return 0.0f;
}

// A border segment as (range value, y) at both ends, the smaller range value first.
void CalcSlab(const float* va, const float* vb, int side, float* outMin, float* outMax)
{
    int axis = -1;
    if (side == 0 || side == 4)
        axis = 2;
    else if (side == 2 || side == 6)
        axis = 0;
    if (axis < 0)
    {
        outMin[0] = outMin[1] = outMax[0] = outMax[1] = 0.0f;
        return;
    }
    const float* lo = va[axis] < vb[axis] ? va : vb;
    const float* hi = va[axis] < vb[axis] ? vb : va;
    outMin[0] = lo[axis];
    outMin[1] = lo[1];
    outMax[0] = hi[axis];
    outMax[1] = hi[1];
}

bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px,
                  float py)
{
    const float minx = std::fmax(amin[0] + px, bmin[0] + px);
    const float maxx = std::fmin(amax[0] - px, bmax[0] - px);
    if (minx > maxx)
        return false;
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bd * minx + bk) - (ad * minx + ak);
    const float dmax = (bd * maxx + bk) - (ad * maxx + ak);
    if (dmin * dmax < 0.0f)
        return true;
    const float threshold = (py * 2.0f) * (py * 2.0f);
    return dmin * dmin <= threshold || dmax * dmax <= threshold;
}

class NearestInTileQuery : public dtQueryCallback
{
public:
    NearestInTileQuery(const dtNavMesh& mesh, const float* center) : m_Mesh(mesh), m_Center(center) {}

    void process(const dtMeshTile* tile, const dtPolyHandle* handles, const dtPolygon* const* polys,
                 int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float point[3];
            m_Mesh.closestPointOnPolyInTile(tile, polys[i], m_Center, point);
            const float d = DistanceSqr(m_Center, point);
            if (d < m_BestDistance)
            {
                m_BestDistance = d;
                m_Best = handles[i];
                Copy(m_BestPoint, point);
            }
        }
    }

    const dtNavMesh& m_Mesh;
    const float* m_Center;
    dtPolyHandle m_Best = 0;
    float m_BestDistance = kNavFloatMax;
    float m_BestPoint[3] = {0.0f, 0.0f, 0.0f};
};

const float* PolyVertex(const dtMeshTile* tile, const dtPolygon* poly, int k)
{
    return &tile->verts[poly->verts[k] * 3];
}

// Section pointers of a validated tile block, used in place.
void PointTileSections(dtMeshTile* tile, uint8_t* data)
{
    const dtTileHeader* header = reinterpret_cast<const dtTileHeader*>(data);
    uint8_t* d = data + sizeof(dtTileHeader);
    tile->header = reinterpret_cast<dtTileHeader*>(data);
    tile->polyCount = static_cast<uint32_t>(header->polyCount);
    tile->verts = reinterpret_cast<float*>(d);
    d += sizeof(float) * 3 * header->vertCount;
    tile->polys = reinterpret_cast<dtPolygon*>(d);
    d += sizeof(dtPolygon) * header->polyCount;
    tile->links = reinterpret_cast<dtPolyLink*>(d);
    d += sizeof(dtPolyLink) * header->linkCapacity;
    tile->detailMeshes = reinterpret_cast<dtDetailSubMesh*>(d);
    d += sizeof(dtDetailSubMesh) * header->detailMeshCount;
    tile->detailVerts = reinterpret_cast<float*>(d);
    d += sizeof(float) * 3 * header->detailVertCount;
    tile->detailTris = reinterpret_cast<dtDetailTriangle*>(d);
    d += sizeof(dtDetailTriangle) * header->detailTriCount;
    tile->boundsNodes = header->boundsNodeCount > 0 ? reinterpret_cast<dtBoundsNode*>(d) : nullptr;
    d += sizeof(dtBoundsNode) * header->boundsNodeCount;
    tile->offMeshCons = reinterpret_cast<dtTileOffMeshLink*>(d);
}

// Detail triangles prepared for a polygon: none on a height-mesh tile (heights come from the
// polygon's fan there) and none for a connection.
int PreparedTriangleCount(const dtMeshTile& tile, int poly)
{
    if ((tile.header->flags & kNavTileFlagHeightMesh) != 0 || tile.polys[poly].isOffMesh())
        return 0;
    return tile.detailMeshes[poly].triCount;
}

static_assert(dtPolyGroup::kSlotFloats == kPreparedTriangleFloats * dtPolyGroup::kLanes);

int PreparedGroupCount(int polyCount)
{
    return (polyCount + dtPolyGroup::kLanes - 1) / dtPolyGroup::kLanes;
}

// Triangle slots of group g: the most prepared triangles of one of its polygons.
int PreparedSlotCount(const dtMeshTile& tile, int group)
{
    int most = 0;
    for (int k = 0; k < dtPolyGroup::kLanes; ++k)
    {
        const int poly = group * dtPolyGroup::kLanes + k;
        if (poly < tile.header->polyCount)
            most = std::max(most, PreparedTriangleCount(tile, poly));
    }
    return most;
}

// Bytes of a tile's prepared records: the groups, the polygons' edges, then the groups' slots.
size_t PreparedDetailBytes(const dtMeshTile& tile)
{
    const int groups = PreparedGroupCount(tile.header->polyCount);
    size_t slots = 0;
    for (int g = 0; g < groups; ++g)
        slots += size_t(PreparedSlotCount(tile, g));
    return sizeof(dtPolyGroup) * size_t(groups) + sizeof(dtPolyEdges) * size_t(tile.header->polyCount) +
           sizeof(float) * dtPolyGroup::kSlotFloats * slots;
}

// Vertex lanes of a polygon (see dtPolyEdges); left empty for polygons of more vertices than lanes,
// which are tested edge by edge.
void PreparePolyEdges(const dtMeshTile& tile, const dtPolygon& poly, dtPolyEdges* out)
{
    *out = dtPolyEdges{};
    const int n = poly.vertCount;
    if (n > dtPolyEdges::kLanes)
        return;
    for (int k = 0; k < dtPolyEdges::kLanes; ++k)
    {
        const float* v = PolyVertex(&tile, &poly, k < n ? k : 0);
        out->x[k] = v[0];
        out->y[k] = v[1];
        out->z[k] = v[2];
    }
    for (int k = 0; k < dtPolyEdges::kLanes; ++k)
    {
        const int next = (k + 1) % dtPolyEdges::kLanes;
        const float dx = out->x[next] - out->x[k], dy = out->y[next] - out->y[k],
                    dz = out->z[next] - out->z[k];
        out->length2[k] = dx * dx + dy * dy + dz * dz;
    }
}

// Group g and its slots (see dtPolyGroup), from the polygons' edge records.
void PreparePolyGroup(const dtMeshTile& tile, int g, dtPolyGroup* group, float* slots)
{
    constexpr int kLanes = dtPolyGroup::kLanes;
    *group = dtPolyGroup{};
    group->slotCount = static_cast<uint32_t>(PreparedSlotCount(tile, g));
    group->minZ = INFINITY;
    group->maxZ = -INFINITY;
    for (int k = 0; k < kLanes; ++k)
    {
        const int p = g * kLanes + k;
        if (p >= tile.header->polyCount)
            continue;
        const dtPolygon& poly = tile.polys[p];
        const int triCount = PreparedTriangleCount(tile, p);
        group->triCount[k] = triCount;
        if (!poly.isOffMesh() && poly.vertCount >= 3 && poly.vertCount <= kLanes && triCount > 0)
        {
            group->lanes |= 1u << k;
            group->vertCount[k] = poly.vertCount;
            group->edgeCount = std::max(group->edgeCount, uint32_t(poly.vertCount));
            for (int v = 0; v < kLanes; ++v)
            {
                group->minZ = std::min(group->minZ, tile.polyEdges[p].z[v]);
                group->maxZ = std::max(group->maxZ, tile.polyEdges[p].z[v]);
            }
        }
        const dtDetailSubMesh& sub = tile.detailMeshes[p];
        for (uint32_t t = 0; t < group->slotCount; ++t)
        {
            float* out = slots + t * dtPolyGroup::kSlotFloats;
            float terms[kPreparedTriangleFloats] = {};
            if (int(t) < triCount)
            {
                const dtDetailTriangle& tri = tile.detailTris[sub.triBase + t];
                const float* v[3];
                for (int c = 0; c < 3; ++c)
                {
                    v[c] = tri.v[c] < poly.vertCount
                               ? &tile.verts[poly.verts[tri.v[c]] * 3]
                               : &tile.detailVerts[(sub.vertBase + tri.v[c] - poly.vertCount) * 3];
                }
                prepareTriangleHeight(v[0], v[1], v[2], terms);
            }
            else
            {
                terms[10] = NAN; // no point lies on it
            }
            for (int i = 0; i < kPreparedTriangleFloats; ++i)
                out[i * kLanes + k] = terms[i];
        }
    }
    // Lanes past the tile's last polygon hold no triangle either.
    for (int k = 0; k < kLanes; ++k)
    {
        if (g * kLanes + k >= tile.header->polyCount)
        {
            for (uint32_t t = 0; t < group->slotCount; ++t)
            {
                float* out = slots + t * dtPolyGroup::kSlotFloats;
                for (int i = 0; i < kPreparedTriangleFloats; ++i)
                    out[i * kLanes + k] = i == 10 ? NAN : 0.0f;
            }
        }
    }
}

// Fills the prepared records (see dtPolyEdges and dtPolyGroup) of a tile whose sections are in place.
void PrepareDetail(dtMeshTile* tile, void* memory)
{
    const int polyCount = tile->header->polyCount;
    const int groups = PreparedGroupCount(polyCount);
    dtPolyGroup* group = static_cast<dtPolyGroup*>(memory);
    tile->polyGroups = group;
    tile->polyEdges = reinterpret_cast<dtPolyEdges*>(group + groups);
    float* slots = reinterpret_cast<float*>(tile->polyEdges + polyCount);
    tile->groupSlots = slots;
    for (int i = 0; i < polyCount; ++i)
        PreparePolyEdges(*tile, tile->polys[i], &tile->polyEdges[i]);
    float* out = slots;
    for (int g = 0; g < groups; ++g)
    {
        PreparePolyGroup(*tile, g, &group[g], out);
        group[g].firstSlot = static_cast<uint32_t>(out - slots);
        out += group[g].slotCount * dtPolyGroup::kSlotFloats;
    }
}
} // namespace

void NavSideOffset(int side, int* outDx, int* outDy)
{
    static const int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    *outDx = kDx[side & 7];
    *outDy = kDy[side & 7];
}

dtNavMesh::dtNavMesh()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    m_Revision = 1;
    m_CellMinX = m_CellMinY = INT_MAX;
    m_CellMaxX = m_CellMaxY = INT_MIN;
}

dtNavMesh::~dtNavMesh()
{
    release();
}

void dtNavMesh::release()
{
    for (int i = 0; m_Tiles != nullptr && i < m_TileCapacity; ++i)
    {
        if ((m_Tiles[i].flags & kNavTileFreeData) != 0)
            NavFree(m_Tiles[i].data);
        NavFree(const_cast<dtPolyGroup*>(m_Tiles[i].polyGroups));
    }
    releaseRuntimeRecords();
    NavFree(m_Lookup);
    NavFree(m_Tiles);
    m_Lookup = nullptr;
    m_Tiles = nullptr;
    m_FreeTiles = nullptr;
    m_TileCapacity = 0;
    m_LiveTileCount = 0;
    ++m_TileStamp;
}

void dtNavMesh::bumpRevision()
{
    m_Revision = m_Revision == 0xFFFFFFFFu ? 1u : m_Revision + 1u;
}

dtPolyHandle dtNavMesh::encodeHandle(uint32_t salt, uint32_t slot, uint32_t poly) const
{
    return (salt << (m_PolyBits + m_TileBits)) | (slot << m_PolyBits) | poly;
}

void dtNavMesh::cellBounds(int* minX, int* minY, int* maxX, int* maxY) const
{
    *minX = m_CellMinX;
    *minY = m_CellMinY;
    *maxX = m_CellMaxX;
    *maxY = m_CellMaxY;
}

dtResult dtNavMesh::configure(const dtNavMeshSetup& setup, int tileCapacity)
{
    if (tileCapacity <= 0 || setup.maxTiles <= 0 || setup.maxPolys <= 0)
        return kNavFailure | kNavInvalidParam;
    const int tileBits = Log2(NextPow2(static_cast<uint32_t>(setup.maxTiles)));
    const int polyBits = Log2(NextPow2(static_cast<uint32_t>(setup.maxPolys)));
    int saltBits = 32 - tileBits - polyBits;
    if (saltBits > 31)
        saltBits = 31;
    if (saltBits < 10)
        return kNavFailure | kNavInvalidParam;
    // Slots beyond the tile field of a handle could not be named; refuse instead of aliasing them.
    if (static_cast<uint32_t>(tileCapacity) > (1u << tileBits))
        return kNavFailure | kNavInvalidParam;

    release();
    m_Origin[0] = setup.orig[0];
    m_Origin[1] = setup.orig[1];
    m_Origin[2] = setup.orig[2];
    m_TileWidth = setup.tileWidth;
    m_TileDepth = setup.tileDepth;
    m_CellMinX = m_CellMinY = INT_MAX;
    m_CellMaxX = m_CellMaxY = INT_MIN;

    const int quarter = tileCapacity / 4;
    m_LookupSize = quarter == 0 ? 1 : static_cast<int32_t>(NextPow2(static_cast<uint32_t>(quarter)));
    m_LookupMask = m_LookupSize - 1;

    m_Runtime = static_cast<dtTileRuntime*>(NavAllocate(sizeof(dtTileRuntime) * tileCapacity));
    m_Tiles = static_cast<dtMeshTile*>(NavAllocate(sizeof(dtMeshTile) * tileCapacity));
    m_Lookup = static_cast<dtMeshTile**>(NavAllocate(sizeof(dtMeshTile*) * m_LookupSize));
    if (m_Runtime == nullptr || m_Tiles == nullptr || m_Lookup == nullptr)
    {
        NavFree(m_Runtime);
        NavFree(m_Tiles);
        NavFree(m_Lookup);
        m_Runtime = nullptr;
        m_Tiles = nullptr;
        m_Lookup = nullptr;
        return kNavFailure | kNavOutOfMemory;
    }
    m_TileCapacity = tileCapacity;
    std::memset(static_cast<void*>(m_Runtime), 0, sizeof(dtTileRuntime) * tileCapacity);
    for (int i = 0; i < tileCapacity; ++i)
        m_Runtime[i].linkFree = m_Runtime[i].conFree = m_Runtime[i].conHead = -1;
    std::memset(static_cast<void*>(m_Tiles), 0, sizeof(dtMeshTile) * tileCapacity);
    std::memset(static_cast<void*>(m_Lookup), 0, sizeof(dtMeshTile*) * m_LookupSize);
    m_FreeTiles = nullptr;
    for (int i = tileCapacity - 1; i >= 0; --i)
    {
        m_Tiles[i].salt = 1;
        m_Tiles[i].next = m_FreeTiles;
        m_FreeTiles = &m_Tiles[i];
    }
    m_TileBits = tileBits;
    m_PolyBits = polyBits;
    m_SaltBits = saltBits;
    return kNavSuccess;
}

// Copies a tile-set entry whose bounds were checked and inserts it with the mesh owning the copy.
dtResult dtNavMesh::insertFromSet(const uint8_t* bytes, size_t size, size_t offset,
                                  const dtTileSetEntry& entry, dtPolyHandle wantedHandle)
{
    if (entry.dataSize < 0 || offset + sizeof(dtTileSetEntry) + static_cast<size_t>(entry.dataSize) > size)
        return kNavFailure | kNavInvalidParam;
    uint8_t* copy = static_cast<uint8_t*>(NavAllocate(static_cast<size_t>(entry.dataSize)));
    if (copy == nullptr)
        return kNavFailure | kNavOutOfMemory;
    std::memcpy(copy, bytes + offset + sizeof(dtTileSetEntry), static_cast<size_t>(entry.dataSize));
    const dtResult result = insertTile(copy, entry.dataSize, kNavTileFreeData, wantedHandle, nullptr);
    if (NavFailed(result))
        NavFree(copy);
    return result;
}

static dtResult ReadTileSetHeader(const uint8_t* bytes, size_t size, dtTileSetHeader* header)
{
    if (bytes == nullptr || size < sizeof(dtTileSetHeader))
        return kNavFailure | kNavInvalidParam;
    std::memcpy(header, bytes, sizeof(dtTileSetHeader));
    if (header->magic != kNavTileSetMagic)
        return kNavFailure | kNavWrongMagic;
    if (header->version != kNavTileSetVersion)
        return kNavFailure | kNavWrongVersion;
    if (header->tileCount < 0)
        return kNavFailure | kNavInvalidParam;
    return kNavSuccess;
}

dtResult dtNavMesh::loadTileSet(const uint8_t* bytes, size_t size)
{
    dtTileSetHeader header;
    const dtResult read = ReadTileSetHeader(bytes, size, &header);
    if (NavFailed(read))
        return read;
    if (header.tileCount == 0)
    {
        m_LiveTileCount = 0;
        return kNavSuccess;
    }
    const dtResult configured = configure(header.setup, header.tileCount);
    if (NavFailed(configured))
        return configured;
    size_t offset = sizeof(dtTileSetHeader);
    for (int i = 0; i < header.tileCount; ++i)
    {
        if (offset + sizeof(dtTileSetEntry) > size)
            return kNavFailure | kNavInvalidParam;
        dtTileSetEntry entry;
        std::memcpy(&entry, bytes + offset, sizeof(entry));
        if (entry.dataSize < 0 ||
            offset + sizeof(dtTileSetEntry) + static_cast<size_t>(entry.dataSize) > size)
            return kNavFailure | kNavInvalidParam;
        if (entry.tileHandle != 0 && entry.dataSize != 0)
        {
            const dtResult inserted = insertFromSet(bytes, size, offset, entry, entry.tileHandle);
            if (NavFailed(inserted))
                return inserted;
        }
        offset += sizeof(dtTileSetEntry) + static_cast<size_t>(entry.dataSize);
    }
    return kNavSuccess;
}

dtResult dtNavMesh::reloadTileFromSet(const uint8_t* bytes, size_t size, int slot)
{
    dtTileSetHeader header;
    const dtResult read = ReadTileSetHeader(bytes, size, &header);
    if (NavFailed(read))
        return read;
    if (slot < 0 || slot >= header.tileCount || slot >= m_TileCapacity)
        return kNavFailure;

    // Find and check the entry before touching the live tile, so a bad set leaves the mesh as it was.
    size_t offset = sizeof(dtTileSetHeader);
    dtTileSetEntry entry;
    for (int i = 0;; ++i)
    {
        if (offset + sizeof(dtTileSetEntry) > size)
            return kNavFailure | kNavInvalidParam;
        std::memcpy(&entry, bytes + offset, sizeof(entry));
        if (entry.dataSize < 0 ||
            offset + sizeof(dtTileSetEntry) + static_cast<size_t>(entry.dataSize) > size)
            return kNavFailure | kNavInvalidParam;
        if (i == slot)
            break;
        offset += sizeof(dtTileSetEntry) + static_cast<size_t>(entry.dataSize);
    }

    if (m_Tiles[slot].header != nullptr)
        detachTile(handleBase(&m_Tiles[slot]), nullptr, nullptr);
    if (entry.tileHandle == 0 || entry.dataSize == 0)
        return kNavFailure;
    return insertFromSet(bytes, size, offset, entry, 0);
}

dtResult dtNavMesh::insertTile(uint8_t* data, int size, int flags, dtPolyHandle wantedHandle,
                               dtPolyHandle* outHandle)
{
    const dtResult valid = validateTile(data, size);
    if (NavFailed(valid))
        return valid;
    const dtTileHeader* header = reinterpret_cast<const dtTileHeader*>(data);
    if (mutableTileInCell(header->x, header->y, header->layer) != nullptr)
        return kNavFailure;

    dtMeshTile* tile = nullptr;
    dtMeshTile* previous = nullptr;
    if (wantedHandle == 0)
    {
        tile = m_FreeTiles;
        if (tile == nullptr)
            return kNavFailure | kNavOutOfMemory;
    }
    else
    {
        const uint32_t slot = decodeSlot(wantedHandle);
        if (slot >= static_cast<uint32_t>(m_TileCapacity))
            return kNavFailure | kNavOutOfMemory;
        // Salt 0 would give polygon 0 of slot 0 the null handle.
        if (decodeSalt(wantedHandle) == 0)
            return kNavFailure | kNavInvalidParam;
        for (dtMeshTile* t = m_FreeTiles; t != nullptr; previous = t, t = t->next)
        {
            if (t == &m_Tiles[slot])
            {
                tile = t;
                break;
            }
        }
        if (tile == nullptr)
            return kNavFailure | kNavOutOfMemory;
    }
    const int slot = static_cast<int>(tile - m_Tiles);
    // The prepared detail and the runtime record's head array are the only allocations; take them
    // before changing anything.
    dtMeshTile sections{};
    PointTileSections(&sections, data);
    void* prepared = NavAllocateAligned(PreparedDetailBytes(sections), alignof(dtPolyGroup));
    if (prepared == nullptr)
        return kNavFailure | kNavOutOfMemory;
    const dtResult runtime = resetTileRuntime(slot, header->polyCount);
    if (NavFailed(runtime))
    {
        NavFree(prepared);
        return runtime;
    }

    if (previous != nullptr)
        previous->next = tile->next;
    else
        m_FreeTiles = tile->next;
    if (wantedHandle != 0)
        tile->salt = decodeSalt(wantedHandle);

    const uint32_t bucket = CellHash(header->x, header->y, m_LookupMask);
    tile->next = m_Lookup[bucket];
    m_Lookup[bucket] = tile;

    PointTileSections(tile, data);
    PrepareDetail(tile, prepared);

    tile->linkFreeHead = header->linkCapacity > 0 ? 0u : kNavNullLink;
    for (int i = 0; i < header->linkCapacity; ++i)
        tile->links[i].next = i + 1 < header->linkCapacity ? static_cast<uint32_t>(i + 1) : kNavNullLink;

    tile->data = data;
    tile->dataSize = size;
    tile->flags = flags;

    linkInterior(tile);
    anchorOffMeshLinks(tile);

    dtMeshTile* neighbours[kMaxTilesPerCell];
    int count = mutableTilesInCell(header->x, header->y, neighbours, kMaxTilesPerCell);
    for (int i = 0; i < count; ++i)
    {
        if (neighbours[i] == tile)
            continue;
        linkBorders(tile, neighbours[i], -1);
        linkBorders(neighbours[i], tile, -1);
        linkLandingOffMeshLinks(tile, neighbours[i], -1);
        linkLandingOffMeshLinks(neighbours[i], tile, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        count = mutableTilesBesideCell(header->x, header->y, side, neighbours, kMaxTilesPerCell);
        const int opposite = NavOppositeSide(side);
        for (int i = 0; i < count; ++i)
        {
            linkBorders(tile, neighbours[i], side);
            linkBorders(neighbours[i], tile, opposite);
            linkLandingOffMeshLinks(tile, neighbours[i], side);
            linkLandingOffMeshLinks(neighbours[i], tile, opposite);
        }
    }

    if (outHandle != nullptr)
        *outHandle = handleBase(tile);
    ++m_LiveTileCount;
    ++m_TileStamp;
    m_CellMinX = header->x < m_CellMinX ? header->x : m_CellMinX;
    m_CellMinY = header->y < m_CellMinY ? header->y : m_CellMinY;
    m_CellMaxX = header->x > m_CellMaxX ? header->x : m_CellMaxX;
    m_CellMaxY = header->y > m_CellMaxY ? header->y : m_CellMaxY;
    return kNavSuccess;
}

dtResult dtNavMesh::detachTile(dtPolyHandle handle, uint8_t** outData, int* outSize)
{
    if (handle == 0 || m_Tiles == nullptr)
        return kNavFailure | kNavInvalidParam;
    const uint32_t slot = decodeSlot(handle);
    if (slot >= static_cast<uint32_t>(m_TileCapacity))
        return kNavFailure | kNavInvalidParam;
    dtMeshTile* tile = &m_Tiles[slot];
    if (tile->salt != decodeSalt(handle) || tile->header == nullptr)
        return kNavFailure | kNavInvalidParam;

    clearNeighbourRuntimeLinks(tile);
    clearTileRuntime(static_cast<int>(slot));

    const dtTileHeader* header = tile->header;
    const uint32_t bucket = CellHash(header->x, header->y, m_LookupMask);
    dtMeshTile* previous = nullptr;
    for (dtMeshTile* t = m_Lookup[bucket]; t != nullptr; previous = t, t = t->next)
    {
        if (t == tile)
        {
            if (previous != nullptr)
                previous->next = t->next;
            else
                m_Lookup[bucket] = t->next;
            break;
        }
    }

    dtMeshTile* neighbours[kMaxTilesPerCell];
    int count = mutableTilesInCell(header->x, header->y, neighbours, kMaxTilesPerCell);
    for (int i = 0; i < count; ++i)
    {
        if (neighbours[i] != tile)
            unlinkBorders(neighbours[i], tile);
    }
    for (int side = 0; side < 8; ++side)
    {
        count = mutableTilesBesideCell(header->x, header->y, side, neighbours, kMaxTilesPerCell);
        for (int i = 0; i < count; ++i)
            unlinkBorders(neighbours[i], tile);
    }

    if ((tile->flags & kNavTileFreeData) != 0)
    {
        NavFree(tile->data);
        tile->data = nullptr;
        tile->dataSize = 0;
        if (outData != nullptr)
            *outData = nullptr;
        if (outSize != nullptr)
            *outSize = 0;
    }
    else
    {
        if (outData != nullptr)
            *outData = tile->data;
        if (outSize != nullptr)
            *outSize = tile->dataSize;
    }
    tile->flags = 0;
    tile->linkFreeHead = 0;
    tile->header = nullptr;
    tile->polyCount = 0;
    tile->polys = nullptr;
    tile->verts = nullptr;
    tile->links = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVerts = nullptr;
    tile->detailTris = nullptr;
    tile->boundsNodes = nullptr;
    tile->offMeshCons = nullptr;
    NavFree(const_cast<dtPolyGroup*>(tile->polyGroups));
    tile->polyGroups = nullptr;
    tile->polyEdges = nullptr;
    tile->groupSlots = nullptr;
    tile->data = nullptr;
    tile->dataSize = 0;

    tile->salt = (tile->salt + 1) & ((1u << m_SaltBits) - 1u);
    if (tile->salt == 0)
        tile->salt = 1;
    tile->next = m_FreeTiles;
    m_FreeTiles = tile;
    --m_LiveTileCount;
    ++m_TileStamp;
    return kNavSuccess;
}

void dtNavMesh::cellOf(const float* position, int* outX, int* outY) const
{
    const float limit = static_cast<float>(kNavMaxCell);
    float qx = (position[0] - m_Origin[0]) / m_TileWidth;
    float qy = (position[2] - m_Origin[2]) / m_TileDepth;
    // NaN (from a zero tile size or a NaN position) lands in cell 0.
    qx = !(qx >= -limit) ? (qx != qx ? 0.0f : -limit) : (qx > limit ? limit : qx);
    qy = !(qy >= -limit) ? (qy != qy ? 0.0f : -limit) : (qy > limit ? limit : qy);
    *outX = static_cast<int>(std::floor(qx));
    *outY = static_cast<int>(std::floor(qy));
}

dtMeshTile* dtNavMesh::mutableTileInCell(int x, int y, int layer) const
{
    if (m_Lookup == nullptr)
        return nullptr;
    for (dtMeshTile* t = m_Lookup[CellHash(x, y, m_LookupMask)]; t != nullptr; t = t->next)
    {
        if (t->header->x == x && t->header->y == y && t->header->layer == layer)
            return t;
    }
    return nullptr;
}

int dtNavMesh::mutableTilesInCell(int x, int y, dtMeshTile** out, int max) const
{
    if (m_Lookup == nullptr)
        return 0;
    int count = 0;
    for (dtMeshTile* t = m_Lookup[CellHash(x, y, m_LookupMask)]; t != nullptr && count < max; t = t->next)
    {
        if (t->header->x == x && t->header->y == y)
            out[count++] = t;
    }
    return count;
}

int dtNavMesh::mutableTilesBesideCell(int x, int y, int side, dtMeshTile** out, int max) const
{
    int dx, dy;
    NavSideOffset(side, &dx, &dy);
    return mutableTilesInCell(x + dx, y + dy, out, max);
}

const dtMeshTile* dtNavMesh::tileInCell(int x, int y, int layer) const
{
    return mutableTileInCell(x, y, layer);
}

int dtNavMesh::tilesInCell(int x, int y, const dtMeshTile** out, int max) const
{
    return mutableTilesInCell(x, y, const_cast<dtMeshTile**>(out), max);
}

int dtNavMesh::tilesBesideCell(int x, int y, int side, const dtMeshTile** out, int max) const
{
    return mutableTilesBesideCell(x, y, side, const_cast<dtMeshTile**>(out), max);
}

const dtMeshTile* dtNavMesh::tileAt(int slot) const
{
    if (slot < 0 || slot >= m_TileCapacity)
        return nullptr;
    return &m_Tiles[slot];
}

dtMeshTile* dtNavMesh::mutableTileForHandle(dtPolyHandle handle) const
{
    if (handle == 0 || m_Tiles == nullptr)
        return nullptr;
    const uint32_t slot = decodeSlot(handle);
    if (slot >= static_cast<uint32_t>(m_TileCapacity))
        return nullptr;
    dtMeshTile* tile = &m_Tiles[slot];
    if (tile->salt != decodeSalt(handle) || tile->header == nullptr)
        return nullptr;
    return tile;
}

const dtMeshTile* dtNavMesh::tileForHandle(dtPolyHandle handle) const
{
    return mutableTileForHandle(handle);
}

dtPolyHandle dtNavMesh::handleBase(const dtMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    return encodeHandle(tile->salt, static_cast<uint32_t>(tile - m_Tiles), 0);
}

void dtNavMesh::collectPolysInTile(const dtMeshTile* tile, const float* center, const float* extents,
                                   dtQueryCallback& callback) const
{
    const dtTileHeader* header = tile->header;
    const float qmin[3] = {center[0] - extents[0], center[1] - extents[1], center[2] - extents[2]};
    const float qmax[3] = {center[0] + extents[0], center[1] + extents[1], center[2] + extents[2]};
    const dtPolyHandle base = handleBase(tile);
    dtPolyHandle handles[kQueryBatch];
    const dtPolygon* polys[kQueryBatch];
    int batch = 0;
    auto report = [&](int index)
    {
        handles[batch] = base | static_cast<uint32_t>(index);
        polys[batch] = &tile->polys[index];
        if (++batch == kQueryBatch)
        {
            callback.process(tile, handles, polys, batch);
            batch = 0;
        }
    };

    if (tile->boundsNodes != nullptr)
    {
        int quantMin[3], quantMax[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            auto quantise = [&](float v)
            {
                v = v < header->bmin[axis] ? header->bmin[axis]
                                           : (v > header->bmax[axis] ? header->bmax[axis] : v);
                float q = (v - header->bmin[axis]) * header->bvQuantFactor;
                // Node coordinates are 16-bit; keep the conversion defined for any factor.
                return !(q >= 0.0f) ? 0.0f : (q > 65535.0f ? 65535.0f : q);
            };
            quantMin[axis] = static_cast<int>(quantise(qmin[axis])) & 0xFFFE;
            quantMax[axis] = static_cast<int>(quantise(qmax[axis]) + 1.0f) | 1;
        }
        const int end = header->boundsNodeCount;
        int i = 0;
        while (i < end)
        {
            const dtBoundsNode& node = tile->boundsNodes[i];
            const bool overlap = quantMin[0] <= node.bmax[0] && quantMax[0] >= node.bmin[0] &&
                                 quantMin[1] <= node.bmax[1] && quantMax[1] >= node.bmin[1] &&
                                 quantMin[2] <= node.bmax[2] && quantMax[2] >= node.bmin[2];
            const bool leaf = node.index >= 0;
            if (leaf && overlap)
                report(node.index);
            if (overlap || leaf)
                ++i;
            else
                i += -node.index;
        }
    }
    else
    {
        for (int i = 0; i < header->polyCount; ++i)
        {
            const dtPolygon* poly = &tile->polys[i];
            if (poly->isOffMesh())
                continue;
            float bmin[3], bmax[3];
            Copy(bmin, PolyVertex(tile, poly, 0));
            Copy(bmax, bmin);
            for (int k = 1; k < poly->vertCount; ++k)
            {
                const float* v = PolyVertex(tile, poly, k);
                for (int axis = 0; axis < 3; ++axis)
                {
                    bmin[axis] = v[axis] < bmin[axis] ? v[axis] : bmin[axis];
                    bmax[axis] = v[axis] > bmax[axis] ? v[axis] : bmax[axis];
                }
            }
            if (qmin[0] <= bmax[0] && qmax[0] >= bmin[0] && qmin[1] <= bmax[1] && qmax[1] >= bmin[1] &&
                qmin[2] <= bmax[2] && qmax[2] >= bmin[2])
                report(i);
        }
    }
    if (batch > 0)
        callback.process(tile, handles, polys, batch);
}

dtResult dtNavMesh::collectPolys(const float* center, const float* extents, dtQueryCallback& callback) const
{
    const float qmin[3] = {center[0] - extents[0], center[1] - extents[1], center[2] - extents[2]};
    const float qmax[3] = {center[0] + extents[0], center[1] + extents[1], center[2] + extents[2]};
    int minX, minY, maxX, maxY;
    cellOf(qmin, &minX, &minY);
    cellOf(qmax, &maxX, &maxY);
    minX = minX < m_CellMinX ? m_CellMinX : minX;
    minY = minY < m_CellMinY ? m_CellMinY : minY;
    maxX = maxX > m_CellMaxX ? m_CellMaxX : maxX;
    maxY = maxY > m_CellMaxY ? m_CellMaxY : maxY;
    const dtMeshTile* tiles[kMaxTilesPerCell];
    for (int y = minY; y <= maxY; ++y)
    {
        for (int x = minX; x <= maxX; ++x)
        {
            const int count = tilesInCell(x, y, tiles, kMaxTilesPerCell);
            for (int i = 0; i < count; ++i)
                collectPolysInTile(tiles[i], center, extents, callback);
        }
    }
    return kNavSuccess;
}

dtPolyHandle dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* center,
                                              const float* extents, float* outPoint) const
{
    NearestInTileQuery query(*this, center);
    collectPolysInTile(tile, center, extents, query);
    if (outPoint != nullptr)
        Copy(outPoint, query.m_BestPoint);
    return query.m_Best;
}

void dtNavMesh::closestPointOnPolyInTile(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                         float* out) const
{
    if (poly->isOffMesh())
    {
        const float* v0 = PolyVertex(tile, poly, 0);
        const float* v1 = PolyVertex(tile, poly, 1);
        Copy(out, DistanceSqr(position, v0) < DistanceSqr(position, v1) ? v0 : v1);
        return;
    }
    float best = kNavFloatMax;
    float point[3];
    const int polyIndex = static_cast<int>(poly - tile->polys);
    const dtDetailSubMesh* sub = &tile->detailMeshes[polyIndex];
    const bool useFan = (tile->header->flags & kNavTileFlagHeightMesh) != 0 || sub->triCount == 0;
    if (useFan)
    {
        for (int i = 1; i + 1 < poly->vertCount; ++i)
        {
            closestPointOnTriangle(point, position, PolyVertex(tile, poly, 0), PolyVertex(tile, poly, i),
                                   PolyVertex(tile, poly, i + 1));
            const float d = DistanceSqr(position, point);
            if (d < best)
            {
                best = d;
                Copy(out, point);
            }
        }
        return;
    }
    for (int t = 0; t < sub->triCount; ++t)
    {
        const dtDetailTriangle& tri = tile->detailTris[sub->triBase + t];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            v[k] = tri.v[k] < poly->vertCount
                       ? PolyVertex(tile, poly, tri.v[k])
                       : &tile->detailVerts[(sub->vertBase + tri.v[k] - poly->vertCount) * 3];
        }
        closestPointOnTriangle(point, position, v[0], v[1], v[2]);
        const float d = DistanceSqr(position, point);
        if (d < best)
        {
            best = d;
            Copy(out, point);
        }
    }
}

uint32_t dtNavMesh::allocateLink(dtMeshTile* tile)
{
    const uint32_t link = tile->linkFreeHead;
    if (link == kNavNullLink)
        return kNavNullLink;
    tile->linkFreeHead = tile->links[link].next;
    return link;
}

void dtNavMesh::freeLink(dtMeshTile* tile, uint32_t link)
{
    tile->links[link].next = tile->linkFreeHead;
    tile->linkFreeHead = link;
}

static void PushLink(dtMeshTile* tile, dtPolygon* poly, uint32_t index, dtPolyHandle target, uint8_t edge,
                     uint8_t side, uint8_t portalMin, uint8_t portalMax)
{
    dtPolyLink& link = tile->links[index];
    link.target = target;
    link.edge = edge;
    link.side = side;
    link.portalMin = portalMin;
    link.portalMax = portalMax;
    link.next = poly->firstLink;
    poly->firstLink = index;
}

void dtNavMesh::linkInterior(dtMeshTile* tile)
{
    const dtPolyHandle base = handleBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon* poly = &tile->polys[i];
        poly->firstLink = kNavNullLink;
        if (poly->isOffMesh())
            continue;
        for (int j = poly->vertCount - 1; j >= 0; --j)
        {
            const uint16_t code = poly->neis[j];
            if (code == 0 || (code & kNavExternalLink) != 0)
                continue;
            const uint32_t index = allocateLink(tile);
            if (index == kNavNullLink)
                continue;
            PushLink(tile, poly, index, base | static_cast<uint32_t>(code - 1), static_cast<uint8_t>(j),
                     kNavNoSide, 0, 0);
        }
    }
}

void dtNavMesh::anchorOffMeshLinks(dtMeshTile* tile)
{
    const dtPolyHandle base = handleBase(tile);
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        const dtTileOffMeshLink& con = tile->offMeshCons[i];
        dtPolygon* poly = &tile->polys[con.poly];
        const float extents[3] = {con.radius, tile->header->walkableClimb, con.radius};
        for (int k = 0; k < 2; ++k)
        {
            if (k == 1 && con.side != kNavNoSide)
                break;
            const float* p = &con.pos[k * 3];
            float nearest[3];
            const dtPolyHandle found = findNearestPolyInTile(tile, p, extents, nearest);
            if (found == 0 || DistanceSqr2D(nearest, p) > con.radius * con.radius)
                continue;
            Copy(&tile->verts[poly->verts[k] * 3], nearest);
            const uint32_t index = allocateLink(tile);
            if (index == kNavNullLink)
                continue;
            PushLink(tile, poly, index, found, static_cast<uint8_t>(k), kNavNoSide, 0, 0);
            if (k == 0 || (con.flags & kNavOffMeshBidirectional) != 0)
            {
                const uint32_t back = allocateLink(tile);
                if (back == kNavNullLink)
                    continue;
                PushLink(tile, &tile->polys[decodePoly(found)], back, base | con.poly, 0xFF, kNavNoSide, 0,
                         0);
            }
        }
    }
}

int dtNavMesh::matchBorderPolys(const float* edgeStart, const float* edgeEnd, const dtMeshTile* tile,
                                int side, dtPolyHandle* outHandles, float* outIntervals, int max) const
{
    float amin[2], amax[2];
    CalcSlab(edgeStart, edgeEnd, side, amin, amax);
    const float apos = SlabCoord(edgeStart, side);
    const uint16_t wanted = static_cast<uint16_t>(kNavExternalLink | side);
    const dtPolyHandle base = handleBase(tile);
    int count = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPolygon* poly = &tile->polys[i];
        for (int j = 0; j < poly->vertCount; ++j)
        {
            if (poly->neis[j] != wanted)
                continue;
            const float* vc = PolyVertex(tile, poly, j);
            const float* vd = PolyVertex(tile, poly, (j + 1) % poly->vertCount);
            if (std::fabs(apos - SlabCoord(vc, side)) > 0.01f)
                continue;
            float bmin[2], bmax[2];
            CalcSlab(vc, vd, side, bmin, bmax);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, tile->header->walkableClimb))
                continue;
            if (count < max)
            {
                outHandles[count] = base | static_cast<uint32_t>(i);
                outIntervals[count * 2] = std::fmax(amin[0], bmin[0]);
                outIntervals[count * 2 + 1] = std::fmin(amax[0], bmax[0]);
                ++count;
            }
            break;
        }
        if (count >= max)
            break;
    }
    return count;
}

void dtNavMesh::linkBorders(dtMeshTile* tile, dtMeshTile* target, int side)
{
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon* poly = &tile->polys[i];
        for (int j = 0; j < poly->vertCount; ++j)
        {
            const uint16_t code = poly->neis[j];
            if ((code & kNavExternalLink) == 0)
                continue;
            const int direction = code & 0xFF;
            if (side != -1 && direction != side)
                continue;
            const float* va = PolyVertex(tile, poly, j);
            const float* vb = PolyVertex(tile, poly, (j + 1) % poly->vertCount);
            dtPolyHandle handles[4];
            float intervals[8];
            const int found =
                matchBorderPolys(va, vb, target, NavOppositeSide(direction), handles, intervals, 4);
            for (int k = 0; k < found; ++k)
            {
                const uint32_t index = allocateLink(tile);
                if (index == kNavNullLink)
                    break;
                float tmin = 0.0f, tmax = 1.0f;
                if (direction == 0 || direction == 4)
                {
                    tmin = (intervals[k * 2] - va[2]) / (vb[2] - va[2]);
                    tmax = (intervals[k * 2 + 1] - va[2]) / (vb[2] - va[2]);
                }
                else if (direction == 2 || direction == 6)
                {
                    tmin = (intervals[k * 2] - va[0]) / (vb[0] - va[0]);
                    tmax = (intervals[k * 2 + 1] - va[0]) / (vb[0] - va[0]);
                }
                if (tmin > tmax)
                {
                    const float swap = tmin;
                    tmin = tmax;
                    tmax = swap;
                }
                PushLink(tile, poly, index, handles[k], static_cast<uint8_t>(j),
                         static_cast<uint8_t>(direction), PortalByte(tmin), PortalByte(tmax));
            }
        }
    }
}

void dtNavMesh::linkLandingOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    const uint8_t opposite = side == -1 ? kNavNoSide : static_cast<uint8_t>(NavOppositeSide(side));
    const dtPolyHandle targetBase = handleBase(target);
    for (int i = 0; i < target->header->offMeshConCount; ++i)
    {
        const dtTileOffMeshLink& con = target->offMeshCons[i];
        if (con.side != opposite)
            continue;
        dtPolygon* poly = &target->polys[con.poly];
        const float extents[3] = {con.radius, target->header->walkableClimb, con.radius};
        const float* p = &con.pos[3];
        float nearest[3];
        const dtPolyHandle found = findNearestPolyInTile(tile, p, extents, nearest);
        if (found == 0 || DistanceSqr2D(nearest, p) > con.radius * con.radius)
            continue;
        Copy(&target->verts[poly->verts[1] * 3], nearest);
        const uint32_t index = allocateLink(target);
        if (index == kNavNullLink)
            continue;
        PushLink(target, poly, index, found, 1, opposite, 0, 0);
        if ((con.flags & kNavOffMeshBidirectional) != 0)
        {
            const uint32_t back = allocateLink(tile);
            if (back == kNavNullLink)
                continue;
            PushLink(tile, &tile->polys[decodePoly(found)], back, targetBase | con.poly, 0xFF,
                     side == -1 ? kNavNoSide : static_cast<uint8_t>(side), 0, 0);
        }
    }
}

void dtNavMesh::unlinkBorders(dtMeshTile* tile, dtMeshTile* target)
{
    const uint32_t targetSlot = static_cast<uint32_t>(target - m_Tiles);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPolygon* poly = &tile->polys[i];
        uint32_t previous = kNavNullLink;
        uint32_t link = poly->firstLink;
        while (link != kNavNullLink)
        {
            const uint32_t next = tile->links[link].next;
            if (tile->links[link].side != kNavNoSide && decodeSlot(tile->links[link].target) == targetSlot)
            {
                if (previous == kNavNullLink)
                    poly->firstLink = next;
                else
                    tile->links[previous].next = next;
                freeLink(tile, link);
            }
            else
            {
                previous = link;
            }
            link = next;
        }
    }
}

bool dtNavMesh::tileOffMeshLinkFor(dtPolyHandle handle, const dtTileOffMeshLink** outRecord,
                                   const dtPolygon** outPoly) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (NavFailed(lookupPoly(handle, &tile, &poly)) || !poly->isOffMesh())
        return false;
    const int index = static_cast<int>(poly - tile->polys) - tile->header->offMeshBase;
    if (index < 0 || index >= tile->header->offMeshConCount)
        return false;
    if (outRecord != nullptr)
        *outRecord = &tile->offMeshCons[index];
    if (outPoly != nullptr)
        *outPoly = poly;
    return true;
}

int32_t dtNavMesh::offMeshLinkIndex(dtPolyHandle handle) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (NavFailed(lookupPoly(handle, &tile, &poly)) || !poly->isOffMesh())
        return -1;
    const int index = static_cast<int>(poly - tile->polys) - tile->header->offMeshBase;
    if (index < 0 || index >= tile->header->offMeshConCount)
        return -1;
    return index;
}

dtPolyHandle dtNavMesh::offMeshLinkHandle(int slot, int index) const
{
    // The handle is composed without checking the connection index, but a slot outside the table
    // or without a tile has no handle base to compose from.
    if (slot < 0 || slot >= m_TileCapacity || m_Tiles[slot].header == nullptr)
        return 0;
    const dtMeshTile* tile = &m_Tiles[slot];
    return encodeHandle(tile->salt, static_cast<uint32_t>(slot),
                        static_cast<uint32_t>(index + tile->header->offMeshBase));
}

dtResult dtNavMesh::offMeshEndPoints(dtPolyHandle previousHandle, dtPolyHandle handle, float* outStart,
                                     float* outEnd) const
{
    const dtMeshTile* tile;
    int index;
    if (isRuntimeConnection(handle, &tile, &index))
    {
        const int slot = static_cast<int>(tile - m_Tiles);
        const dtTileRuntime& runtime = m_Runtime[slot];
        const dtRuntimeOffMeshLink& con = runtime.cons[index];
        for (int32_t l = con.firstLink; l != -1; l = static_cast<int32_t>(runtime.links[l].next))
        {
            const dtPolyLink& link = runtime.links[l];
            if (link.target != previousHandle)
                continue;
            if (link.edge == 0)
            {
                Copy(outStart, con.snappedStart);
                Copy(outEnd, con.snappedEnd);
                return kNavSuccess;
            }
            if (link.edge == 1)
            {
                Copy(outStart, con.snappedEnd);
                Copy(outEnd, con.snappedStart);
                return kNavSuccess;
            }
            return kNavFailure;
        }
        return kNavFailure;
    }
    const dtPolygon* poly;
    if (NavFailed(lookupPoly(handle, &tile, &poly)) || !poly->isOffMesh())
        return kNavFailure;
    int first = 0, second = 1;
    for (uint32_t l = poly->firstLink; l != kNavNullLink; l = tile->links[l].next)
    {
        if (tile->links[l].edge == 0)
        {
            if (tile->links[l].target != previousHandle)
            {
                first = 1;
                second = 0;
            }
            break;
        }
    }
    Copy(outStart, PolyVertex(tile, poly, first));
    Copy(outEnd, PolyVertex(tile, poly, second));
    return kNavSuccess;
}

dtResult dtNavMesh::setOffMeshLinkCost(dtPolyHandle handle, float cost)
{
    const dtMeshTile* tile;
    int index;
    const float value = cost >= 0.0f ? cost : -1.0f;
    if (isRuntimeConnection(handle, &tile, &index))
    {
        m_Runtime[tile - m_Tiles].cons[index].costOverride = value;
        bumpRevision();
        return kNavSuccess;
    }
    const dtTileOffMeshLink* record;
    if (!tileOffMeshLinkFor(handle, &record, nullptr))
        return kNavFailure;
    const_cast<dtTileOffMeshLink*>(record)->costOverride = value;
    bumpRevision();
    return kNavSuccess;
}

dtResult dtNavMesh::offMeshLinkUserId(dtPolyHandle handle, uint32_t* outId) const
{
    const dtMeshTile* tile;
    int index;
    if (isRuntimeConnection(handle, &tile, &index))
    {
        *outId = m_Runtime[tile - m_Tiles].cons[index].userId;
        return kNavSuccess;
    }
    const dtTileOffMeshLink* record;
    if (!tileOffMeshLinkFor(handle, &record, nullptr))
        return kNavFailure;
    *outId = record->userId;
    return kNavSuccess;
}

dtResult dtNavMesh::setOffMeshLinkUserId(dtPolyHandle handle, uint32_t id)
{
    const dtTileOffMeshLink* record;
    if (!tileOffMeshLinkFor(handle, &record, nullptr))
        return kNavFailure;
    const_cast<dtTileOffMeshLink*>(record)->userId = id;
    return kNavSuccess;
}

dtResult dtNavMesh::setOffMeshLinkActive(dtPolyHandle handle, bool active)
{
    const dtTileOffMeshLink* record;
    const dtPolygon* poly;
    if (!tileOffMeshLinkFor(handle, &record, &poly))
        return kNavFailure;
    const_cast<dtPolygon*>(poly)->flags = active ? (1u << poly->area()) : 0u;
    bumpRevision();
    return kNavSuccess;
}
