#pragma once
// The scripted UI's table of closed generic classes (scripting-api/ZemraEngine/GenericClasses.h),
// part of the area's running state.

#include "scripting-api/ZemraEngine/GenericClasses.h"

namespace ZemraEngine::UI
{
// Null outside the area's run.
GenericClassTable* ScriptingUIGenericClasses();
} // namespace ZemraEngine::UI
