#pragma once
// Canvases as script code holds them: the few properties the scripted UI reads, and the
// "will render canvases" event that the native canvas manager raises once a frame (after the
// behaviours' updates, before the canvases are batched and drawn) by calling the static
// SendWillRenderCanvases. ForceUpdateCanvases raises the same event on demand.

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

    // Subscribers run in the order added; adding one twice runs it twice.
    static void add_willRenderCanvases(WillRenderCanvases callback);
    static void remove_willRenderCanvases(WillRenderCanvases callback);
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }
    // Drops every subscriber (test and shutdown clean-up).
    static void ResetClassState();

    // 0 screen-space overlay, 1 screen-space camera, 2 world space.
    int32_t renderMode();
    bool isRootCanvas();
    bool pixelPerfect();
    int32_t sortingOrder();
    Camera* worldCamera();
};

void RegisterCanvasClasses();
} // namespace ZemraEngine
