#pragma once
// The bonus game's start-up: its script classes, and its lost-connection tip joined to the
// shared panel's connection watch beside the hall's.

void RegisterBonusGameStartup();
