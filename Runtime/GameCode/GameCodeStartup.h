#pragma once
// The game code area's state step, for the areas whose classes keep their tables in it (the
// state itself is private to Runtime/GameCode).

namespace Zemra
{
// Registers the step that makes and ends the game code's running state.
void RegisterGameCodeStateStartup();
// True while that state exists (between its step and its clean-up).
[[nodiscard]] bool IsGameCodeStateRunning();
} // namespace Zemra
