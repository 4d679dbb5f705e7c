#pragma once
// Start-up of the engine's UI system (beside the game's widget toolkit).

namespace Zemra
{
// Registers the mesh area's start-up it builds on (with rendering and game code below), the
// UI classes and the step that hands in the UI internal calls.
void RegisterUIStartup();
// The UI classes and the internal-call step alone, where a fixture starts the rest itself.
void RegisterUIClasses();
} // namespace Zemra
