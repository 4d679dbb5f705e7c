#include "Runtime/NavMesh/NavMeshBounds.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GameCode/GameObject.h"

namespace Zemra
{
bool NavMeshLocalBounds(GameObject& gameObject, Vector3f& center, Vector3f& extent)
{
    // By class ID and checked casts: a class no area implements is a placeholder here.
    if (auto* renderer = dynamic_cast<Renderer*>(gameObject.QueryComponentDerivedFrom(ClassID(Renderer)));
        renderer != nullptr && renderer->GetEnabled())
    {
        renderer->UpdateLocalAABB();
        center = renderer->GetLocalAABB().m_Center;
        extent = renderer->GetLocalAABB().m_Extent;
        return true;
    }
    auto* filter = dynamic_cast<MeshFilter*>(gameObject.QueryComponentDerivedFrom(ClassID(MeshFilter)));
    Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMeshPPtr()) : nullptr;
    if (mesh == nullptr)
        return false;
    center = mesh->GetBounds().m_Center;
    extent = mesh->GetBounds().m_Extent;
    return true;
}
} // namespace Zemra
