#pragma once
// The game's own start-up inside the player: its script classes, and the network layer joined
// to the game's main-thread queue, the loaded level's name and the frame.

// Registers the start-up step (scripting level); the player executable calls it with the
// other graphics and game registrations.
void RegisterGameStartup();
