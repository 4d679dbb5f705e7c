#pragma once
// The network layer's slots; the game's start-up declares them.

void DeclareGameNetSeams();
