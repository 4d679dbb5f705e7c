#include "game/Client/ClientStartup.h"

#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Client/WebAddiction.h"

namespace
{
void StartClient()
{
    RegisterVedioClasses();
    RegisterWebAddictionClasses();
}

void StopClient() {}
} // namespace

void RegisterClientStartup()
{
    ZEMRA_DECLARE_SEAM(
        VedioPanelBehaviour::SetMainGameHooks, SeamKind::Optional, StartupLevel::Shell,
        &VedioPanelBehaviour::HasMainGameHooks,
        "the main game's controller while \"3_TAVO\" runs (the panel's close, tips, upload panel "
        "and slot); empty: the video panel outside the main game reaches none of them");
    // The state first: it outlives the client's step, whose clean-up runs before its own.
    RegisterClientStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "client", &StartClient, &StopClient);
}
