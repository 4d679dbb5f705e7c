#include "platform/shell/ShellState.h"

#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running shell's state: set by the start-up step, cleared by its
// clean-up. Atomic: other threads read it to reach the clipboard.
std::atomic<ShellState*> gShellState{nullptr};
using ShellStateSteps = SharedAreaStateSteps<ShellState, gShellState>;
} // namespace

ShellState* GetShellState()
{
    return gShellState.load(std::memory_order_acquire);
}

void RegisterShellStartup()
{
    ShellStateSteps::Register(StartupLevel::Core, "shell state");
}
