#include "Runtime/NavMesh/NavMeshBounds.h"

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Particles/Pipeline.h"

namespace Zemra
{
bool NavMeshLocalBounds(GameObject& gameObject, Vector3f& center, Vector3f& extent)
{
    AABB bounds;
    if (!CalculateLocalAABB(gameObject, bounds))
        return false;
    center = bounds.m_Center;
    extent = bounds.m_Extent;
    return true;
}
} // namespace Zemra
