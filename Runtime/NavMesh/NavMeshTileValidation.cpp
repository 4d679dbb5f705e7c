// Structural checks made before a tile block is inserted. The block is used in place, so every
// count must fit the block's size and every index must fall inside its array; a tile that fails
// is refused as a whole with failure | invalid parameter and nothing of it is read further.

#include "Runtime/NavMesh/NavMesh.h"

#include <cmath>
#include <cstddef>
#include <cstring>

static bool IndexFits(int64_t first, int64_t count, int64_t size)
{
    return first >= 0 && count >= 0 && first + count <= size;
}

// Coordinates are read in place as floats; a NaN or infinity never ends the searches that walk
// polygons by position.
static bool AllFinite(const uint8_t* floats, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
    {
        float f;
        std::memcpy(&f, floats + 4 * i, 4);
        if (!std::isfinite(f))
            return false;
    }
    return true;
}

dtResult dtNavMesh::validateTile(const uint8_t* data, int size) const
{
    if (data == nullptr || size < 8)
        return kNavFailure | kNavInvalidParam;
    uint32_t magic;
    int32_t version;
    std::memcpy(&magic, data, 4);
    std::memcpy(&version, data + 4, 4);
    if (magic != kNavTileMagic)
        return kNavFailure | kNavWrongMagic;
    if (version != kNavTileVersion)
        return kNavFailure | kNavWrongVersion;
    if (size < static_cast<int>(sizeof(dtTileHeader)) || (reinterpret_cast<uintptr_t>(data) & 3) != 0)
        return kNavFailure | kNavInvalidParam;

    const dtTileHeader* h = reinterpret_cast<const dtTileHeader*>(data);
    if (h->polyCount < 0 || h->vertCount < 0 || h->linkCapacity < 0 || h->detailMeshCount < 0 ||
        h->detailVertCount < 0 || h->detailTriCount < 0 || h->boundsNodeCount < 0 || h->offMeshConCount < 0)
        return kNavFailure | kNavInvalidParam;
    const uint64_t total =
        sizeof(dtTileHeader) + 12ull * h->vertCount + sizeof(dtPolygon) * uint64_t(h->polyCount) +
        sizeof(dtPolyLink) * uint64_t(h->linkCapacity) +
        sizeof(dtDetailSubMesh) * uint64_t(h->detailMeshCount) + 12ull * h->detailVertCount +
        sizeof(dtDetailTriangle) * uint64_t(h->detailTriCount) +
        sizeof(dtBoundsNode) * uint64_t(h->boundsNodeCount) +
        sizeof(dtTileOffMeshLink) * uint64_t(h->offMeshConCount);
    if (total > static_cast<uint64_t>(size))
        return kNavFailure | kNavInvalidParam;
    // Polygon indices (and runtime connections after them) must fit the handle's polygon field.
    if (m_Tiles != nullptr && static_cast<uint64_t>(h->polyCount) > (1ull << m_PolyBits))
        return kNavFailure | kNavInvalidParam;
    if (h->offMeshConCount > 0 && !IndexFits(h->offMeshBase, h->offMeshConCount, h->polyCount))
        return kNavFailure | kNavInvalidParam;
    // Cells beside the tile are computed as x +- 1 and y +- 1, and positions map only to cells
    // within kNavMaxCell.
    if (h->x < -kNavMaxCell || h->x > kNavMaxCell || h->y < -kNavMaxCell || h->y > kNavMaxCell)
        return kNavFailure | kNavInvalidParam;
    if (!AllFinite(data + offsetof(dtTileHeader, bmin), 6))
        return kNavFailure | kNavInvalidParam;

    const uint8_t* d = data + sizeof(dtTileHeader);
    if (!AllFinite(d, 3ll * h->vertCount))
        return kNavFailure | kNavInvalidParam;
    d += 12ull * h->vertCount;
    const dtPolygon* polys = reinterpret_cast<const dtPolygon*>(d);
    d += sizeof(dtPolygon) * h->polyCount + sizeof(dtPolyLink) * h->linkCapacity;
    const dtDetailSubMesh* subs = reinterpret_cast<const dtDetailSubMesh*>(d);
    d += sizeof(dtDetailSubMesh) * h->detailMeshCount;
    if (!AllFinite(d, 3ll * h->detailVertCount))
        return kNavFailure | kNavInvalidParam;
    d += 12ull * h->detailVertCount;
    const dtDetailTriangle* tris = reinterpret_cast<const dtDetailTriangle*>(d);
    d += sizeof(dtDetailTriangle) * h->detailTriCount;
    const dtBoundsNode* nodes = reinterpret_cast<const dtBoundsNode*>(d);
    d += sizeof(dtBoundsNode) * h->boundsNodeCount;
    const dtTileOffMeshLink* cons = reinterpret_cast<const dtTileOffMeshLink*>(d);

    for (int i = 0; i < h->polyCount; ++i)
    {
        const dtPolygon& p = polys[i];
        const bool offMesh = p.isOffMesh();
        if (offMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > kNavMaxVertsPerPoly))
            return kNavFailure | kNavInvalidParam;
        // Areas index the filter's 32 cost factors and the 32-bit activation flags.
        if (p.area() >= kNavAreaCount)
            return kNavFailure | kNavInvalidParam;
        for (int k = 0; k < p.vertCount; ++k)
        {
            if (p.verts[k] >= h->vertCount)
                return kNavFailure | kNavInvalidParam;
            const uint16_t code = p.neis[k];
            if ((code & kNavExternalLink) != 0)
            {
                if ((code & 0xFF) > 7)
                    return kNavFailure | kNavInvalidParam;
            }
            else if (code != 0 && code - 1 >= h->polyCount)
            {
                return kNavFailure | kNavInvalidParam;
            }
        }
        if (offMesh)
            continue;
        if (i >= h->detailMeshCount)
            return kNavFailure | kNavInvalidParam;
        const dtDetailSubMesh& sub = subs[i];
        if (!IndexFits(sub.vertBase, sub.vertCount, h->detailVertCount) ||
            !IndexFits(sub.triBase, sub.triCount, h->detailTriCount))
            return kNavFailure | kNavInvalidParam;
        for (int t = 0; t < sub.triCount; ++t)
        {
            const dtDetailTriangle& tri = tris[sub.triBase + t];
            for (int k = 0; k < 3; ++k)
            {
                if (tri.v[k] >= p.vertCount + sub.vertCount)
                    return kNavFailure | kNavInvalidParam;
            }
        }
    }

    for (int i = 0; i < h->boundsNodeCount; ++i)
    {
        const int64_t index = nodes[i].index;
        if (index >= 0 ? index >= h->polyCount : i - index > h->boundsNodeCount)
            return kNavFailure | kNavInvalidParam;
    }

    for (int i = 0; i < h->offMeshConCount; ++i)
    {
        const dtTileOffMeshLink& con = cons[i];
        if (con.poly >= h->polyCount || !polys[con.poly].isOffMesh())
            return kNavFailure | kNavInvalidParam;
        if (con.side > 7 && con.side != kNavNoSide)
            return kNavFailure | kNavInvalidParam;
        // The two end points and the radius.
        if (!AllFinite(reinterpret_cast<const uint8_t*>(&con), 7))
            return kNavFailure | kNavInvalidParam;
    }
    return kNavSuccess;
}
