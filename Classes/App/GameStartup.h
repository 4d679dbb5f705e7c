#pragma once
// The game's own start-up inside the player: the toolkit's start-up first, then its script
// classes (framework, scene records, the network layer's behaviours), the network layer joined to the game's
// main-thread queue, the loaded level's name and the event bus, the network objects made at the first frame
// ("ServerClass", "AndroidEvent", "SocketWork", kept across scene loads), and the shell's
// send-messages delivered to scripts.

// Registers the start-up step (scripting level); the player executable calls it with the
// other graphics and game registrations.
void RegisterGameStartup();
