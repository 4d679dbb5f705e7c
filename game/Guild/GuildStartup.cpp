#include "game/Guild/GuildStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubPanel.h"
#include "game/Guild/ClubTipsPanel.h"
#include "game/Guild/GuildState.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyStartup.h"

namespace
{
void StartGuild()
{
    RegisterGuildClasses();
}

void StopGuild()
{
    // The live controllers themselves go with the guild's state, after this step.
    if (GuildFields* fields = GetGuildFields(); fields != nullptr && fields->clubPanel != nullptr)
        HallClubRelay::Remove(fields->clubPanel);
}
} // namespace

void RegisterGuildStartup()
{
    // The lobby's state keeps the hall's relay to the guild screen, the client's the rows'
    // hooks.
    RegisterLobbyStateStartup();
    RegisterClientStateStartup();
    RegisterGuildStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "guild", &StartGuild, &StopGuild);
}
