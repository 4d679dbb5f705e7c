#pragma once
// The scripted UI's start-up: registers the step (scripting level, after the engine API's
// classes) that makes the class records of the scripted UI's foundation in its own image
// "ZemraEngine.UI.dll" (the behaviour base, event records, handler interfaces, the event system
// with the input module and raycaster bases, pools, the canvas update registry, control
// settings), and whose clean-up takes the class-wide state (current event system, raycaster
// list, pools, the registry and its canvas subscription) back to its start.
void RegisterScriptingUIStartup();
