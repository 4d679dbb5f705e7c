#pragma once
// The lobby's screens in the script player with the lobby started as the player starts it
// (RegisterLobbyStartup: its classes, its state and the slots its step fills). A test's own
// stand-in for a filled slot is set after the start, in its SetUp or its body.

#include "game/Lobby/LobbyStartup.h"
#include "testing/game-framework/FrameworkSceneFixture.h"

template <class SceneTest> class LobbySceneTest : public SceneTest
{
protected:
    void RegisterStartup() override
    {
        SceneTest::RegisterStartup();
        RegisterLobbyStartup();
    }
};
