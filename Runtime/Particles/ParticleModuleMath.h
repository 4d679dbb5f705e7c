#pragma once
// What several particle modules share: the by-speed modules' mapping of a particle's speed
// (of its velocity plus the step's animated velocity) from a range of speeds onto [0, 1], and
// the turn of a module's vectors (in the emitter's or the world's space) into the space the
// particles are simulated in, and of a box of world-space displacements into the emitter's.

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"

#include <algorithm>
#include <cstddef>

namespace Zemra
{
// (scale, offset) mapping speed range.x to 0 and range.y to 1.
inline void SpeedRangeToScaleOffset(const Vector2f& range, float& scale, float& offset)
{
    scale = 1.0f / (range.y - range.x);
    offset = -range.x * scale;
}

inline float SpeedFraction(const ParticleSystemParticles& particles, size_t i, float scale, float offset)
{
    const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
    return std::clamp(speed * scale + offset, 0.0f, 1.0f);
}

// When exactly one of the two spaces is the world's: the matrix from the module's space into
// the simulation's (the emitter's local-to-world matrix, or its inverse, zero when singular)
// and true. Otherwise false, with the identity.
[[nodiscard]] inline bool ComputeModuleToSimulationMatrix(bool simulationInWorldSpace,
                                                          bool moduleInWorldSpace,
                                                          const Matrix4x4f& localToWorld,
                                                          Matrix4x4f& moduleToSimulation)
{
    moduleToSimulation.SetIdentity();
    if (simulationInWorldSpace == moduleInWorldSpace)
        return false;
    if (simulationInWorldSpace)
        moduleToSimulation = localToWorld;
    else
        (void)localToWorld.Invert3D(moduleToSimulation);
    return true;
}

// The same with the inverse turn as well.
[[nodiscard]] inline bool ComputeModuleSimulationMatrices(bool simulationInWorldSpace,
                                                          bool moduleInWorldSpace,
                                                          const Matrix4x4f& localToWorld,
                                                          Matrix4x4f& moduleToSimulation,
                                                          Matrix4x4f& simulationToModule)
{
    simulationToModule.SetIdentity();
    if (!ComputeModuleToSimulationMatrix(simulationInWorldSpace, moduleInWorldSpace, localToWorld,
                                         moduleToSimulation))
        return false;
    if (simulationInWorldSpace)
        (void)localToWorld.Invert3D(simulationToModule);
    else
        simulationToModule = localToWorld;
    return true;
}

// The box around the eight corners of a box of world-space displacements, turned into the
// emitter's space by the inverse of its rotation (the translation plays no part).
inline MinMaxAABB TurnIntoEmitterSpace(const MinMaxAABB& box, const Matrix4x4f& localToWorld)
{
    Matrix4x4f worldToLocal;
    (void)localToWorld.Invert3D(worldToLocal);
    worldToLocal.SetPosition(Vector3f(0, 0, 0));
    const AABB turned = TransformAABBByCorners(
        AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f), worldToLocal);
    return MinMaxAABB(turned.GetMin(), turned.GetMax());
}
} // namespace Zemra
