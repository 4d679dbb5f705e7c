#pragma once

// The five-suit game's start-up: a Scripting step "five-suit", after the lobby's, that registers
// the script class "FivePanelController_Phone" and adds
// the game's connection test (in "6_VURU") to the lost-connection reaction set before it;
// its clean-up puts that reaction back.
void RegisterFiveSuitStartup();
