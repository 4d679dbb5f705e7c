#include "scripting-api/ZemraEngine/Particles.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(ParticleEmitter, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterParticleClasses()
{
    zrt::RegisterClasses<ParticleEmitter>();
}

void ParticleEmitter::set_emit(bool value)
{
    EngineCall<"ParticleEmitter::set_emit", void(ParticleEmitter*, int32_t)>(this, value ? 1 : 0);
}
} // namespace ZemraEngine
