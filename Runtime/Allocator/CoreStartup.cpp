#include "Runtime/Allocator/CoreStartup.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Utilities/CurrentThread.h"
#include "Runtime/Utilities/StartupDriver.h"

namespace
{
void RecordMainThread()
{
    CurrentThread::RecordMainThread();
}
} // namespace

void RegisterCoreStartup()
{
    StartupDriver::Register(StartupLevel::Core, "main thread", &RecordMainThread, nullptr);
    StartupDriver::Register(StartupLevel::Core, "memory pools", &MemoryPool::StaticInitialize,
                            &MemoryPool::StaticDestroy);
}

void RegisterMemoryManagerStartup()
{
    RegisterCoreStartup();
    StartupDriver::Register(StartupLevel::Core, "memory manager", &MemoryManager::StaticInitialize,
                            &MemoryManager::StaticDestroy);
}
