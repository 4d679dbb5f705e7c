#pragma once
// The device layer's calls into script code by name, through the script bridge: the
// application events' static methods ("FireDisplaysUpdated" of Display, ...: class and
// method looked up in "ZemraEngine.dll", namespace ZemraEngine) and the Game Center
// binding's answers (static methods of GameCenterPlatform, the class the scripting manager
// found at start-up). A missing class or method is skipped; a script exception is logged.
// Installed by the player's scripting step once scripting runs, removed when it stops; the
// Game Center target lives in the device area's state between the two, and the removal also
// ends the run's Game Center service (its thread joined the runtime).

void InvokeApplicationEventScript(const char* className, const char* methodName);
void InstallScriptDeviceCallbacks();
void RemoveScriptDeviceCallbacks();
