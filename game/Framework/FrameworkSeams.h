#pragma once
// The framework's slots; the game's start-up declares them.

void DeclareFrameworkSeams();
