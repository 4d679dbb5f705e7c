#include "scripting-api/UI/Support/ObjectPool.h"

#include "scripting-api/UI/ScriptingUIState.h"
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

template <> ObjectPool<zrt::List<Component*>*>* ListPool<Component*>::pool()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.componentListPool == nullptr)
        state.componentListPool = MakePool();
    return state.componentListPool;
}

template <> ObjectPool<zrt::List<Canvas*>*>* ListPool<Canvas*>::pool()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.canvasListPool == nullptr)
        state.canvasListPool = MakePool();
    return state.canvasListPool;
}
} // namespace ZemraEngine::UI
