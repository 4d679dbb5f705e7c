#pragma once
// Start-up of the script bridge, in the order the start-up driver runs it:
//   1. class registration (objects level, with the other areas' classes):
//        Zemra::RegisterMonoClasses();        // TextAsset, MonoScript, MonoManager, MonoBehaviour
//      (the delayed-call passes that resume coroutines are run by the player loop)
//   2. the scripting level, after every area handed in its internal-call list, the step
//      "scripting" (Zemra::RegisterScriptingStartup) runs
//        Zemra::StartScripting(argc, argv);   // internal calls, module start-ups, runtime, and
//                                             // the script slots of the component rules and
//                                             // the device layer's send-message queue
//   3. the MonoManager is read from "mainData" with the other global managers and wakes
//      itself (serialization level, loading of the global managers).
//   Shut-down, in reverse: Zemra::StopScripting() (the bindings of engine objects go).

namespace Zemra
{
void RegisterMonoClasses();
// The "scripting" step's own work: Scripting::CreateRootDomain and the engine objects' script
// bindings; false when called again before StopScripting. Runs start scripting through the step.
[[nodiscard]] bool StartScripting(int argc, const char* const* argv);
void StopScripting();
// The one way a run starts scripting: the Scripting-level step "scripting" (StartScripting;
// "PlayerInitEngineNoGraphics: InitializeEngine failed" fails the start-up), whose clean-up runs
// StopScripting. The player and the bridge's test images register it.
void RegisterScriptingStartup();
} // namespace Zemra
