#include "game/Client/ClientStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "game/Client/ListRows.h"

void RegisterClientStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "client", &ListRows::Reset, &ListRows::Reset);
}
