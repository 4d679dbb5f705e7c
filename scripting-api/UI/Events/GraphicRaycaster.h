#pragma once
// The raycaster of a canvas's graphics: on the canvas's game object, it finds the graphics the
// graphic registry holds for that canvas whose rectangle holds the pointer (through the event
// camera: none for an overlay canvas) and whose own hit test passes, greatest depth first. It can
// skip graphics that face away from the camera, and let 2D or 3D physics objects in front of a
// camera or world-space canvas hide what lies behind them. Main thread only.

#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class GraphicRaycaster : public EventSystems::BaseRaycaster
{
    ZRT_CLASS(GraphicRaycaster, EventSystems::BaseRaycaster)
public:
    static constexpr int32_t kNoEventMaskSet = -1;
    // Which physics objects in front of the canvas block its graphics.
    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };

    // Stored.
    bool m_IgnoreReversedGraphics = true;
    BlockingObjects m_BlockingObjects = BlockingObjects::None;
    LayerMask m_BlockingMask = LayerMask(kNoEventMaskSet);
    // Run time.
    Canvas* m_Canvas = nullptr;
    zrt::List<Graphic*>* m_RaycastResults = nullptr;

    [[nodiscard]] bool ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }

    // The canvas of the raycaster's game object, cached.
    Canvas* canvas();
    // An overlay canvas's sorting order and render order; the lowest int32 otherwise (and without
    // a canvas).
    int32_t sortOrderPriority() override;
    int32_t renderOrderPriority() override;
    // None for an overlay canvas (or without a canvas); else the canvas's camera, or the main one.
    Camera* eventCamera() override;

    void Raycast(EventSystems::PointerEventData* eventData,
                 zrt::List<EventSystems::RaycastResult>* resultAppendList) override;

    // The registered graphics of the canvas that are drawn, hold the point and pass their own hit
    // test, greatest depth first, appended to `results`.
    static void Raycast(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition,
                        zrt::List<Graphic*>* results);

private:
    [[nodiscard]] bool IsOverlay();
};
ZRT_ENUM(GraphicRaycaster::BlockingObjects);

void RegisterGraphicRaycasterClasses();
} // namespace ZemraEngine::UI
