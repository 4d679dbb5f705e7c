#include "Runtime/Allocator/CoreStartup.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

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

void RecordMainThread()
{
    CurrentThread::RecordMainThread();
}

void KeepFreedHeapMapped()
{
    mallopt(M_MMAP_THRESHOLD, kHeapMapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kHeapKeptBytes);
}

// The slots of the utilities and threads, which have no start-up function of their own.
void DeclareCoreSeams()
{
    Seams::Declare({"SetLogMessageCallback", "base/Utilities", SeamKind::Optional, StartupLevel::Scripting,
                    &HasLogMessageCallback,
                    "the scripting manager's stack traces of logged messages (when it wakes); empty: none"});
    Seams::Declare({"SetScriptLogCallback", "base/Utilities", SeamKind::Optional, StartupLevel::Scripting,
                    &HasScriptLogCallback,
                    "the player's internal calls, while scripts listen to log messages; empty: none listen"});
    Seams::Declare(
        {"SetLogOutputHook", "base/Utilities", SeamKind::Optional, StartupLevel::Core, &HasLogOutputHook,
         "tools and tests keeping or quietening console lines; empty: standard output (the player)"});
    Seams::Declare({"SetLogEntryObserver", "base/Utilities", SeamKind::Optional, StartupLevel::Core,
                    &HasLogEntryObserver, "tests capturing log entries (LogCapture); empty: none"});
    Seams::Declare(
        {"SetMonotonicClockSource", "base/Utilities", SeamKind::Optional, StartupLevel::Core,
         &HasMonotonicClockSource,
         "the player's clock option (the shell's manual clock) or a test's clock; empty: CLOCK_MONOTONIC"});
    Seams::Declare(
        {"Thread::AddThreadHooks", "base/Threads", SeamKind::Optional, StartupLevel::Scripting,
         &Thread::HasThreadHooks,
         "the memory manager's temporary allocator and the script heap's thread registration per thread; "
         "empty: threads use the fallback heap and make no script objects"});
    Seams::Declare({"Thread::SetSchedulingInterface", "base/Threads", SeamKind::Unfilled, StartupLevel::Core,
                    &Thread::HasSchedulingInterface,
                    "the POSIX scheduling calls serve the player; only tests replace them"});
}
} // namespace

void RegisterCoreStartup()
{
    DeclareCoreSeams();
    StartupDriver::Register(StartupLevel::Core, "main thread", &RecordMainThread, nullptr);
    StartupDriver::Register(StartupLevel::Core, "C heap", &KeepFreedHeapMapped, nullptr);
    StartupDriver::Register(StartupLevel::Core, "memory pools", &MemoryPool::StaticInitialize,
                            &MemoryPool::StaticDestroy);
}

void RegisterMemoryManagerStartup()
{
    RegisterCoreStartup();
    StartupDriver::Register(StartupLevel::Core, "memory manager", &MemoryManager::StaticInitialize,
                            &MemoryManager::StaticDestroy);
}
