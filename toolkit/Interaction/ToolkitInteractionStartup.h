#pragma once
// The toolkit interaction layer's start-up: the core's first (RegisterToolkitCoreStartup),
// then the step (scripting level) that makes the class records of the interaction layer's
// script classes in "Assembly-CSharp.dll".
void RegisterToolkitInteractionStartup();
