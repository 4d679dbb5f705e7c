#pragma once
// Two small pieces beside the legacy particle classes: the Pipeline component, which has no
// data and no behaviour of its own (it loads, saves and is destroyed like any component), and
// CalculateLocalAABB, the bounds of what a game object shows in its own local space, which
// components use to fit themselves to what the object shows.

#include "Runtime/GameCode/GameObject.h"
#include "base/Math/AABB.h"

namespace Zemra
{
class Pipeline final : public Component
{
    ZEMRA_DECLARE_OBJECT(Pipeline, Pipeline, Component, false)
public:
    Pipeline(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
};

// From the game object's first renderer while its object is active and the renderer
// visible, else from its MeshFilter's mesh; false with a zero box when neither gives bounds.
[[nodiscard]] bool CalculateLocalAABB(GameObject& gameObject, AABB& out);
} // namespace Zemra
