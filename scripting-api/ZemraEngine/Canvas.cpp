#include "scripting-api/ZemraEngine/Canvas.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineApiState.h"
#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/InterfaceOperation.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/StaticEvent.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <string>

namespace ZemraEngine
{
ZRT_BEGIN_INTERFACE(ICanvasRaycastFilter, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ABSTRACT_METHOD(IsRaycastLocationValid, bool(Vector2, Camera*));
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Canvas, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(SendWillRenderCanvases);
    ZRT_METHOD(ForceUpdateCanvases);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(CanvasRenderer, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(CanvasGroup, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_IMPLEMENTS(ICanvasRaycastFilter);
    ZRT_METHOD(IsRaycastLocationValid);
ZRT_END_CLASS()

bool ICanvasRaycastFilter::Implements(const zrt::Object* component)
{
    return component != nullptr && component->GetClass()->IsSubclassOf(zrt::ClassOf<ICanvasRaycastFilter>());
}

bool ICanvasRaycastFilter::IsRaycastLocationValid(zrt::Object* component, const Vector2& screenPoint,
                                                  Camera* eventCamera)
{
    static zrt::Method* const s_Operation =
        zrt::ClassOf<ICanvasRaycastFilter>()->GetMethodFromName("IsRaycastLocationValid", 2);
    Vector2 point = screenPoint;
    void* args[] = {&point, eventCamera};
    zrt::Object* answer =
        zrt::CallMethod(zrt::ObjectGetVirtualMethod(component, s_Operation), component, args);
    return answer != nullptr && zrt::Unbox<bool>(answer);
}

void Canvas::add_willRenderCanvases(WillRenderCanvases callback)
{
    GetEngineApiState().willRenderCanvases.Add(callback, "willRenderCanvases");
}

void Canvas::remove_willRenderCanvases(WillRenderCanvases callback)
{
    // Subscribers leave in their own clean-ups, which may run after the API's state ended.
    if (EngineApiState* state = FindEngineApiState())
        state->willRenderCanvases.Remove(callback);
}

void Canvas::SendWillRenderCanvases()
{
    GetEngineApiState().willRenderCanvases.Raise();
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    return static_cast<Material*>(EngineCall<"Canvas::GetDefaultCanvasMaterial", zrt::Object*()>());
}

Material* Canvas::GetDefaultCanvasTextMaterial()
{
    return static_cast<Material*>(EngineCall<"Canvas::GetDefaultCanvasTextMaterial", zrt::Object*()>());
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

float Canvas::scaleFactor()
{
    return EngineCall<"Canvas::get_scaleFactor", float(zrt::Object*)>(this);
}

void Canvas::set_scaleFactor(float value)
{
    EngineCall<"Canvas::set_scaleFactor", void(zrt::Object*, float)>(this, value);
}

float Canvas::referencePixelsPerUnit()
{
    return EngineCall<"Canvas::get_referencePixelsPerUnit", float(zrt::Object*)>(this);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    EngineCall<"Canvas::set_referencePixelsPerUnit", void(zrt::Object*, float)>(this, value);
}

int32_t Canvas::sortingOrder()
{
    return EngineCall<"Canvas::get_sortingOrder", int32_t(zrt::Object*)>(this);
}

int32_t Canvas::renderOrder()
{
    return EngineCall<"Canvas::get_renderOrder", int32_t(zrt::Object*)>(this);
}

int32_t Canvas::cachedSortingLayerValue()
{
    return EngineCall<"Canvas::get_cachedSortingLayerValue", int32_t(zrt::Object*)>(this);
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

bool CanvasGroup::interactable()
{
    return EngineCall<"CanvasGroup::get_interactable", int32_t(zrt::Object*)>(this) != 0;
}

bool CanvasGroup::blocksRaycasts()
{
    return EngineCall<"CanvasGroup::get_blocksRaycasts", int32_t(zrt::Object*)>(this) != 0;
}

bool CanvasGroup::ignoreParentGroups()
{
    return EngineCall<"CanvasGroup::get_ignoreParentGroups", int32_t(zrt::Object*)>(this) != 0;
}

bool CanvasGroup::IsRaycastLocationValid(Vector2 /*screenPoint*/, Camera* /*eventCamera*/)
{
    return blocksRaycasts();
}

void RegisterCanvasClasses()
{
    zrt::RegisterClasses<ICanvasRaycastFilter, Canvas, CanvasRenderer, CanvasGroup>();
}
} // namespace ZemraEngine
