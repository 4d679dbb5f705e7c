#include "scripting-api/UI/ObjectPool.h"

#include "scripting-api/UI/UIAssembly.h"

namespace ZemraEngine::UI
{
namespace PoolDetail
{
zrt::Class* PoolDefinition()
{
    static zrt::Class* const s_Definition = zrt::detail::CreateGenericDefinition(
        ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace, "ObjectPool`1", zrt::GetCoreClasses().object,
        int32_t(sizeof(ObjectPool<zrt::List<Component*>*>)));
    return s_Definition;
}
} // namespace PoolDetail

namespace
{
// Seen by the collector: static data.
ObjectPool<ComponentListPool::ComponentList*>* g_ComponentListPool = nullptr;

void ClearComponentList(ComponentListPool::ComponentList* list)
{
    list->Clear();
}
} // namespace

ObjectPool<ComponentListPool::ComponentList*>* ComponentListPool::pool()
{
    if (g_ComponentListPool == nullptr)
        g_ComponentListPool = ObjectPool<ComponentList*>::New(nullptr, &ClearComponentList);
    return g_ComponentListPool;
}

ComponentListPool::ComponentList* ComponentListPool::Get()
{
    return pool()->Get();
}

void ComponentListPool::Release(ComponentList* list)
{
    pool()->Release(list);
}

void ComponentListPool::ResetClassState()
{
    g_ComponentListPool = nullptr;
}
} // namespace ZemraEngine::UI
