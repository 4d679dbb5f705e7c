#include "game/Client/ClientStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/Client/ListRows.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Client/WebAddiction.h"

namespace
{
void StartClient()
{
    RegisterVedioClasses();
    RegisterWebAddictionClasses();
    ListRows::Reset();
}

void StopClient()
{
    ResetVedioBehaviours();
    ListRows::Reset();
}
} // namespace

void RegisterClientStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "client", &StartClient, &StopClient);
}
