#pragma once
// The toolkit core's start-up: registers the step (scripting level, after the engine API's
// classes) that makes the class records of the toolkit's core script classes in
// "Assembly-CSharp.dll", so scenes can hold them, and whose clean-up takes the core's
// class-wide state (lists of roots, panels and event cameras, shared arrays, the sound volume,
// the debug overlay's log, what the localization loaded) back to its start for a next run of
// the player.
void RegisterToolkitCoreStartup();
