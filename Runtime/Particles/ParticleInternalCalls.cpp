#include "Runtime/Particles/ParticleInternalCalls.h"

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Particles/ParticleEmitter.h"

#include <iterator>

namespace Zemra
{
namespace
{
void ParticleEmitter_set_emit(zrt::Object* self, int32_t value)
{
    ScriptingWrapperToNativeOrThrow<ParticleEmitter>(self)->SetEmit(value != 0);
}

const EngineInternalCall kParticleCalls[] = {
    ZEMRA_ENGINE_CALL(ParticleEmitter, set_emit),
};
} // namespace

void AddParticleInternalCalls()
{
    AddEngineInternalCallList(kParticleCalls, std::size(kParticleCalls));
}
} // namespace Zemra
