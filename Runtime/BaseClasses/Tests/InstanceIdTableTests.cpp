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
        (void)table.Insert(next, Fake(-next));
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
        (void)table.Erase(RunTimeId(i), Fake(i + 1));
    (void)table.Erase(-5000, Fake(5000));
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

namespace
{
// Every entry in bucket order.
std::vector<InstanceIdTable::Entry> Entries(const InstanceIdTable& table)
{
    std::vector<InstanceIdTable::Entry> entries;
    table.ForEach([&](const InstanceIdTable::Entry& entry) { entries.push_back(entry); });
    return entries;
}
} // namespace

TEST(InstanceIdTableTest, DeferredErasesLookLikeErasesDoneAtOnce)
{
    // The same inserts and erases on two tables, one erasing at once, one deferring: both
    // answer alike at every step, grow and shrink at the same inserts, and hold their
    // entries in the same order once the deferred erases are done. The live count climbs to
    // 3,000, falls to 150 and climbs again; some erases name an object that does not own the
    // ID, some inserts take back an ID whose erase is still noted, under the same address.
    InstanceIdTable now(0);
    InstanceIdTable later(0);
    std::vector<int32_t> live;
    std::unordered_map<int32_t, Object*> owner;
    std::mt19937 random(5);
    int32_t next = -12;
    int32_t lastErased = 0;
    const auto insert = [&](int32_t id, Object* object)
    {
        ASSERT_EQ(now.Insert(id, object), later.Insert(id, object)) << id;
        if (now.Find(id) == object && owner.emplace(id, object).second)
            live.push_back(id);
    };
    const auto erase = [&](size_t index, bool owned)
    {
        const int32_t id = live[index];
        Object* object = owned ? owner[id] : Fake(7);
        const bool erased = now.Erase(id, object);
        later.EraseSoon(id, object);
        ASSERT_EQ(erased, owned) << id;
        if (!owned)
            return;
        owner.erase(id);
        lastErased = id;
        live[index] = live.back();
        live.pop_back();
        // Now and then the same ID comes back at once, as an object read again from its file.
        if (random() % 16 == 0)
            insert(id, object);
    };
    for (int step = 0; step < 40000; ++step)
    {
        const int phase = step / 10000;
        const bool grow = phase == 0 || phase == 2 ? live.size() < 3000 && random() % 3 != 0
                                                   : phase == 3 && random() % 2 == 0;
        const bool shrink = phase == 1 && live.size() > 150;
        if (live.empty() || grow)
        {
            insert(next, Fake(-next));
            next -= 2;
        }
        else
        {
            erase(random() % live.size(), random() % 32 != 0);
            if (!shrink && !live.empty())
            {
                insert(next, Fake(-next));
                next -= 2;
            }
        }
        ASSERT_LE(later.PendingEraseCount(), InstanceIdTable::kPendingErases);
        ASSERT_EQ(later.BucketCount(), now.BucketCount()) << step;
        ASSERT_EQ(later.Size(), now.Size()) << step;
        for (int32_t id :
             {live.empty() ? 0 : live[random() % live.size()], lastErased, next + 2, next + 2 * 9})
            ASSERT_EQ(later.Find(id), now.Find(id)) << step << " " << id;
        if (random() % 64 == 0)
        {
            EXPECT_EQ(Entries(later).size(), now.Size());
            later.FlushPendingErases();
            const std::vector<InstanceIdTable::Entry> a = Entries(now);
            const std::vector<InstanceIdTable::Entry> b = Entries(later);
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_TRUE(a[i].id == b[i].id && a[i].object == b[i].object) << step << " " << i;
        }
    }
    for (const auto& [id, object] : owner)
        ASSERT_EQ(later.Find(id), object);
    later.FlushPendingErases();
    EXPECT_EQ(later.PendingEraseCount(), 0u);
    EXPECT_EQ(later.Size(), owner.size());
}

TEST(InstanceIdTableTest, ANotedEraseIsGoneForEveryReaderUntilItsIdComesBack)
{
    struct Case
    {
        const char* name;
        int deletes; // erases noted before looking: fewer than, as many as and more than the queue
    };
    for (const Case& c : {Case{"two", 2}, Case{"a full queue", 8}, Case{"one past it", 9}, Case{"many", 40}})
    {
        InstanceIdTable table(0);
        InsertObjects(table, 0, 64);
        for (int32_t i = 0; i < c.deletes; ++i)
            table.EraseSoon(RunTimeId(i), Fake(i + 1));
        EXPECT_EQ(table.Size(), static_cast<size_t>(64 - c.deletes)) << c.name;
        EXPECT_EQ(table.PendingEraseCount(), std::min<size_t>(c.deletes, InstanceIdTable::kPendingErases))
            << c.name;
        for (int32_t i = 0; i < 64; ++i)
            EXPECT_EQ(table.Find(RunTimeId(i)), i < c.deletes ? nullptr : Fake(i + 1)) << c.name << " " << i;
        for (const InstanceIdTable::Entry& entry : Entries(table))
            EXPECT_LE(entry.id, RunTimeId(c.deletes - 1) - 2) << c.name;
        EXPECT_EQ(Entries(table).size(), static_cast<size_t>(64 - c.deletes)) << c.name;

        // The first deleted ID comes back under the same address, the last under another.
        ASSERT_TRUE(table.Insert(RunTimeId(0), Fake(1))) << c.name;
        ASSERT_TRUE(table.Insert(RunTimeId(c.deletes - 1), Fake(500))) << c.name;
        EXPECT_EQ(table.Find(RunTimeId(0)), Fake(1)) << c.name;
        EXPECT_EQ(table.Find(RunTimeId(c.deletes - 1)), Fake(500)) << c.name;
        table.FlushPendingErases();
        EXPECT_EQ(table.Find(RunTimeId(0)), Fake(1)) << c.name;
        EXPECT_EQ(table.Find(RunTimeId(c.deletes - 1)), Fake(500)) << c.name;
        EXPECT_EQ(table.Size(), static_cast<size_t>(64 - c.deletes + 2)) << c.name;
    }

    // A noted erase of an object that never held the ID leaves the holder in place.
    InstanceIdTable table(0);
    ASSERT_TRUE(table.Insert(-12, Fake(1)));
    table.EraseSoon(-12, Fake(2));
    EXPECT_EQ(table.Find(-12), Fake(1));
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(Entries(table).size(), 1u);
    table.FlushPendingErases();
    EXPECT_EQ(table.Find(-12), Fake(1));
}
