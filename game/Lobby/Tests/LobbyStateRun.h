#pragma once
// The lobby's state started for a test that needs no player: the step "lobby state" run to
// its level, and every step shut down again when the object goes.

#include "base/Utilities/StartupDriver.h"
#include "game/Lobby/LobbyState.h"

#include <gtest/gtest.h>

class LobbyStateRun
{
public:
    LobbyStateRun()
    {
        RegisterLobbyStateStartup();
        EXPECT_TRUE(StartupDriver::Run(StartupLevel::Scripting));
    }
    ~LobbyStateRun() { StartupDriver::Shutdown(); }
    LobbyStateRun(const LobbyStateRun&) = delete;
    LobbyStateRun& operator=(const LobbyStateRun&) = delete;
};
