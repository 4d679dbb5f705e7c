#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
IMGUIState* gIMGUIState = nullptr;

void CreateIMGUIState()
{
    if (gIMGUIState == nullptr)
        gIMGUIState = new IMGUIState;
}

void DestroyIMGUIState()
{
    delete gIMGUIState;
    gIMGUIState = nullptr;
}
} // namespace

IMGUIState::IMGUIState() = default;
IMGUIState::~IMGUIState()
{
    for (const auto& [wrapper, record] : liveEventRecords)
        delete record;
}

IMGUIState* GetIMGUIState()
{
    return gIMGUIState;
}

IMGUIState* EnsureIMGUIState()
{
    if (gIMGUIState == nullptr)
        RegisterIMGUIStateStartup();
    return gIMGUIState;
}

void RegisterIMGUIStateStartup()
{
    StartupDriver::Register(StartupLevel::Core, "immediate GUI state", &CreateIMGUIState, &DestroyIMGUIState);
}
} // namespace Zemra
