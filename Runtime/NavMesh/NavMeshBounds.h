#pragma once

#include "base/Math/Vector3.h"

namespace Zemra
{
class GameObject;

// The local bounds of what the game object shows (CalculateLocalAABB): its visible renderer's,
// brought into the object's frame, else its mesh's. False when it has neither.
[[nodiscard]] bool NavMeshLocalBounds(GameObject& gameObject, Vector3f& center, Vector3f& extent);
} // namespace Zemra
