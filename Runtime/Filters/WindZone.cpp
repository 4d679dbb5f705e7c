#include "Runtime/Filters/WindZone.h"

#include "Runtime/Filters/FiltersState.h"
#include "base/Utilities/Log.h"

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Zemra
{
WindManager& GetWindManager()
{
    FiltersState* state = EnsureFiltersState();
    if (state == nullptr)
    {
        ErrorString("The wind zones were used while the filters area is not started");
        std::abort();
    }
    return state->windManager;
}

WindZone::WindZone(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}

WindZone::~WindZone()
{
    m_Node.RemoveFromList();
}

template <class TransferFunction> void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapping())
        return;
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

ZEMRA_IMPLEMENT_SERIALIZE(WindZone)

void WindZone::AddToManager()
{
    m_Node.RemoveFromList();
    WindZoneList& head = GetWindManager().GetZoneList();
    m_Node.InsertAtEnd(*head.next);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    const Vector3f& c = bounds.m_Center;
    const float phase = c.z * 0.1f + (c.x * 0.1f + (time * 3.1415927f) * m_WindPulseFrequency);
    const float pulse =
        m_WindPulseMagnitude *
            ((std::cos(phase) + std::cos(phase * 0.375f) + std::cos(phase * 0.05f)) * 0.333f) +
        1.0f;
    const Transform* transform =
        GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->QueryTransform() : nullptr;
    if (m_Mode == 0)
    {
        Vector3f direction =
            transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
        const float length = Magnitude(direction);
        if (length > 0.0f)
            direction = direction / length;
        const float strength = pulse * m_WindMain;
        return Vector4f(direction.x * strength, direction.y * strength, direction.z * strength,
                        pulse * m_WindTurbulence);
    }
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // Squared distance from the zone to the box (0 inside it).
    const Vector3f low = c - bounds.m_Extent;
    const Vector3f high = c + bounds.m_Extent;
    const Vector3f nearest(std::clamp(position.x, low.x, high.x), std::clamp(position.y, low.y, high.y),
                           std::clamp(position.z, low.z, high.z));
    const float falloff = 1.0f - SqrMagnitude(nearest - position) / (m_Radius * m_Radius);
    if (!(falloff > 0.0f))
        return Vector4f(0, 0, 0, 0);
    const Vector3f target(c.x, c.y + bounds.m_Extent.y * 0.5f, c.z);
    Vector3f direction = target - position;
    const float length = Magnitude(direction);
    // A zone exactly at the target blows no direction, only turbulence.
    direction = length > 0.0f ? direction / length : Vector3f(0, 0, 0);
    const float strength = pulse * falloff * m_WindMain;
    return Vector4f(direction.x * strength, direction.y * strength, direction.z * strength,
                    pulse * falloff * m_WindTurbulence);
}

Vector4f WindManager::ComputeWindForce(const AABB& bounds) const
{
    const TimeManager& time = GetTimeManager();
    const float now = float(time.GetTimeSinceLevelLoad());
    Vector4f sum(0, 0, 0, 0);
    for (const WindZoneList* node = m_Zones.next; node != &m_Zones; node = node->next)
    {
        const Vector4f force = node->owner->ComputeWindForce(bounds, now);
        sum = Vector4f(sum.x + force.x, sum.y + force.y, sum.z + force.z, sum.w + force.w);
    }
    return sum;
}
} // namespace Zemra
