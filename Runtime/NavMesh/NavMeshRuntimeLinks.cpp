// Runtime off-mesh connections: records and links kept per tile slot beside the tile block, in
// pools that grow by doubling. A connection's handle is the start tile's handle base OR (tile
// polygon count + record index).

#include "Runtime/NavMesh/NavMesh.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <cmath>
#include <cstring>

using namespace NavGeometry;

namespace
{
constexpr int32_t kNone = -1;

int32_t NextOf(const dtPolyLink& link)
{
    return static_cast<int32_t>(link.next);
}

void ResetLinkPool(dtTileRuntime& runtime)
{
    for (int32_t i = 0; i < runtime.linkCapacity; ++i)
        runtime.links[i].next = static_cast<uint32_t>(i + 1 < runtime.linkCapacity ? i + 1 : kNone);
    runtime.linkFree = runtime.linkCapacity > 0 ? 0 : kNone;
}

void ResetConnectionPool(dtTileRuntime& runtime)
{
    for (int32_t i = 0; i < runtime.conCapacity; ++i)
    {
        runtime.cons[i].next = i + 1 < runtime.conCapacity ? i + 1 : kNone;
        runtime.cons[i].live = 0;
    }
    runtime.conFree = runtime.conCapacity > 0 ? 0 : kNone;
}

// Doubles a pool (4 records when empty); the new records join the free list in ascending order.
template <class Record> bool GrowPool(Record*& records, int32_t& capacity, int32_t& freeHead)
{
    if (capacity > (1 << 28))
        return false;
    const int32_t grown = capacity == 0 ? 4 : capacity * 2;
    Record* moved = static_cast<Record*>(NavReallocate(records, sizeof(Record) * static_cast<size_t>(grown)));
    if (moved == nullptr)
        return false;
    std::memset(static_cast<void*>(moved + capacity), 0,
                sizeof(Record) * static_cast<size_t>(grown - capacity));
    for (int32_t i = capacity; i < grown; ++i)
        moved[i].next = static_cast<decltype(moved[i].next)>(i + 1 < grown ? i + 1 : kNone);
    records = moved;
    freeHead = capacity;
    capacity = grown;
    return true;
}

void PushRuntimeLink(dtTileRuntime& runtime, int32_t index, int32_t* head, dtPolyHandle target, uint8_t edge,
                     uint8_t side)
{
    dtPolyLink& link = runtime.links[index];
    link.target = target;
    link.edge = edge;
    link.side = side;
    link.portalMin = 0;
    link.portalMax = 0;
    link.next = static_cast<uint32_t>(*head);
    *head = index;
}
} // namespace

int32_t dtNavMesh::allocateRuntimeLink(dtTileRuntime& runtime)
{
    if (runtime.linkFree == kNone && !GrowPool(runtime.links, runtime.linkCapacity, runtime.linkFree))
        return kNone;
    const int32_t index = runtime.linkFree;
    runtime.linkFree = NextOf(runtime.links[index]);
    runtime.links[index].next = 0;
    return index;
}

void dtNavMesh::freeRuntimeLink(dtTileRuntime& runtime, int32_t index)
{
    runtime.links[index].next = static_cast<uint32_t>(runtime.linkFree);
    runtime.linkFree = index;
}

int32_t dtNavMesh::allocateRuntimeConnection(dtTileRuntime& runtime)
{
    if (runtime.conFree == kNone && !GrowPool(runtime.cons, runtime.conCapacity, runtime.conFree))
        return kNone;
    const int32_t index = runtime.conFree;
    runtime.conFree = runtime.cons[index].next;
    runtime.cons[index].next = 0;
    return index;
}

dtResult dtNavMesh::resetTileRuntime(int slot, int polyCount)
{
    dtTileRuntime& runtime = m_Runtime[slot];
    int32_t* heads = nullptr;
    if (polyCount > 0)
    {
        heads = static_cast<int32_t*>(NavAllocate(sizeof(int32_t) * static_cast<size_t>(polyCount)));
        if (heads == nullptr)
            return kNavFailure | kNavOutOfMemory;
        for (int i = 0; i < polyCount; ++i)
            heads[i] = kNone;
    }
    NavFree(runtime.linkHeads);
    runtime.linkHeads = heads;
    runtime.polyCount = static_cast<uint32_t>(polyCount);
    ResetLinkPool(runtime);
    ResetConnectionPool(runtime);
    runtime.conHead = kNone;
    return kNavSuccess;
}

void dtNavMesh::clearTileRuntime(int slot)
{
    dtTileRuntime& runtime = m_Runtime[slot];
    runtime.polyCount = 0;
    NavFree(runtime.linkHeads);
    runtime.linkHeads = nullptr;
    runtime.conHead = kNone;
    for (int32_t i = 0; i < runtime.conCapacity; ++i)
        runtime.cons[i].live = 0;
}

void dtNavMesh::releaseRuntimeRecords()
{
    for (int i = 0; m_Runtime != nullptr && i < m_TileCapacity; ++i)
    {
        NavFree(m_Runtime[i].linkHeads);
        NavFree(m_Runtime[i].links);
        NavFree(m_Runtime[i].cons);
    }
    NavFree(m_Runtime);
    m_Runtime = nullptr;
}

void dtNavMesh::removeRuntimeLinksTo(int slot, uint32_t polyIndex, dtPolyHandle target)
{
    dtTileRuntime& runtime = m_Runtime[slot];
    if (polyIndex >= runtime.polyCount)
        return;
    int32_t* head = &runtime.linkHeads[polyIndex];
    while (*head != kNone)
    {
        const int32_t index = *head;
        if (runtime.links[index].target == target)
        {
            *head = NextOf(runtime.links[index]);
            freeRuntimeLink(runtime, index);
        }
        else
        {
            head = reinterpret_cast<int32_t*>(&runtime.links[index].next);
        }
    }
}

void dtNavMesh::clearNeighbourRuntimeLinks(const dtMeshTile* tile)
{
    dtMeshTile* neighbours[kMaxTilesPerCell];
    for (int side = 0; side < 8; ++side)
    {
        const uint8_t facing = static_cast<uint8_t>(NavOppositeSide(side));
        const int count =
            mutableTilesBesideCell(tile->header->x, tile->header->y, side, neighbours, kMaxTilesPerCell);
        for (int n = 0; n < count; ++n)
        {
            dtTileRuntime& runtime = m_Runtime[neighbours[n] - m_Tiles];
            for (uint32_t p = 0; p < runtime.polyCount; ++p)
            {
                int32_t* head = &runtime.linkHeads[p];
                while (*head != kNone)
                {
                    const int32_t index = *head;
                    if (runtime.links[index].side == facing)
                    {
                        *head = NextOf(runtime.links[index]);
                        freeRuntimeLink(runtime, index);
                    }
                    else
                    {
                        head = reinterpret_cast<int32_t*>(&runtime.links[index].next);
                    }
                }
            }
        }
    }
}

// A handle names a runtime connection only when its salt matches the live tile in its slot and the
// record it points at is a live connection, so a handle from before a tile was replaced or a
// connection was removed never reaches a record that now belongs to another connection's place.
bool dtNavMesh::isRuntimeConnection(dtPolyHandle handle, const dtMeshTile** outTile, int* outIndex) const
{
    const dtMeshTile* tile = mutableTileForHandle(handle);
    if (tile == nullptr)
        return false;
    const dtTileRuntime& runtime = m_Runtime[tile - m_Tiles];
    const uint32_t poly = decodePoly(handle);
    if (poly < static_cast<uint32_t>(tile->header->polyCount))
        return false;
    const uint32_t index = poly - static_cast<uint32_t>(tile->header->polyCount);
    if (index >= static_cast<uint32_t>(runtime.conCapacity) || runtime.cons[index].live == 0)
        return false;
    if (outTile != nullptr)
        *outTile = tile;
    if (outIndex != nullptr)
        *outIndex = static_cast<int>(index);
    return true;
}

dtPolyHandle dtNavMesh::addRuntimeOffMeshLink(const float* start, const float* end, uint32_t userId,
                                              bool bidirectional, uint8_t area)
{
    if (m_LiveTileCount == 0 || area >= kNavAreaCount)
        return 0;
    int cx, cy;
    cellOf(start, &cx, &cy);
    dtMeshTile* startTile = mutableTileInCell(cx, cy, 0);
    if (startTile == nullptr)
        return 0;
    const dtTileHeader* header = startTile->header;

    const int bits = (end[0] >= header->bmax[0] ? 1 : 0) | (end[2] >= header->bmax[2] ? 2 : 0) |
                     (end[0] < header->bmin[0] ? 4 : 0) | (end[2] < header->bmin[2] ? 8 : 0);
    uint8_t side = kNavNoSide;
    switch (bits)
    {
    case 1:
        side = 0;
        break;
    case 3:
        side = 1;
        break;
    case 2:
        side = 2;
        break;
    case 6:
        side = 3;
        break;
    case 4:
        side = 4;
        break;
    case 12:
        side = 5;
        break;
    case 8:
        side = 6;
        break;
    case 9:
        side = 7;
        break;
    default:
        side = kNavNoSide;
        break;
    }
    dtMeshTile* endTile = startTile;
    if (side != kNavNoSide)
    {
        endTile = nullptr;
        dtMeshTile* neighbours[kMaxTilesPerCell];
        const int count = mutableTilesBesideCell(header->x, header->y, side, neighbours, kMaxTilesPerCell);
        for (int i = 0; i < count && endTile == nullptr; ++i)
        {
            if (neighbours[i]->header->layer == 0)
                endTile = neighbours[i];
        }
        if (endTile == nullptr)
            return 0;
    }

    const float radius = header->walkableRadius;
    const float climb = header->walkableClimb;
    const float extents[3] = {radius, climb, radius};
    float snappedStart[3], snappedEnd[3];
    const dtPolyHandle startPoly = findNearestPolyInTile(startTile, start, extents, snappedStart);
    const dtPolyHandle endPoly = findNearestPolyInTile(endTile, end, extents, snappedEnd);
    if (startPoly == 0 || endPoly == 0)
        return 0;
    if (DistanceSqr2D(snappedStart, start) > radius * radius ||
        std::fabs(snappedStart[1] - start[1]) > climb || DistanceSqr2D(snappedEnd, end) > radius * radius ||
        std::fabs(snappedEnd[1] - end[1]) > climb)
        return 0;

    const int startSlot = static_cast<int>(startTile - m_Tiles);
    dtTileRuntime& runtime = m_Runtime[startSlot];
    const int32_t index = allocateRuntimeConnection(runtime);
    if (index == kNone)
        return 0;
    // The handle's polygon field must hold polygon count + record index.
    if (static_cast<uint64_t>(header->polyCount) + static_cast<uint64_t>(index) >= (1ull << m_PolyBits))
    {
        runtime.cons[index].next = runtime.conFree;
        runtime.conFree = index;
        return 0;
    }
    dtRuntimeOffMeshLink& con = runtime.cons[index];
    std::memset(static_cast<void*>(&con), 0, sizeof(con));
    for (int i = 0; i < 3; ++i)
    {
        con.pos[i] = start[i];
        con.pos[3 + i] = end[i];
        con.snappedStart[i] = snappedStart[i];
        con.snappedEnd[i] = snappedEnd[i];
    }
    con.radius = radius;
    con.costOverride = -1.0f;
    con.bidirectional = bidirectional ? 1 : 0;
    con.side = side;
    con.userId = userId;
    con.firstLink = kNone;
    con.flags = 1u << area;
    con.area = area;
    con.live = 1;
    con.next = runtime.conHead;
    runtime.conHead = index;

    const dtPolyHandle handle = handleBase(startTile) | static_cast<uint32_t>(header->polyCount + index);
    // Each allocation may move the pool, so records are addressed by index after it.
    int32_t link = allocateRuntimeLink(runtime);
    if (link != kNone)
        PushRuntimeLink(runtime, link, &runtime.cons[index].firstLink, startPoly, 0, kNavNoSide);
    link = allocateRuntimeLink(runtime);
    if (link != kNone)
        PushRuntimeLink(runtime, link, &runtime.cons[index].firstLink, endPoly, 1, kNavNoSide);
    link = allocateRuntimeLink(runtime);
    if (link != kNone)
        PushRuntimeLink(runtime, link, &runtime.linkHeads[decodePoly(startPoly)], handle, 0, kNavNoSide);
    if (bidirectional)
    {
        dtTileRuntime& endRuntime = m_Runtime[endTile - m_Tiles];
        link = allocateRuntimeLink(endRuntime);
        if (link != kNone)
        {
            const uint8_t backSide =
                side == kNavNoSide ? kNavNoSide : static_cast<uint8_t>(NavOppositeSide(side));
            PushRuntimeLink(endRuntime, link, &endRuntime.linkHeads[decodePoly(endPoly)], handle, 1,
                            backSide);
        }
    }
    bumpRevision();
    return handle;
}

void dtNavMesh::removeRuntimeOffMeshLink(dtPolyHandle handle)
{
    const dtMeshTile* tile = mutableTileForHandle(handle);
    if (tile == nullptr)
        return;
    const int slot = static_cast<int>(tile - m_Tiles);
    dtTileRuntime& runtime = m_Runtime[slot];
    const uint32_t poly = decodePoly(handle);
    if (poly < static_cast<uint32_t>(tile->header->polyCount))
        return;
    const int32_t index = static_cast<int32_t>(poly - static_cast<uint32_t>(tile->header->polyCount));
    if (index >= runtime.conCapacity)
        return;
    if (runtime.cons[index].live == 0)
    {
        bumpRevision();
        return;
    }

    for (int32_t l = runtime.cons[index].firstLink; l != kNone; l = NextOf(runtime.links[l]))
    {
        const dtPolyHandle target = runtime.links[l].target;
        const dtMeshTile* targetTile = mutableTileForHandle(target);
        if (targetTile != nullptr)
            removeRuntimeLinksTo(static_cast<int>(targetTile - m_Tiles), decodePoly(target), handle);
    }
    int32_t l = runtime.cons[index].firstLink;
    while (l != kNone)
    {
        const int32_t next = NextOf(runtime.links[l]);
        freeRuntimeLink(runtime, l);
        l = next;
    }
    runtime.cons[index].firstLink = kNone;

    for (int32_t* at = &runtime.conHead; *at != kNone; at = &runtime.cons[*at].next)
    {
        if (*at == index)
        {
            *at = runtime.cons[index].next;
            runtime.cons[index].next = runtime.conFree;
            runtime.conFree = index;
            break;
        }
    }
    runtime.cons[index].live = 0;
    bumpRevision();
}

const dtRuntimeOffMeshLink* dtNavMesh::runtimeOffMeshLink(dtPolyHandle handle) const
{
    const dtMeshTile* tile;
    int index;
    if (!isRuntimeConnection(handle, &tile, &index))
        return nullptr;
    return &m_Runtime[tile - m_Tiles].cons[index];
}

bool dtNavMesh::isRuntimeLinkAttached(dtPolyHandle polygonHandle, dtPolyHandle connectionHandle) const
{
    if (!isRuntimeConnection(connectionHandle, nullptr, nullptr) ||
        isRuntimeConnection(polygonHandle, nullptr, nullptr))
        return true;
    const dtMeshTile* tile = tileForHandle(polygonHandle);
    if (tile == nullptr)
        return false;
    for (const dtPolyLink* link = firstLinkOf(tile, polygonHandle); link != nullptr;
         link = nextLinkOf(tile, link))
    {
        if (link->target == connectionHandle)
            return true;
    }
    return false;
}

void dtNavMesh::resetRuntimeLinks()
{
    for (int slot = 0; m_Runtime != nullptr && slot < m_TileCapacity; ++slot)
    {
        dtTileRuntime& runtime = m_Runtime[slot];
        ResetLinkPool(runtime);
        ResetConnectionPool(runtime);
        for (uint32_t p = 0; p < runtime.polyCount; ++p)
            runtime.linkHeads[p] = kNone;
        runtime.conHead = kNone;
    }
}

const dtTileRuntime* dtNavMesh::tileRuntime(int slot) const
{
    if (slot < 0 || slot >= m_TileCapacity)
        return nullptr;
    return &m_Runtime[slot];
}
