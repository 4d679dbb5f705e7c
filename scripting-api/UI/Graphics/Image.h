#pragma once
// The sprite graphic: draws its sprite (overrideSprite when set, else sprite) into its rect
// transform in one of four ways. Simple stretches the sprite's visible pixels over the rect (or
// the largest part of it with the sprite's aspect, placed by the pivot); sliced keeps the nine-
// slice borders at their size (scaled down together when the rect is too small for them);
// tiled repeats the middle part at the sprite's size, at most 100 tiles per axis; filled draws
// a part of the simple quad as a bar (horizontal, vertical) or a pie (radial 90, 180, 360)
// that grows with fillAmount from the fill origin. Sprite pixel sizes are divided by
// pixelsPerUnit (the sprite's pixels per unit over the canvas's reference pixels per unit) to
// get rect units. Without a sprite it draws the plain white quad of Graphic.
//
// It is its own layout element (the sprite's size, or for sliced and tiled the borders' size,
// as preferred size), sets its rect to the sprite's size on request (SetNativeSize), and as a
// raycast filter lets a point hit only where the sprite's texel alpha reaches
// eventAlphaThreshold (1, the default, accepts the whole rect; a texture that cannot be read
// logs an error and accepts the point). Loading normalises a fill origin outside its method's
// range to 0 and clamps the fill amount to 0..1; the fillOrigin property takes any value, and a
// radial fill from an origin outside 0..3 raises IndexOutOfRangeException from the rebuild.
// Main thread only: the generators share static scratch arrays.

#include "scripting-api/UI/Graphics/MaskableGraphic.h"
#include "scripting-api/ZemraEngine/Textures.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class Image : public MaskableGraphic
{
    ZRT_CLASS(Image, MaskableGraphic)
public:
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };
    enum class FillMethod : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    // The fill origin (stored as an int32) read by the method's enum.
    enum class OriginHorizontal : int32_t
    {
        Left = 0,
        Right = 1,
    };
    enum class OriginVertical : int32_t
    {
        Bottom = 0,
        Top = 1,
    };
    enum class Origin90 : int32_t
    {
        BottomLeft = 0,
        TopLeft = 1,
        TopRight = 2,
        BottomRight = 3,
    };
    enum class Origin180 : int32_t
    {
        Bottom = 0,
        Left = 1,
        Top = 2,
        Right = 3,
    };
    enum class Origin360 : int32_t
    {
        Bottom = 0,
        Right = 1,
        Top = 2,
        Left = 3,
    };

    // Stored, in this order (m_Sprite was once stored as "m_Frame"; fields are read by position).
    Sprite* m_Sprite = nullptr;
    // Run time: set by the selectable's sprite swap.
    Sprite* m_OverrideSprite = nullptr;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    // 0..1.
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int32_t m_FillOrigin = 0;
    // Run time.
    float m_EventAlphaThreshold = 1.0f;

    Sprite* sprite() { return m_Sprite; }
    void set_sprite(Sprite* value);
    // m_OverrideSprite while it is alive, else m_Sprite: what is drawn, sized and hit-tested.
    Sprite* overrideSprite();
    void set_overrideSprite(Sprite* value);
    Type type() { return m_Type; }
    void set_type(Type value);
    [[nodiscard]] bool preserveAspect() { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    [[nodiscard]] bool fillCenter() { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod fillMethod() { return m_FillMethod; }
    // A different method also resets the fill origin to 0.
    void set_fillMethod(FillMethod value);
    float fillAmount() { return m_FillAmount; }
    // Clamped to 0..1.
    void set_fillAmount(float value);
    [[nodiscard]] bool fillClockwise() { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t fillOrigin() { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float eventAlphaThreshold() { return m_EventAlphaThreshold; }
    void set_eventAlphaThreshold(float value) { m_EventAlphaThreshold = value; }

    // The displayed sprite's texture; the white texture without a sprite.
    Texture* mainTexture() override;
    // Whether the displayed sprite has a non-zero border.
    [[nodiscard]] bool hasBorder();
    // m_Sprite's pixels per unit (100 without one) over the canvas's reference pixels per unit
    // (100 without a canvas).
    float pixelsPerUnit();

    // The rect transform's anchors joined at anchorMin and its size the displayed sprite's size;
    // nothing without a sprite.
    void SetNativeSize() override;

    // Screen point and the event camera (null for overlay canvases).
    [[nodiscard]] virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera);
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize();
    // The layout element: nothing to calculate; minimum 0, not flexible (-1), priority 0.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() { return 0.0f; }
    virtual float preferredWidth();
    virtual float flexibleWidth() { return -1.0f; }
    virtual float minHeight() { return 0.0f; }
    virtual float preferredHeight();
    virtual float flexibleHeight() { return -1.0f; }
    virtual int32_t layoutPriority() { return 0; }

    // The pie cut of one quad (four positions, four texture coordinates) around its corner
    // `corner` at fill 0..1, anticlockwise unless `invert`: false when nothing is left to draw
    // (Sprites::QuadCuts).
    [[nodiscard]] static bool RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner);

protected:
    void OnFillVBO(VertexList* vbo) override;

private:
    // (x min, y min, x max, y max) of the sprite's visible pixels in the pixel-adjusted rect.
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    void GenerateSimpleSprite(VertexList* vbo, bool preserveAspect);
    void GenerateSlicedSprite(VertexList* vbo);
    void GenerateTiledSprite(VertexList* vbo);
    void GenerateFilledSprite(VertexList* vbo, bool preserveAspect);
    // A partial radial fill of the quad v (uvArea on the sprite) in two halves or four quarters.
    void AddRadial180(VertexList* vbo, const UIVertex& vert, const Vector4& v, const Vector4& uvArea);
    void AddRadial360(VertexList* vbo, const UIVertex& vert, const Vector4& v, const Vector4& uvArea);
    // The point in rect units from the rect's lower-left corner, in the sprite's pixels.
    Vector2 MapCoordinate(Vector2 local, const Rect& rect);

    static Vector4 GetAdjustedBorders(Vector4 border, const Rect& rect);
    using Graphic::AddQuad;
    // Appends the four corners with their texture coordinates.
    static void AddQuad(VertexList* vbo, UIVertex vert, const Vector2* xy, const Vector2* uv);
};
ZRT_ENUM(Image::Type);
ZRT_ENUM(Image::FillMethod);
ZRT_ENUM(Image::OriginHorizontal);
ZRT_ENUM(Image::OriginVertical);
ZRT_ENUM(Image::Origin90);
ZRT_ENUM(Image::Origin180);
ZRT_ENUM(Image::Origin360);

void RegisterImageClasses();
} // namespace ZemraEngine::UI
