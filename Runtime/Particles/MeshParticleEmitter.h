#pragma once
// The emitter that spawns particles on the vertices or triangles of a mesh, in the emitter's
// scale, and can push them out along the mesh normals. It follows the MeshFilter of its game
// object. Without a usable mesh it spawns at the emitter like a point. Every random number
// comes from the class's generator (seed 4).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Particles/ParticleEmitter.h"

class Mesh;

namespace Zemra
{
class MeshParticleEmitter final : public ParticleEmitter
{
    ZEMRA_DECLARE_OBJECT(MeshParticleEmitter, MeshParticleEmitter, ParticleEmitter, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    MeshParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}

    void Reset() override;
    void InitializeNewParticles(ParticleArray& particles, const Vector3f& baseVelocity,
                                const Matrix3x3f& rotation, size_t firstIndex) override;

    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // The next vertex of systematic emission.
    int32_t GetSystematicCounter() const { return m_SystematicCounter; }

    static XorshiftRandom& GetRandom();
    static void ResetRandom();
    static void InitializeClass();
    static void CleanupClass();

    bool m_InterpolateTriangles = false; // random points of triangles instead of vertices
    bool m_Systematic = false;           // the vertices in order instead of at random
    float m_MinNormalVelocity = 0.0f;    // speed along the vertex normal, units per second
    float m_MaxNormalVelocity = 0.0f;

private:
    struct Source;
    void InitializeFromVertex(const Source& source, uint32_t vertex, EmitterParticle& particle) const;
    void InitializeFromTriangle(const Source& source, const uint16_t* corners,
                                EmitterParticle& particle) const;
    void InitializeAtPoint(const Source& source, const Vector3f& point, const Vector3f& normal,
                           EmitterParticle& particle) const;

    PPtr<Mesh> m_Mesh;
    int32_t m_SystematicCounter = 0;
};

// Points a game object's mesh emitter at the mesh its MeshFilter was given (the MeshFilter
// hook the particles area fills).
void FollowMeshFilter(GameObject& gameObject, PPtr<Mesh> mesh);
} // namespace Zemra
