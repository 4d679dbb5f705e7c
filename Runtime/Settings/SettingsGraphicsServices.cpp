#include "Runtime/Settings/SettingsGraphicsServices.h"

#include "Runtime/Settings/SettingsState.h"

// Main thread: written at graphics start and stop, read by the settings managers. A run without
// the settings classes has no one to read the table, so filling it then keeps nothing.
void SetSettingsGraphicsServices(const SettingsGraphicsServices* services)
{
    if (Zemra::SettingsState* state = Zemra::GetSettingsState())
        state->graphics = services;
}

const SettingsGraphicsServices* GetSettingsGraphicsServices()
{
    const Zemra::SettingsState* state = Zemra::GetSettingsState();
    return state != nullptr ? state->graphics : nullptr;
}
