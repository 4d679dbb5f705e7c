#pragma once
// The engine's callback types of no argument that script code combines and removes by function
// and target (namespace ZemraEngine.Events).

#include "scripting-api/ZemraEngine/CallbackChain.h"

namespace ZemraEngine::Events
{
// A callback without arguments: a function with the object it acts on, and the callbacks combined
// after it. Null is the empty callback.
class ZemraAction : public CallbackChain<ZemraAction>
{
    ZRT_CLASS(ZemraAction, zrt::MulticastDelegate)
};

void RegisterEventClasses();
} // namespace ZemraEngine::Events
