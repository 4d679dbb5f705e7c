#pragma once
// The once-a-frame rebuild scheduler of the scripted UI. Elements that need their layout or their
// drawable data recomputed queue themselves; when the canvases are about to be drawn (the canvas
// event willRenderCanvases, also raised by Canvas::ForceUpdateCanvases) the registry runs the
// layout queue through Prelayout, Layout and PostLayout (shallowest elements first), then the
// graphic queue through PreRender and LatePreRender, and empties both. An element's exception is
// logged with its transform as context and the pass goes on. Main thread only.
//
// Queued elements implement ICanvasElement: ZRT_IMPLEMENTS(ICanvasElement) and registered methods
//   void Rebuild(CanvasUpdate executing); Transform* get_transform(); bool IsDestroyed();

#include "scripting-api/UI/Support/IndexedSet.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

namespace ZemraEngine::UI
{
enum class CanvasUpdate : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    MaxUpdateValue = 5,
};
ZRT_ENUM(CanvasUpdate);

struct ICanvasElement
{
    ZRT_INTERFACE(ICanvasElement)

    // Calls of the interface's operations on an element.
    static void Rebuild(zrt::Object* element, CanvasUpdate executing);
    static Transform* transform(zrt::Object* element);
    [[nodiscard]] static bool IsDestroyed(zrt::Object* element);
    [[nodiscard]] static bool Implements(const zrt::Object* element);
};

class CanvasUpdateRegistry : public zrt::Object
{
    ZRT_CLASS(CanvasUpdateRegistry, zrt::Object)
public:
    using ElementSet = Collections::IndexedSet<zrt::Object*>;

    bool m_PerformingLayoutUpdate = false;
    bool m_PerformingGraphicUpdate = false;
    ElementSet* m_LayoutRebuildQueue = nullptr;
    ElementSet* m_GraphicRebuildQueue = nullptr;

    // Created on first use; subscribes its pass to the canvases' willRenderCanvases.
    static CanvasUpdateRegistry* instance();

    // An element not implementing ICanvasElement raises ArgumentException.
    static void RegisterCanvasElementForLayoutRebuild(zrt::Object* element);
    // Refused with an error logged while the render-preparation stages run.
    static void RegisterCanvasElementForGraphicRebuild(zrt::Object* element);
    // From the layout queue, then the graphic queue; each refused (error logged) while its own
    // stages run.
    static void UnRegisterCanvasElementForRebuild(zrt::Object* element);
    [[nodiscard]] static bool IsRebuildingLayout();
    [[nodiscard]] static bool IsRebuildingGraphics();

    void InternalRegisterCanvasElementForLayoutRebuild(zrt::Object* element);
    void InternalRegisterCanvasElementForGraphicRebuild(zrt::Object* element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(zrt::Object* element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(zrt::Object* element);

    // The per-frame pass (what willRenderCanvases runs).
    void PerformUpdate();

    // The running registry's pass: the canvas event's subscriber, from the registry's first use
    // until the scripted UI's clean-up.
    static void PerformUpdateOfInstance();

private:
    [[nodiscard]] bool ObjectValidForUpdate(zrt::Object* element);
    static int32_t ParentCount(Transform* child);
    static int32_t SortLayoutList(zrt::Object* lhs, zrt::Object* rhs);
    void RunStages(ElementSet* queue, CanvasUpdate first, CanvasUpdate last);
};

void RegisterCanvasUpdateClasses();
} // namespace ZemraEngine::UI
