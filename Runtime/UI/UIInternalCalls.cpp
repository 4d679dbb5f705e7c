#include "Runtime/UI/UIInternalCalls.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "platform/script-runtime/CoreLibrary.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
using Zemra::Camera;
using Zemra::Transform;
using Zemra::UI::Canvas;
using Zemra::UI::CanvasGroup;
using Zemra::UI::CanvasRenderer;
using Zemra::UI::Rectf;
using Zemra::UI::RectTransform;
using Zemra::UI::UIVertex;

CanvasGroup& CanvasGroupSelf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<CanvasGroup>(self);
}

int32_t CanvasGroup_get_interactable(zrt::Object* self)
{
    return CanvasGroupSelf(self).GetInteractable() ? 1 : 0;
}

int32_t CanvasGroup_get_blocksRaycasts(zrt::Object* self)
{
    return CanvasGroupSelf(self).GetBlocksRaycasts() ? 1 : 0;
}

int32_t CanvasGroup_get_ignoreParentGroups(zrt::Object* self)
{
    return CanvasGroupSelf(self).GetIgnoreParentGroups() ? 1 : 0;
}

// The native canvas behind a script Canvas; a dead one raises the null-object error.
Canvas& ScriptingObjectToCanvas(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Canvas>(self);
}

// The non-raising form: null, dead or of another class gives none.
template <class T> T* OptionalNative(zrt::Object* wrapper)
{
    Object* object = ScriptingWrapperToNative<Object>(wrapper);
    return object != nullptr && object->IsDerivedFromClassID(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

int32_t Canvas_get_renderMode(zrt::Object* self)
{
    return ScriptingObjectToCanvas(self).GetRenderMode();
}

int32_t Canvas_get_isRootCanvas(zrt::Object* self)
{
    return ScriptingObjectToCanvas(self).IsRootCanvas() ? 1 : 0;
}

zrt::Object* Canvas_get_worldCamera(zrt::Object* self)
{
    return ScriptingObjectFromNative(ScriptingObjectToCanvas(self).GetWorldCamera());
}

float Canvas_get_scaleFactor(zrt::Object* self)
{
    return ScriptingObjectToCanvas(self).GetScaleFactor();
}

void Canvas_set_scaleFactor(zrt::Object* self, float value)
{
    ScriptingObjectToCanvas(self).SetScaleFactor(value);
}

float Canvas_get_referencePixelsPerUnit(zrt::Object* self)
{
    return ScriptingObjectToCanvas(self).GetReferencePixelsPerUnit();
}

void Canvas_set_referencePixelsPerUnit(zrt::Object* self, float value)
{
    ScriptingObjectToCanvas(self).SetReferencePixelsPerUnit(value);
}

int32_t Canvas_get_pixelPerfect(zrt::Object* self)
{
    return ScriptingObjectToCanvas(self).GetPixelPerfect() ? 1 : 0;
}

int32_t Canvas_get_renderOrder(zrt::Object* self)
{
    return ScriptingObjectToCanvas(self).GetRenderOrder();
}

int32_t Canvas_get_sortingOrder(zrt::Object* self)
{
    return ScriptingObjectToCanvas(self).GetSortingOrder();
}

int32_t Canvas_get_cachedSortingLayerValue(zrt::Object* self)
{
    return ScriptingObjectToCanvas(self).GetCachedSortingLayerValue();
}

zrt::Object* Canvas_GetDefaultCanvasMaterial()
{
    return ScriptingObjectFromNative(Canvas::GetDefaultCanvasMaterial());
}

zrt::Object* Canvas_GetDefaultCanvasTextMaterial()
{
    return ScriptingObjectFromNative(Canvas::GetDefaultCanvasTextMaterial());
}

int32_t RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(zrt::Object* rect,
                                                                        const Vector2f* screenPoint,
                                                                        zrt::Object* camera)
{
    return Zemra::UI::RectangleContainsScreenPoint(*screenPoint, OptionalNative<RectTransform>(rect),
                                                   OptionalNative<Camera>(camera))
               ? 1
               : 0;
}

void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, zrt::Object* elementTransform,
                                                         zrt::Object* canvas, Vector2f* output)
{
    *output = Zemra::UI::PixelAdjustPoint(*point, OptionalNative<Transform>(elementTransform),
                                          OptionalNative<Canvas>(canvas));
}

Rectf RectTransformUtility_PixelAdjustRect(zrt::Object* rectTransform, zrt::Object* canvas)
{
    return Zemra::UI::PixelAdjustRect(OptionalNative<RectTransform>(rectTransform),
                                      OptionalNative<Canvas>(canvas));
}

CanvasRenderer& CanvasRendererSelf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<CanvasRenderer>(self);
}

void CanvasRenderer_INTERNAL_CALL_SetColor(zrt::Object* self, const ColorRGBAf* color)
{
    CanvasRendererSelf(self).SetColor(*color);
}

ColorRGBAf CanvasRenderer_GetColor(zrt::Object* self)
{
    return CanvasRendererSelf(self).GetColor();
}

void CanvasRenderer_set_isMask(zrt::Object* self, int32_t value)
{
    CanvasRendererSelf(self).SetIsMask(value != 0);
}

void CanvasRenderer_SetMaterial(zrt::Object* self, zrt::Object* material, zrt::Object* texture)
{
    CanvasRenderer& renderer = CanvasRendererSelf(self);
    renderer.SetMaterial(OptionalNative<Material>(material), OptionalNative<Texture>(texture));
}

// The fields every script List<T> starts with after the object header: the backing array, then
// the element count. Read by offset, not through a cast: the list's own C++ type (its element's)
// is not known here, and a cast to another class is undefined (the sanitizer's vptr check).
struct ScriptListFields
{
    zrt::ArrayBase* _items;
    int32_t _size;
};

void CanvasRenderer_SetVerticesInternal(zrt::Object* self, zrt::Object* vertices)
{
    CanvasRenderer& renderer = CanvasRendererSelf(self);
    if (vertices == nullptr)
    {
        renderer.SetVertices(nullptr, 0);
        return;
    }
    ScriptListFields list;
    std::memcpy(&list, reinterpret_cast<const char*>(vertices) + sizeof(zrt::Object), sizeof(list));
    const int32_t length = list._items != nullptr ? Scripting::ArrayLength(list._items) : 0;
    // A count past the backing array (a damaged list) reads no further than the array.
    const int32_t count = std::clamp(list._size, 0, length);
    renderer.SetVertices(count != 0 ? static_cast<const UIVertex*>(
                                          Scripting::ArrayElementAddress(list._items, 0, sizeof(UIVertex)))
                                    : nullptr,
                         count);
}

void CanvasRenderer_SetVerticesInternalArray(zrt::Object* self, zrt::ArrayBase* vertices, int32_t size)
{
    CanvasRenderer& renderer = CanvasRendererSelf(self);
    const int32_t length = vertices != nullptr ? Scripting::ArrayLength(vertices) : 0;
    const int32_t count = std::max(0, std::min(size, length));
    renderer.SetVertices(count != 0 ? static_cast<const UIVertex*>(
                                          Scripting::ArrayElementAddress(vertices, 0, sizeof(UIVertex)))
                                    : nullptr,
                         count);
}

void CanvasRenderer_Clear(zrt::Object* self)
{
    CanvasRendererSelf(self).Clear();
}

int32_t CanvasRenderer_get_absoluteDepth(zrt::Object* self)
{
    return CanvasRendererSelf(self).GetAbsoluteDepth();
}

const EngineInternalCall kUICalls[] = {
    ZEMRA_ENGINE_CALL(CanvasGroup, get_interactable),
    ZEMRA_ENGINE_CALL(CanvasGroup, get_blocksRaycasts),
    ZEMRA_ENGINE_CALL(CanvasGroup, get_ignoreParentGroups),
    ZEMRA_ENGINE_CALL(Canvas, get_renderMode),
    ZEMRA_ENGINE_CALL(Canvas, get_isRootCanvas),
    ZEMRA_ENGINE_CALL(Canvas, get_worldCamera),
    ZEMRA_ENGINE_CALL(Canvas, get_scaleFactor),
    ZEMRA_ENGINE_CALL(Canvas, set_scaleFactor),
    ZEMRA_ENGINE_CALL(Canvas, get_referencePixelsPerUnit),
    ZEMRA_ENGINE_CALL(Canvas, set_referencePixelsPerUnit),
    ZEMRA_ENGINE_CALL(Canvas, get_pixelPerfect),
    ZEMRA_ENGINE_CALL(Canvas, get_renderOrder),
    ZEMRA_ENGINE_CALL(Canvas, get_sortingOrder),
    ZEMRA_ENGINE_CALL(Canvas, get_cachedSortingLayerValue),
    ZEMRA_ENGINE_CALL(Canvas, GetDefaultCanvasMaterial),
    ZEMRA_ENGINE_CALL(Canvas, GetDefaultCanvasTextMaterial),
    ZEMRA_ENGINE_CALL(RectTransformUtility, INTERNAL_CALL_RectangleContainsScreenPoint),
    ZEMRA_ENGINE_CALL(RectTransformUtility, INTERNAL_CALL_PixelAdjustPoint),
    ZEMRA_ENGINE_CALL(RectTransformUtility, PixelAdjustRect),
    ZEMRA_ENGINE_CALL(CanvasRenderer, INTERNAL_CALL_SetColor),
    ZEMRA_ENGINE_CALL(CanvasRenderer, GetColor),
    ZEMRA_ENGINE_CALL(CanvasRenderer, set_isMask),
    ZEMRA_ENGINE_CALL(CanvasRenderer, SetMaterial),
    ZEMRA_ENGINE_CALL(CanvasRenderer, SetVerticesInternal),
    ZEMRA_ENGINE_CALL(CanvasRenderer, SetVerticesInternalArray),
    ZEMRA_ENGINE_CALL(CanvasRenderer, Clear),
    ZEMRA_ENGINE_CALL(CanvasRenderer, get_absoluteDepth),
};
} // namespace

namespace Zemra
{
void AddUIInternalCalls()
{
    AddEngineInternalCallList(kUICalls, std::size(kUICalls));
}
} // namespace Zemra
