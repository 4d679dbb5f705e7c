#pragma once

#include "Runtime/NavMesh/NavMeshTypes.h"

#include <cstddef>
#include <cstdint>

// The vertices of a polygon of up to four vertices, one per lane (x, z, then y), and vertex 0 again in
// the lanes past its last: lane k and the lane after it (vertex 0 after the last lane) are edge k's
// ends, and the lanes past the last edge are empty edges. Built with the tile beside its block, one to
// a cache line: the closest-point test of every polygon a search reaches reads its x and z lanes and
// works on all edges at once instead of gathering the vertices edge by edge; a search taking the
// polygon reads all of it to find where its neighbours lie on its edges.
struct alignas(64) dtPolyEdges
{
    static constexpr int kLanes = 4;
    float x[kLanes], z[kLanes];
    // The heights, and edge k's squared length, (dx dx + dy dy) + dz dz with d = lane k + 1 - lane k,
    // as NavEdgePortalPoints4 would work it out.
    float y[kLanes], length2[kLanes];
};

// Four neighbouring polygons of a tile (numbers 4g .. 4g + 3), one to a lane. A path search reaches
// the polygons numbered beside a polygon it reaches, and works out the closest points and heights of
// the four at once (NavClosestGroundPoints4), from their vertex lanes (dtPolyEdges, which the search
// reads again as it takes each polygon) and this record. Built with the tile beside its block, one to a
// cache line. Each lane's detail triangles are prepared (NavGeometry::prepareTriangleHeight) into the
// group's slots, slot s holding every lane's triangle s: kSlotFloats floats, term i of lane j at
// i * kLanes + j; a lane without a triangle s holds one on which no point lies (its inverse is NaN). The
// height of one polygon reads its lane of each of its slots; the heights of four read each slot once.
struct alignas(64) dtPolyGroup
{
    static constexpr int kLanes = 4;
    static constexpr int kSlotFloats = 13 * kLanes; // NavGeometry::kPreparedTriangleFloats a lane

    // Per lane: its polygon's vertex count when the lane is worked out with the others (see lanes),
    // else 0; and its prepared triangles (none on a height-mesh tile, for a connection and past the
    // tile's last polygon).
    int32_t vertCount[kLanes];
    int32_t triCount[kLanes];
    uint32_t firstSlot; // in floats, in the tile's groupSlots
    uint32_t slotCount; // the most triangles of a lane
    // Mask of the lanes worked out together: ground polygons of three to kLanes vertices with prepared
    // triangles; their most vertices (3 when they are all triangles); and their vertices' z range.
    uint32_t lanes;
    uint32_t edgeCount;
    float minZ, maxZ;
};

// One tile slot of the mesh. Section pointers point into the tile block, which the mesh uses in
// place; a free slot has a null header.
struct dtMeshTile
{
    uint32_t salt;
    uint32_t linkFreeHead; // first free record of the link section
    uint32_t polyCount;    // the header's, beside the salt for handle checks; 0 in a free slot
    dtTileHeader* header;
    dtPolygon* polys;
    float* verts;
    dtPolyLink* links;
    dtDetailSubMesh* detailMeshes;
    float* detailVerts;
    dtDetailTriangle* detailTris;
    dtBoundsNode* boundsNodes; // null without a bounding-volume tree
    dtTileOffMeshLink* offMeshCons;
    // The prepared records, in one allocation of the mesh's own: one dtPolyGroup per four polygons,
    // one dtPolyEdges per polygon, then the groups' triangle slots.
    const dtPolyGroup* polyGroups;
    dtPolyEdges* polyEdges;
    const float* groupSlots;
    uint8_t* data;
    int32_t dataSize;
    int32_t flags;    // kNavTileFreeData: the mesh frees the block
    dtMeshTile* next; // bucket chain while live, free list while free
};

// A connection added at run time; lives in the start tile's runtime record.
struct dtRuntimeOffMeshLink
{
    float pos[6]; // start then end, as given
    float radius;
    float costOverride; // -1 for none
    uint16_t reserved0;
    uint8_t bidirectional;
    uint8_t side; // side of the cell holding the end point, kNavNoSide when in the start tile
    uint32_t userId;
    int32_t firstLink; // own links in the start slot's link pool
    float snappedStart[3];
    float snappedEnd[3];
    uint16_t reserved1;
    uint32_t flags; // 1 << area
    uint8_t area;
    int32_t next; // next in the tile's connection list, or next free record
    // Set while the record is a live connection: a removed connection's handle must not resolve.
    uint8_t live;
};

// Runtime links and connections of one tile slot, beside the tile block.
struct dtTileRuntime
{
    uint32_t polyCount;
    int32_t* linkHeads; // one per polygon; -1 none
    int32_t linkFree;
    int32_t linkCapacity;
    dtPolyLink* links;
    int32_t conFree;
    int32_t conCapacity;
    dtRuntimeOffMeshLink* cons;
    int32_t conHead;
};

// The handle layout and tile slots of a mesh, copied for a run of look-ups while the mesh does not
// change (a search step): held in registers, where the mesh's own fields are read again after every
// write the compiler cannot tell apart from them.
struct dtPolyLookup
{
    const dtMeshTile* tiles;
    uint32_t tileCapacity;
    uint32_t polyBits;
    uint32_t saltShift; // poly bits + tile bits
    uint32_t slotMask;
    uint32_t polyMask;
    uint32_t saltMask;

    // As dtNavMesh::lookupPoly; either output may be null.
    dtResult lookup(dtPolyHandle handle, const dtMeshTile** outTile, const dtPolygon** outPoly) const;
    // The polygon `handle` names when it has the salt and slot of `known`, a polygon of the live
    // `tile` (its polygon count is then the only check left); else null, and lookup decides.
    const dtPolygon* inTileOf(const dtMeshTile* tile, dtPolyHandle known, dtPolyHandle handle) const
    {
        const uint32_t local = handle & polyMask;
        return ((handle ^ known) & ~polyMask) == 0 && local < tile->polyCount ? &tile->polys[local] : nullptr;
    }
};

// Receives polygons found by a box query, at most 32 per call.
class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() = default;
    virtual void process(const dtMeshTile* tile, const dtPolyHandle* handles, const dtPolygon* const* polys,
                         int count) = 0;
};

// The navigation-mesh core: tile slots, handles and links. Not thread-safe: callers serialise all
// access on the navigation thread.
class dtNavMesh
{
public:
    static constexpr int kMaxTilesPerCell = 32;
    static constexpr int kQueryBatch = 32;

    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    // Lifecycle and loading. Tile-set byte counts are given so every entry is checked against them.
    dtResult configure(const dtNavMeshSetup& setup, int tileCapacity);
    dtResult loadTileSet(const uint8_t* bytes, size_t size);
    dtResult reloadTileFromSet(const uint8_t* bytes, size_t size, int slot);
    dtResult insertTile(uint8_t* data, int size, int flags, dtPolyHandle wantedHandle,
                        dtPolyHandle* outHandle);
    dtResult detachTile(dtPolyHandle handle, uint8_t** outData, int* outSize);

    // Lookups.
    void cellOf(const float* position, int* outX, int* outY) const;
    const dtMeshTile* tileInCell(int x, int y, int layer) const;
    int tilesInCell(int x, int y, const dtMeshTile** out, int max) const;
    int tilesBesideCell(int x, int y, int side, const dtMeshTile** out, int max) const;
    const dtMeshTile* tileAt(int slot) const;
    const dtMeshTile* tileForHandle(dtPolyHandle handle) const;
    dtPolyHandle handleBase(const dtMeshTile* tile) const;
    dtResult lookupPoly(dtPolyHandle handle, const dtMeshTile** outTile, const dtPolygon** outPoly) const;
    dtPolyLookup polyLookup() const;
    void lookupPolyUnchecked(dtPolyHandle handle, const dtMeshTile** outTile,
                             const dtPolygon** outPoly) const;
    [[nodiscard]] bool isValidHandle(dtPolyHandle handle) const;

    // Box queries over [center - extents, center + extents].
    void collectPolysInTile(const dtMeshTile* tile, const float* center, const float* extents,
                            dtQueryCallback& callback) const;
    dtResult collectPolys(const float* center, const float* extents, dtQueryCallback& callback) const;
    dtPolyHandle findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* extents,
                                       float* outPoint) const;
    // Closest point of a polygon's surface (detail triangles, or its fan on a height-mesh tile).
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtPolygon* poly, const float* position,
                                  float* out) const;

    // Off-mesh connections (tile ones; the first three also serve runtime connections).
    dtResult offMeshEndPoints(dtPolyHandle previousHandle, dtPolyHandle handle, float* outStart,
                              float* outEnd) const;
    dtResult setOffMeshLinkCost(dtPolyHandle handle, float cost);
    dtResult offMeshLinkUserId(dtPolyHandle handle, uint32_t* outId) const;
    dtResult setOffMeshLinkUserId(dtPolyHandle handle, uint32_t id);
    dtResult setOffMeshLinkActive(dtPolyHandle handle, bool active);
    [[nodiscard]] bool tileOffMeshLinkFor(dtPolyHandle handle, const dtTileOffMeshLink** outRecord,
                                          const dtPolygon** outPoly) const;
    int32_t offMeshLinkIndex(dtPolyHandle handle) const;
    dtPolyHandle offMeshLinkHandle(int slot, int index) const;

    // Runtime off-mesh connections.
    dtPolyHandle addRuntimeOffMeshLink(const float* start, const float* end, uint32_t userId,
                                       bool bidirectional, uint8_t area);
    void removeRuntimeOffMeshLink(dtPolyHandle handle);
    const dtRuntimeOffMeshLink* runtimeOffMeshLink(dtPolyHandle handle) const;
    [[nodiscard]] bool isRuntimeLinkAttached(dtPolyHandle polygonHandle, dtPolyHandle connectionHandle) const;
    void resetRuntimeLinks();
    const dtPolyLink* firstLinkOf(const dtMeshTile* tile, dtPolyHandle handle) const;
    const dtPolyLink* nextLinkOf(const dtMeshTile* tile, const dtPolyLink* link) const;
    const dtTileRuntime* tileRuntime(int slot) const;

    // State.
    uint32_t revision() const { return m_Revision; }
    // Changes whenever a tile block comes or goes (the only way a polygon's shape changes).
    uint32_t tileStamp() const { return m_TileStamp; }
    int tileCapacity() const { return m_TileCapacity; }
    int liveTileCount() const { return m_LiveTileCount; }
    int lookupSize() const { return m_LookupSize; }
    int saltBits() const { return m_SaltBits; }
    int tileBits() const { return m_TileBits; }
    int polyBits() const { return m_PolyBits; }
    const float* origin() const { return m_Origin; }
    float tileWidth() const { return m_TileWidth; }
    float tileDepth() const { return m_TileDepth; }
    void cellBounds(int* minX, int* minY, int* maxX, int* maxY) const;

    // Handle packing.
    dtPolyHandle encodeHandle(uint32_t salt, uint32_t slot, uint32_t poly) const;
    uint32_t decodeSalt(dtPolyHandle handle) const;
    uint32_t decodeSlot(dtPolyHandle handle) const;
    uint32_t decodePoly(dtPolyHandle handle) const;

private:
    void release();
    void bumpRevision();
    dtMeshTile* mutableTileForHandle(dtPolyHandle handle) const;
    dtMeshTile* mutableTileInCell(int x, int y, int layer) const;
    int mutableTilesInCell(int x, int y, dtMeshTile** out, int max) const;
    int mutableTilesBesideCell(int x, int y, int side, dtMeshTile** out, int max) const;
    uint32_t allocateLink(dtMeshTile* tile);
    void freeLink(dtMeshTile* tile, uint32_t link);
    void linkInterior(dtMeshTile* tile);
    void anchorOffMeshLinks(dtMeshTile* tile);
    void linkBorders(dtMeshTile* tile, dtMeshTile* target, int side);
    void linkLandingOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void unlinkBorders(dtMeshTile* tile, dtMeshTile* target);
    int matchBorderPolys(const float* edgeStart, const float* edgeEnd, const dtMeshTile* tile, int side,
                         dtPolyHandle* outHandles, float* outIntervals, int max) const;
    dtResult validateTile(const uint8_t* data, int size) const;
    dtResult insertFromSet(const uint8_t* bytes, size_t size, size_t offset, const dtTileSetEntry& entry,
                           dtPolyHandle wantedHandle);

    // Runtime records (NavMeshRuntimeLinks.cpp).
    [[nodiscard]] bool isRuntimeConnection(dtPolyHandle handle, const dtMeshTile** outTile,
                                           int* outIndex) const;
    dtResult resetTileRuntime(int slot, int polyCount);
    void clearTileRuntime(int slot);
    void clearNeighbourRuntimeLinks(const dtMeshTile* tile);
    void removeRuntimeLinksTo(int slot, uint32_t polyIndex, dtPolyHandle target);
    int32_t allocateRuntimeLink(dtTileRuntime& runtime);
    void freeRuntimeLink(dtTileRuntime& runtime, int32_t index);
    int32_t allocateRuntimeConnection(dtTileRuntime& runtime);
    void releaseRuntimeRecords();

    dtTileRuntime* m_Runtime;
    float m_Origin[3];
    float m_TileWidth;
    float m_TileDepth;
    int32_t m_TileCapacity;
    int32_t m_LookupSize;
    int32_t m_LookupMask;
    int32_t m_LiveTileCount;
    dtMeshTile** m_Lookup;
    dtMeshTile* m_FreeTiles;
    dtMeshTile* m_Tiles;
    int32_t m_SaltBits;
    int32_t m_TileBits;
    int32_t m_PolyBits;
    uint32_t m_Revision;
    uint32_t m_TileStamp;
    int32_t m_CellMinX;
    int32_t m_CellMinY;
    int32_t m_CellMaxX;
    int32_t m_CellMaxY;
};

// Handle decoding and polygon look-up sit on every step of a search: defined here to be inlined.
inline uint32_t dtNavMesh::decodeSalt(dtPolyHandle handle) const
{
    const uint32_t mask = (1u << m_SaltBits) - 1u;
    return (handle >> (m_PolyBits + m_TileBits)) & mask;
}

inline uint32_t dtNavMesh::decodeSlot(dtPolyHandle handle) const
{
    const uint32_t mask = (1u << m_TileBits) - 1u;
    return (handle >> m_PolyBits) & mask;
}

inline uint32_t dtNavMesh::decodePoly(dtPolyHandle handle) const
{
    const uint32_t mask = (1u << m_PolyBits) - 1u;
    return handle & mask;
}

inline dtResult dtPolyLookup::lookup(dtPolyHandle handle, const dtMeshTile** outTile,
                                     const dtPolygon** outPoly) const
{
    if (handle == 0)
        return kNavFailure;
    if (tiles == nullptr)
        return kNavFailure | kNavInvalidParam;
    const uint32_t slot = (handle >> polyBits) & slotMask;
    if (slot >= tileCapacity)
        return kNavFailure | kNavInvalidParam;
    const dtMeshTile* tile = &tiles[slot];
    // A free slot counts no polygons.
    const uint32_t poly = handle & polyMask;
    if (tile->salt != ((handle >> saltShift) & saltMask) || poly >= tile->polyCount)
        return kNavFailure | kNavInvalidParam;
    if (outTile != nullptr)
        *outTile = tile;
    if (outPoly != nullptr)
        *outPoly = &tile->polys[poly];
    return kNavSuccess;
}

inline dtPolyLookup dtNavMesh::polyLookup() const
{
    return {m_Tiles,
            static_cast<uint32_t>(m_TileCapacity),
            static_cast<uint32_t>(m_PolyBits),
            static_cast<uint32_t>(m_PolyBits + m_TileBits),
            (1u << m_TileBits) - 1u,
            (1u << m_PolyBits) - 1u,
            (1u << m_SaltBits) - 1u};
}

inline dtResult dtNavMesh::lookupPoly(dtPolyHandle handle, const dtMeshTile** outTile,
                                      const dtPolygon** outPoly) const
{
    return polyLookup().lookup(handle, outTile, outPoly);
}

inline void dtNavMesh::lookupPolyUnchecked(dtPolyHandle handle, const dtMeshTile** outTile,
                                           const dtPolygon** outPoly) const
{
    const dtMeshTile* tile = &m_Tiles[decodeSlot(handle)];
    *outTile = tile;
    *outPoly = &tile->polys[decodePoly(handle)];
}

// Runtime links of a polygon or connection (-1 ends a list): asked for at every step of a search.
inline const dtPolyLink* dtNavMesh::firstLinkOf(const dtMeshTile* tile, dtPolyHandle handle) const
{
    const dtTileRuntime& runtime = m_Runtime[tile - m_Tiles];
    // A tile that never held a runtime link has no heads worth a look.
    if (runtime.linkCapacity == 0)
        return nullptr;
    const uint32_t poly = decodePoly(handle);
    int32_t first = -1;
    if (poly < runtime.polyCount)
        first = runtime.linkHeads[poly];
    else if (poly - runtime.polyCount < static_cast<uint32_t>(runtime.conCapacity))
        first = runtime.cons[poly - runtime.polyCount].firstLink;
    return first == -1 ? nullptr : &runtime.links[first];
}

inline const dtPolyLink* dtNavMesh::nextLinkOf(const dtMeshTile* tile, const dtPolyLink* link) const
{
    const int32_t next = static_cast<int32_t>(link->next);
    return next == -1 ? nullptr : &m_Runtime[tile - m_Tiles].links[next];
}

[[nodiscard]] inline bool dtNavMesh::isValidHandle(dtPolyHandle handle) const
{
    return lookupPoly(handle, nullptr, nullptr) == kNavSuccess;
}

// Side of a neighbouring cell: 0 = (x+1, y), 1 = (x+1, y+1), ... 7 = (x+1, y-1).
void NavSideOffset(int side, int* outDx, int* outDy);
inline int NavOppositeSide(int side)
{
    return (side + 4) & 7;
}
