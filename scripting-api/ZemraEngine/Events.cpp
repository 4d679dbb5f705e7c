#include "scripting-api/ZemraEngine/Events.h"

namespace ZemraEngine::Events
{
ZRT_BEGIN_CLASS(ZemraAction, zrt::kEngineAssemblyName, "ZemraEngine.Events")
    ZRT_METHOD(Invoke);
ZRT_END_CLASS()

void RegisterEventClasses()
{
    zrt::RegisterClasses<ZemraAction>();
}
} // namespace ZemraEngine::Events
