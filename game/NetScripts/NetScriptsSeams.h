#pragma once
// The network scripts' slots; the game's start-up declares them.

void DeclareNetScriptsSeams();
