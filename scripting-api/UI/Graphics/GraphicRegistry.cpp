#include "scripting-api/UI/Graphics/GraphicRegistry.h"

#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/UIAssembly.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_CLASS(GraphicRegistry, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_Canvases).Private();
    ZRT_FIELD(m_Graphics).Private();
    ZRT_METHOD_NAMED("get_instance", instance);
    ZRT_METHOD(RegisterGraphicForCanvas);
    ZRT_METHOD(UnregisterGraphicForCanvas);
    ZRT_METHOD(GetGraphicsForCanvas);
ZRT_END_CLASS()

GraphicRegistry* GraphicRegistry::instance()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.graphicRegistry == nullptr)
    {
        state.graphicRegistry = zrt::New<GraphicRegistry>();
        state.graphicRegistry->m_Canvases = Collections::IndexedSet<Canvas*>::New();
        state.graphicRegistry->m_Graphics = zrt::List<GraphicSet*>::New();
    }
    return state.graphicRegistry;
}

GraphicRegistry::GraphicSet* GraphicRegistry::SetOf(Canvas* c)
{
    const int32_t index = m_Canvases->IndexOf(c);
    return index >= 0 ? (*m_Graphics)[index] : nullptr;
}

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    if (!ZemraEngine::Object::Alive(c))
        return;
    GraphicRegistry* registry = instance();
    GraphicSet* graphics = registry->SetOf(c);
    if (graphics == nullptr)
    {
        // Canvases are never removed, so a canvas keeps the index it gets here.
        graphics = GraphicSet::New();
        registry->m_Canvases->Add(c);
        registry->m_Graphics->Add(graphics);
    }
    graphics->Add(graphic);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    if (!ZemraEngine::Object::Alive(c))
        return;
    if (GraphicSet* graphics = instance()->SetOf(c))
        (void)graphics->Remove(graphic);
}

GraphicRegistry::GraphicSet* GraphicRegistry::GetGraphicsForCanvas(Canvas* c)
{
    ScriptingUIState& state = GetScriptingUIState();
    if (GraphicSet* graphics = instance()->SetOf(c))
        return graphics;
    if (state.emptyGraphicSet == nullptr)
        state.emptyGraphicSet = GraphicSet::New();
    return state.emptyGraphicSet;
}

void RegisterGraphicRegistryClasses()
{
    zrt::RegisterClasses<GraphicRegistry>();
}
} // namespace ZemraEngine::UI
