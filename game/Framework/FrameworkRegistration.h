#pragma once
// The framework's script classes ("Assembly-CSharp.dll"): call once the runtime is up (after
// the engine API's classes), before scenes that carry them load. Calling again changes nothing.

void RegisterFrameworkClasses();
