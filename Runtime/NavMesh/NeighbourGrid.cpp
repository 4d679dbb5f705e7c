#include "Runtime/NavMesh/NeighbourGrid.h"

#include "Runtime/NavMesh/NavMeshMemory.h"

#include <algorithm>
#include <cmath>

namespace
{
// Bounds of an empty grid: any cell widens them.
constexpr int32_t kGridEmptyBound = 65535;
// Cells of absurd coordinates (and not-a-number) are kept within this range so that the integer
// arithmetic stays defined; they lie far outside what 16-bit cells can find again anyway.
constexpr float kGridCellLimit = 1073741824.0f; // 2^30

int GridCell(float coordinate, float inverseSize)
{
    const float cell = std::floor(coordinate * inverseSize);
    if (!(cell > -kGridCellLimit))
        return -static_cast<int>(kGridCellLimit);
    if (cell > kGridCellLimit)
        return static_cast<int>(kGridCellLimit);
    return static_cast<int>(cell);
}
} // namespace

void NeighbourGrid::Release()
{
    NavFree(m_Items);
    NavFree(m_Buckets);
    m_Items = nullptr;
    m_Buckets = nullptr;
    m_PoolSize = 0;
    m_BucketCount = 0;
    m_ItemsUsed = 0;
}

void NeighbourGrid::ResetBounds()
{
    m_MinX = m_MinZ = kGridEmptyBound;
    m_MaxX = m_MaxZ = -kGridEmptyBound;
}

Status NeighbourGrid::InitGrid(int poolSize)
{
    Release();
    ResetBounds();
    m_InvCellWidth = m_InvCellDepth = 1.0f;
    const int size = std::clamp(poolSize, 0, kMaxItems);
    int buckets = 1;
    while (buckets < size)
        buckets <<= 1;
    m_Buckets = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * static_cast<size_t>(buckets)));
    m_Items = static_cast<Item*>(NavAllocate(sizeof(Item) * static_cast<size_t>(std::max(size, 1))));
    if (m_Buckets == nullptr || m_Items == nullptr)
    {
        Release();
        return Failure("no memory for " + std::to_string(size) + " grid entries");
    }
    m_PoolSize = size;
    m_BucketCount = buckets;
    std::fill(m_Buckets, m_Buckets + buckets, kNone);
    return Done{};
}

void NeighbourGrid::ClearGrid(float cellWidth, float cellDepth)
{
    if (m_Buckets != nullptr)
        std::fill(m_Buckets, m_Buckets + m_BucketCount, kNone);
    m_ItemsUsed = 0;
    ResetBounds();
    m_InvCellWidth = 1.0f / cellWidth;
    m_InvCellDepth = 1.0f / cellDepth;
}

int NeighbourGrid::CellX(float x) const
{
    return GridCell(x, m_InvCellWidth);
}

int NeighbourGrid::CellZ(float z) const
{
    return GridCell(z, m_InvCellDepth);
}

uint32_t NeighbourGrid::BucketOf(int x, int z) const
{
    const uint32_t hash = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 19349663u);
    return hash & static_cast<uint32_t>(m_BucketCount - 1);
}

void NeighbourGrid::AddItem(uint16_t id, float minX, float minZ, float maxX, float maxZ)
{
    const int x0 = CellX(minX), z0 = CellZ(minZ), x1 = CellX(maxX), z1 = CellZ(maxZ);
    m_MinX = std::min(m_MinX, x0);
    m_MinZ = std::min(m_MinZ, z0);
    m_MaxX = std::max(m_MaxX, x1);
    m_MaxZ = std::max(m_MaxZ, z1);
    for (int z = z0; z <= z1; ++z)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (m_ItemsUsed >= m_PoolSize)
                return;
            const uint32_t bucket = BucketOf(x, z);
            const uint16_t index = static_cast<uint16_t>(m_ItemsUsed++);
            m_Items[index] = Item{id, m_Buckets[bucket], static_cast<int16_t>(x), static_cast<int16_t>(z)};
            m_Buckets[bucket] = index;
        }
    }
}

int NeighbourGrid::CollectCell(int x, int z, uint16_t* outIds, int count, int maxIds, bool distinct) const
{
    for (uint16_t i = m_Buckets[BucketOf(x, z)]; i != kNone && count < maxIds; i = m_Items[i].next)
    {
        const Item& item = m_Items[i];
        if (item.x != x || item.z != z)
            continue;
        if (distinct && std::find(outIds, outIds + count, item.id) != outIds + count)
            continue;
        outIds[count++] = item.id;
    }
    return count;
}

int NeighbourGrid::QueryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* outIds, int maxIds,
                              uint32_t scanFlags) const
{
    if (m_BucketCount == 0 || maxIds <= 0)
        return 0;
    const int x0 = std::max(CellX(minX), m_MinX), z0 = std::max(CellZ(minZ), m_MinZ);
    const int x1 = std::min(CellX(maxX), m_MaxX), z1 = std::min(CellZ(maxZ), m_MaxZ);
    if (x0 == x1 && z0 == z1)
        return CollectCell(x0, z0, outIds, 0, maxIds, false);
    if (x1 < x0 || z1 < z0)
        return 0;
    const bool xDown = (scanFlags & kScanXDown) != 0, zDown = (scanFlags & kScanZDown) != 0;
    int count = 0;
    for (int row = 0; row <= z1 - z0; ++row)
    {
        const int z = zDown ? z1 - row : z0 + row;
        for (int column = 0; column <= x1 - x0; ++column)
        {
            const int x = xDown ? x1 - column : x0 + column;
            count = CollectCell(x, z, outIds, count, maxIds, true);
            if (count >= maxIds)
                return count;
        }
    }
    return count;
}
