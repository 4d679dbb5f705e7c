#pragma once
// The game's network layer, started through its start-up step for as long as this object
// lives: a flow test that drives the game's code without the player holds one (declared
// before what uses the network), so it begins with a fresh router, connection manager and
// global records, and the layer's clean-up runs when the test ends. Where the layer is
// running already (the player's start-up registered it), it changes nothing.
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Net/NetStartup.h"

class GameNetRun
{
public:
    GameNetRun() : m_Owned(!StartupDriver::IsRegistered("game network"))
    {
        if (!m_Owned)
            return;
        RegisterGameNetStartup();
        if (!StartupDriver::Run(StartupLevel::Scripting))
            ErrorString("the game's network layer did not start");
    }
    ~GameNetRun()
    {
        if (m_Owned)
            StartupDriver::Shutdown();
    }
    GameNetRun(const GameNetRun&) = delete;
    GameNetRun& operator=(const GameNetRun&) = delete;

private:
    bool m_Owned;
};
