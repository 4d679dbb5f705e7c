// The crowd's neighbour grid: sizes, items spanning cells, scan orders, a full pool and cells
// beyond 16 bits.

#include "Runtime/NavMesh/NeighbourGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint16_t> Query(const NeighbourGrid& grid, float minX, float minZ, float maxX, float maxZ,
                            uint32_t flags = 0, int max = 16)
{
    uint16_t ids[16];
    const int count = grid.QueryItems(minX, minZ, maxX, maxZ, ids, max, flags);
    return std::vector<uint16_t>(ids, ids + count);
}
} // namespace

TEST(NeighbourGrid, Sizes)
{
    struct Case
    {
        int items, pool, buckets;
    };
    const Case cases[] = {{100, 100, 128}, {1, 1, 1}, {128, 128, 128}, {70000, 65535, 65536}};
    for (const Case& c : cases)
    {
        NeighbourGrid grid;
        ASSERT_TRUE(grid.InitGrid(c.items));
        EXPECT_EQ(grid.PoolSize(), c.pool) << c.items;
        EXPECT_EQ(grid.BucketCount(), c.buckets) << c.items;
    }
}

TEST(NeighbourGrid, ItemsCellsAndScanOrder)
{
    NeighbourGrid grid;
    ASSERT_TRUE(grid.InitGrid(64));
    grid.ClearGrid(2.0f, 2.0f);
    EXPECT_TRUE(Query(grid, 0, 0, 10, 10).empty());
    grid.AddItem(1, 0.5f, 0.5f, 1.5f, 1.5f);   // cell (0, 0)
    grid.AddItem(2, 0.2f, 0.2f, 0.4f, 0.4f);   // cell (0, 0)
    grid.AddItem(3, 1.5f, 1.5f, 2.5f, 2.5f);   // cells (0..1, 0..1)
    grid.AddItem(4, 4.5f, 0.5f, 5.0f, 1.0f);   // cell (2, 0)
    grid.AddItem(5, -3.0f, 0.5f, -2.5f, 1.0f); // cell (-2, 0)

    // One cell: the chain, most recently added first.
    EXPECT_EQ(Query(grid, 0.1f, 0.1f, 0.2f, 0.2f), (std::vector<uint16_t>{3, 2, 1}));
    EXPECT_EQ(Query(grid, 0.1f, 0.1f, 0.2f, 0.2f, 0, 2), (std::vector<uint16_t>{3, 2}));
    // Several cells: each id once, in scan order.
    EXPECT_EQ(Query(grid, 0, 0, 3.9f, 3.9f), (std::vector<uint16_t>{3, 2, 1}));
    EXPECT_EQ(Query(grid, 0, 0, 5, 1), (std::vector<uint16_t>{3, 2, 1, 4}));
    EXPECT_EQ(Query(grid, -4, 0, 5, 1, NeighbourGrid::kScanXDown), (std::vector<uint16_t>{4, 3, 2, 1, 5}));
    EXPECT_EQ(Query(grid, 2.1f, 0, 3.9f, 3.9f, NeighbourGrid::kScanZDown), (std::vector<uint16_t>{3}));
    EXPECT_EQ(Query(grid, 0, 0, 5, 1, 0, 3), (std::vector<uint16_t>{3, 2, 1}));
    // Beyond the cells in use.
    EXPECT_TRUE(Query(grid, 20, 20, 30, 30).empty());

    // Clearing empties the grid and takes the new cell size.
    grid.ClearGrid(10.0f, 10.0f);
    EXPECT_TRUE(Query(grid, 0, 0, 3.9f, 3.9f).empty());
    grid.AddItem(7, 4.5f, 0.5f, 5.0f, 1.0f);
    EXPECT_EQ(Query(grid, 0.1f, 0.1f, 0.2f, 0.2f), (std::vector<uint16_t>{7}));
}

TEST(NeighbourGrid, FullPoolAndFarCells)
{
    NeighbourGrid grid;
    ASSERT_TRUE(grid.InitGrid(3));
    grid.ClearGrid(1.0f, 1.0f);
    grid.AddItem(1, 0.5f, 0.5f, 1.5f, 1.5f); // four cells, room for three
    grid.AddItem(2, 5.5f, 5.5f, 5.6f, 5.6f); // no room left
    EXPECT_EQ(grid.ItemsUsed(), 3);
    EXPECT_EQ(Query(grid, 1.2f, 1.2f, 1.3f, 1.3f).size(), 0u);
    EXPECT_EQ(Query(grid, 0.5f, 1.2f, 0.6f, 1.3f), (std::vector<uint16_t>{1}));
    EXPECT_TRUE(Query(grid, 5.5f, 5.5f, 5.6f, 5.6f).empty());

    // A cell past 16 bits is stored but not found again.
    grid.ClearGrid(1.0f, 1.0f);
    grid.AddItem(9, 40000.5f, 0.5f, 40000.6f, 0.6f);
    EXPECT_TRUE(Query(grid, 40000.5f, 0.5f, 40000.6f, 0.6f).empty());
    EXPECT_EQ(grid.ItemsUsed(), 1);
}
