#include "Runtime/Misc/SystemInfo.h"

#include <unistd.h>

int32_t GetProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count >= 1 ? static_cast<int32_t>(count) : 1;
}
