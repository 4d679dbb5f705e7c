#include "Runtime/Files/FilesState.h"

#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
FilesState* gFilesState = nullptr;
using FilesStateSteps = AreaStateSteps<FilesState, gFilesState>;
} // namespace

FilesState* GetFilesState()
{
    return gFilesState;
}

void RegisterFilesStartup()
{
    FilesStateSteps::Register(StartupLevel::Core, "files state");
}
