#include "Runtime/iPhone/DeviceState.h"

#include "base/Utilities/AreaState.h"
#include "platform/shell/ShellStartup.h"

namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its
// clean-up. Atomic: other threads read it to hand work over.
std::atomic<DeviceState*> gDeviceState{nullptr};
using DeviceStateSteps = SharedAreaStateSteps<DeviceState, gDeviceState>;
} // namespace

DeviceState* GetDeviceState()
{
    return gDeviceState.load(std::memory_order_acquire);
}

void RegisterDeviceStateStartup()
{
    // The device layer stands on the shell: the shell's state starts before its own.
    RegisterShellStartup();
    DeviceStateSteps::Register(StartupLevel::Core, "device state");
}
