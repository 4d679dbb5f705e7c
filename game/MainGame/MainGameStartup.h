#pragma once

// The main game's start-up: its script classes ("Piece", "GamePanelController_Phone") at the
// Scripting level. The controller takes the router's "3_TAVO" messages while it lives.
void RegisterMainGameStartup();
