#pragma once
// The immediate-mode GUI area's start-up: the input event queue and the GUI state (made at
// the game-code level, freed at its clean-up), the queue's end-of-frame hook and the internal
// calls of the scripting API's Event and GUIUtility; the GUI element classes (GUILayer,
// GUIText, GUITexture), which fill the camera's GUI layer slot.

namespace Zemra
{
// The GUI element classes alone (before the objects level runs).
void RegisterIMGUIClasses();
void RegisterIMGUIStartup();
} // namespace Zemra
