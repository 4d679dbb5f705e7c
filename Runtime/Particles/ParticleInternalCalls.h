#pragma once
// The internal call of the scripting API's ParticleEmitter: the emit property's setter
// (a boolean as int32; a null or destroyed emitter raises NullReferenceException).

namespace Zemra
{
// Hands the list to AddEngineInternalCallList (the area's game-code step, before the script
// runtime starts).
void AddParticleInternalCalls();
} // namespace Zemra
