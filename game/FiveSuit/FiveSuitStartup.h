#pragma once

// The five-suit game's start-up: a Scripting step "five-suit", after the lobby's, that registers
// the script class "FivePanelController_Phone" and joins
// the game to the lobby's lost-connection reaction (the hall's tip in "2_Hall", the game's in
// "6_VURU"); its clean-up gives the reaction back to the hall alone.
void RegisterFiveSuitStartup();
