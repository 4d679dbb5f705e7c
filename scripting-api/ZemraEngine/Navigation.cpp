#include "scripting-api/ZemraEngine/Navigation.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(NavMeshAgent, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterNavigationClasses()
{
    zrt::RegisterClasses<NavMeshAgent>();
}

bool NavMeshAgent::SetDestination(const Vector3& target)
{
    return EngineCall<"NavMeshAgent::INTERNAL_CALL_SetDestination", int32_t(NavMeshAgent*, const Vector3*)>(
               this, &target) != 0;
}

Vector3 NavMeshAgent::destination()
{
    Vector3 value;
    EngineCall<"NavMeshAgent::INTERNAL_get_destination", void(NavMeshAgent*, Vector3*)>(this, &value);
    return value;
}

void NavMeshAgent::set_destination(const Vector3& value)
{
    EngineCall<"NavMeshAgent::INTERNAL_set_destination", void(NavMeshAgent*, const Vector3*)>(this, &value);
}

float NavMeshAgent::stoppingDistance()
{
    return EngineCall<"NavMeshAgent::get_stoppingDistance", float(NavMeshAgent*)>(this);
}

void NavMeshAgent::set_stoppingDistance(float value)
{
    EngineCall<"NavMeshAgent::set_stoppingDistance", void(NavMeshAgent*, float)>(this, value);
}

float NavMeshAgent::remainingDistance()
{
    return EngineCall<"NavMeshAgent::get_remainingDistance", float(NavMeshAgent*)>(this);
}

bool NavMeshAgent::pathPending()
{
    return EngineCall<"NavMeshAgent::get_pathPending", int32_t(NavMeshAgent*)>(this) != 0;
}

NavMeshPathStatus NavMeshAgent::pathStatus()
{
    return static_cast<NavMeshPathStatus>(
        EngineCall<"NavMeshAgent::get_pathStatus", int32_t(NavMeshAgent*)>(this));
}

void NavMeshAgent::Stop()
{
    EngineCall<"NavMeshAgent::INTERNAL_CALL_Stop", void(NavMeshAgent*)>(this);
}

void NavMeshAgent::Resume()
{
    EngineCall<"NavMeshAgent::INTERNAL_CALL_Resume", void(NavMeshAgent*)>(this);
}

bool NavMeshAgent::Warp(const Vector3& position)
{
    return EngineCall<"NavMeshAgent::INTERNAL_CALL_Warp", int32_t(NavMeshAgent*, const Vector3*)>(
               this, &position) != 0;
}
} // namespace ZemraEngine
