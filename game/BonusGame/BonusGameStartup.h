#pragma once
// The bonus game's start-up: its script classes, and its lost-connection tip joined to the
// shared panel's connection watch beside the other scenes' (the hall's, a game's), whose steps
// must come first.

void RegisterBonusGameStartup();
