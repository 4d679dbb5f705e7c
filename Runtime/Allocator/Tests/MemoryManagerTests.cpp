#include "Runtime/Allocator/AllocationBitTree.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/Tests/FailLowLevelFrom.h"
#include "Runtime/Allocator/Tests/ManagerFixture.h"
#include "testing/ConsoleCapture.h"
#include "testing/LogCapture.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
const char* ExpectedAllocatorName(int label)
{
    switch (label)
    {
    case kMemTempAlloc:
        return "ALLOC_TEMP_THREAD";
    case kMemStaticString:
        return "ALLOC_FALLBACK";
    case kMemNewDelete:
        return "IOS new_delete";
    case kMemBaseObject:
        return "ALLOC_GAMEOBJECT";
    case kMemDynamicGeometry:
    case kMemVertexData:
    case kMemImmediateGeometry:
    case kMemGeometry:
    case kMemBatchedGeometry:
    case kMemTexture:
        return "ALLOC_GFX";
    case kMemProfiler:
    case kMemMemoryProfiler:
    case kMemMemoryProfilerString:
        return "ALLOC_PROFILER";
    default:
        return "ALLOC_DEFAULT";
    }
}
} // namespace

TEST(MemoryLabels, EightySevenNamesInLabelOrder)
{
    EXPECT_EQ(kMemLabelCount, 87);
    struct Case
    {
        MemoryLabel label;
        const char* name;
    };
    for (Case c :
         {Case{kMemDefault, "Default"}, Case{kMemNewDelete, "NewDelete"}, Case{kMemManager, "Manager"},
          Case{kMemTexture, "Texture"}, Case{kMemBaseObject, "BaseObject"},
          Case{kMemTempOverflow, "TempOverflow"}, Case{kMemStaticString, "StaticString"},
          Case{kMemPoolAlloc, "PoolAlloc"}, Case{kMemTempAlloc, "TempAlloc"}, Case{kMemWinRTTLS, "WinRTTLS"}})
        EXPECT_STREQ(GetMemoryLabelName(c.label), c.name);
    for (int label = 0; label < kMemLabelCount; ++label)
        EXPECT_NE(GetMemoryLabelName(static_cast<MemoryLabel>(label)), nullptr);
    EXPECT_EQ(GetMemoryLabelName(static_cast<MemoryLabel>(-1)), nullptr);
    EXPECT_EQ(GetMemoryLabelName(kMemLabelCount), nullptr);
}

TEST(MemoryLabels, AlignmentIsRoundedUpToSixteen)
{
    struct Case
    {
        int32_t in;
        int32_t out;
    };
    for (Case c : {Case{1, 16}, Case{2, 16}, Case{4, 16}, Case{8, 16}, Case{16, 16}, Case{32, 32},
                   Case{64, 64}, Case{4096, 4096}})
        EXPECT_EQ(RoundMemoryAlignment(c.in), c.out) << c.in;
}

TEST_F(ManagerTest, ANewManagerServesEveryLabelFromTheFallbackHeap)
{
    EXPECT_FALSE(Manager().IsActive());
    EXPECT_FALSE(Manager().IsInitialized());
    EXPECT_EQ(Manager().GetNumAllocators(), 0);
    EXPECT_EQ(Manager().GetTempAllocator(), nullptr);
    std::vector<void*> blocks;
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        EXPECT_EQ(Manager().GetAllocator(static_cast<MemoryLabel>(label)), Manager().GetFallbackAllocator());
        void* block = Manager().Allocate(24, 4, static_cast<MemoryLabel>(label));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        EXPECT_EQ(OwnerName(block), "ALLOC_FALLBACK");
        blocks.push_back(block);
    }
    EXPECT_EQ(Manager().GetAllocator(kMemLabelCount), nullptr);

    // After start-up the early blocks are released into the fallback heap.
    Start();
    ASSERT_TRUE(Manager().IsActive());
    for (size_t i = 0; i < blocks.size(); ++i)
        Manager().Deallocate(blocks[i], static_cast<MemoryLabel>(i));
    EXPECT_EQ(Manager().GetFallbackAllocator()->GetNumberOfAllocations(), 0);
    EXPECT_EQ(Manager().GetFallbackAllocator()->GetReservedSizeTotal(), 0u);
}

TEST_F(ManagerTest, StartUpRoutesEveryLabelToItsAllocator)
{
    Start();
    EXPECT_TRUE(Manager().IsInitialized());
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        BaseAllocator* allocator = Manager().GetAllocator(static_cast<MemoryLabel>(label));
        ASSERT_NE(allocator, nullptr);
        EXPECT_STREQ(allocator->GetName(), ExpectedAllocatorName(label))
            << GetMemoryLabelName(static_cast<MemoryLabel>(label));
        if (label == kMemTempAlloc)
            continue;
        void* block = Manager().Allocate(40, 16, static_cast<MemoryLabel>(label));
        EXPECT_EQ(OwnerName(block), ExpectedAllocatorName(label));
        Manager().Deallocate(block, static_cast<MemoryLabel>(label));
        EXPECT_FALSE(allocator->Contains(block) && label != kMemStaticString);
    }
    // The manager's own list, in creation order; the temporary allocator and the
    // fallback heap are not in it.
    ASSERT_EQ(Manager().GetNumAllocators(), 5);
    const char* order[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                           "ALLOC_PROFILER"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(Manager().GetAllocatorAtIndex(i)->GetName(), order[i]);
    // The main thread's stack is 512 KiB.
    ASSERT_NE(MainStack(), nullptr);
    EXPECT_EQ(MainStack()->GetBlockSize(), 524288u);
}

// The manager's figure of live bytes adds up its allocators and the fallback heap, before
// and after start-up; the temporary stacks are not in it.
TEST_F(ManagerTest, AllocatedBytesCountEveryAllocatorAndTheFallbackHeap)
{
    const size_t empty = Manager().GetAllocatedMemorySize();
    void* early = Manager().Allocate(100, 16, kMemTexture);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(Manager().GetAllocatedMemorySize(), empty + 100);
    Start(); // the main thread's stack record is allocated too
    const size_t started = Manager().GetAllocatedMemorySize();
    EXPECT_GT(started, empty + 100);
    void* object = Manager().Allocate(48, 16, kMemBaseObject);
    void* geometry = Manager().Allocate(1000, 16, kMemGeometry);
    void* temporary = Manager().Allocate(64, 16, kMemTempAlloc);
    ASSERT_TRUE(object != nullptr && geometry != nullptr && temporary != nullptr);
    EXPECT_EQ(Manager().GetAllocatedMemorySize(), started + 48 + 1000);
    Manager().Deallocate(temporary, kMemTempAlloc);
    Manager().Deallocate(geometry, kMemGeometry);
    Manager().Deallocate(object, kMemBaseObject);
    Manager().Deallocate(early, kMemTexture);
    EXPECT_EQ(Manager().GetAllocatedMemorySize(), started - 100);
}

TEST_F(ManagerTest, ABlockOfTheLabelsOwnAllocatorGoesBackWithoutAnOwnerLookUp)
{
    EXPECT_FALSE(Manager().LabelAllocatorServes(kMemBaseObject)); // not started: the fallback heap
    Start();
    EXPECT_TRUE(Manager().LabelAllocatorServes(kMemBaseObject));
    EXPECT_FALSE(Manager().LabelAllocatorServes(kMemTempAlloc)); // may overflow to the default
    EXPECT_FALSE(Manager().LabelAllocatorServes(static_cast<MemoryLabel>(kMemLabelCount)));

    BaseAllocator* allocator = Manager().GetAllocator(kMemBaseObject);
    const int32_t before = allocator->GetNumberOfAllocations();
    const size_t bytesBefore = allocator->GetAllocatedMemorySize();
    void* block = Manager().Allocate(48, 16, kMemBaseObject);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(allocator->GetNumberOfAllocations(), before + 1);
    Manager().DeallocateFromLabelAllocator(block, kMemBaseObject);
    EXPECT_EQ(allocator->GetNumberOfAllocations(), before);
    EXPECT_EQ(allocator->GetAllocatedMemorySize(), bytesBefore);
    EXPECT_FALSE(allocator->Contains(block));
    Manager().DeallocateFromLabelAllocator(nullptr, kMemBaseObject); // nothing happens

    // After the teardown the ordinary release runs (a block of the fallback heap).
    Manager().ThreadCleanup();
    void* late = Manager().Allocate(48, 16, kMemBaseObject);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(OwnerName(late), "ALLOC_FALLBACK");
    Manager().DeallocateFromLabelAllocator(late, kMemBaseObject);
    EXPECT_EQ(OwnerName(late), "none");
}

TEST_F(ManagerTest, AllocationNotingTheLabelAllocatorAnswersAsLabelAllocatorServes)
{
    bool byLabel = true;
    // Not started: the fallback heap serves, and the answer is no.
    void* early = Manager().AllocateNotingLabelAllocator(48, 16, kMemBaseObject, byLabel);
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(byLabel);
    EXPECT_EQ(OwnerName(early), "ALLOC_FALLBACK");
    Manager().Deallocate(early, kMemBaseObject);

    Start();
    void* block = Manager().AllocateNotingLabelAllocator(48, 4, kMemBaseObject, byLabel);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(byLabel);
    EXPECT_EQ(OwnerName(block), "ALLOC_GAMEOBJECT");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    Manager().DeallocateFromLabelAllocator(block, kMemBaseObject);

    void* temp = Manager().AllocateNotingLabelAllocator(48, 16, kMemTempAlloc, byLabel);
    ASSERT_NE(temp, nullptr);
    EXPECT_FALSE(byLabel);
    Manager().Deallocate(temp, kMemTempAlloc);

    // A failure of the label's own allocator is reported like any other.
    LogCapture log;
    ConsoleCapture console;
    EXPECT_EQ(
        Manager().AllocateNotingLabelAllocator(size_t(1) << 31, 16, kMemBaseObject, byLabel, "Caller.cpp", 7),
        nullptr);
    EXPECT_TRUE(byLabel);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "MemoryLabel: BaseObject"));
    EXPECT_TRUE(log.Contains(LogModeError, "Line:7 in Caller.cpp"));
}

TEST_F(ManagerTest, AlignmentsAreServedRounded)
{
    Start();
    for (MemoryLabel label : {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemStaticString, kMemTexture})
    {
        for (int32_t alignment : {1, 4, 8, 16, 32, 128})
        {
            void* block = Manager().Allocate(10, alignment, label);
            ASSERT_NE(block, nullptr);
            const uintptr_t expected = static_cast<uintptr_t>(alignment < 16 ? 16 : alignment);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % expected, 0u) << label << " " << alignment;
            Manager().Deallocate(block, label);
        }
    }
}

TEST_F(ManagerTest, TemporaryMemoryUsesTheCallingThreadsStack)
{
    Start();
    void* temp = Manager().Allocate(1000, 16, kMemTempAlloc);
    EXPECT_TRUE(MainStack()->Contains(temp));
    EXPECT_EQ(MainStack()->GetAllocatedMemorySize(), 1000u);
    void* grown = Manager().Reallocate(temp, 2000, 16, kMemTempAlloc);
    EXPECT_EQ(grown, temp); // the top grows in place
    Manager().Deallocate(grown, kMemTempAlloc);
    EXPECT_TRUE(MainStack()->IsEmpty());

    // A thread that never ran ThreadInitialize: label 79 is served by "ALLOC_DEFAULT".
    std::thread(
        [this]
        {
            void* block = Manager().Allocate(64, 16, kMemTempAlloc);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(OwnerName(block), "ALLOC_DEFAULT");
            Manager().Deallocate(block, kMemTempAlloc);
            EXPECT_FALSE(Manager().GetAllocator(kMemDefault)->Contains(block));
        })
        .join();
}

TEST_F(ManagerTest, EveryThreadGetsAndReturnsItsOwnStack)
{
    Start();
    TLSAllocator<StackAllocator>* temp = Manager().GetTempAllocator();
    EXPECT_EQ(temp->GetReservedSizeTotal(), 524288u);
    const size_t stackRecords = Manager().GetAllocator(kMemManager)->GetNumberOfAllocations();
    std::thread(
        [this, temp]
        {
            Manager().ThreadInitialize(0);
            StackAllocator* stack = temp->GetCurrentAllocator();
            ASSERT_NE(stack, nullptr);
            EXPECT_EQ(stack->GetBlockSize(), 65536u);
            EXPECT_EQ(temp->GetReservedSizeTotal(), 524288u + 65536u);
            Manager().ThreadInitialize(0); // a second call keeps the stack it has
            EXPECT_EQ(temp->GetCurrentAllocator(), stack);

            void* block = Manager().Allocate(100, 16, kMemTempAlloc);
            EXPECT_TRUE(stack->Contains(block));
            Manager().Deallocate(block, kMemTempAlloc);

            Manager().SetThreadTempStackSize(262144);
            EXPECT_EQ(stack->GetBlockSize(), 262144u);
            Manager().ThreadCleanup();
            EXPECT_EQ(temp->GetCurrentAllocator(), nullptr);
        })
        .join();
    EXPECT_EQ(temp->GetReservedSizeTotal(), 524288u);
    EXPECT_EQ(static_cast<size_t>(Manager().GetAllocator(kMemManager)->GetNumberOfAllocations()),
              stackRecords);
    EXPECT_TRUE(Manager().IsActive()); // another thread's cleanup leaves the manager up
}

TEST_F(ManagerTest, ReallocateMovesABlockToTheLabelsAllocator)
{
    Start();
    // From the default allocator, and from the operator new allocator, which keeps no sizes of
    // its own (the C library knows them).
    for (MemoryLabel from : {kMemDefault, kMemNewDelete})
    {
        char* block = static_cast<char*>(Manager().Allocate(300, 16, from));
        for (int i = 0; i < 300; ++i)
            block[i] = static_cast<char>(i * 7 + from);
        char* moved = static_cast<char*>(Manager().Reallocate(block, 200, 16, kMemTexture));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(OwnerName(moved), "ALLOC_GFX");
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(moved[i], static_cast<char>(i * 7 + from)) << "from label " << from << ", byte " << i;
        EXPECT_FALSE(Manager().GetAllocator(from)->Contains(block));
        Manager().Deallocate(moved, kMemTexture);
    }

    char* block = static_cast<char*>(Manager().Allocate(300, 16, kMemDefault));
    for (int i = 0; i < 300; ++i)
        block[i] = static_cast<char>(i * 7);
    BaseAllocator* defaultAllocator = Manager().GetAllocator(kMemDefault);
    const int32_t before = defaultAllocator->GetNumberOfAllocations();
    char* moved = static_cast<char*>(Manager().Reallocate(block, 200, 16, kMemTexture));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), before - 1);

    // Growing within the same allocator keeps the contents.
    char* grown = static_cast<char*>(Manager().Reallocate(moved, 4000, 16, kMemTexture));
    EXPECT_EQ(grown[199], static_cast<char>(199 * 7));
    Manager().Deallocate(grown, kMemTexture);
}

TEST_F(ManagerTest, AFailedReallocateKeepsTheOldBlock)
{
    Start();
    char* block = static_cast<char*>(Manager().Allocate(100, 16, kMemDefault));
    std::memset(block, 'k', 100);
    {
        FailLowLevelFrom fail(1 << 20);
        LogCapture log;
        ConsoleCapture console;
        // Moving to another allocator fails: null, the old block intact, nothing logged.
        EXPECT_EQ(
            Manager().Reallocate(block, 2 << 20, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory),
            nullptr);
        // Resizing in its own allocator fails: reported, the old block intact.
        EXPECT_EQ(Manager().Reallocate(block, 2 << 20, 16, kMemDefault), nullptr);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeError, "MemoryLabel: Default"));
    }
    EXPECT_EQ(OwnerName(block), "ALLOC_DEFAULT");
    EXPECT_EQ(block[99], 'k');
    Manager().Deallocate(block, kMemDefault);
}

TEST_F(ManagerTest, OutOfMemoryIsReportedWithTheOverviewUnlessAskedForNull)
{
    Start();
    void* live = Manager().Allocate(1000, 16, kMemTexture);
    LogCapture log;
    ConsoleCapture console;
    EXPECT_EQ(Manager().Allocate(size_t(1) << 31, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory,
                                 "Caller.cpp", 42),
              nullptr);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(console.Get(), "");

    EXPECT_EQ(Manager().Allocate(size_t(1) << 31, 8, kMemTexture, 0, "Caller.cpp", 42), nullptr);
    const std::string expectedStart =
        "Could not allocate memory: System out of memory!\n"
        "Trying to allocate: 2147483648B with 16 alignment. MemoryLabel: Texture\n"
        "Allocation happend at: Line:42 in Caller.cpp\n"
        "Memory overview\n\n";
    ASSERT_EQ(log.Count(), 1u);
    const CapturedLogEntry entry = log.Entries()[0];
    EXPECT_EQ(entry.mode, 0x8011);
    EXPECT_EQ(entry.text.rfind(expectedStart, 0), 0u) << entry.text;
    EXPECT_NE(entry.text.find("\n[ ALLOC_GFX ] used: 1000B | peak: 1000B | reserved: 1019B \n"),
              std::string::npos);
    // Exactly the five allocators of the list, in order.
    size_t position = 0;
    for (const char* name :
         {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"})
    {
        const size_t found = entry.text.find(std::string("[ ") + name + " ]", position);
        ASSERT_NE(found, std::string::npos) << name;
        position = found;
    }
    EXPECT_EQ(entry.text.find("ALLOC_TEMP_THREAD ]"), std::string::npos);
    EXPECT_EQ(entry.text.find("ALLOC_FALLBACK ]"), std::string::npos);
    // The same text went to the console as well.
    EXPECT_NE(console.Get().find(expectedStart), std::string::npos);
    Manager().Deallocate(live, kMemTexture);
}

TEST_F(ManagerTest, ATemporaryRequestNobodyCanServeIsReportedUnderDefault)
{
    Start();
    FailLowLevelFrom fail(1 << 20);
    LogCapture log;
    ConsoleCapture console;
    EXPECT_EQ(Manager().Allocate(2 << 20, 16, kMemTempAlloc), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "MemoryLabel: Default\n"));
}

TEST_F(ManagerTest, CallocateRefusesAnOverflowingProduct)
{
    Start();
    // The manager-level entry points use the process-wide manager; the overflow
    // check happens before any allocator is asked.
    LogCapture log;
    EXPECT_EQ(MemoryCallocate(size_t(1) << 62, 8, 16, kMemDefault, 0, "Caller.cpp", 7), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "does not fit"));
    log.Clear();
    EXPECT_EQ(MemoryCallocate(SIZE_MAX, 2, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0),
              nullptr);
    EXPECT_EQ(log.Count(), 0u);

    unsigned char* zeroed = static_cast<unsigned char*>(MemoryCallocate(100, 3, 16, kMemDefault, 0, "", 0));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(zeroed[i], 0);
    MemoryFree(zeroed, kMemDefault);
}

TEST_F(ManagerTest, ReleasingAnUnknownPointerGoesToTheSystemOnlyWhileActive)
{
    Start();
    void* system = std::malloc(64); // leak detection shows whether it was freed
    Manager().Deallocate(system, kMemDefault);

    void* survivor = Manager().Allocate(64, 16, kMemDefault);
    Manager().ThreadCleanup();
    EXPECT_FALSE(Manager().IsActive());
    // After teardown: requests still succeed (fallback heap), and a block of the
    // destroyed "ALLOC_DEFAULT" finds no owner and is left alone.
    void* late = Manager().Allocate(64, 16, kMemDefault);
    EXPECT_EQ(OwnerName(late), "ALLOC_FALLBACK");
    Manager().Deallocate(survivor, kMemDefault);
    void* stillMine = std::malloc(16);
    Manager().Deallocate(stillMine, kMemDefault); // inactive: not passed to free
    std::free(stillMine);
    LowLevelAllocator::Free(AllocationHeader::GetRaw(survivor)); // it was left alone: free it here
    Manager().Deallocate(late, kMemDefault);
    EXPECT_EQ(Manager().GetFallbackAllocator()->GetNumberOfAllocations(), 0);
    for (int label = 0; label < kMemLabelCount; ++label)
        EXPECT_EQ(Manager().GetAllocator(static_cast<MemoryLabel>(label)), Manager().GetFallbackAllocator());
}

TEST_F(ManagerTest, OwnersAreFoundWhileEightThreadsAllocateAndRelease)
{
    Start();
    BaseAllocator* defaultAllocator = Manager().GetAllocator(kMemDefault);
    // The main thread's temporary stack record is already there.
    const int32_t countBefore = defaultAllocator->GetNumberOfAllocations();
    const size_t bytesBefore = defaultAllocator->GetAllocatedMemorySize();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<void*> mine;
                for (int i = 0; i < 3000; ++i)
                {
                    if (mine.empty() || (mine.size() < 64 && (i + t) % 5 != 0))
                    {
                        mine.push_back(
                            Manager().Allocate(static_cast<size_t>(8 + (i * 13) % 300), 16, kMemDefault));
                        continue;
                    }
                    void* block = mine.back();
                    mine.pop_back();
                    wrong += Manager().GetAllocatorContainingPtr(block) == defaultAllocator ? 0 : 1;
                    Manager().Deallocate(block, kMemDefault);
                    wrong += defaultAllocator->Contains(block) ? 1 : 0;
                }
                for (void* block : mine)
                    Manager().Deallocate(block, kMemDefault);
            });
    int local = 0;
    void* foreign = std::malloc(64);
    for (int i = 0; i < 1000; ++i)
    {
        wrong += Manager().GetAllocatorContainingPtr(&local) == nullptr ? 0 : 1;
        wrong += Manager().GetAllocatorContainingPtr(foreign) == nullptr ? 0 : 1;
    }
    for (std::thread& thread : threads)
        thread.join();
    std::free(foreign);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), countBefore);
    EXPECT_EQ(defaultAllocator->GetAllocatedMemorySize(), bytesBefore);
}

TEST(AllocationRegistry, ASecondRegistrationIsLoggedAndTheFirstKept)
{
    int object = 0;
    LogCapture log;
    RegisterAllocation(&object, 64, nullptr, "First.cpp", 10);
    RegisterAllocation(&object, 128, nullptr, "Second.cpp", 20);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(
        LogModeError,
        "already registered @ First.cpp:l10 size 64; now calling from Second.cpp:l20 size 128?"));
    RegisteredAllocation record{};
    ASSERT_TRUE(FindRegisteredAllocation(&object, &record));
    EXPECT_EQ(record.size, 64u);
    EXPECT_EQ(record.owner, &object); // no owner given: the pointer itself
    EXPECT_STREQ(record.file, "First.cpp");
    EXPECT_EQ(record.line, 10);

    UnregisterAllocation(&object);
    EXPECT_FALSE(FindRegisteredAllocation(&object, nullptr));
    UnregisterAllocation(&object); // unknown now: silent
    UnregisterAllocation(nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST(AllocationRegistry, EachManagerKeepsItsOwnRecords)
{
    // A manager made apart (as tests make them) neither sees nor fills the process manager's
    // records.
    int object = 0;
    {
        MemoryManager own;
        own.RecordAllocation(&object, 32, nullptr, "Own.cpp", 1);
        EXPECT_TRUE(own.FindAllocationRecord(&object, nullptr));
        EXPECT_FALSE(FindRegisteredAllocation(&object, nullptr));
        RegisterAllocation(&object, 16, nullptr, "Process.cpp", 2);
        RegisteredAllocation record{};
        ASSERT_TRUE(own.FindAllocationRecord(&object, &record));
        EXPECT_EQ(record.size, 32u);
        own.ForgetAllocation(&object);
        EXPECT_FALSE(own.FindAllocationRecord(&object, nullptr));
        EXPECT_TRUE(FindRegisteredAllocation(&object, nullptr));
    }
    UnregisterAllocation(&object);
}
