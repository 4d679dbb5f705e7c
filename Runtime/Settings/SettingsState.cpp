#include "Runtime/Settings/SettingsState.h"

#include "base/Utilities/AreaState.h"

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the class start-up, cleared by its clean-up.
SettingsState* gSettingsState = nullptr;
using SettingsStateSteps = AreaStateSteps<SettingsState, gSettingsState>;
} // namespace

SettingsState* GetSettingsState()
{
    return gSettingsState;
}

void CreateSettingsState()
{
    SettingsStateSteps::Create();
}

void DestroySettingsState()
{
    SettingsStateSteps::Destroy();
}
} // namespace Zemra
