#pragma once
// The toolkit's drawing container. Every widget belongs to the nearest panel at or above it.
// Once a frame the first panel whose LateUpdate runs updates every enabled panel in panel
// order (depth, then instance id): the world-to-panel matrix and the clip rectangle, the
// layers, then each widget's move test, visibility and geometry; changed widgets dirty their
// draw call, which is refilled, and a change of draw-call membership rebuilds all of them:
// consecutive visible widgets in drawing order that share material, texture and shader go
// into one draw call (UIDrawCall). Then every panel places its draw calls where it is and
// gives them render queues: automatic panels take consecutive queues from 3000 on, a
// StartAt panel its own range, an Explicit panel one queue for all.
//
// The panel's alpha (0 to 1) multiplies into the final alpha of everything below it. A panel
// may carry a clip rectangle in its own space (centre, size, a scroll offset added to the
// centre, a soft border): SoftClip clips the draw calls to it in the shader and culls widgets
// outside it; ConstrainButDontClip only bounds content; None has no rectangle (the view is
// the screen). Offset and region changes of 0.001 or less in every component are ignored, so
// scrolling noise does not re-clip. Corner and side arrays are shared and overwritten by the
// next call. Main thread only.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Matrix4x4.h"
#include "toolkit/Core/Tools/BetterList.h"
#include "toolkit/Core/Widgets/UIDrawCall.h"
#include "toolkit/Core/Widgets/UIRect.h"

#include <cstdint>

class UIWidget;

class UIPanel : public UIRect
{
    ZRT_CLASS(UIPanel, UIRect)
public:
    // How the panel's draw calls get their render queues.
    enum class RenderQueue : int32_t
    {
        Automatic = 0, // the next free queues after the panels before it, from 3000 on
        StartAt = 1,   // startingRenderQueue, startingRenderQueue + 1, ...
        Explicit = 2,  // startingRenderQueue for every draw call
    };

    class OnGeometryUpdated : public MulticastCallback<OnGeometryUpdated>
    {
        ZRT_CLASS(OnGeometryUpdated, zrt::MulticastDelegate)
    };
    class OnClippingMoved : public MulticastCallback<OnClippingMoved, UIPanel*>
    {
        ZRT_CLASS(OnClippingMoved, zrt::MulticastDelegate)
    };

    // Run after a panel update in which some widget's geometry changed.
    OnGeometryUpdated* onGeometryUpdated = nullptr;

    // Stored.
    // A tooling flag; no effect here.
    bool showInPanelTool = true;
    // Widgets also write normals and tangents into the draw calls.
    bool generateNormals = false;
    // The widgets skip the per-frame check of their transforms for movement.
    bool widgetsAreStatic = false;
    // When false, widgets are not culled for 0.15 s after each clip-region move.
    bool cullWhileDragging = true;
    // Without clipping (or only constraining), the draw calls keep their mesh bounds.
    bool alwaysOnScreen = false;
    // Corners and sides of a panel without clipping include its world position.
    bool anchorOffset = false;
    // Constraining keeps content inside the soft border.
    bool softBorderPadding = true;
    RenderQueue renderQueue = RenderQueue::Automatic;
    // The first render queue (StartAt, Explicit); written every frame for Automatic.
    int32_t startingRenderQueue = 3000;

    // Run-time.
    // The panel's widgets in drawing order.
    BetterList<UIWidget*>* widgets;
    // The panel's draw calls in drawing order.
    BetterList<UIDrawCall*>* drawCalls;
    // World to panel space, refreshed once a frame.
    ZemraEngine::Matrix4x4 worldToLocal = ZemraEngine::Matrix4x4::identity();
    // Clip centre and half size handed to the draw calls' shaders.
    ZemraEngine::Vector4 drawCallClipRange = ZemraEngine::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    // Run when the clip offset or the clip region changes.
    OnClippingMoved* onClipMove = nullptr;

    // Stored.
    float mAlpha = 1.0f;
    UIDrawCall::Clipping mClipping = UIDrawCall::Clipping::None;
    // Clip region: centre x, centre y, width, height, in the panel's local units.
    ZemraEngine::Vector4 mClipRange = ZemraEngine::Vector4(0.0f, 0.0f, 300.0f, 200.0f);
    // Soft-edge width in x and y.
    ZemraEngine::Vector2 mClipSoftness = ZemraEngine::Vector2(4.0f, 4.0f);
    int32_t mDepth = 0;
    // Sorting order given to the draw calls' renderers.
    int32_t mSortingOrder = 0;

    // Run-time.
    // All draw calls must be rebuilt at the next update.
    bool mRebuild = false;
    // Every widget's visibility must be recomputed at the next update.
    bool mResized = false;

    // Stored: added to the clip region's centre (scrolling).
    ZemraEngine::Vector2 mClipOffset = ZemraEngine::Vector2(0.0f, 0.0f);

    // Run-time.
    // Real time until which widgets are not culled (culling pause, seconds).
    float mCullTime = 0.0f;
    // Real time of the panel's last update, seconds.
    float mUpdateTime = 0.0f;
    // Frame of the last worldToLocal refresh.
    int32_t mMatrixFrame = -1;
    // Frame of the cached final alpha; -1 after any change.
    int32_t mAlphaFrameID = 0;
    // The layer last given to the panel's children and draw calls.
    int32_t mLayer = -1;
    // The clip rectangle in panel space for this frame.
    ZemraEngine::Vector2 mMin;
    ZemraEngine::Vector2 mMax;
    // The platform samples pixel centres half a pixel off (never on the device).
    bool mHalfPixelOffset = false;
    // A scroll view on the panel must refresh its scroll bars.
    bool mUpdateScroll = false;
    UIPanel* mParentPanel = nullptr;
    // Render callbacks of the widgets collected for the batch being filled.
    UIDrawCall::OnRenderCallback* mOnRender = nullptr;
    // Visibility is being forced (culling paused).
    bool mForced = false;

    UIPanel();

    // Every enabled, initialised panel in panel order.
    static zrt::List<UIPanel*>* list();
    // 1 + the highest depth in the list; 0 for an empty list.
    static int32_t nextUnusedDepth();
    // 0 for the same panel or a missing one; lower depth first, then lower instance id.
    static int32_t CompareFunc(UIPanel* a, UIPanel* b);
    // The nearest panel at or above trans (active objects); when there is none and
    // createIfMissing holds, a new UI hierarchy on the layer (TolkTools::CreateUI).
    static UIPanel* Find(ZemraEngine::Transform* trans, bool createIfMissing = false, int32_t layer = -1);

    int32_t depth() { return mDepth; }
    // Re-sorts the list.
    void set_depth(int32_t value);
    int32_t sortingOrder() { return mSortingOrder; }
    // Places the draw calls at once.
    void set_sortingOrder(int32_t value);
    UIPanel* parentPanel() { return mParentPanel; }

    // Clipping.
    UIDrawCall::Clipping clipping() { return mClipping; }
    void set_clipping(UIDrawCall::Clipping value);
    // Panels from this one up the parent chain whose clipping is SoftClip; 0 when destroyed.
    int32_t clipCount();
    [[nodiscard]] bool hasClipping() { return mClipping == UIDrawCall::Clipping::SoftClip; }
    [[nodiscard]] bool hasCumulativeClipping() { return clipCount() != 0; }
    [[nodiscard]] bool clipsChildren() { return hasCumulativeClipping(); }
    ZemraEngine::Vector2 clipOffset() { return mClipOffset; }
    // Ignored unless a component moves by more than 0.001; then invalidates the clipping of
    // this panel and the panels below, and runs onClipMove.
    void set_clipOffset(const ZemraEngine::Vector2& value);
    ZemraEngine::Vector4 baseClipRegion() { return mClipRange; }
    // Ignored unless a component changes by more than 0.001; runs onClipMove.
    void set_baseClipRegion(const ZemraEngine::Vector4& value);
    ZemraEngine::Vector4 clipRange() { return mClipRange; }
    void set_clipRange(const ZemraEngine::Vector4& value) { set_baseClipRegion(value); }
    // The clip region with its offset; the screen's size at (0, 0) without clipping.
    ZemraEngine::Vector4 finalClipRegion();
    ZemraEngine::Vector2 clipSoftness() { return mClipSoftness; }
    void set_clipSoftness(const ZemraEngine::Vector2& value);
    // The clip region's size, or the screen's in pixels without clipping.
    ZemraEngine::Vector2 GetViewSize();
    float width() { return GetViewSize().x; }
    float height() { return GetViewSize().y; }
    // The screen in the root's virtual pixels.
    ZemraEngine::Vector2 GetWindowSize();
    [[nodiscard]] bool halfPixelOffset() { return mHalfPixelOffset; }
    // The anchor camera exists and is orthographic.
    [[nodiscard]] bool usedForUI();
    // The half-pixel shift of the draw calls on platforms that need it; zero here.
    ZemraEngine::Vector3 drawCallOffset();
    // The clip rectangle moved: visibility is recomputed here and in every panel below.
    void InvalidateClipping();
    // worldToLocal and the clip rectangle, at most once a frame.
    void UpdateTransformMatrix();
    // The quad with these world corners touches the clip rectangle (an edge counts).
    [[nodiscard]] bool IsVisible(const ZemraEngine::Vector3& a, const ZemraEngine::Vector3& b,
                                 const ZemraEngine::Vector3& c, const ZemraEngine::Vector3& d);
    // The world point is inside (always without a clipping rectangle, never at alpha < 0.001).
    [[nodiscard]] bool IsVisible(const ZemraEngine::Vector3& worldPos);
    // The widget survives every clipping panel from this one up (and, with hideIfOffScreen,
    // the screen-sized view of panels without clipping).
    [[nodiscard]] bool IsVisible(UIWidget* w);
    // The widget's panel is this one or is reached from it upwards through clipping panels.
    [[nodiscard]] bool Affects(UIWidget* w);
    // The offset that moves the box min..max inside the rectangle.
    virtual ZemraEngine::Vector3 CalculateConstrainOffset(const ZemraEngine::Vector2& min,
                                                          const ZemraEngine::Vector2& max);
    // Moves the target so that the bounds (in the panel's space) lie inside the rectangle: at
    // once (the bounds follow, a running position spring of the target stops) or by a spring
    // of strength 13 on real time; false when they already lie inside.
    [[nodiscard]] bool ConstrainTargetToBounds(ZemraEngine::Transform* target,
                                               ZemraEngine::Bounds& targetBounds, bool immediate);
    // The same for the bounds of the target's widgets.
    [[nodiscard]] bool ConstrainTargetToBounds(ZemraEngine::Transform* target, bool immediate);

    // Starts the position spring that carries a constrained target to a local position, at the
    // given strength, on real time. The spring is the interaction layer's, which fills this
    // slot in its start-up; while it is empty the target moves at once. The slot is the running
    // toolkit's: outside a run a set is dropped and it reads empty.
    using SpringStarter = void (*)(ZemraEngine::Transform* target, const ZemraEngine::Vector3& localPosition,
                                   float strength);
    static void SetSpringStarter(SpringStarter starter);
    static SpringStarter GetSpringStarter();

    // Inserts the widget in drawing order and finds it a draw call.
    void AddWidget(UIWidget* w);
    // Removes the widget and dirties its draw call (a full rebuild when the widget was at the
    // edge of its depth range).
    void RemoveWidget(UIWidget* w);
    void SortWidgets();
    void RebuildAllDrawCalls() { mRebuild = true; }
    // Dirties every draw call and invalidates the panel and every rectangle below it.
    void SetDirty();
    // Updates every panel now, with a full rebuild of this one.
    void Refresh();
    // Refills one draw call from its widgets; false when nothing is left in it.
    [[nodiscard]] bool FillDrawCall(UIDrawCall* dc);
    // Places the draw calls on the panel and sets their queues, sorting order and bounds rule.
    void UpdateDrawCalls();
    // The frame update of all panels, once a frame.
    void LateUpdate();

    // UIRect's contract.
    [[nodiscard]] bool canBeAnchored() override { return mClipping != UIDrawCall::Clipping::None; }
    float alpha() override { return mAlpha; }
    // Clamped to 0..1; the same value again changes nothing.
    void set_alpha(float value) override;
    // The panel's alpha times its parent rectangle's, cached per frame id.
    float CalculateFinalAlpha(int32_t frameID) override;
    zrt::Array<ZemraEngine::Vector3>* localCorners() override;
    zrt::Array<ZemraEngine::Vector3>* worldCorners() override;
    // Forgets the cached final alpha too.
    void Invalidate(bool includeChildren) override;
    zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Transform* relativeTo) override;
    void OnEnable() override;
    void OnInit() override;
    void OnDisable() override;
    // A clipped panel's region follows its anchors (at least 2, or the softness, wide and high).
    void OnAnchor() override;
    // The region at whole pixels with an even size of at least 2; anchors re-based on it.
    void SetRect(float x, float y, float width, float height) override;
    void ParentHasChanged() override;
    void OnStart() override;
    void Awake();

private:
    void UpdateSelf();
    void UpdateLayers();
    void UpdateWidgets();
    void FillAllDrawCalls();
    // Appends the widget's geometry to the draw call and collects its render callback.
    void WriteWidget(UIWidget* w, UIDrawCall* dc);
    // A widget that only moved: its new positions written over its place in the draw call's
    // kept storage; false when that place is not known (the draw call must be refilled).
    [[nodiscard]] bool PatchMovedWidget(UIWidget* w, UIDrawCall* dc);
    // Uploads the draw call with its widgets and hands it the collected render callbacks.
    void CloseDrawCall(UIDrawCall* dc, int32_t count);
    UIDrawCall* FindDrawCall(UIWidget* w);
    void FindParent();
    // The culling pause after a clip change.
    void PauseCulling();
    // x0, y0, x1, y1 of the clip region in local space.
    ZemraEngine::Vector4 ClipEdges();
    // The shared corner array (the toolkit run's), made on first use.
    static zrt::Array<ZemraEngine::Vector3>* Corners();
};
ZRT_ENUM(UIPanel::RenderQueue);
