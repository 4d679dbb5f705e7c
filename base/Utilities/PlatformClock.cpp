#include "base/Utilities/PlatformClock.h"

#include <atomic>
#include <ctime>

namespace
{
uint64_t SystemMonotonicNanoseconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

std::atomic<MonotonicClockSource> gSource{&SystemMonotonicNanoseconds};
constexpr uint64_t kNoOrigin = ~0ull;
std::atomic<uint64_t> gOrigin{kNoOrigin};
} // namespace

uint64_t GetMonotonicNanoseconds()
{
    return gSource.load(std::memory_order_acquire)();
}

double GetTimeSinceStartup()
{
    const uint64_t now = GetMonotonicNanoseconds();
    uint64_t origin = gOrigin.load(std::memory_order_acquire);
    if (origin == kNoOrigin && gOrigin.compare_exchange_strong(origin, now))
        origin = now;
    return now > origin ? double(now - origin) * 1e-9 : 0.0;
}

void SetMonotonicClockSource(MonotonicClockSource source)
{
    gSource.store(source != nullptr ? source : &SystemMonotonicNanoseconds, std::memory_order_release);
    gOrigin.store(kNoOrigin, std::memory_order_release);
}

bool HasMonotonicClockSource()
{
    return gSource.load(std::memory_order_acquire) != &SystemMonotonicNanoseconds;
}
