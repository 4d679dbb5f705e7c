#pragma once
// What an animator hands the physics components with "OnAnimatorMoveBuiltin"
// (kMessageParameterRootMotion, by address): the move of its last evaluation. A component that
// applies it sets didApply, so at most one of them moves the object and the animator leaves
// the transform alone.

#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

namespace Zemra
{
struct AnimatorMoveBuiltinData
{
    Vector3f deltaPosition; // world space
    Quaternionf targetRotation;
    float gravityWeight = 1.0f;
    bool didApply = false;
};
} // namespace Zemra
