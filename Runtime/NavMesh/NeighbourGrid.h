#pragma once

// Spatial hash of the crowd's members and obstacles, refilled every update and asked for the ids
// whose boxes touch a box. Cell coordinates are kept in 16 bits: items in cells outside
// -32768..32767 are not found again.

#include "base/Utilities/Expected.h"

#include <cstdint>

class NeighbourGrid
{
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int kMaxItems = 65535;
    // Scan flags of QueryItems: columns from high x down, rows from high z down.
    static constexpr uint32_t kScanXDown = 1;
    static constexpr uint32_t kScanZDown = 2;

    NeighbourGrid() = default;
    ~NeighbourGrid() { Release(); }
    NeighbourGrid(const NeighbourGrid&) = delete;
    NeighbourGrid& operator=(const NeighbourGrid&) = delete;

    // Room for min(poolSize, 65535) cell entries; fails (an empty grid) when memory runs out.
    Status InitGrid(int poolSize);
    void ClearGrid(float cellWidth, float cellDepth);
    // Registers the id in every cell the box touches, while the pool lasts.
    void AddItem(uint16_t id, float minX, float minZ, float maxX, float maxZ);
    // Distinct ids in the cells the box touches, at most maxIds.
    int QueryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* outIds, int maxIds,
                   uint32_t scanFlags) const;

    int PoolSize() const { return m_PoolSize; }
    int BucketCount() const { return m_BucketCount; }
    int ItemsUsed() const { return m_ItemsUsed; }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int16_t x;
        int16_t z;
    };

    void Release();
    void ResetBounds();
    int CellX(float x) const;
    int CellZ(float z) const;
    uint32_t BucketOf(int x, int z) const;
    // Appends the ids stored for cell (x, z) not yet in outIds[0, count); answers the new count.
    int CollectCell(int x, int z, uint16_t* outIds, int count, int maxIds, bool distinct) const;

    float m_InvCellWidth = 1.0f;
    float m_InvCellDepth = 1.0f;
    Item* m_Items = nullptr;
    int32_t m_ItemsUsed = 0;
    int32_t m_PoolSize = 0;
    uint16_t* m_Buckets = nullptr;
    int32_t m_BucketCount = 0;
    int32_t m_MinX = 0, m_MinZ = 0, m_MaxX = 0, m_MaxZ = 0;
};
