#pragma once
// The framework's script classes ("Assembly-CSharp.dll"): call once the runtime is up (after
// the engine API's classes), before scenes that carry them load. Calling again changes nothing.

void RegisterFrameworkClasses();

// The framework's start-up step ("game framework", at the scripting level): registers the
// classes and makes the state of the game's run (main-thread queue, timers, models, singletons,
// window and sound managers); its clean-up ends that state, so a new start of the player (or
// the next test) begins as the first did.
void RegisterFrameworkStartup();
