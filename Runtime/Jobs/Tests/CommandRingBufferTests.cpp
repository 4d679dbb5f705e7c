#include "Runtime/Jobs/CommandRingBuffer.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

int32_t ReadInt32At(const uint8_t* bytes, uint32_t offset)
{
    int32_t value;
    memcpy(&value, bytes + offset, sizeof(value));
    return value;
}
} // namespace

TEST(CommandRingBuffer, ThreadedWriterWrapsAndWaitsForTheReaderToRelease)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeThreaded, 1024));
    const std::vector<uint8_t> first = Pattern(1000, 1);
    const std::vector<uint8_t> second = Pattern(100, 2);

    std::atomic<bool> secondPut{false};
    uint8_t* secondTarget = nullptr;
    std::thread writer(
        [&]
        {
            memcpy(ring.GetWriteDataPointer(1000, 4), first.data(), 1000);
            ring.SubmitWrittenData();
            secondTarget = static_cast<uint8_t*>(ring.GetWriteDataPointer(100, 4)); // wraps, then waits
            memcpy(secondTarget, second.data(), 100);
            secondPut = true;
            ring.SubmitWrittenData();
        });

    EXPECT_TRUE(WaitUntil([&] { return ring.IsWriterWaiting(); })) << "the writer never waited";
    EXPECT_FALSE(secondPut.load()); // nothing released yet: the writer waits
    const uint8_t* firstSource = static_cast<const uint8_t*>(ring.GetReadDataPointer(1000, 4));
    ASSERT_NE(firstSource, nullptr);
    EXPECT_EQ(firstSource, ring.GetBuffer());
    EXPECT_EQ(memcmp(firstSource, first.data(), 1000), 0);
    ring.ReleaseReadData();

    // The reader waits for the second piece and wraps at the same place as the writer.
    const uint8_t* secondSource = static_cast<const uint8_t*>(ring.GetReadDataPointer(100, 4));
    writer.join();
    EXPECT_TRUE(secondPut.load());
    EXPECT_EQ(secondTarget, ring.GetBuffer());
    EXPECT_EQ(secondSource, ring.GetBuffer());
    EXPECT_EQ(memcmp(secondSource, second.data(), 100), 0);
    EXPECT_GT(ring.GetWriterWaitTime(), 0.0);
}

TEST(CommandRingBuffer, AReaderWaitingOnAnEmptyBufferWakesAtTheNextSubmit)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeThreaded, 256));
    std::atomic<int32_t> value{0};
    std::thread reader(
        [&]
        {
            int32_t read = 0;
            EXPECT_TRUE(ring.ReadValueType(read));
            value = read;
            ring.ReleaseReadData();
        });
    EXPECT_TRUE(WaitUntil([&] { return ring.IsReaderWaiting(); })) << "the reader never waited";
    EXPECT_EQ(value.load(), 0);
    EXPECT_TRUE(ring.WriteValueType<int32_t>(77));
    ring.SubmitWrittenData();
    reader.join();
    EXPECT_EQ(value.load(), 77);
    EXPECT_GT(ring.GetReaderWaitTime(), 0.0);
}

TEST(CommandRingBuffer, CommandsPassManyLapsBetweenTwoThreads)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeThreaded, 512));
    constexpr int32_t kCommands = 20000;
    std::thread writer(
        [&]
        {
            for (int32_t i = 0; i < kCommands; ++i)
            {
                // Pieces of varying size and alignment, so the wraps fall at varying places.
                const uint32_t size = static_cast<uint32_t>(i % 37);
                (void)ring.WriteValueType<int32_t>(i);
                uint8_t* bytes = static_cast<uint8_t*>(ring.GetWriteDataPointer(size, i % 3 == 0 ? 16 : 4));
                memset(bytes, i & 0xff, size);
                if (i % 5 == 0)
                    ring.SubmitWrittenData();
            }
            ring.SubmitWrittenData();
        });
    int32_t mismatches = 0;
    for (int32_t i = 0; i < kCommands; ++i)
    {
        int32_t index = -1;
        (void)ring.ReadValueType(index);
        const uint32_t size = static_cast<uint32_t>(i % 37);
        const uint8_t* bytes =
            static_cast<const uint8_t*>(ring.GetReadDataPointer(size, i % 3 == 0 ? 16 : 4));
        if (index != i)
            ++mismatches;
        for (uint32_t b = 0; b < size; ++b)
            mismatches += bytes[b] != (i & 0xff);
        if (i % 7 == 0)
            ring.ReleaseReadData();
    }
    ring.ReleaseReadData();
    writer.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(CommandRingBuffer, AWriterWaitingForRoomPublishesWhatItWrote)
{
    // More than a ring's worth written without a submit while the reader waits: the writer's
    // wait for room must hand over what it wrote, or neither side could go on.
    for (bool sharedBlock : {false, true})
    {
        SCOPED_TRACE(sharedBlock);
        alignas(16) static uint8_t block[CommandRingBuffer::kSharedHeaderSize + 256];
        CommandRingBuffer writerSide;
        CommandRingBuffer ownReader;
        CommandRingBuffer& readerSide = sharedBlock ? ownReader : writerSide;
        if (sharedBlock)
        {
            ASSERT_TRUE(
                writerSide.CreateWithSharedHeader(CommandRingBuffer::kModeThreaded, sizeof(block), block));
            ASSERT_TRUE(
                ownReader.CreateWithSharedHeader(CommandRingBuffer::kModeThreaded, sizeof(block), block));
        }
        else
        {
            ASSERT_TRUE(writerSide.Create(CommandRingBuffer::kModeThreaded, 256));
        }
        constexpr int32_t kValues = 1000;
        int32_t mismatches = 0;
        std::thread reader(
            [&]
            {
                for (int32_t i = 0; i < kValues; ++i)
                {
                    int32_t value = -1;
                    (void)readerSide.ReadValueType(value);
                    mismatches += value != i;
                    readerSide.ReleaseReadData();
                }
            });
        EXPECT_TRUE(WaitUntil([&] { return readerSide.IsReaderWaiting(); }));
        for (int32_t i = 0; i < kValues; ++i)
            (void)writerSide.WriteValueType<int32_t>(i);
        writerSide.SubmitWrittenData();
        reader.join();
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(CommandRingBuffer, AWriterWaitingAfterAWrapPublishesOnlyTheLapItFinished)
{
    // Pieces of 200, 40, 150 and 120 bytes on a 256-byte ring: the third wraps into lap 1, the
    // fourth would wrap into lap 2 while the reader still has lap 0's second piece to read.
    // The writer, waiting for room, hands over what it wrote in laps 0 and 1 but not its new
    // lap, which the reader could not tell from lap 1.
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeThreaded, 256));
    const uint32_t sizes[4] = {200, 40, 150, 120};
    int32_t mismatches = 0;
    std::thread reader(
        [&]
        {
            for (uint32_t i = 0; i < 4; ++i)
            {
                const auto* bytes = static_cast<const uint8_t*>(ring.GetReadDataPointer(sizes[i], 4));
                for (uint32_t b = 0; b < sizes[i]; ++b)
                    mismatches += bytes[b] != i + 1;
                ring.ReleaseReadData();
            }
        });
    EXPECT_TRUE(WaitUntil([&] { return ring.IsReaderWaiting(); }));
    for (uint32_t i = 0; i < 4; ++i)
    {
        memset(ring.GetWriteDataPointer(sizes[i], 4), static_cast<int>(i + 1), sizes[i]);
        if (i == 0)
        {
            ring.SubmitWrittenData();
            // The reader has taken the first piece and released it.
            EXPECT_TRUE(WaitUntil([&] { return ring.IsReaderWaiting(); }));
        }
    }
    ring.SubmitWrittenData();
    reader.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(CommandRingBuffer, StreamingPassesABlockLargerThanTheBuffer)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeThreaded, 4096));
    const std::vector<uint8_t> block = Pattern(100000, 3);
    std::thread producer([&] { EXPECT_TRUE(ring.WriteStreamingData(block.data(), 100000, 16, 1000)); });
    std::vector<uint8_t> received(100000);
    EXPECT_TRUE(ring.ReadStreamingData(received.data(), 100000, 16, 1000));
    producer.join();
    EXPECT_EQ(received, block);

    // The same again, skipped by the reader, leaves both sides in step.
    std::thread again([&] { EXPECT_TRUE(ring.WriteStreamingData(block.data(), 5000, 16, 1000)); });
    EXPECT_TRUE(ring.ReadStreamingData(nullptr, 5000, 16, 1000));
    again.join();
    (void)ring.WriteValueType<int32_t>(99);
    ring.SubmitWrittenData();
    int32_t after = 0;
    EXPECT_TRUE(ring.ReadValueType(after));
    EXPECT_EQ(after, 99);
}

TEST(CommandRingBuffer, StreamedBlockLayout)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeGrowable, 0));
    const std::vector<uint8_t> block = Pattern(10000, 4);
    ASSERT_TRUE(ring.WriteStreamingData(block.data(), 10000, 16, 4096));
    const uint8_t* bytes = ring.GetBuffer();
    EXPECT_EQ(ReadInt32At(bytes, 0), 10000);
    // Chunks of 4,096, 4,096 and 1,808 bytes at 16-byte boundaries, each followed by 1234.
    const uint32_t chunkOffsets[] = {16, 4128, 8240};
    const uint32_t chunkSizes[] = {4096, 4096, 1808};
    uint32_t done = 0;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(memcmp(bytes + chunkOffsets[i], block.data() + done, chunkSizes[i]), 0) << i;
        EXPECT_EQ(ReadInt32At(bytes, chunkOffsets[i] + chunkSizes[i]), 1234) << i;
        done += chunkSizes[i];
    }
    EXPECT_EQ(ring.GetAllocatedSize(), 8240u + 1808u + 4u);

    // Read back in one thread from the same buffer.
    std::vector<uint8_t> received(10000);
    EXPECT_TRUE(ring.ReadStreamingData(received.data(), 10000, 16, 4096));
    EXPECT_EQ(received, block);
}

TEST(CommandRingBuffer, GrowableBufferGrowsByTheLargerOfThePieceAndTheStep)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeGrowable, 0));
    EXPECT_EQ(ring.GetBufferSize(), 0u);
    ASSERT_NE(ring.GetWriteDataPointer(10, 4), nullptr);
    EXPECT_EQ(ring.GetBufferSize(), 8192u);
    EXPECT_EQ(ring.GetAllocatedSize(), 12u);
    memset(ring.GetWriteDataPointer(10000, 4), 0x5a, 10000);
    EXPECT_EQ(ring.GetBufferSize(), 8192u + 10000u);
    EXPECT_EQ(ring.GetAllocatedSize(), 10012u);

    ring.ResetGrowable();
    EXPECT_EQ(ring.GetAllocatedSize(), 0u);
    EXPECT_EQ(ring.GetBufferSize(), 18192u); // storage kept
}

TEST(CommandRingBuffer, GrowthCoversAPieceThatStartsPastTheOldEndThroughAlignment)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeGrowable, 0));
    ring.GetWriteDataPointer(8196, 4); // size 8,196: not a multiple of 16
    ASSERT_EQ(ring.GetBufferSize(), 8196u);
    ASSERT_EQ(ring.GetAllocatedSize(), 8196u);
    // Starts at 8,208, past the end; growing by only the piece's 9,008 bytes would end
    // 12 bytes short of the piece.
    uint8_t* piece = static_cast<uint8_t*>(ring.GetWriteDataPointer(9000, 16));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece - ring.GetBuffer(), 8208);
    EXPECT_GE(ring.GetBufferSize(), 8208u + 9008u);
    memset(piece, 0x11, 9000);
}

TEST(CommandRingBuffer, MemoryModeReadsInPlaceWithoutWaiting)
{
    uint8_t data[64];
    for (int i = 0; i < 64; ++i)
        data[i] = static_cast<uint8_t>(i);
    CommandRingBuffer ring;
    ring.CreateFromMemory(data, 64);
    EXPECT_EQ(ring.GetReadDataPointer(4, 4), data);
    EXPECT_EQ(ring.GetReadDataPointer(12, 4), data + 4);
    EXPECT_EQ(ring.GetReadDataPointer(1, 16), data + 16);
    EXPECT_EQ(ring.GetReadDataPointer(32, 16), data + 32);
    {
        LogCapture log;
        EXPECT_EQ(ring.GetReadDataPointer(4, 4), nullptr); // past the data: an error, not a wait
        EXPECT_TRUE(
            log.Contains(LogModeError, "CommandRingBuffer: reading past what the writer has published"));
        // The data does not start over after a failed read.
        EXPECT_EQ(ring.GetReadDataPointer(4, 4), nullptr);
    }
    ring.Destroy(); // the caller's memory is not freed
    EXPECT_EQ(data[63], 63);
}

TEST(CommandRingBuffer, SharedHeaderModeKeepsBothHeadersInTheCallersBlock)
{
    alignas(16) uint8_t block[40 + 64] = {};
    memset(block, 0xee, 40);
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.CreateWithSharedHeader(CommandRingBuffer::kModeSharedHeader, sizeof(block), block));
    EXPECT_EQ(ring.GetBuffer(), block + 40);
    EXPECT_EQ(ring.GetBufferSize(), 64u);
    EXPECT_EQ(ReadInt32At(block, 0), 0);       // the reader's header, zeroed
    EXPECT_EQ(ReadInt32At(block, 20 + 4), 64); // the writer's limit

    // One thread going round the ring several times.
    for (int32_t i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(ring.WriteValueType<int32_t>(i));
        ASSERT_TRUE(ring.WriteValueType<int64_t>(i * 3, 8));
        ring.SubmitWrittenData();
        EXPECT_EQ(ReadInt32At(block, 20 + 12), ReadInt32At(block, 20)); // published cursor = cursor
        int32_t a = -1;
        int64_t b = -1;
        ASSERT_TRUE(ring.ReadValueType(a));
        ASSERT_TRUE(ring.ReadValueType(b, 8));
        ring.ReleaseReadData();
        ASSERT_EQ(a, i);
        ASSERT_EQ(b, i * 3);
    }
    EXPECT_GT(ReadInt32At(block, 20 + 8), 1); // the writer's lap

    // Written but not submitted: the reader may not take it.
    LogCapture log;
    ASSERT_TRUE(ring.WriteValueType<int32_t>(1));
    int32_t unpublished = 0;
    EXPECT_FALSE(ring.ReadValueType(unpublished));
    EXPECT_TRUE(log.Contains(LogModeError, "CommandRingBuffer: reading past what the writer has published"));
}

TEST(CommandRingBuffer, TwoRingsOverOneSharedBlockWaitForEachOther)
{
    // One ring per side over the same block, as two processes mapping it would have: each
    // side's waits must end by what the other publishes, without the other's semaphores.
    alignas(16) static uint8_t block[CommandRingBuffer::kSharedHeaderSize + 512];
    CommandRingBuffer writerSide;
    CommandRingBuffer readerSide;
    ASSERT_TRUE(readerSide.CreateWithSharedHeader(CommandRingBuffer::kModeThreaded, sizeof(block), block));
    ASSERT_TRUE(writerSide.CreateWithSharedHeader(CommandRingBuffer::kModeThreaded, sizeof(block), block));
    constexpr int32_t kCommands = 3000;
    const std::vector<uint8_t> streamed = Pattern(5000, 9);
    std::atomic<bool> readOn{false};
    int32_t mismatches = 0;
    std::vector<uint8_t> received(5000);
    std::thread reader(
        [&]
        {
            int32_t first = -1;
            (void)readerSide.ReadValueType(first);
            mismatches += first != -7;
            readerSide.ReleaseReadData();
            while (!readOn.load())
                std::this_thread::yield();
            for (int32_t i = 0; i < kCommands; ++i)
            {
                int32_t index = -1;
                (void)readerSide.ReadValueType(index);
                const uint32_t size = static_cast<uint32_t>(i % 29);
                const auto* bytes = static_cast<const uint8_t*>(readerSide.GetReadDataPointer(size, 4));
                mismatches += index != i;
                for (uint32_t b = 0; b < size; ++b)
                    mismatches += bytes[b] != (i & 0xff);
                if (i % 11 == 0)
                    readerSide.ReleaseReadData();
            }
            EXPECT_TRUE(readerSide.ReadStreamingData(received.data(), 5000, 4, 100));
        });

    // The reader waits on the empty ring until the writer's ring publishes.
    EXPECT_TRUE(WaitUntil([&] { return readerSide.IsReaderWaiting(); })) << "the reader never waited";
    (void)writerSide.WriteValueType<int32_t>(-7);
    writerSide.SubmitWrittenData();
    // The writer fills the ring while the reader holds still, then waits for it to release.
    std::thread release(
        [&]
        {
            EXPECT_TRUE(WaitUntil([&] { return writerSide.IsWriterWaiting(); })) << "the writer never waited";
            readOn = true;
        });
    for (int32_t i = 0; i < kCommands; ++i)
    {
        (void)writerSide.WriteValueType<int32_t>(i);
        const uint32_t size = static_cast<uint32_t>(i % 29);
        memset(writerSide.GetWriteDataPointer(size, 4), i & 0xff, size);
        if (i % 3 == 0)
            writerSide.SubmitWrittenData();
    }
    EXPECT_TRUE(writerSide.WriteStreamingData(streamed.data(), 5000, 4, 100));
    release.join();
    reader.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(received, streamed);
    EXPECT_FALSE(readerSide.IsReaderWaiting());
    EXPECT_FALSE(writerSide.IsWriterWaiting());
}

TEST(CommandRingBuffer, BadRequestsAreRefusedWithAMessage)
{
    LogCapture log;
    CommandRingBuffer ring;
    EXPECT_FALSE(ring.Create(CommandRingBuffer::kModeReadMemory, 64));
    EXPECT_FALSE(ring.Create(CommandRingBuffer::kModeSharedHeader, 64));
    uint8_t small[16];
    EXPECT_FALSE(ring.CreateWithSharedHeader(CommandRingBuffer::kModeSharedHeader, sizeof(small), small));
    EXPECT_FALSE(ring.CreateWithSharedHeader(CommandRingBuffer::kModeGrowable, sizeof(small), small));

    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeThreaded, 64));
    EXPECT_EQ(ring.GetWriteDataPointer(100, 4), nullptr); // could never fit: no endless wait
    EXPECT_TRUE(log.Contains(LogModeError, "CommandRingBuffer: 100 bytes do not fit a buffer of 64 bytes"));
    EXPECT_FALSE(ring.WriteStreamingData("x", 1, 4, 0));
    EXPECT_TRUE(log.Contains(LogModeError, "CommandRingBuffer: streaming needs a chunk size above 0"));
}
