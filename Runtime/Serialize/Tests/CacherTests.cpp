#include "Runtime/Serialize/CachedStreams.h"
#include "Runtime/Serialize/Cachers.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <numeric>
#include <unistd.h>

namespace
{
std::string WriteTempFile(size_t size)
{
    char path[] = "/tmp/zemra-cacher-XXXXXX";
    const int fd = mkstemp(path);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(write(fd, bytes.data(), size), static_cast<ssize_t>(size));
    close(fd);
    return path;
}
} // namespace

TEST(FileCacherRead, BlocksHoldTheValidBytesAndTheLeastRecentlyUsedIsEvicted)
{
    const std::string path = WriteTempFile(10000);
    {
        FileCacherRead file(path, 7168, 2);
        EXPECT_EQ(file.GetFileLength(), 10000u);
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        file.LockCacheBlock(0, &begin, &end);
        EXPECT_EQ(end - begin, 7168);
        EXPECT_EQ(begin[100], static_cast<uint8_t>(700));
        file.UnlockCacheBlock(0);
        file.LockCacheBlock(1, &begin, &end);
        EXPECT_EQ(end - begin, 2832);
        EXPECT_EQ(begin[0], static_cast<uint8_t>(7168 * 7));
        file.UnlockCacheBlock(1);
        // A third block: block 0 is the least recently used.
        file.LockCacheBlock(2, &begin, &end);
        EXPECT_EQ(end - begin, 0);
        file.UnlockCacheBlock(2);
        EXPECT_FALSE(file.IsBlockCached(0));
        EXPECT_TRUE(file.IsBlockCached(1));
        EXPECT_TRUE(file.IsBlockCached(2));

        uint8_t direct[4];
        file.DirectRead(direct, 9000, 4);
        EXPECT_EQ(direct[0], static_cast<uint8_t>(9000 * 7));

        LogCapture log;
        EXPECT_EQ(file.GetAddressOfMemory(), nullptr);
        EXPECT_TRUE(log.Contains(LogModeError, "GetAddressOfMemory called on CacheReaderBase"));
        file.DirectRead(direct, 9998, 4);
        EXPECT_TRUE(log.Contains(LogModeError, "m_FileSize - position < size"));
    }
    std::remove(path.c_str());
}

TEST(FileCacherRead, LockedBlocksAreNeverEvicted)
{
    const std::string path = WriteTempFile(30000);
    FileCacherRead file(path, 7168, 2);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    file.LockCacheBlock(0, &begin, &end);
    file.LockCacheBlock(1, &begin, &end);
    file.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(file.GetCachedBlockCount(), 3u);
    file.UnlockCacheBlock(2);
    EXPECT_EQ(file.GetCachedBlockCount(), 2u);
    EXPECT_FALSE(file.IsBlockCached(2));
    // The block locked last was the one evicted: locking it again reads it afresh.
    file.LockCacheBlock(2, &begin, &end);
    ASSERT_EQ(end - begin, 7168);
    EXPECT_EQ(begin[1], static_cast<uint8_t>((2 * 7168 + 1) * 7));
    file.UnlockCacheBlock(2);
    file.UnlockCacheBlock(1);
    file.UnlockCacheBlock(0);
    EXPECT_EQ(file.GetCachedBlockCount(), 2u);
    std::remove(path.c_str());
}

// A run of a block or more goes from the file straight into the destination, without
// passing through (or evicting) cached blocks; shorter runs and what follows a long run
// read through the cache as before.
TEST(FileCacherRead, LongRunsOfACachedReaderGoStraightToTheDestination)
{
    const std::string path = WriteTempFile(40000);
    const auto expected = [](size_t position) { return static_cast<uint8_t>(position * 7); };
    {
        FileCacherRead file(path, 7168, 2);
        CachedReader reader;
        reader.Init(&file, 100, 39900);
        uint8_t head[4];
        reader.Read(head, 4);
        EXPECT_EQ(head[0], expected(100));

        std::vector<uint8_t> run(20000); // 104 .. 20104: blocks 0 to 2, ends inside block 2
        reader.ReadBlock(run.data(), run.size());
        for (size_t i = 0; i < run.size(); ++i)
            ASSERT_EQ(run[i], expected(104 + i)) << i;
        EXPECT_FALSE(file.IsBlockCached(1)); // never read through the cache
        EXPECT_EQ(reader.GetPosition(), 20104u);
        uint8_t next[8];
        reader.Read(next, sizeof(next));
        EXPECT_EQ(next[0], expected(20104));
        EXPECT_EQ(next[7], expected(20111));

        std::vector<uint8_t> shortRun(1500); // 20112 .. 21612 crosses into block 3
        reader.ReadBlock(shortRun.data(), shortRun.size());
        EXPECT_EQ(shortRun.front(), expected(20112));
        EXPECT_EQ(shortRun.back(), expected(21611));

        // A long run that ends at the end of the range.
        std::vector<uint8_t> tail(40000 - 21612);
        reader.ReadBlock(tail.data(), tail.size());
        EXPECT_EQ(tail.back(), expected(39999));
        EXPECT_EQ(reader.BytesLeft(), 0u);
        EXPECT_FALSE(reader.HasFailed());
        EXPECT_EQ(reader.End(), 40000u);
    }
    {
        // The file shrinks after it was opened: the missing part of a long run is reported
        // and reads as zeros.
        FileCacherRead file(path, 7168, 2);
        ASSERT_EQ(truncate(path.c_str(), 20000), 0);
        CachedReader reader;
        reader.Init(&file, 0, 40000);
        std::vector<uint8_t> run(30000, 0xEE);
        LogCapture log;
        reader.ReadBlock(run.data(), run.size());
        EXPECT_TRUE(log.Contains(LogModeError, "Short read from '" + path + "': 20000 of 30000 bytes"));
        EXPECT_EQ(run[19999], expected(19999));
        EXPECT_EQ(run[20000], 0);
        EXPECT_EQ(run[29999], 0);
        reader.End();
    }
    std::remove(path.c_str());
}

// Runs of consecutive blocks are read ahead in windows; whatever the order of locks and
// unlocks, every locked block shows its own bytes until it is unlocked (a later window
// must not reuse the memory of a block still locked), and the cache keeps its two
// least-recently-used entries as without read-ahead.
TEST(FileCacherRead, ReadAheadKeepsEveryLockedBlocksBytes)
{
    constexpr size_t kBlock = 100;
    const size_t length = kBlock * 29 + 37; // 30 blocks, the last one short
    const std::string path = WriteTempFile(length);
    struct Step
    {
        size_t block;
        bool lock; // false: unlock
    };
    const auto sequence = [](size_t from, size_t to, bool holdPrevious)
    {
        std::vector<Step> steps;
        for (size_t b = from; b < to; ++b)
        {
            steps.push_back({b, true});
            if (holdPrevious && b > from)
                steps.push_back({b - 1, false});
            if (!holdPrevious)
                steps.push_back({b, false});
        }
        if (holdPrevious)
            steps.push_back({to - 1, false});
        return steps;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {
        {"each block alone, front to back", sequence(0, 30, false)},
        {"the previous block held across window ends", sequence(0, 30, true)},
        {"a jump back into an earlier window", sequence(0, 12, false)},
        {"three blocks held while windows move",
         {{1, true},
          {2, true},
          {9, true},
          {10, true},
          {17, true},
          {18, true},
          {2, false},
          {19, true},
          {1, false},
          {9, false},
          {10, false},
          {17, false},
          {18, false},
          {19, false}}},
    };
    for (const Step& step : sequence(3, 6, false))
        cases[2].steps.push_back(step);

    const auto expected = [](size_t position) { return static_cast<uint8_t>(position * 7); };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        FileCacherRead file(path, kBlock, 2);
        std::map<size_t, std::pair<uint8_t*, uint8_t*>> locked;
        for (const Step& step : test.steps)
        {
            if (step.lock)
            {
                uint8_t* begin = nullptr;
                uint8_t* end = nullptr;
                file.LockCacheBlock(step.block, &begin, &end);
                locked[step.block] = {begin, end};
            }
            else
            {
                file.UnlockCacheBlock(step.block);
                locked.erase(step.block);
                EXPECT_LE(file.GetCachedBlockCount(), std::max<size_t>(2, locked.size()));
            }
            for (const auto& [block, range] : locked)
            {
                const size_t valid = std::min(kBlock, length - block * kBlock);
                ASSERT_EQ(static_cast<size_t>(range.second - range.first), valid) << block;
                for (size_t i = 0; i < valid; ++i)
                    ASSERT_EQ(range.first[i], expected(block * kBlock + i)) << block << " " << i;
            }
        }
    }
    std::remove(path.c_str());
}

TEST(FileCacherRead, MissingFileHasLengthZero)
{
    LogCapture log;
    FileCacherRead file("/nonexistent/zemra/file", 7168, 2);
    EXPECT_EQ(file.GetFileLength(), 0u);
    EXPECT_TRUE(log.Contains(LogModeError, "Could not open file /nonexistent/zemra/file for read"));
}

TEST(MemoryCacheWriter, GrowsInBlocksAndTrimsToTheFinalSize)
{
    std::vector<uint8_t> data;
    MemoryCacheWriter writer(data);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    writer.LockCacheBlock(0, &begin, &end);
    EXPECT_EQ(end - begin, 256);
    writer.UnlockCacheBlock(0);
    writer.LockCacheBlock(1, &begin, &end);
    writer.UnlockCacheBlock(1);
    EXPECT_EQ(data.size(), 512u);
    EXPECT_TRUE(writer.CompleteWriting(300));
    EXPECT_EQ(data.size(), 300u);
    EXPECT_EQ(data.capacity(), 300u);
    LogCapture log;
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(
        log.Contains(LogModeError, "GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

TEST(MemoryCacherReadBlocks, DirectReadsSpanBlocksInOrder)
{
    const size_t blockSize = 102400;
    std::vector<std::vector<uint8_t>> storage(3, std::vector<uint8_t>(blockSize));
    uint8_t* blocks[3];
    for (size_t b = 0; b < 3; ++b)
    {
        std::fill(storage[b].begin(), storage[b].end(), static_cast<uint8_t>(b + 1));
        blocks[b] = storage[b].data();
    }
    MemoryCacherReadBlocks reader(blocks, blockSize * 3 - 100, blockSize);
    std::vector<uint8_t> out(blockSize + 200);
    reader.DirectRead(out.data(), blockSize - 100, out.size());
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[99], 1);
    EXPECT_EQ(out[100], 2);
    EXPECT_EQ(out[100 + blockSize - 1], 2);
    EXPECT_EQ(out[100 + blockSize], 3);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    reader.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(static_cast<size_t>(end - begin), blockSize - 100);
    EXPECT_EQ(reader.GetPathName(), "none");
    EXPECT_EQ(reader.GetAddressOfMemory(), storage[0].data());
}

TEST(BlockMemoryCacheWriter, KeepsSizeOver256PlusOneBlocks)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    writer.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(end - begin, 256);
    EXPECT_EQ(writer.GetBlockCount(), 4u);
    writer.UnlockCacheBlock(3);
    EXPECT_TRUE(writer.CompleteWriting(300));
    EXPECT_EQ(writer.GetBlockCount(), 2u);
    EXPECT_EQ(writer.GetFileLength(), 300u);
    EXPECT_TRUE(writer.CompleteWriting(512));
    EXPECT_EQ(writer.GetBlockCount(), 3u);
    EXPECT_EQ(writer.GetPathName(), "MemoryStream");
}
