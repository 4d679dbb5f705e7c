#pragma once
// Settings of particle collisions: up to six planes (each a transform's position and up
// axis) or the colliders of the physics world, with damping, bounce, the life taken at a
// collision, the speed below which a particle dies and whether collision messages are sent.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Zemra
{
class Transform;
class ParticleSystem;

// Surfaces found by earlier rays, keyed by a coarse cell and the direction of travel; kept
// for the module's life (suited to static geometry).
class ParticleCollisionCache
{
public:
    struct Entry
    {
        ParticleCollisionPlane plane;
        int32_t colliderInstanceID = 0;
        int32_t bodyInstanceID = 0;
    };
    [[nodiscard]] bool Lookup(const Vector3f& position, const Vector3f& direction, Entry& out,
                              float cellSize) const;
    void Store(const Vector3f& position, const Vector3f& direction, const Entry& entry, float cellSize);
    size_t GetSize() const { return m_Entries.size(); }

private:
    static uint64_t Key(const Vector3f& position, const Vector3f& direction, float cellSize);
    std::unordered_map<uint64_t, Entry> m_Entries;
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;
    enum Type
    {
        kPlanes = 0,
        kWorld = 1,
    };

    CollisionModule() : ParticleSystemModule(false) {}
    // A copy starts with an empty cache.
    CollisionModule(const CollisionModule& other);
    CollisionModule& operator=(const CollisionModule&) = delete;

    // The planes of this update in the particles' space (main thread).
    void UpdatePlanes(const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state) const;
    static void FreePlanes(ParticleSystemState& state)
    {
        std::vector<ParticleCollisionPlane>().swap(state.collisionPlanes);
    }
    // After a step: detection (planes, or rays into the physics world within the system's
    // budget, the cache answering the rest) and the response of the particles [first, count).
    void Update(ParticleSystem& system, ParticleSystemParticles& particles, size_t first, float dt);

    // dampen, energyLossOnCollision into [0, 1], bounce into [0, 2], particleRadius at least
    // 0.01; NaN to the lower end.
    void CheckConsistency();

    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Type, "type");
        transfer.Transfer(m_Planes[0], "plane0");
        transfer.Transfer(m_Planes[1], "plane1");
        transfer.Transfer(m_Planes[2], "plane2");
        transfer.Transfer(m_Planes[3], "plane3");
        transfer.Transfer(m_Planes[4], "plane4");
        transfer.Transfer(m_Planes[5], "plane5");
        transfer.Transfer(m_Dampen, "dampen");
        transfer.Transfer(m_Bounce, "bounce");
        transfer.Transfer(m_EnergyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(m_MinKillSpeed, "minKillSpeed");
        transfer.Transfer(m_ParticleRadius, "particleRadius");
        transfer.Align();
        LayerMaskBitsField collidesWith{&m_CollidesWith};
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(m_Quality, "quality");
        transfer.Align();
        transfer.Transfer(m_VoxelSize, "voxelSize");
        transfer.Transfer(m_CollisionMessages, "collisionMessages");
    }

    int32_t m_Type = kPlanes;
    PPtr<Transform> m_Planes[kMaxPlanes];
    float m_Dampen = 0.0f;
    float m_Bounce = 1.0f;
    float m_EnergyLossOnCollision = 0.0f;
    float m_MinKillSpeed = 0.0f;
    float m_ParticleRadius = 0.01f;
    uint32_t m_CollidesWith = 0xFFFFFFFFu;
    int32_t m_Quality = 0; // world: 0 high, 1 medium, 2 low
    float m_VoxelSize = 0.5f;
    bool m_CollisionMessages = false;

private:
    ParticleCollisionCache m_Cache;
};

// The six sub-emitter references: two fed while each particle lives (birth), two at each
// collision and two when a particle dies.
class SubModule : public ParticleSystemModule
{
public:
    enum Kind
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
    };

    SubModule() : ParticleSystemModule(false) {}

    // The live systems of a kind, in order, without gaps; 0 to 2.
    int GetSubEmitters(int kind, ParticleSystem* out[2]) const;
    // How many of a kind are live; 0 for an unknown kind.
    int GetSubEmitterCount(int kind) const;

    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_SubEmitters[0], "subEmitterBirth");
        transfer.Transfer(m_SubEmitters[1], "subEmitterBirth1");
        transfer.Transfer(m_SubEmitters[2], "subEmitterCollision");
        transfer.Transfer(m_SubEmitters[3], "subEmitterCollision1");
        transfer.Transfer(m_SubEmitters[4], "subEmitterDeath");
        transfer.Transfer(m_SubEmitters[5], "subEmitterDeath1");
    }

    PPtr<ParticleSystem> m_SubEmitters[6];
};
} // namespace Zemra
