#include "Runtime/Animation/kinemot/NodeInputRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace kinemot
{
namespace
{

// ctest runs every test in its own process, so this is the registry's first use:
// several threads race on it and each must see the complete table.
TEST(NodeInputRegistry, ConcurrentFirstCallsSeeACompleteTable)
{
    std::atomic<bool> go{false};
    std::atomic<int> complete{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&]
            {
                while (!go.load())
                    std::this_thread::yield();
                const NodeInputEntry* table = GetNodeInputRegistry();
                bool ok = true;
                for (uint32_t i = 0; i < kNodeInputCount; ++i)
                    ok = ok && table[i].m_Name != nullptr && table[i].m_ID == CRC32(table[i].m_Name);
                if (ok)
                    complete.fetch_add(1);
            });
    }
    go.store(true);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(complete.load(), 8);
}

TEST(NodeInputRegistry, IdentifiersAreTheCrcOfTheNames)
{
    const NodeInputEntry* table = GetNodeInputRegistry();
    EXPECT_EQ(table, GetNodeInputRegistry());
    EXPECT_STREQ(table[0].m_Name, "T");
    EXPECT_EQ(table[0].m_ID, 0xBE047A60u);
    EXPECT_STREQ(table[kGravityWeightNodeInput].m_Name, "GravityWeight");
    EXPECT_EQ(GetGraphNodeInputID(43), 0x7D7FBE84u);
    EXPECT_EQ(GetGraphNodeInputID(43), 0x7D7FBE84u);
    EXPECT_STREQ(table[102].m_Name, "DynamicCurve");
    EXPECT_STREQ(table[67].m_Name, "LeftFoot.WeightT");
    EXPECT_EQ(GetGraphNodeInputID(kNodeInputCount), 0u);
    // The standard check value of this CRC-32.
    EXPECT_EQ(CRC32("123456789"), 0xCBF43926u);
    EXPECT_EQ(CRC32(""), 0u);
}

} // namespace
} // namespace kinemot

namespace kinemot
{
namespace
{
TEST(PathHash, HashesPathsOneNameAtATime)
{
    EXPECT_EQ(CRC32("123456789"), 0xCBF43926u);
    const uint32_t hips = AppendPathHash(kEmptyPathHash, "Hips");
    EXPECT_EQ(~hips, CRC32("Hips"));
    const uint32_t spine = AppendPathHash(hips, "Spine");
    EXPECT_EQ(~spine, CRC32("Hips/Spine"));
    EXPECT_EQ(~AppendPathHash(spine, "Chest"), CRC32("Hips/Spine/Chest"));
    // An empty name continues with the separator alone; an empty path stays empty.
    EXPECT_EQ(~AppendPathHash(hips, ""), CRC32("Hips/"));
    EXPECT_EQ(AppendPathHash(kEmptyPathHash, ""), kEmptyPathHash);
}
} // namespace
} // namespace kinemot
