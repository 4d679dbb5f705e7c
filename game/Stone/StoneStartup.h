#pragma once
// The stone arena game's start-up: its script class, registered with the game's classes.

void RegisterStoneStartup();
