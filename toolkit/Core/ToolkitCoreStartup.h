#pragma once
// The toolkit core's start-up: registers the step (scripting level, after the engine API's
// classes) that makes the class records of the toolkit's core script classes in
// "Assembly-CSharp.dll", so scenes can hold them, after making the core's running state
// (ToolkitCoreState.h: lists of roots, panels and event cameras, the event and text layout
// fields, shared arrays, the sound volume, the debug overlay's log, what the localization
// loaded, the slots the interaction layer fills); its clean-up ends that state, so a next run of
// the player starts from nothing.
void RegisterToolkitCoreStartup();
