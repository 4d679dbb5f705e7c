#pragma once
// Canvases as script code holds them: the properties the scripted UI reads, the default UI
// materials, and the "will render canvases" event that the native canvas manager raises once a
// frame (after the behaviours' updates, before the canvases are batched and drawn) by calling
// the static SendWillRenderCanvases. ForceUpdateCanvases raises the same event on demand.
// Also the canvas group's flags and the raycast filter interface the UI's hit tests consult.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
class Camera;
class Material;
class Texture;

// What a component answers when a UI raycast asks whether a screen point may hit the graphics
// on its object and below it: ZRT_IMPLEMENTS(ICanvasRaycastFilter) and a registered method
// bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera).
struct ICanvasRaycastFilter
{
    ZRT_INTERFACE(ICanvasRaycastFilter)

    [[nodiscard]] static bool Implements(const zrt::Object* component);
    // The component's answer; its exceptions propagate.
    [[nodiscard]] static bool IsRaycastLocationValid(zrt::Object* component, const Vector2& screenPoint,
                                                     Camera* eventCamera);
};

// The canvas element's native renderer: its colour, material and texture, and its vertices (in
// quads of four: bottom-left, top-left, top-right, bottom-right).
class CanvasRenderer : public Component
{
    ZRT_CLASS(CanvasRenderer, Component)
public:
    static constexpr int32_t kMaxVertices = 65535;

    void SetColor(const Color& color);
    Color GetColor();
    void set_isMask(bool value);
    void SetMaterial(Material* material, Texture* texture);
    // More than kMaxVertices: logs "Number of vertices set exceeds 65535, rendering of this element
    // will be skipped" (this renderer as context) and clears the list first.
    void SetVertices(zrt::List<UIVertex>* vertices);
    // The first `size` vertices of the array (none with a null array).
    void SetVertices(zrt::Array<UIVertex>* vertices, int32_t size);
    void Clear();
    int32_t absoluteDepth();
};

class Canvas : public Behaviour
{
    ZRT_CLASS(Canvas, Behaviour)
public:
    // A subscriber of willRenderCanvases: a plain function, kept for the whole run.
    using WillRenderCanvases = void (*)();

    // Subscribers run in the order added; adding one twice runs it twice; at most 64.
    static void add_willRenderCanvases(WillRenderCanvases callback);
    static void remove_willRenderCanvases(WillRenderCanvases callback);
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }

    // The shared materials of the shaders "UI/Default" ("Default UI Material") and "UI/Default
    // Font" ("Default Text Material"), made once by the engine; null while the shader is missing.
    static Material* GetDefaultCanvasMaterial();
    static Material* GetDefaultCanvasTextMaterial();

    // 0 screen-space overlay, 1 screen-space camera, 2 world space (the root canvas's; camera
    // mode without a live camera counts as overlay).
    int32_t renderMode();
    [[nodiscard]] bool isRootCanvas();
    [[nodiscard]] bool pixelPerfect();
    float scaleFactor();
    void set_scaleFactor(float value);
    float referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    int32_t sortingOrder();
    // The canvas's place among the canvases drawn this frame.
    int32_t renderOrder();
    // The order value of the canvas's sorting layer.
    int32_t cachedSortingLayerValue();
    Camera* worldCamera();
};

// Fades, disables or hides from raycasts a subtree of UI elements. The alpha reaches only the
// native batching; scripts read the three flags. As a raycast filter it answers blocksRaycasts.
class CanvasGroup : public Behaviour
{
    ZRT_CLASS(CanvasGroup, Behaviour)
public:
    [[nodiscard]] bool interactable();
    [[nodiscard]] bool blocksRaycasts();
    [[nodiscard]] bool ignoreParentGroups();
    [[nodiscard]] bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera);
};

void RegisterCanvasClasses();
} // namespace ZemraEngine
