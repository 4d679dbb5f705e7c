#include "Runtime/BaseClasses/InstanceIdTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
// Stand-in object addresses: the table never dereferences them.
Object* Fake(intptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}

size_t Home(int32_t id, size_t buckets)
{
    return InstanceIdTable::HomeBucket(id, buckets - 1);
}

// Even IDs, counting down from -12, whose home bucket in a table of `buckets` is `bucket`.
std::vector<int32_t> IdsWithHome(size_t bucket, size_t buckets, size_t count)
{
    std::vector<int32_t> ids;
    for (int32_t id = -12; ids.size() < count; id -= 2)
    {
        if (Home(id, buckets) == bucket)
            ids.push_back(id);
    }
    return ids;
}

// The run-time IDs of objects first .. last - 1 (object i has ID -12 - 2i), mapped to Fake(i + 1).
int32_t RunTimeId(int32_t i)
{
    return -12 - 2 * i;
}

void InsertObjects(InstanceIdTable& table, int32_t first, int32_t last)
{
    for (int32_t i = first; i < last; ++i)
        ASSERT_TRUE(table.Insert(RunTimeId(i), Fake(i + 1)));
}

void EraseObjects(InstanceIdTable& table, int32_t first, int32_t last)
{
    for (int32_t i = first; i < last; ++i)
        ASSERT_TRUE(table.Erase(RunTimeId(i), Fake(i + 1)));
}

void ExpectObjects(const InstanceIdTable& table, int32_t first, int32_t last)
{
    for (int32_t i = first; i < last; ++i)
        EXPECT_EQ(table.Find(RunTimeId(i)), Fake(i + 1)) << i;
}
} // namespace

TEST(InstanceIdTableTest, BucketCountsFollowTheHalfFullLimit)
{
    struct Case
    {
        size_t expected;
        size_t buckets;
    };
    for (const Case& c : {Case{0, 32}, Case{15, 32}, Case{16, 64}, Case{65535, 131072}, Case{65536, 262144}})
    {
        InstanceIdTable table(c.expected);
        EXPECT_EQ(table.BucketCount(), c.buckets) << c.expected;
        // Arrays of 2 MiB and more are placed on large-page boundaries; all work alike.
        InsertObjects(table, 0, 16);
        ExpectObjects(table, 0, 16);
        if (c.buckets * sizeof(InstanceIdTable::Entry) >= 2 * 1024 * 1024)
        {
            const InstanceIdTable::Entry* first =
                table.HomeEntry(0) - InstanceIdTable::HomeBucket(0, c.buckets - 1);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % (2 * 1024 * 1024), 0u);
        }
    }

    // 16 entries fit 32 buckets; the 17th doubles them first.
    InstanceIdTable table(0);
    InsertObjects(table, 0, 16);
    EXPECT_EQ(table.BucketCount(), 32u);
    ASSERT_TRUE(table.Insert(-500, Fake(99)));
    EXPECT_EQ(table.BucketCount(), 64u);
    EXPECT_EQ(table.Size(), 17u);
    ExpectObjects(table, 0, 16);
    EXPECT_EQ(table.Find(-500), Fake(99));
}

TEST(InstanceIdTableTest, FirstObjectKeepsItsIdAndOnlyItsOwnEntryIsErased)
{
    InstanceIdTable table(0);
    EXPECT_TRUE(table.Insert(-12, Fake(1)));
    EXPECT_FALSE(table.Insert(-12, Fake(2)));
    EXPECT_EQ(table.Find(-12), Fake(1));
    EXPECT_FALSE(table.Erase(-12, Fake(2)));
    EXPECT_EQ(table.Find(-12), Fake(1));
    EXPECT_FALSE(table.Erase(-14, Fake(1)));
    EXPECT_TRUE(table.Erase(-12, Fake(1)));
    EXPECT_EQ(table.Find(-12), nullptr);
    EXPECT_EQ(table.Size(), 0u);

    // -1 marks empty buckets and is refused; every other ID, -2 and 0 included, is a key.
    EXPECT_FALSE(table.Insert(InstanceIdTable::kEmptyId, Fake(3)));
    EXPECT_EQ(table.Find(InstanceIdTable::kEmptyId), nullptr);
    EXPECT_FALSE(table.Erase(InstanceIdTable::kEmptyId, nullptr));
    EXPECT_TRUE(table.Insert(-2, Fake(4)));
    EXPECT_TRUE(table.Insert(0, Fake(5)));
    EXPECT_TRUE(table.Insert(INT32_MIN, Fake(6)));
    EXPECT_EQ(table.Find(-2), Fake(4));
    EXPECT_EQ(table.Find(0), Fake(5));
    EXPECT_EQ(table.Find(INT32_MIN), Fake(6));
    EXPECT_EQ(table.Size(), 3u);
}

TEST(InstanceIdTableTest, ErasingInsideARunThatWrapsKeepsEveryOtherEntryReachable)
{
    // Five IDs at home in the last bucket run over the end into buckets 0-3; two more
    // at home in bucket 1 sit behind them. Erase each one in turn from a fresh table.
    const std::vector<int32_t> last = IdsWithHome(31, 32, 5);
    const std::vector<int32_t> second = IdsWithHome(1, 32, 2);
    std::vector<int32_t> ids = last;
    ids.insert(ids.end(), second.begin(), second.end());
    for (size_t erased = 0; erased < ids.size(); ++erased)
    {
        InstanceIdTable table(0);
        for (size_t i = 0; i < ids.size(); ++i)
            ASSERT_TRUE(table.Insert(ids[i], Fake(static_cast<intptr_t>(i) + 1)));
        ASSERT_EQ(table.BucketCount(), 32u);
        ASSERT_TRUE(table.Erase(ids[erased], Fake(static_cast<intptr_t>(erased) + 1)));
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(table.Find(ids[i]), i == erased ? nullptr : Fake(static_cast<intptr_t>(i) + 1))
                << "erased " << erased << ", looked up " << i;
        size_t visited = 0;
        table.ForEach([&](const InstanceIdTable::Entry&) { ++visited; });
        EXPECT_EQ(visited, ids.size() - 1);
    }
}

TEST(InstanceIdTableTest, SteadyChurnMatchesAReferenceMapWithoutGrowing)
{
    InstanceIdTable table(1000);
    const size_t buckets = table.BucketCount();
    std::unordered_map<int32_t, Object*> reference;
    std::vector<int32_t> live;
    std::mt19937 random(11);
    int32_t next = -12;
    for (int i = 0; i < 1000; ++i, next -= 2)
    {
        table.Insert(next, Fake(-next));
        reference[next] = Fake(-next);
        live.push_back(next);
    }
    // Delete a random live entry and create a new one, many times over the table's size.
    for (int round = 0; round < 50000; ++round, next -= 2)
    {
        const size_t victim = random() % live.size();
        ASSERT_TRUE(table.Erase(live[victim], reference[live[victim]]));
        reference.erase(live[victim]);
        live[victim] = next;
        ASSERT_TRUE(table.Insert(next, Fake(-next)));
        reference[next] = Fake(-next);
    }
    EXPECT_EQ(table.BucketCount(), buckets);
    EXPECT_EQ(table.Size(), reference.size());
    for (const auto& [id, object] : reference)
        ASSERT_EQ(table.Find(id), object) << id;
    size_t visited = 0;
    table.ForEach(
        [&](const InstanceIdTable::Entry& entry)
        {
            ++visited;
            EXPECT_EQ(reference.at(entry.id), entry.object);
        });
    EXPECT_EQ(visited, reference.size());
    EXPECT_EQ(table.Find(-10), nullptr);
}

TEST(InstanceIdTableTest, ShrinksOnTheInsertAfterLiveEntriesFallBelowAFifth)
{
    InstanceIdTable table(0);
    InsertObjects(table, 0, 1000);
    ASSERT_EQ(table.BucketCount(), 2048u);
    // 400 live of 2,048 is below a fifth; erasing alone never rehashes.
    EraseObjects(table, 0, 600);
    EXPECT_EQ(table.BucketCount(), 2048u);
    ASSERT_TRUE(table.Insert(-5000, Fake(5000)));
    // Halved while 400 stays below a fifth: 1,024 (204.8) keeps 400 at or above it.
    EXPECT_EQ(table.BucketCount(), 1024u);
    EXPECT_EQ(table.Size(), 401u);
    ExpectObjects(table, 600, 1000);

    // Emptied, it shrinks to the 32-bucket minimum and no further.
    for (int32_t i = 600; i < 1000; ++i)
        table.Erase(RunTimeId(i), Fake(i + 1));
    table.Erase(-5000, Fake(5000));
    ASSERT_TRUE(table.Insert(-12, Fake(1)));
    EXPECT_EQ(table.BucketCount(), 32u);
    EXPECT_EQ(table.Find(-12), Fake(1));
}

TEST(InstanceIdTableTest, AFifthLiveExactlyIsNotSparse)
{
    // 1,024 buckets: 205 live is at a fifth (1,025 >= 1,024), 204 below it.
    InstanceIdTable table(0);
    InsertObjects(table, 0, 400);
    ASSERT_EQ(table.BucketCount(), 1024u);
    EraseObjects(table, 0, 195);
    ASSERT_TRUE(table.Insert(-5000, Fake(5000)));
    EXPECT_EQ(table.BucketCount(), 1024u);
    EraseObjects(table, 195, 197);
    ASSERT_TRUE(table.Insert(-5002, Fake(5002)));
    EXPECT_EQ(table.BucketCount(), 512u);
    EXPECT_EQ(table.Size(), 205u);
    ExpectObjects(table, 197, 400);
    EXPECT_EQ(table.Find(-5000), Fake(5000));
    EXPECT_EQ(table.Find(-5002), Fake(5002));
}

TEST(InstanceIdTableTest, ConsecutiveIdsShareACacheLineAndRunsSpreadOut)
{
    // -16 .. -10 form one run of four even IDs: one aligned block of four buckets, each
    // ID in its own bucket of it.
    std::vector<size_t> homes;
    for (int32_t id = -10; id >= -16; id -= 2)
        homes.push_back(Home(id, 131072));
    for (size_t home : homes)
        EXPECT_EQ(home / 4, homes[0] / 4);
    std::sort(homes.begin(), homes.end());
    EXPECT_EQ(std::unique(homes.begin(), homes.end()), homes.end());

    // 100,000 run-time IDs in 262,144 buckets: runs land in distinct blocks often enough
    // that no block takes more than a few runs.
    std::unordered_map<size_t, int> runsPerBlock;
    for (int32_t id = -12; id > -12 - 200000; id -= 8)
        ++runsPerBlock[Home(id, 262144) / 4];
    int most = 0;
    for (const auto& [block, runs] : runsPerBlock)
        most = std::max(most, runs);
    EXPECT_LE(most, 8);
    EXPECT_GT(runsPerBlock.size(), 18000u);
}
