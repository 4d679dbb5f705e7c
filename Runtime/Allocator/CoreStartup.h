#pragma once
// The core level of the start-up driver (base/Utilities/StartupDriver.h): the main
// thread's identity, the C heap's release policy and the memory pools.

// Registers "main thread", "C heap" and "memory pools" at StartupLevel::Core.
void RegisterCoreStartup();
// Registers "memory manager" at StartupLevel::Core: the labelled allocators instead of
// the fallback heap. The player registers it; the sanitizer test build leaves it out so
// every allocation stays visible to AddressSanitizer.
void RegisterMemoryManagerStartup();
