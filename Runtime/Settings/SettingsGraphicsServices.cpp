#include "Runtime/Settings/SettingsGraphicsServices.h"

namespace
{
// Main thread: written at graphics start and stop, read by the settings managers.
const SettingsGraphicsServices* gServices = nullptr;
} // namespace

void SetSettingsGraphicsServices(const SettingsGraphicsServices* services)
{
    gServices = services;
}

const SettingsGraphicsServices* GetSettingsGraphicsServices()
{
    return gServices;
}
