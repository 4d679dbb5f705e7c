#include "Runtime/iPhone/SystemInfoIPhone.h"

#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/Settings.h"
#include "platform/shell/ShellDevice.h"

#include <atomic>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace
{
constexpr uint64_t kBytesPerMB = 1048576;

int32_t QueryPhysicalMemoryMB()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<int32_t>(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) /
                                    kBytesPerMB);
    struct sysinfo info = {};
    if (::sysinfo(&info) == 0)
        return static_cast<int32_t>(static_cast<uint64_t>(info.totalram) * info.mem_unit / kBytesPerMB);
    return 0;
}
} // namespace

std::string GetSystemNameAndVersion()
{
    return GetShellSystemName() + " " + GetShellSystemVersion();
}

std::string GetArchitectureName()
{
    const std::string name = GetShellArchitectureName();
    return name.empty() ? std::string("UNKNOWN") : name;
}

int32_t GetPhysicalMemoryMB()
{
    DeviceState* area = GetDeviceState();
    if (area != nullptr)
        if (const int32_t cached = area->physicalMemoryMB.load(std::memory_order_relaxed); cached != 0)
            return cached;
    // Not set (or no device's size): the machine's own.
    const int64_t configured = Settings::GetIntInRange("device.physical_memory_mb", -1, 1, INT32_MAX);
    const int32_t answer = configured > 0 ? static_cast<int32_t>(configured) : QueryPhysicalMemoryMB();
    if (area != nullptr)
        area->physicalMemoryMB.store(answer, std::memory_order_relaxed);
    return answer;
}
