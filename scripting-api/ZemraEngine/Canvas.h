#pragma once
// Canvases as script code holds them: the few properties the scripted UI reads, and the
// "will render canvases" event that the native canvas manager raises once a frame (after the
// behaviours' updates, before the canvases are batched and drawn) by calling the static
// SendWillRenderCanvases. ForceUpdateCanvases raises the same event on demand.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

namespace ZemraEngine
{
class Camera;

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
