#pragma once

// The main game's start-up: its script classes ("Piece", "GamePanelController_Phone") at the
// Scripting level, and the main game's tip for a lost connection while "3_TAVO" runs (the
// lobby's lost-connection slot, whose other scenes keep the hall's handling). The controller
// takes the router's "3_TAVO" messages while it lives.
void RegisterMainGameStartup();
