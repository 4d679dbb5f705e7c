#pragma once
// The toolkit's drawable rectangle, so far as a rectangle: a UIRect with a size in pixels, a
// pivot (the point of the rectangle at the transform's position), a depth (drawing order
// within its panel, higher on top), a colour whose alpha is the widget's own, and a draw
// region. It solves its anchors, keeps its corners and sides, belongs to the nearest panel
// above it (which keeps its widgets in drawing order) and computes its final alpha once a
// frame, and keeps a box collider sized to it when asked (autoResizeBoxCollider). Geometry,
// draw calls and the panel's visibility tests come with the drawing work;
// a plain widget draws nothing anyway and serves as an invisible, anchorable rectangle.
//
// The corner and side getters share one four-element array per widget, overwritten by the
// next call. An alpha at or below 0.001 counts as invisible. Main thread only.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "toolkit/Core/UIRect.h"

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

    // Stored.
    ZemraEngine::Color mColor = ZemraEngine::Color::white();
    Pivot mPivot = Pivot::Center;
    int32_t mWidth = 100;
    int32_t mHeight = 100;
    int32_t mDepth = 0;
    bool autoResizeBoxCollider = false;
    bool hideIfOffScreen = false;
    AspectRatioSource keepAspectRatio = AspectRatioSource::Free;
    float aspectRatio = 1.0f;

    // Run-time.
    // The panel that draws this widget.
    UIPanel* panel = nullptr;
    bool mPlayMode = true;
    // The drawn part: left, bottom, right, top as fractions of the width and height.
    ZemraEngine::Vector4 mDrawRegion = ZemraEngine::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    bool mIsVisibleByAlpha = true;
    bool mIsVisibleByPanel = true;
    // Not behind the camera (hideIfOffScreen with a plain-transform anchor target).
    bool mIsInFront = true;
    // Moved relative to its panel since the last geometry update.
    bool mMoved = false;
    zrt::Array<ZemraEngine::Vector3>* mCorners = zrt::Array<ZemraEngine::Vector3>::New(4);
    int32_t mAlphaFrameID = -1;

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
    bool isVisible();
    ZemraEngine::Vector2 localSize();
    ZemraEngine::Vector3 localCenter();
    ZemraEngine::Vector3 worldCenter();
    ZemraEngine::Vector2 relativeSize() { return ZemraEngine::Vector2(1.0f, 1.0f); }
    // The drawn rectangle in local space: left, bottom, right, top.
    virtual ZemraEngine::Vector4 drawingDimensions();
    // Widget kinds that draw answer their material, texture and shader; none here.
    virtual ZemraEngine::Material* material() { return nullptr; }
    virtual ZemraEngine::Texture* mainTexture();
    virtual ZemraEngine::Shader* shader();
    virtual int32_t minWidth() { return 2; }
    virtual int32_t minHeight() { return 2; }
    virtual ZemraEngine::Vector4 border() { return ZemraEngine::Vector4(); }
    virtual void set_border(const ZemraEngine::Vector4&) {}

    // Stores the size (no minimum), keeps the aspect rule, marks the widget moved and changed.
    void SetDimensions(int32_t w, int32_t h);
    // The object's box collider (3D or 2D) sized to the widget, when the widget is active.
    void ResizeCollider();
    // The object's collider is a box collider, or it has a 2D box collider.
    bool hasBoxCollider();
    float CalculateCumulativeAlpha(int32_t frameID);
    void UpdateFinalAlpha(int32_t frameID);
    // True (and mChanged) when either visibility differs.
    bool UpdateVisibility(bool visibleByAlpha, bool visibleByPanel);
    // The nearest panel above (made when missing) once the widget started, is enabled and
    // active; it joins the panel's widgets.
    UIPanel* CreatePanel();
    void RemoveFromPanel();
    // Moves the widget to its panel's layer (with a warning) when they differ.
    void CheckLayer();
    virtual void MarkAsChanged();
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
};
ZRT_ENUM(UIWidget::Pivot);
ZRT_ENUM(UIWidget::AspectRatioSource);
