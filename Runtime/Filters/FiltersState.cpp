#include "Runtime/Filters/FiltersState.h"

#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
FiltersState* gFiltersState = nullptr;

void CreateFiltersState()
{
    if (gFiltersState == nullptr)
        gFiltersState = new FiltersState;
}

void DestroyFiltersState()
{
    delete gFiltersState;
    gFiltersState = nullptr;
}
} // namespace

FiltersState* GetFiltersState()
{
    return gFiltersState;
}

FiltersState* EnsureFiltersState()
{
    if (gFiltersState == nullptr)
        RegisterFiltersStateStartup();
    return gFiltersState;
}

void RegisterFiltersStateStartup()
{
    StartupDriver::Register(StartupLevel::Core, "filters state", &CreateFiltersState, &DestroyFiltersState);
}
} // namespace Zemra
