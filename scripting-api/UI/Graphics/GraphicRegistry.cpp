#include "scripting-api/UI/Graphics/GraphicRegistry.h"

#include "scripting-api/UI/Graphics/Graphic.h"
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

namespace
{
// Seen by the collector: static data.
GraphicRegistry* g_GraphicRegistry = nullptr;
GraphicRegistry::GraphicSet* g_EmptyGraphicList = nullptr;
} // namespace

GraphicRegistry* GraphicRegistry::instance()
{
    if (g_GraphicRegistry == nullptr)
    {
        g_GraphicRegistry = zrt::New<GraphicRegistry>();
        g_GraphicRegistry->m_Canvases = Collections::IndexedSet<Canvas*>::New();
        g_GraphicRegistry->m_Graphics = zrt::List<GraphicSet*>::New();
    }
    return g_GraphicRegistry;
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
        graphics->Remove(graphic);
}

GraphicRegistry::GraphicSet* GraphicRegistry::GetGraphicsForCanvas(Canvas* c)
{
    if (GraphicSet* graphics = instance()->SetOf(c))
        return graphics;
    if (g_EmptyGraphicList == nullptr)
        g_EmptyGraphicList = GraphicSet::New();
    return g_EmptyGraphicList;
}

void GraphicRegistry::ResetClassState()
{
    g_GraphicRegistry = nullptr;
    g_EmptyGraphicList = nullptr;
}

void RegisterGraphicRegistryClasses()
{
    zrt::RegisterClasses<GraphicRegistry>();
}
} // namespace ZemraEngine::UI
