#pragma once
// The legacy particle emitter as game code sees it: emission switched on and off. A null or
// destroyed emitter raises NullReferenceException.

#include "scripting-api/ZemraEngine/ObjectModel.h"

namespace ZemraEngine
{
class ParticleEmitter : public Component
{
    ZRT_CLASS(ParticleEmitter, Component)
public:
    // Off: no new particles, the living ones play out; on again: emission goes on from where
    // the emitter is now.
    void set_emit(bool value);
};

void RegisterParticleClasses();
} // namespace ZemraEngine
