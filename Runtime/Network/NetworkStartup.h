#pragma once
// The legacy networking area's start-up: the NetworkManager (game-manager slot 13) and
// NetworkView classes and, at the game-code level, the frame hook at the Network stage that
// runs the per-frame update of the managers in slots 13 and 14. Call before the driver runs. The area owns no
// slot of its own and fills none.

void RegisterNetworkStartup();
