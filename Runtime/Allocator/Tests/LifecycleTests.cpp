// The process-wide manager from construction to teardown. Its start-up happens once
// per process, so the whole life cycle is one sequential test.

#include "Runtime/Allocator/AllocationBitTree.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/CoreStartup.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
std::string OwnerName(const void* pointer)
{
    BaseAllocator* owner = GetMemoryManager().GetAllocatorContainingPtr(pointer);
    return owner != nullptr ? owner->GetName() : "none";
}

struct ThreadReport
{
    size_t stackSize = 0;
    bool tempServedByStack = false;
    bool released = false;
};

void* EngineThreadBody(void* user)
{
    ThreadReport* report = static_cast<ThreadReport*>(user);
    TLSAllocator<StackAllocator>* temp = GetMemoryManager().GetTempAllocator();
    StackAllocator* stack = temp != nullptr ? temp->GetCurrentAllocator() : nullptr;
    if (stack == nullptr)
    {
        // No stack: temporary memory still works, from whatever serves label 0.
        void* block = ZEMRA_MALLOC(kMemTempAlloc, 256);
        report->released = block != nullptr;
        ZEMRA_FREE(kMemTempAlloc, block);
        return nullptr;
    }
    report->stackSize = stack->GetBlockSize();
    void* block = ZEMRA_MALLOC(kMemTempAlloc, 256);
    report->tempServedByStack = stack->Contains(block);
    ZEMRA_FREE(kMemTempAlloc, block);
    report->released = stack->IsEmpty();
    return nullptr;
}
} // namespace

TEST(MemoryManagerLifecycle, FromFallbackHeapToLabelledAllocatorsAndBack)
{
    MemoryManager& manager = GetMemoryManager();
    ASSERT_FALSE(manager.IsActive());

    // Before start-up every label, the temporary one too, is the fallback heap's.
    void* early = ZEMRA_MALLOC(kMemTempAlloc, 100);
    void* earlyTexture = ZEMRA_MALLOC(kMemTexture, 100);
    EXPECT_EQ(OwnerName(early), "ALLOC_FALLBACK");
    EXPECT_EQ(OwnerName(earlyTexture), "ALLOC_FALLBACK");

    // Started as the player starts it: the main thread, the C heap, the memory pools and the
    // manager.
    RegisterMemoryManagerStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
    ASSERT_TRUE(manager.IsActive());
    StackAllocator* mainStack = manager.GetTempAllocator()->GetCurrentAllocator();
    ASSERT_NE(mainStack, nullptr);
    EXPECT_EQ(mainStack->GetBlockSize(), 524288u);

    // Early blocks go back to the fallback heap (which may hold other early blocks
    // too, such as the test framework's when operator new is routed).
    BaseAllocator* fallback = manager.GetFallbackAllocator();
    const int32_t earlyCount = fallback->GetNumberOfAllocations();
    ZEMRA_FREE(kMemTempAlloc, early);
    ZEMRA_FREE(kMemTexture, earlyTexture);
    EXPECT_EQ(fallback->GetNumberOfAllocations(), earlyCount - 2);

    void* texture = ZEMRA_MALLOC(kMemTexture, 64);
    EXPECT_EQ(OwnerName(texture), "ALLOC_GFX");
    void* temp = ZEMRA_MALLOC(kMemTempAlloc, 64);
    EXPECT_TRUE(mainStack->Contains(temp));
    ZEMRA_FREE(kMemTempAlloc, temp);
    ZEMRA_FREE(kMemTexture, texture);

    // The aligned pair used for engine objects.
    void* object = MemoryAllocateAligned(200, kMemBaseObject, 64, __FILE__, __LINE__);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 64, 0u);
    EXPECT_EQ(OwnerName(object), "ALLOC_GAMEOBJECT");
    void* resized = MemoryReallocate(object, 400, 64, kMemBaseObject, 0, __FILE__, __LINE__);
    EXPECT_EQ(OwnerName(resized), "ALLOC_GAMEOBJECT");
    MemoryFreeAligned(resized, kMemBaseObject);
    EXPECT_EQ(manager.GetAllocator(kMemBaseObject)->GetNumberOfAllocations(), 0);

    // A labelled container lands in its label's allocator.
    {
        std::vector<int, stl_allocator<int, kMemBaseObject>> objects(100, 1);
        EXPECT_EQ(OwnerName(objects.data()), "ALLOC_GAMEOBJECT");
    }

    // Every engine thread gets a 64 KiB stack through the thread hooks and returns it.
    TLSAllocator<StackAllocator>* tempAllocator = manager.GetTempAllocator();
    for (int round = 0; round < 3; ++round)
    {
        ThreadReport report;
        Thread thread;
        thread.Run(&EngineThreadBody, &report);
        thread.WaitForExit();
        EXPECT_EQ(report.stackSize, 65536u);
        EXPECT_TRUE(report.tempServedByStack);
        EXPECT_TRUE(report.released);
    }
    EXPECT_EQ(tempAllocator->GetReservedSizeTotal(), 524288u);

    manager.FrameMaintenance(false);
    manager.FrameMaintenance(true);

#if !defined(ZEMRA_ROUTE_GLOBAL_NEW)
    // (When the whole build routes operator new, a teardown in the middle of the
    // process would strand the test framework's own blocks; the teardown is then
    // left to the process's end.)
    void* survivor = ZEMRA_MALLOC(kMemDefault, 32);
    StartupDriver::Shutdown();
    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(manager.GetTempAllocator(), nullptr);
    EXPECT_EQ(manager.GetNumAllocators(), 0);

    // After teardown the fallback heap serves everything, the stack included. (The run's own
    // early blocks, such as the memory pools' list, went back to it with the run's clean-up.)
    const int32_t countAfterTeardown = fallback->GetNumberOfAllocations();
    void* late = ZEMRA_MALLOC(kMemTempAlloc, 48);
    EXPECT_EQ(OwnerName(late), "ALLOC_FALLBACK");
    ZEMRA_FREE(kMemTempAlloc, late);
    ZEMRA_FREE(kMemDefault, survivor); // its allocator is gone: left alone
    LowLevelAllocator::Free(AllocationHeader::GetRaw(survivor));
    EXPECT_EQ(fallback->GetNumberOfAllocations(), countAfterTeardown);

    // A thread started now gets no stack and its temporary memory still works.
    ThreadReport report;
    Thread thread;
    thread.Run(&EngineThreadBody, &report);
    thread.WaitForExit();
    EXPECT_EQ(report.stackSize, 0u);
    EXPECT_TRUE(report.released);

    // The manager is never initialized a second time.
    MemoryManager::StaticInitialize();
    EXPECT_FALSE(manager.IsActive());
#endif
}

// A std::bad_alloc that nothing catches still ends the program through the handler that was
// there (it names the exception and aborts), now after the out-of-memory report and overview.
TEST(MemoryManagerLifecycleDeathTest, AnUncaughtFailedAllocationIsReportedBeforeTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto endUncaught = [](auto exception)
    {
        dup2(STDERR_FILENO, STDOUT_FILENO); // the console's lines, where the death test reads
        ReportUncaughtOutOfMemoryAtTerminate();
        std::thread([exception] { throw exception; }).join();
    };
    EXPECT_DEATH(endUncaught(std::bad_alloc()),
                 "Could not allocate memory: System out of memory!\n"
                 "An allocation failed and nothing caught it: the player ends.\n"
                 "Memory overview.*std::bad_alloc");
    // Another exception that nothing catches ends as it did, without the report.
    EXPECT_DEATH(endUncaught(std::runtime_error("no memory meant")), "^[^C]*std::runtime_error");
}
