#pragma once
// The common base of widgets that draw a rectangular piece of a texture (atlas sprites, engine
// sprites, textures): the five ways of turning the piece into quads (simple, sliced, tiled,
// filled and advanced), flips, fills and the minimum size that keeps a sliced sprite's borders
// whole. A subclass supplies the drawing rectangle, texture, border and pixel size, and calls
// Fill from its OnFill with the piece's outer and inner rectangles in texture coordinates
// (0..1, y up). Quads: bottom-left, top-left, top-right, bottom-right.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Vectors.h"
#include "toolkit/Core/Tools/BetterList.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cstdint>

class UIBasicSprite : public UIWidget
{
    ZRT_CLASS(UIBasicSprite, UIWidget)
public:
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
        Advanced = 4,
    };
    enum class FillDirection : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    enum class AdvancedType : int32_t
    {
        Invisible = 0,
        Sliced = 1,
        Tiled = 2,
    };
    enum class Flip : int32_t
    {
        Nothing = 0,
        Horizontally = 1,
        Vertically = 2,
        Both = 3,
    };

    // ---- Stored ----
    Type mType = Type::Simple;
    FillDirection mFillDirection = FillDirection::Radial360;
    // 0..1.
    float mFillAmount = 1.0f;
    bool mInvert = false;
    Flip mFlip = Flip::Nothing;
    // ---- Run-time: the rectangles of the latest Fill ----
    ZemraEngine::Rect mInnerUV = ZemraEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    ZemraEngine::Rect mOuterUV = ZemraEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    // ---- Stored: the centre of a sliced or advanced sprite, the edges of an advanced one ----
    AdvancedType centerType = AdvancedType::Sliced;
    AdvancedType leftType = AdvancedType::Sliced;
    AdvancedType rightType = AdvancedType::Sliced;
    AdvancedType bottomType = AdvancedType::Sliced;
    AdvancedType topType = AdvancedType::Sliced;

    virtual Type type() { return mType; }
    virtual void set_type(Type value);
    Flip flip() { return mFlip; }
    void set_flip(Flip value);
    FillDirection fillDirection() { return mFillDirection; }
    void set_fillDirection(FillDirection value);
    float fillAmount() { return mFillAmount; }
    // Clamped to 0..1.
    void set_fillAmount(float value);
    [[nodiscard]] bool invert() { return mInvert; }
    void set_invert(bool value);
    [[nodiscard]] bool hasBorder();
    [[nodiscard]] virtual bool premultipliedAlpha() { return false; }
    // Local units per source pixel.
    virtual float pixelSize() { return 1.0f; }
    // Sliced and advanced sprites keep their borders whole (even sizes, at least 2).
    int32_t minWidth() override;
    int32_t minHeight() override;
    // The outer rectangle (left, bottom, right, top) after the flip.
    ZemraEngine::Vector4 drawingUVs();
    // The widget colour with the final alpha (premultiplied when the material is, raised to
    // the power 2.2 in the linear colour space).
    ZemraEngine::Color32 drawingColor();

    void Fill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
              BetterList<ZemraEngine::Color32>* cols, const ZemraEngine::Rect& outer,
              const ZemraEngine::Rect& inner);
    // One quad.
    static void Fill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                     BetterList<ZemraEngine::Color32>* cols, float v0x, float v1x, float v0y, float v1y,
                     float u0x, float u1x, float u0y, float u1y, const ZemraEngine::Color32& col);
    // Cuts the quad (four points and their texture coordinates, in quad order) for a radial
    // fill around `corner`; false when nothing is left to draw.
    [[nodiscard]] static bool RadialCut(ZemraEngine::Vector2* xy, ZemraEngine::Vector2* uv, float fill,
                                        bool invert, int32_t corner);

protected:
    // Pixel-perfect sizes stay even, so a centred pivot falls on a whole pixel.
    static int32_t EvenUp(int32_t value) { return value + (value & 1); }
    void SetEvenDimensions(int32_t w, int32_t h)
    {
        set_width(EvenUp(w));
        set_height(EvenUp(h));
    }
    // Fills from the piece's rectangles (texture coordinates), then runs the widget's
    // onPostFill with the first vertex of the fill.
    void FillAndNotify(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                       BetterList<ZemraEngine::Color32>* cols, const ZemraEngine::Rect& outer,
                       const ZemraEngine::Rect& inner);
    // The same from a rectangle in texture pixels (y up) and a border (left, bottom, right,
    // top) in pixels inside it.
    void FillAndNotify(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                       BetterList<ZemraEngine::Color32>* cols, const ZemraEngine::Rect& outerPixels,
                       const ZemraEngine::Vector4& border, ZemraEngine::Texture* tex);
    // Shrinks the draw region so that a picture of this aspect (width / height) keeps it,
    // centred in the widget.
    void FitDrawRegion(float aspect);
    // The shader a widget without a material uses: `own`, first set to the engine's
    // "Unlit/Transparent Colored" when none.
    static ZemraEngine::Shader* DefaultShader(ZemraEngine::Shader*& own);
    // The shader's name contains "Premultiplied".
    [[nodiscard]] static bool IsPremultiplied(ZemraEngine::Shader* shader);

    void SimpleFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                    BetterList<ZemraEngine::Color32>* cols);
    void SlicedFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                    BetterList<ZemraEngine::Color32>* cols);
    void TiledFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                   BetterList<ZemraEngine::Color32>* cols);
    void FilledFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                    BetterList<ZemraEngine::Color32>* cols);
    void AdvancedFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                      BetterList<ZemraEngine::Color32>* cols);

private:
    // Grid lines (sliced, advanced) or corner points (filled) of one fill, shared by all
    // sprites and valid only within one fill: four each, in the running toolkit's state.
    static ZemraEngine::Vector2* mTempPos();
    static ZemraEngine::Vector2* mTempUVs();
    // The grid of a sliced or advanced fill from the border b (local units).
    void SetGrid(const ZemraEngine::Vector4& dims, const ZemraEngine::Vector4& b);
    // The tile size in local units (the inner rectangle on the texture), or (0, 0) without one.
    ZemraEngine::Vector2 TileSize();
};

ZRT_ENUM(UIBasicSprite::Type);
ZRT_ENUM(UIBasicSprite::FillDirection);
ZRT_ENUM(UIBasicSprite::AdvancedType);
ZRT_ENUM(UIBasicSprite::Flip);
