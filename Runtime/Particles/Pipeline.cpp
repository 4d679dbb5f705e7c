#include "Runtime/Particles/Pipeline.h"

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GameCode/Transform.h"

namespace Zemra
{
bool CalculateLocalAABB(GameObject& gameObject, AABB& out)
{
    auto* renderer = static_cast<Renderer*>(gameObject.QueryComponentDerivedFrom(ClassID(Renderer)));
    Transform* transform = gameObject.QueryTransform();
    if (renderer != nullptr && gameObject.IsActive() && renderer->GetVisible() && transform != nullptr)
    {
        // The world matrix first: it refreshes what is marked changed.
        Matrix4x4f toLocal = transform->GetWorldToLocalMatrix();
        toLocal.MultiplyInPlace(renderer->GetWorldMatrix());
        out = TransformAABB(renderer->GetLocalAABB(), toLocal);
        return true;
    }
    if (auto* filter = static_cast<MeshFilter*>(gameObject.QueryComponentDerivedFrom(ClassID(MeshFilter))))
    {
        if (const Mesh* mesh = filter->GetSharedMeshPPtr())
        {
            out = mesh->GetBounds();
            return true;
        }
    }
    out = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return false;
}
} // namespace Zemra
