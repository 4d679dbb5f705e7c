#include "Runtime/iPhone/DeviceState.h"

#include "base/Utilities/StartupDriver.h"

#include <atomic>

namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its
// clean-up. Atomic: other threads read it to hand work over.
std::atomic<DeviceState*> gDeviceState{nullptr};

void CreateDeviceState()
{
    if (gDeviceState.load(std::memory_order_acquire) == nullptr)
        gDeviceState.store(new DeviceState, std::memory_order_release);
}

void DestroyDeviceState()
{
    delete gDeviceState.exchange(nullptr, std::memory_order_acq_rel);
}
} // namespace

DeviceState* GetDeviceState()
{
    return gDeviceState.load(std::memory_order_acquire);
}

void RegisterDeviceStateStartup()
{
    StartupDriver::Register(StartupLevel::Core, "device state", &CreateDeviceState, &DestroyDeviceState);
}
