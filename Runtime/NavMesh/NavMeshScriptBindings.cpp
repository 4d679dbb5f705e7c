#include "Runtime/NavMesh/NavMeshScriptBindings.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/NavMesh/NavMeshAgent.h"

#include <iterator>

namespace Zemra
{
namespace
{
NavMeshAgent& AgentOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<NavMeshAgent>(self);
}

int32_t NavMeshAgent_INTERNAL_CALL_SetDestination(zrt::Object* self, const Vector3f* target)
{
    return AgentOf(self).SetDestination(*target) ? 1 : 0;
}

void NavMeshAgent_INTERNAL_get_destination(zrt::Object* self, Vector3f* value)
{
    *value = AgentOf(self).GetDestination();
}

void NavMeshAgent_INTERNAL_set_destination(zrt::Object* self, const Vector3f* value)
{
    // A destination off the mesh is answered false by SetDestination; a property has no answer.
    (void)AgentOf(self).SetDestination(*value);
}

float NavMeshAgent_get_stoppingDistance(zrt::Object* self)
{
    return AgentOf(self).m_StoppingDistance;
}

void NavMeshAgent_set_stoppingDistance(zrt::Object* self, float value)
{
    AgentOf(self).SetStoppingDistance(value);
}

float NavMeshAgent_get_remainingDistance(zrt::Object* self)
{
    return AgentOf(self).GetRemainingDistance();
}

int32_t NavMeshAgent_get_pathPending(zrt::Object* self)
{
    return AgentOf(self).IsPathPending() ? 1 : 0;
}

int32_t NavMeshAgent_get_pathStatus(zrt::Object* self)
{
    return AgentOf(self).GetPathStatus();
}

void NavMeshAgent_INTERNAL_CALL_Stop(zrt::Object* self)
{
    AgentOf(self).Stop();
}

void NavMeshAgent_INTERNAL_CALL_Resume(zrt::Object* self)
{
    AgentOf(self).Resume();
}

int32_t NavMeshAgent_INTERNAL_CALL_Warp(zrt::Object* self, const Vector3f* position)
{
    return AgentOf(self).Warp(*position) ? 1 : 0;
}

const EngineInternalCall kNavMeshCalls[] = {
    ZEMRA_ENGINE_CALL(NavMeshAgent, INTERNAL_CALL_SetDestination),
    ZEMRA_ENGINE_CALL(NavMeshAgent, INTERNAL_get_destination),
    ZEMRA_ENGINE_CALL(NavMeshAgent, INTERNAL_set_destination),
    ZEMRA_ENGINE_CALL(NavMeshAgent, get_stoppingDistance),
    ZEMRA_ENGINE_CALL(NavMeshAgent, set_stoppingDistance),
    ZEMRA_ENGINE_CALL(NavMeshAgent, get_remainingDistance),
    ZEMRA_ENGINE_CALL(NavMeshAgent, get_pathPending),
    ZEMRA_ENGINE_CALL(NavMeshAgent, get_pathStatus),
    ZEMRA_ENGINE_CALL(NavMeshAgent, INTERNAL_CALL_Stop),
    ZEMRA_ENGINE_CALL(NavMeshAgent, INTERNAL_CALL_Resume),
    ZEMRA_ENGINE_CALL(NavMeshAgent, INTERNAL_CALL_Warp),
};
} // namespace

const EngineInternalCall* GetNavMeshInternalCalls(size_t& count)
{
    count = std::size(kNavMeshCalls);
    return kNavMeshCalls;
}

void AddNavMeshInternalCalls()
{
    AddEngineInternalCallList(kNavMeshCalls, std::size(kNavMeshCalls));
}
} // namespace Zemra
