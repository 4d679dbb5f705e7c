#pragma once
// The toolkit's script classes in "Assembly-CSharp.dll"; after the engine API's classes.
void RegisterToolkitClasses();
