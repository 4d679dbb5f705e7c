#pragma once
// The asset that gives 2D colliders their friction and bounciness (restitution).

#include "Runtime/BaseClasses/NamedObject.h"

namespace Zemra
{
class PhysicsMaterial2D : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(PhysicsMaterial2D, PhysicsMaterial2D, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr float kMaxValue = 100000.0f;

    PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // Friction 0.4, bounciness 0.
    void Reset() override;
    // Both values into [0, 100000]; a value that is not a number becomes 0.
    void CheckConsistency() override;

    float friction = 0.4f;
    float bounciness = 0.0f;
};

// Friction and restitution as fixtures take them: the collider's own material, else the
// settings' default material, else 0.4 and 0; values clamped as CheckConsistency does, so
// that a material changed from code without a check never hands the library a bad value.
struct SurfaceValues2D
{
    float friction = 0.4f;
    float restitution = 0.0f;
};
SurfaceValues2D ResolveSurfaceValues2D(int32_t materialInstanceID);
} // namespace Zemra
