#include "Runtime/SerializedFile/SerializedFileState.h"

#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
SerializedFileState* gSerializedFileState = nullptr;
using SerializedFileStateSteps = AreaStateSteps<SerializedFileState, gSerializedFileState>;
} // namespace

SerializedFileState* GetSerializedFileState()
{
    return gSerializedFileState;
}

void RegisterSerializedFileStateStartup()
{
    SerializedFileStateSteps::Register(StartupLevel::Core, "serialized file state");
}
