#pragma once

// Result words, handles and the byte layout of navigation-mesh tiles ("DNAV" version 13) and
// tile sets ("MSET" version 1). Tile blocks are used in place, so these records are the file
// format: every size below is fixed and checked at compile time.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "tile blocks are little-endian and used in place");

// 32-bit result of every navigation-core operation. The top bits say failure, success or in
// progress; the low 24 bits carry details. Callers test the sign for failure.
typedef uint32_t dtResult;
// Names a polygon or a runtime off-mesh connection: salt | tile slot | polygon index.
typedef uint32_t dtPolyHandle;

constexpr dtResult kNavFailure = 0x80000000u;
constexpr dtResult kNavSuccess = 0x40000000u;
constexpr dtResult kNavInProgress = 0x20000000u;
constexpr dtResult kNavDetailMask = 0x00FFFFFFu;
constexpr dtResult kNavWrongMagic = 0x00000001u;
constexpr dtResult kNavWrongVersion = 0x00000002u;
constexpr dtResult kNavOutOfMemory = 0x00000004u;
constexpr dtResult kNavInvalidParam = 0x00000008u;
constexpr dtResult kNavBufferTooSmall = 0x00000010u;
constexpr dtResult kNavOutOfNodes = 0x00000020u;
constexpr dtResult kNavPartialResult = 0x00000040u;

[[nodiscard]] inline bool NavFailed(dtResult result)
{
    return (result & kNavFailure) != 0;
}
[[nodiscard]] inline bool NavSucceeded(dtResult result)
{
    return (result & kNavSuccess) != 0;
}
[[nodiscard]] inline bool NavIsInProgress(dtResult result)
{
    return (result & kNavInProgress) != 0;
}

constexpr uint32_t kNavTileMagic = 0x444E4156u; // 'D' 'N' 'A' 'V', bytes on disk 56 41 4E 44
constexpr int32_t kNavTileVersion = 13;
constexpr uint32_t kNavTileSetMagic = 0x4D534554u; // 'M' 'S' 'E' 'T', bytes on disk 54 45 53 4D
constexpr int32_t kNavTileSetVersion = 1;

constexpr int kNavMaxVertsPerPoly = 6;
constexpr int kNavAreaCount = 32;
constexpr uint32_t kNavNullLink = 0xFFFFFFFFu;
constexpr uint16_t kNavExternalLink = 0x8000; // neighbour code bit: edge on the tile border
constexpr uint8_t kNavNoSide = 0xFF;
constexpr uint8_t kNavPolyTypeGround = 0;
constexpr uint8_t kNavPolyTypeOffMesh = 1;
constexpr uint32_t kNavTileFlagHeightMesh = 1;  // tile flag bit 0
constexpr int32_t kNavTileFreeData = 1;         // insertTile flag bit 0: the mesh owns the block
constexpr uint8_t kNavOffMeshBidirectional = 1; // connection flag bit 0
constexpr float kNavFloatMax = 3.4028235e38f;
// Tile cells lie within -kNavMaxCell..kNavMaxCell on both axes (2^24: where floats stop being exact).
constexpr int32_t kNavMaxCell = 1 << 24;

// Offset 0, once per tile.
struct dtTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;     // tile column
    int32_t y;     // tile row, along world z
    int32_t layer; // 0 is the ground layer
    uint32_t userTag;
    int32_t polyCount; // ground polygons first, then one per off-mesh connection
    int32_t vertCount; // two per off-mesh connection at the end
    int32_t linkCapacity;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t boundsNodeCount; // 0: no bounding-volume tree
    int32_t offMeshConCount;
    int32_t offMeshBase; // polygon index of off-mesh connection 0
    uint32_t flags;      // kNavTileFlagHeightMesh
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor; // tile-local world units -> bounds node units
};

struct dtPolygon
{
    uint32_t firstLink; // kNavNullLink for none; written on insertion
    uint16_t verts[kNavMaxVertsPerPoly];
    // Per edge i (vertex i to i+1): 0 solid, 1..0x7FFF neighbour polygon + 1 inside the tile,
    // kNavExternalLink | side on the tile border.
    uint16_t neis[kNavMaxVertsPerPoly];
    uint32_t flags;
    uint8_t vertCount;   // 3..6 ground, 2 off-mesh connection
    uint8_t areaAndType; // bits 0-5 area, bits 6-7 type
    uint8_t pad[2];

    uint8_t area() const { return areaAndType & 0x3F; }
    uint8_t type() const { return areaAndType >> 6; }
    [[nodiscard]] bool isOffMesh() const { return (areaAndType & 0xC0) == 0x40; }
};

struct dtPolyLink
{
    dtPolyHandle target;
    uint32_t next; // kNavNullLink ends the list
    uint8_t edge;
    uint8_t side;
    uint8_t portalMin; // 0..255 along the edge
    uint8_t portalMax;
};

struct dtDetailSubMesh
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

struct dtDetailTriangle
{
    uint16_t v[3];      // below the polygon's vertex count: polygon vertex; else sub-mesh detail vertex
    uint16_t edgeFlags; // two bits per edge; 1 = on the polygon boundary
};

struct dtBoundsNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index; // >= 0 leaf polygon; < 0 escape count of an internal node
};

struct dtTileOffMeshLink
{
    float pos[6]; // start then end
    float radius;
    float costOverride; // -1 for none
    uint16_t poly;
    uint8_t flags; // kNavOffMeshBidirectional
    uint8_t side;  // side of the cell holding the end point, kNavNoSide inside this tile
    uint32_t userId;
};

struct dtNavMeshSetup
{
    float orig[3];
    float tileWidth; // along x
    float tileDepth; // along z
    int32_t maxTiles;
    int32_t maxPolys;
};

struct dtTileSetHeader
{
    uint32_t magic;
    int32_t version;
    int32_t tileCount;
    dtNavMeshSetup setup;
};

struct dtTileSetEntry
{
    dtPolyHandle tileHandle; // 0: no tile
    int32_t dataSize;
};

static_assert(sizeof(float[3]) == 12, "polygon and detail vertices are 12 bytes");
static_assert(sizeof(dtTileHeader) == 104 && offsetof(dtTileHeader, flags) == 60 &&
              offsetof(dtTileHeader, bmin) == 76 && offsetof(dtTileHeader, bvQuantFactor) == 100);
static_assert(sizeof(dtPolygon) == 36 && offsetof(dtPolygon, neis) == 16 &&
              offsetof(dtPolygon, flags) == 28 && offsetof(dtPolygon, vertCount) == 32);
static_assert(sizeof(dtPolyLink) == 12 && offsetof(dtPolyLink, edge) == 8);
static_assert(sizeof(dtDetailSubMesh) == 12 && offsetof(dtDetailSubMesh, vertCount) == 8);
static_assert(sizeof(dtDetailTriangle) == 8);
static_assert(sizeof(dtBoundsNode) == 16 && offsetof(dtBoundsNode, index) == 12);
static_assert(sizeof(dtTileOffMeshLink) == 40 && offsetof(dtTileOffMeshLink, poly) == 32 &&
              offsetof(dtTileOffMeshLink, userId) == 36);
static_assert(sizeof(dtNavMeshSetup) == 28);
static_assert(sizeof(dtTileSetHeader) == 40 && offsetof(dtTileSetHeader, setup) == 12);
static_assert(sizeof(dtTileSetEntry) == 8);

// Query filter: per-area cost factors and an include mask tested against polygon flags.
struct dtQueryFilter
{
    float areaCost[kNavAreaCount];
    uint32_t includeMask;

    dtQueryFilter() : includeMask(0xFFFFFFFFu)
    {
        for (float& cost : areaCost)
            cost = 1.0f;
    }
};
