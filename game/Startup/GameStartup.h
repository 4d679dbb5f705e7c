#pragma once
// The game's own start-up inside the player: the toolkit's start-up, its script classes
// (framework, scene records, the network layer's behaviours), the network layer joined to the game's
// main-thread queue, the loaded level's name and the event bus, the network objects made at the first frame
// ("ServerClass", "AndroidEvent", "SocketWork", kept across scene loads), and the shell's
// send-messages delivered to scripts.

// Registers the steps "engine api classes" and "game code" (scripting level)
// and "shell send-messages" (shell level); the player executable calls it with the other area
// registrations, before PlayerStartup.
void RegisterGameStartup();
