#pragma once
// The framework's script classes ("Assembly-CSharp.dll"): call once the runtime is up (after
// the engine API's classes), before scenes that carry them load. Calling again changes nothing.

void RegisterFrameworkClasses();

// The window manager, the sound manager and the sound switch forget their instances, so that a
// new start of the player (or the next test) begins without them.
void ResetFrameworkState();
