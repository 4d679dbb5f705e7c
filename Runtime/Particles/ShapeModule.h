#pragma once
// Where a new particle of a particle system starts and which way it leaves: inside or on a
// sphere or hemisphere, on a cone's base disc, rim or volume, in a box, or on a mesh. The
// module draws from a generator of its own, so a system with a fixed seed repeats its
// emission positions after a restart. It also predicts the box the particles can reach for
// systems whose bounds are computed from their settings.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/XorshiftRandom.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Mesh;
class Object;

namespace Zemra
{

class ShapeModule : public ParticleSystemModule
{
public:
    enum Type
    {
        kSphere = 0,
        kSphereShell = 1,
        kHemisphere = 2,
        kHemisphereShell = 3,
        kCone = 4,
        kBox = 5,
        kMeshShape = 6,
        kConeShell = 7,
        kConeVolume = 8,
        kConeVolumeShell = 9,
    };

    // `owner` is the system that the module puts on its mesh's list of users, so that the
    // mesh's change and deletion messages reach it.
    explicit ShapeModule(Object* owner = nullptr);

    // type into [0, 9], placementMode into [0, 2], angle into [0, 90], radius at least 0.01
    // (NaN too); a length or box edge that is not above 0 becomes 0.
    void CheckConsistency();
    // From the system's seed, or the process-wide counter when that is 0.
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);
    // Start positions and directions of the particles [first, count) of the buffer: the
    // initial module has put them at the emitter moving along its forward axis; M places
    // the shape (identity for local-space systems).
    void Start(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& M, size_t first);
    // At load: resolves the mesh and joins its list of users, fills the mesh caches and seeds
    // the generator.
    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnly);
    // The mesh's first submesh copied for sampling (on "OnDidModifyMesh" too); a mesh
    // without indices of a triangle list or strip leaves the caches empty and emits nothing
    // until a later change makes it usable.
    void UpdateMeshCache();
    // The mesh goes away: forgotten (the caches stay, unused) and left.
    void OnMeshDeleted();
    Mesh* GetResolvedMesh() const { return m_ResolvedMesh; }
    size_t GetCachedVertexCount() const { return m_Vertices.size(); }
    size_t GetCachedTriangleCount() const { return m_Triangles.size(); }
    // Replaces `box` with the shape's reach for particles that travel between a and b units.
    void CalculateProceduralBounds(MinMaxAABB& box, const Vector3f& scale, float a, float b) const;

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Type, "type");
        transfer.Transfer(m_Radius, "radius");
        transfer.Transfer(m_Angle, "angle");
        transfer.Transfer(m_Length, "length");
        transfer.Transfer(m_BoxX, "boxX");
        transfer.Transfer(m_BoxY, "boxY");
        transfer.Transfer(m_BoxZ, "boxZ");
        transfer.Transfer(m_PlacementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_RandomDirection, "randomDirection");
        transfer.Align();
    }

    int32_t m_Type = kCone;
    float m_Radius = 1.0f;
    float m_Angle = 25.0f; // cone half-angle, degrees
    float m_Length = 5.0f; // of the cone volume
    float m_BoxX = 1.0f, m_BoxY = 1.0f, m_BoxZ = 1.0f;
    int32_t m_PlacementMode = 0; // mesh: vertex, edge, triangle
    PPtr<Mesh> m_Mesh;
    bool m_RandomDirection = false;

    struct CachedVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    struct CachedTriangle
    {
        float area;
        uint16_t indices[3];
    };

private:
    XorshiftRandom m_Random;
    UserListNode m_MeshUser;
    Mesh* m_LinkedMesh = nullptr;   // m_Mesh as resolved at load, while it lives
    Mesh* m_ResolvedMesh = nullptr; // the linked mesh while its caches are usable
    std::vector<CachedVertex> m_Vertices;
    std::vector<CachedTriangle> m_Triangles; // by decreasing area
    float m_TotalArea = 0.0f;
};

// The shape's offset p and direction d placed into particle i: scaled by the emitter's scale,
// turned by M, the direction normalised (zero when too short) or random when asked for.
void PlaceEmittedParticle(const Matrix4x4f& M, const Vector3f& emitterScale,
                          ParticleSystemParticles& particles, size_t i, Vector3f p, Vector3f d,
                          XorshiftRandom& random, bool randomDirection);
} // namespace Zemra
