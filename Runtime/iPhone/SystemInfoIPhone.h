#pragma once
// What the player learns about the device (the shell supplies the facts, see
// platform/shell/ShellDevice.h). Any thread.

#include <cstdint>
#include <string>

// System name and version joined by one space.
std::string GetSystemNameAndVersion();
// The processor architecture's name; "UNKNOWN" when the system gives none.
std::string GetArchitectureName();
// Physical memory in MB: the setting "device.physical_memory_mb" when given, else the
// kernel's answer; 0 when unknown. A non-zero answer is kept while the device layer runs.
int32_t GetPhysicalMemoryMB();
