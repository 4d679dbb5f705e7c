#pragma once
// The toolkit's drawing container. Every widget belongs to the nearest panel at or above it;
// the panel keeps its widgets in drawing order (lower depth first), and its alpha (0 to 1)
// multiplies into the final alpha of everything below it. Panels are ordered by depth, then
// by instance id, in the class-wide list of enabled panels.
//
// So far the panel covers its registration and order, its widgets' order, its alpha, the
// nearest panel above it, and its rectangle as other rectangles anchor to it: without
// clipping the rectangle is the view of the camera that draws its layer (else the screen);
// with clipping it is the clip region. The frame update that batches widgets into draw calls,
// the culling of widgets outside a clip region and the anchoring of a clipped panel's own
// rectangle come with the drawing work. Main thread only.

#include "scripting-api/ZemraEngine/Matrix4x4.h"
#include "toolkit/Core/BetterList.h"
#include "toolkit/Core/UIRect.h"

#include <cstdint>

class UIWidget;

// A panel's clipping mode (script enum "UIDrawCall.Clipping"; 1 and 2 are not members).
enum class UIDrawCallClipping : int32_t
{
    None = 0,                 // no rectangle: the panel's view is the screen
    SoftClip = 3,             // content is clipped to the rectangle, with soft edges
    ConstrainButDontClip = 4, // the rectangle only bounds dragged content
};
ZRT_ENUM(UIDrawCallClipping);

class UIPanel : public UIRect
{
    ZRT_CLASS(UIPanel, UIRect)
public:
    // Stored.
    // Corners and sides of a panel without clipping include its world position.
    bool anchorOffset = false;
    float mAlpha = 1.0f;
    UIDrawCallClipping mClipping = UIDrawCallClipping::None;
    // Clip region: centre x, centre y, width, height, in the panel's local units.
    ZemraEngine::Vector4 mClipRange = ZemraEngine::Vector4(0.0f, 0.0f, 300.0f, 200.0f);
    ZemraEngine::Vector2 mClipSoftness = ZemraEngine::Vector2(4.0f, 4.0f);
    int32_t mDepth = 0;
    // Added to the clip region's centre (scrolling).
    ZemraEngine::Vector2 mClipOffset = ZemraEngine::Vector2(0.0f, 0.0f);

    // Run-time.
    // The panel's widgets in drawing order.
    BetterList<UIWidget*>* widgets;
    // All draw calls must be rebuilt at the next update.
    bool mRebuild = false;
    // The content's visibility must be recomputed at the next update.
    bool mResized = false;
    int32_t mMatrixFrame = -1;
    // Frame of the cached final alpha; -1 after any change.
    int32_t mAlphaFrameID = 0;
    // The layer last given to the panel's children.
    int32_t mLayer = -1;
    UIPanel* mParentPanel = nullptr;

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
    UIPanel* parentPanel() { return mParentPanel; }
    UIDrawCallClipping clipping() { return mClipping; }
    void set_clipping(UIDrawCallClipping value);
    // The clip region with its offset; the screen's size at (0, 0) without clipping.
    ZemraEngine::Vector4 finalClipRegion();
    // The clip region's size, or the screen's in pixels without clipping.
    ZemraEngine::Vector2 GetViewSize();

    // Inserts the widget in drawing order.
    void AddWidget(UIWidget* w);
    void RemoveWidget(UIWidget* w);
    void SortWidgets();
    void RebuildAllDrawCalls() { mRebuild = true; }
    // Invalidates the panel and every rectangle below it.
    void SetDirty();

    // UIRect's contract.
    bool canBeAnchored() override { return mClipping != UIDrawCallClipping::None; }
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
    void ParentHasChanged() override;
    void OnStart() override;
    void Awake();

    static void ResetClassState();

private:
    void FindParent();
    // x0, y0, x1, y1 of the clip region in local space.
    ZemraEngine::Vector4 ClipEdges();
    static zrt::Array<ZemraEngine::Vector3>* Corners();
    static zrt::List<UIPanel*>* s_List;
    static zrt::Array<ZemraEngine::Vector3>* mCorners;
};
