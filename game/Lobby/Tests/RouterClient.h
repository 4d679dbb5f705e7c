#pragma once
// A game-server connection for the lobby's flow tests: every frame it receives goes to the
// response router, as the player's connection manager hands it on (StartRouterClient, shared
// with the other areas' flow tests).
#include "tools/fake-game-server/ScenarioConnection.h"
