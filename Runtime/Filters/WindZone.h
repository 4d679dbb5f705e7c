#pragma once
// Wind: a directional zone blows along its forward axis everywhere, a spherical one outward
// from its position within its radius, each with a main strength, a turbulence and a slow
// pulse. The wind manager keeps every enabled, active zone (most recently added first) and
// sums their wind at an object's bounds; terrain trees ask it, particle wind reads the list.

#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/AABB.h"
#include "base/Math/Vector4.h"
#include "base/Utilities/OwnedListNode.h"

namespace Zemra
{
class WindZone;
using WindZoneList = OwnedListNode<WindZone>;

class WindZone : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(WindZone, WindZone, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    WindZone(MemoryLabel label, ObjectCreationMode mode);
    ~WindZone() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    // (direction x strength, turbulence) for bounds at time t (seconds since the level loaded).
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    int32_t m_Mode = 0; // 0 directional, any other value spherical
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;

private:
    WindZoneList m_Node;
};

class WindManager
{
public:
    WindManager() { m_Zones.MakeEmptyHead(); }
    WindZoneList& GetZoneList() { return m_Zones; }
    // The summed wind of every zone; zero without zones.
    Vector4f ComputeWindForce(const AABB& bounds) const;

private:
    WindZoneList m_Zones;
};

// The wind zones of the running filters area (its state; using them outside a run is a fault).
WindManager& GetWindManager();
} // namespace Zemra
