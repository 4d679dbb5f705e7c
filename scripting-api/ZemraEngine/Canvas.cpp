#include "scripting-api/ZemraEngine/Canvas.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <algorithm>
#include <array>
#include <string>

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(Canvas, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(SendWillRenderCanvases);
    ZRT_METHOD(ForceUpdateCanvases);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(CanvasRenderer, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

namespace
{
// Function pointers only: nothing here the collector has to see.
constexpr size_t kMaxWillRenderSubscribers = 64;
std::array<Canvas::WillRenderCanvases, kMaxWillRenderSubscribers> g_WillRender{};
size_t g_WillRenderCount = 0;
} // namespace

void Canvas::add_willRenderCanvases(WillRenderCanvases callback)
{
    if (callback == nullptr)
        return;
    if (g_WillRenderCount == g_WillRender.size())
        zrt::RaiseInvalidOperationException("Too many willRenderCanvases subscribers (%zu)",
                                            g_WillRender.size());
    g_WillRender[g_WillRenderCount++] = callback;
}

void Canvas::remove_willRenderCanvases(WillRenderCanvases callback)
{
    // The last subscription of the function goes, as a delegate removal does.
    for (size_t i = g_WillRenderCount; i-- > 0;)
    {
        if (g_WillRender[i] == callback)
        {
            std::copy(g_WillRender.begin() + long(i) + 1, g_WillRender.begin() + long(g_WillRenderCount),
                      g_WillRender.begin() + long(i));
            --g_WillRenderCount;
            return;
        }
    }
}

void Canvas::SendWillRenderCanvases()
{
    // A subscriber added while the event runs is called from the next raise on.
    const size_t count = g_WillRenderCount;
    for (size_t i = 0; i < count && i < g_WillRenderCount; ++i)
        g_WillRender[i]();
}

void Canvas::ResetClassState()
{
    g_WillRender.fill(nullptr);
    g_WillRenderCount = 0;
}

int32_t Canvas::renderMode()
{
    return EngineCall<"Canvas::get_renderMode", int32_t(zrt::Object*)>(this);
}

bool Canvas::isRootCanvas()
{
    return EngineCall<"Canvas::get_isRootCanvas", int32_t(zrt::Object*)>(this) != 0;
}

bool Canvas::pixelPerfect()
{
    return EngineCall<"Canvas::get_pixelPerfect", int32_t(zrt::Object*)>(this) != 0;
}

int32_t Canvas::sortingOrder()
{
    return EngineCall<"Canvas::get_sortingOrder", int32_t(zrt::Object*)>(this);
}

Camera* Canvas::worldCamera()
{
    return static_cast<Camera*>(EngineCall<"Canvas::get_worldCamera", zrt::Object*(zrt::Object*)>(this));
}

void CanvasRenderer::SetColor(const Color& color)
{
    EngineCall<"CanvasRenderer::INTERNAL_CALL_SetColor", void(zrt::Object*, const Color*)>(this, &color);
}

Color CanvasRenderer::GetColor()
{
    return EngineCall<"CanvasRenderer::GetColor", Color(zrt::Object*)>(this);
}

void CanvasRenderer::set_isMask(bool value)
{
    EngineCall<"CanvasRenderer::set_isMask", void(zrt::Object*, int32_t)>(this, value ? 1 : 0);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    EngineCall<"CanvasRenderer::SetMaterial", void(zrt::Object*, zrt::Object*, zrt::Object*)>(this, material,
                                                                                              texture);
}

void CanvasRenderer::SetVertices(zrt::List<UIVertex>* vertices)
{
    if (vertices != nullptr && vertices->Count() > kMaxVertices)
    {
        Debug::LogWarning("Number of vertices set exceeds " + std::to_string(kMaxVertices) +
                              ", rendering of this element will be skipped",
                          this);
        vertices->Clear();
    }
    EngineCall<"CanvasRenderer::SetVerticesInternal", void(zrt::Object*, zrt::Object*)>(this, vertices);
}

void CanvasRenderer::SetVertices(zrt::Array<UIVertex>* vertices, int32_t size)
{
    EngineCall<"CanvasRenderer::SetVerticesInternalArray", void(zrt::Object*, zrt::ArrayBase*, int32_t)>(
        this, vertices, size);
}

void CanvasRenderer::Clear()
{
    EngineCall<"CanvasRenderer::Clear", void(zrt::Object*)>(this);
}

int32_t CanvasRenderer::absoluteDepth()
{
    return EngineCall<"CanvasRenderer::get_absoluteDepth", int32_t(zrt::Object*)>(this);
}

void RegisterCanvasClasses()
{
    zrt::RegisterClasses<Canvas, CanvasRenderer>();
}
} // namespace ZemraEngine
