#include "game/Guild/GuildStartup.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubPanel.h"
#include "game/Guild/ClubTipsPanel.h"
#include "game/Guild/GuildState.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyStartup.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace
{
constexpr const char* kGuildRequestsHook = "guild requests guard";

// While the relief fund's dialog awaits a reply it learns of each scene, so that the login
// forgets what the ended session still awaited, and of the time, so that it gives up a reply
// that does not come; the guild screen learns of the time while its founding, join or leave is
// out. The level's name is asked for only then: it is a new script string each time.
void GuardRequestsOfLoadedScene()
{
    if (ReceiveClubPanel* dialog = ReceiveClubPanel::receiveClubPanel();
        dialog != nullptr && dialog->AwaitsAnyReply())
        dialog->OnFrame(zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()), MonotonicSeconds());
    if (ClubPanel* screen = ClubPanel::clubPanel(); screen != nullptr && screen->AwaitsReply())
        screen->OnFrame(MonotonicSeconds());
}

void StartGuild()
{
    RegisterGuildClasses();
    if (!FrameHooks::Add(FrameStage::Update, kGuildRequestsHook, &GuardRequestsOfLoadedScene))
        StartupDriver::Fail();
}

void StopGuild()
{
    (void)FrameHooks::Remove(FrameStage::Update, kGuildRequestsHook);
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
