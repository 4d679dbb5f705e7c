#include "toolkit/Core/Tools/RealTime.h"

#include "scripting-api/ZemraEngine/Services.h"

ZRT_BEGIN_CLASS(RealTime, zrt::kGameAssemblyName, "")
    ZRT_METHOD_NAMED("get_time", time);
    ZRT_METHOD_NAMED("get_deltaTime", deltaTime);
ZRT_END_CLASS()

float RealTime::time()
{
    return ZemraEngine::Time::unscaledTime();
}

float RealTime::deltaTime()
{
    return ZemraEngine::Time::unscaledDeltaTime();
}
