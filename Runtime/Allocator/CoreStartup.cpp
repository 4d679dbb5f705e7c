#include "Runtime/Allocator/CoreStartup.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "base/Threads/Thread.h"
#include "base/Threads/ThreadSeams.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/UtilitiesSeams.h"

#include <malloc.h>

namespace
{
// Blocks below this size come from the C heap rather than from a mapping of their own
// (glibc raises its threshold up to this value by itself, but only after the first
// large block was released). A texture's or mesh's bytes are then reused across loads.
constexpr int kHeapMapThresholdBytes = 32 << 20;
// Freed memory at the heap's top is returned to the system only beyond this amount, so
// loading a level after unloading one reuses the pages instead of faulting fresh ones in
// (each first touch of a page costs more than copying its bytes).
constexpr int kHeapKeptBytes = 128 << 20;

bool HasLowLevelFailurePredicate()
{
    return LowLevelAllocator::HasFailurePredicate();
}

void RecordMainThread()
{
    CurrentThread::RecordMainThread();
}

void KeepFreedHeapMapped()
{
    mallopt(M_MMAP_THRESHOLD, kHeapMapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kHeapKeptBytes);
    static_assert(LowLevelAllocator::kLargestHeapGrowth < kHeapKeptBytes,
                  "the memory a load's heap growth gives back stays with the heap");
    LowLevelAllocator::SetHeapGrowthPrepared(true);
}

void EndHeapGrowthPreparation()
{
    LowLevelAllocator::SetHeapGrowthPrepared(false);
}

} // namespace

void RegisterCoreStartup()
{
    // The utilities and threads have no start-up function of their own.
    DeclareUtilitiesSeams();
    DeclareThreadSeams();
    ZEMRA_DECLARE_SEAM(
        LowLevelAllocator::SetFailurePredicate, SeamKind::Unfilled, StartupLevel::Core,
        &HasLowLevelFailurePredicate,
        "the system's answers serve the player; only tests make requests fail as if out of memory");
    StartupDriver::Register(StartupLevel::Core, "main thread", &RecordMainThread, nullptr);
    StartupDriver::Register(StartupLevel::Core, "C heap", &KeepFreedHeapMapped, &EndHeapGrowthPreparation);
    StartupDriver::Register(StartupLevel::Core, "memory pools", &MemoryPool::StaticInitialize,
                            &MemoryPool::StaticDestroy);
}

void RegisterMemoryManagerStartup()
{
    RegisterCoreStartup();
    StartupDriver::Register(StartupLevel::Core, "memory manager", &MemoryManager::StaticInitialize,
                            &MemoryManager::StaticDestroy);
}
