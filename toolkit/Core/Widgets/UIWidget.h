#pragma once
// The toolkit's drawable rectangle: a UIRect with a size in pixels, a pivot (the point of the
// rectangle at the transform's position), a depth (drawing order within its panel, higher on
// top), a colour whose alpha is the widget's own, a draw region and its geometry. It solves its
// anchors, keeps its corners and sides, belongs to the nearest panel above it and computes its
// final alpha once a frame, and keeps a box collider sized to it when asked
// (autoResizeBoxCollider).
//
// A widget never draws by itself: once a frame its panel asks it whether it moved
// (UpdateTransform), updates its visibility, and asks it to rebuild its geometry
// (UpdateGeometry): a changed widget refills it through OnFill (four vertices per quad, in its
// own space), a widget that only moved re-maps what it holds into the panel's space. The panel
// then copies the geometry of its visible widgets into draw calls (WriteToBuffers). A plain
// widget fills nothing and serves as an invisible, anchorable rectangle; widget kinds that
// draw override material, mainTexture, shader and OnFill.
//
// The corner and side getters share one four-element array per widget, overwritten by the
// next call. An alpha at or below 0.001 counts as invisible. Main thread only.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "toolkit/Core/Events/MulticastCallback.h"
#include "toolkit/Core/Widgets/UIDrawCall.h"
#include "toolkit/Core/Widgets/UIGeometry.h"
#include "toolkit/Core/Widgets/UIRect.h"

#include <cstdint>

class UIPanel;

class UIWidget : public UIRect
{
    ZRT_CLASS(UIWidget, UIRect)
public:
    // The pivot's offset: x 0 / 0.5 / 1 for the left, middle and right columns, y 1 / 0.5 / 0
    // for the top, middle and bottom rows.
    enum class Pivot : int32_t
    {
        TopLeft = 0,
        Top = 1,
        TopRight = 2,
        Left = 3,
        Center = 4,
        Right = 5,
        BottomLeft = 6,
        Bottom = 7,
        BottomRight = 8,
    };
    enum class AspectRatioSource : int32_t
    {
        Free = 0,          // every size change stores width / height in aspectRatio
        BasedOnWidth = 1,  // height = width / aspectRatio, rounded
        BasedOnHeight = 2, // width = height * aspectRatio, rounded
    };

    // Run through onChange when the widget moved.
    class OnDimensionsChanged : public MulticastCallback<OnDimensionsChanged>
    {
        ZRT_CLASS(OnDimensionsChanged, zrt::MulticastDelegate)
    };
    // Run by the widget kinds' fills right after they appended their quads; bufferOffset is
    // the number of vertices verts held before the fill.
    class OnPostFillCallback
        : public MulticastCallback<OnPostFillCallback, UIWidget*, int32_t, BetterList<ZemraEngine::Vector3>*,
                                   BetterList<ZemraEngine::Vector2>*, BetterList<ZemraEngine::Color32>*>
    {
        ZRT_CLASS(OnPostFillCallback, zrt::MulticastDelegate)
    };

    // A precise hit test the event system runs when a ray hits the widget's collider: false
    // discards the hit.
    class HitCheck : public zrt::MulticastDelegate
    {
        ZRT_CLASS(HitCheck, zrt::MulticastDelegate)
    public:
        using Function = bool (*)(zrt::Object* target, ZemraEngine::Vector3 worldPos);
        Function m_Function = nullptr;

        static HitCheck* New(Function function, zrt::Object* target = nullptr);
        [[nodiscard]] bool Invoke(const ZemraEngine::Vector3& worldPos)
        {
            return m_Function(m_target, worldPos);
        }
    };

    // Stored.
    ZemraEngine::Color mColor = ZemraEngine::Color::white();
    Pivot mPivot = Pivot::Center;
    int32_t mWidth = 100;
    int32_t mHeight = 100;
    int32_t mDepth = 0;

    // Run-time.
    OnDimensionsChanged* onChange = nullptr;
    OnPostFillCallback* onPostFill = nullptr;
    // Handed to the widget's draw call (onRender).
    UIDrawCall::OnRenderCallback* mOnRender = nullptr;

    // Stored.
    bool autoResizeBoxCollider = false;
    bool hideIfOffScreen = false;
    AspectRatioSource keepAspectRatio = AspectRatioSource::Free;
    float aspectRatio = 1.0f;

    // Run-time.
    HitCheck* hitCheck = nullptr;

    // Run-time.
    // The panel that draws this widget.
    UIPanel* panel = nullptr;
    // This widget's vertices, never shared.
    UIGeometry* geometry = UIGeometry::New();
    // When false, OnFill is not called: what the geometry holds is only re-mapped.
    bool fillGeometry = true;
    bool mPlayMode = true;
    // The drawn part: left, bottom, right, top as fractions of the width and height.
    ZemraEngine::Vector4 mDrawRegion = ZemraEngine::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    // Widget to panel, valid for frame mMatrixFrame.
    ZemraEngine::Matrix4x4 mLocalToPanel = ZemraEngine::Matrix4x4::zero();
    bool mIsVisibleByAlpha = true;
    bool mIsVisibleByPanel = true;
    // Not behind the camera (hideIfOffScreen with a plain-transform anchor target).
    bool mIsInFront = true;
    // The final alpha the last geometry update used.
    float mLastAlpha = 0.0f;
    // Moved relative to its panel since the last geometry update.
    bool mMoved = false;
    // The draw call holding this widget's geometry.
    UIDrawCall* drawCall = nullptr;
    zrt::Array<ZemraEngine::Vector3>* mCorners = zrt::Array<ZemraEngine::Vector3>::New(4);
    int32_t mAlphaFrameID = -1;
    int32_t mMatrixFrame = -1;
    // The lower-left and upper-right corners in the panel's space at the last move test.
    ZemraEngine::Vector3 mOldV0;
    ZemraEngine::Vector3 mOldV1;
    // Where the panel last wrote this widget's vertices into its draw call's streams (first
    // vertex, count) and for which of the draw call's uploads.
    int32_t mDrawCallStart = 0;
    int32_t mDrawCallCount = 0;
    int32_t mDrawCallUpload = -1;
    // The last geometry update only re-mapped the vertices (a move): same count, texture
    // coordinates and colours.
    bool mMovedOnly = false;

    int32_t width() { return mWidth; }
    // Raised to minWidth; anchored sides move through AdjustWidget so the anchors keep it.
    void set_width(int32_t value);
    int32_t height() { return mHeight; }
    void set_height(int32_t value);
    ZemraEngine::Color color() { return mColor; }
    // Invalidates, the children too when the alpha changed.
    void set_color(const ZemraEngine::Color& value);
    Pivot pivot() { return mPivot; }
    // Keeps the rectangle where it is on screen: the transform moves by the pivot's shift.
    void set_pivot(Pivot value);
    Pivot rawPivot() { return mPivot; }
    // The rectangle moves on screen.
    void set_rawPivot(Pivot value);
    ZemraEngine::Vector2 pivotOffset();
    int32_t depth() { return mDepth; }
    // Re-inserts the widget in its panel's drawing order.
    void set_depth(int32_t value);
    // mDepth + 1000 x the panel's depth (finding the panel first); mDepth without one.
    int32_t raycastDepth();
    ZemraEngine::Vector4 drawRegion() { return mDrawRegion; }
    void set_drawRegion(const ZemraEngine::Vector4& value);
    [[nodiscard]] bool isVisible();
    ZemraEngine::Vector2 localSize();
    ZemraEngine::Vector3 localCenter();
    ZemraEngine::Vector3 worldCenter();
    ZemraEngine::Vector2 relativeSize() { return ZemraEngine::Vector2(1.0f, 1.0f); }
    // The drawn rectangle in local space: left, bottom, right, top.
    virtual ZemraEngine::Vector4 drawingDimensions();
    // Widget kinds that draw answer their material, texture and shader; none here, and the
    // setters raise NotImplementedException ("<type> has no material setter", ...).
    virtual ZemraEngine::Material* material() { return nullptr; }
    virtual void set_material(ZemraEngine::Material* value);
    virtual ZemraEngine::Texture* mainTexture();
    virtual void set_mainTexture(ZemraEngine::Texture* value);
    virtual ZemraEngine::Shader* shader();
    virtual void set_shader(ZemraEngine::Shader* value);
    UIDrawCall::OnRenderCallback* onRender() { return mOnRender; }
    // Moves the callback over on the draw call.
    void set_onRender(UIDrawCall::OnRenderCallback* value);
    [[nodiscard]] bool hasVertices();
    virtual int32_t minWidth() { return 2; }
    virtual int32_t minHeight() { return 2; }
    virtual ZemraEngine::Vector4 border() { return ZemraEngine::Vector4(); }
    virtual void set_border(const ZemraEngine::Vector4&) {}

    // Stores the size (no minimum), keeps the aspect rule, marks the widget moved and changed.
    void SetDimensions(int32_t w, int32_t h);
    // The object's box collider (3D or 2D) sized to the widget, when the widget is active.
    void ResizeCollider();
    // The object's collider is a box collider, or it has a 2D box collider.
    [[nodiscard]] bool hasBoxCollider();
    float CalculateCumulativeAlpha(int32_t frameID);
    void UpdateFinalAlpha(int32_t frameID);
    // True (and mChanged) when either visibility differs.
    [[nodiscard]] bool UpdateVisibility(bool visibleByAlpha, bool visibleByPanel);
    // The nearest panel above (made when missing) once the widget started, is enabled and
    // active; it joins the panel's widgets.
    UIPanel* CreatePanel();
    void RemoveFromPanel();
    // Moves the widget to its panel's layer (with a warning) when they differ.
    void CheckLayer();
    // Marks the geometry for a rebuild; while editing also dirties the draw call at once.
    virtual void MarkAsChanged();
    // Dirties the draw call, or finds the widget a panel when it has none and shows something.
    void SetDirty();
    // The move test: whether the geometry must be re-mapped or rebuilt this frame.
    [[nodiscard]] bool UpdateTransform(int32_t frame);
    // Refills (changed) or re-maps (moved) the geometry; true when the draw call must be
    // refilled.
    [[nodiscard]] bool UpdateGeometry(int32_t frame);
    void WriteToBuffers(BetterList<ZemraEngine::Vector3>* v, BetterList<ZemraEngine::Vector2>* u,
                        BetterList<ZemraEngine::Color32>* c, BetterList<ZemraEngine::Vector3>* n,
                        BetterList<ZemraEngine::Vector4>* t);
    // Appends the widget's quads in its own space; nothing here.
    virtual void OnFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                        BetterList<ZemraEngine::Color32>* cols);
    void OnApplicationPause(bool paused);
    // Position rounded to whole pixels, scale to its signs.
    virtual void MakePixelPerfect();
    // Bounds of the local corners, or of the world corners in relativeParent's space.
    ZemraEngine::Bounds CalculateBounds(ZemraEngine::Transform* relativeParent = nullptr);
    // Older data kept the size in the scale.
    virtual void UpgradeFrom265();
    virtual void Awake();
    void OnDestroy();

    // UIRect's contract.
    float alpha() override { return mColor.a; }
    void set_alpha(float value) override;
    float CalculateFinalAlpha(int32_t frameID) override;
    zrt::Array<ZemraEngine::Vector3>* localCorners() override;
    zrt::Array<ZemraEngine::Vector3>* worldCorners() override;
    void Invalidate(bool includeChildren) override;
    // The midpoints of the left, top, right and bottom edges in world space (relativeTo's
    // space when given).
    zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Transform* relativeTo) override;
    void OnInit() override;
    void OnDisable() override;
    void OnAnchor() override;
    // Places the rectangle (lower-left corner x, y in the parent's space) and re-bases the
    // anchors on it.
    void SetRect(float x, float y, float width, float height) override;
    void ParentHasChanged() override;
    void OnStart() override { CreatePanel(); }
    void OnUpdate() override;

    // Drawing order across panels: the panels' order, then PanelCompareFunc.
    static int32_t FullCompareFunc(UIWidget* left, UIWidget* right);
    // Lower depth first; at equal depth by material (none last, then lower instance id).
    static int32_t PanelCompareFunc(UIWidget* left, UIWidget* right);

private:
    // x0, y0, x1, y1 of the rectangle in local space.
    ZemraEngine::Vector4 LocalEdges();
    // mLocalToPanel for this frame.
    void UpdateLocalToPanel(int32_t frame);
    // Whether the panel's culling keeps the widget (true without clipping or hideIfOffScreen).
    [[nodiscard]] bool VisibleByPanel();
};
ZRT_ENUM(UIWidget::Pivot);
ZRT_ENUM(UIWidget::AspectRatioSource);
