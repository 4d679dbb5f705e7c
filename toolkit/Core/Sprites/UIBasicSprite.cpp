#include "toolkit/Core/Sprites/UIBasicSprite.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/QuadCuts.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/ToolkitCoreState.h"

#include <algorithm>
#include <cmath>

using ZemraEngine::Color;
using ZemraEngine::Color32;
using ZemraEngine::Mathf;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;
using ZemraEngine::Sprites::QuadCuts;

ZRT_BEGIN_ENUM(UIBasicSprite::Type, zrt::kGameAssemblyName, "UIBasicSprite")
    ZRT_ENUM_VALUE(Simple);
    ZRT_ENUM_VALUE(Sliced);
    ZRT_ENUM_VALUE(Tiled);
    ZRT_ENUM_VALUE(Filled);
    ZRT_ENUM_VALUE(Advanced);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIBasicSprite::FillDirection, zrt::kGameAssemblyName, "UIBasicSprite")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Radial90);
    ZRT_ENUM_VALUE(Radial180);
    ZRT_ENUM_VALUE(Radial360);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIBasicSprite::AdvancedType, zrt::kGameAssemblyName, "UIBasicSprite")
    ZRT_ENUM_VALUE(Invisible);
    ZRT_ENUM_VALUE(Sliced);
    ZRT_ENUM_VALUE(Tiled);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIBasicSprite::Flip, zrt::kGameAssemblyName, "UIBasicSprite")
    ZRT_ENUM_VALUE(Nothing);
    ZRT_ENUM_VALUE(Horizontally);
    ZRT_ENUM_VALUE(Vertically);
    ZRT_ENUM_VALUE(Both);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIBasicSprite, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mType)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFillDirection)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFillAmount)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mInvert)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFlip)
        .Protected()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mInnerUV).Protected().NotSerialized();
    ZRT_FIELD(mOuterUV).Protected().NotSerialized();
    ZRT_FIELD(centerType);
    ZRT_FIELD(leftType);
    ZRT_FIELD(rightType);
    ZRT_FIELD(bottomType);
    ZRT_FIELD(topType);
    ZRT_METHOD_NAMED("get_type", type);
    ZRT_METHOD(set_type);
    ZRT_METHOD_NAMED("get_flip", flip);
    ZRT_METHOD(set_flip);
    ZRT_METHOD_NAMED("get_fillDirection", fillDirection);
    ZRT_METHOD(set_fillDirection);
    ZRT_METHOD_NAMED("get_fillAmount", fillAmount);
    ZRT_METHOD(set_fillAmount);
    ZRT_METHOD_NAMED("get_invert", invert);
    ZRT_METHOD(set_invert);
    ZRT_METHOD_NAMED("get_hasBorder", hasBorder);
    ZRT_METHOD_NAMED("get_premultipliedAlpha", premultipliedAlpha);
    ZRT_METHOD_NAMED("get_pixelSize", pixelSize);
    ZRT_METHOD_NAMED("get_drawingUVs", drawingUVs);
    ZRT_METHOD_NAMED("get_drawingColor", drawingColor);
ZRT_END_CLASS()

Vector2* UIBasicSprite::mTempPos()
{
    return GetToolkitCoreState("UIBasicSprite::mTempPos").spriteTempPos;
}

Vector2* UIBasicSprite::mTempUVs()
{
    return GetToolkitCoreState("UIBasicSprite::mTempUVs").spriteTempUVs;
}

namespace
{
// Each of a tiled cell's steps: from `start` by `tile` up to `end`; the last is cut there, its
// far texture coordinate blended between `u0` and `u1`. `tile` 0 covers the cell in one step.
template <class Step> void TileSpan(float start, float end, float tile, float u0, float u1, Step step)
{
    if (tile <= 0.0f)
    {
        step(start, end, u1);
        return;
    }
    for (float at = start; at < end; at += tile)
    {
        float far = at + tile;
        float uFar = u1;
        if (far > end)
        {
            uFar = Mathf::Lerp(u0, u1, (end - at) / tile);
            far = end;
        }
        step(at, far, uFar);
    }
}

bool FlipsHorizontally(UIBasicSprite::Flip flip)
{
    return flip == UIBasicSprite::Flip::Horizontally || flip == UIBasicSprite::Flip::Both;
}

bool FlipsVertically(UIBasicSprite::Flip flip)
{
    return flip == UIBasicSprite::Flip::Vertically || flip == UIBasicSprite::Flip::Both;
}

// One axis of the nine-slice grid: the positions v0 .. v1 with the inner lines inset by the
// borders (b0 at the low side, b1 at the high side, swapped when flipped), and the outer and inner
// texture edges, reversed when flipped.
void SetGridAxis(float Vector2::*axis, bool flipped, float v0, float v1, float b0, float b1, float outerMin,
                 float outerMax, float innerMin, float innerMax, Vector2* pos, Vector2* uvs)
{
    pos[0].*axis = v0;
    pos[3].*axis = v1;
    pos[1].*axis = v0 + (flipped ? b1 : b0);
    pos[2].*axis = v1 - (flipped ? b0 : b1);
    uvs[0].*axis = flipped ? outerMax : outerMin;
    uvs[1].*axis = flipped ? innerMax : innerMin;
    uvs[2].*axis = flipped ? innerMin : innerMax;
    uvs[3].*axis = flipped ? outerMin : outerMax;
}

void AppendCorners(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols,
                   const Vector2* xy, const Vector2* uv, const Color32& c)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        verts->Add(Vector3(xy[i].x, xy[i].y, 0.0f));
        uvs->Add(uv[i]);
        cols->Add(c);
    }
}
} // namespace

void UIBasicSprite::set_type(Type value)
{
    if (mType != value)
    {
        mType = value;
        MarkAsChanged();
    }
}

void UIBasicSprite::set_flip(Flip value)
{
    if (mFlip != value)
    {
        mFlip = value;
        MarkAsChanged();
    }
}

void UIBasicSprite::set_fillDirection(FillDirection value)
{
    if (mFillDirection != value)
    {
        mFillDirection = value;
        mChanged = true;
    }
}

void UIBasicSprite::set_fillAmount(float value)
{
    const float amount = Mathf::Clamp01(value);
    if (mFillAmount != amount)
    {
        mFillAmount = amount;
        mChanged = true;
    }
}

void UIBasicSprite::set_invert(bool value)
{
    if (mInvert != value)
    {
        mInvert = value;
        mChanged = true;
    }
}

bool UIBasicSprite::hasBorder()
{
    const Vector4 b = border();
    return b.x != 0.0f || b.y != 0.0f || b.z != 0.0f || b.w != 0.0f;
}

int32_t UIBasicSprite::minWidth()
{
    const Type t = type();
    if (t != Type::Sliced && t != Type::Advanced)
        return UIWidget::minWidth();
    const Vector4 b = border() * pixelSize();
    return std::max(EvenUp(Mathf::RoundToInt(b.x + b.z)), UIWidget::minWidth());
}

int32_t UIBasicSprite::minHeight()
{
    const Type t = type();
    if (t != Type::Sliced && t != Type::Advanced)
        return UIWidget::minHeight();
    const Vector4 b = border() * pixelSize();
    return std::max(EvenUp(Mathf::RoundToInt(b.y + b.w)), UIWidget::minHeight());
}

Vector4 UIBasicSprite::drawingUVs()
{
    const float xMin = mOuterUV.xMin(), yMin = mOuterUV.yMin(), xMax = mOuterUV.xMax(),
                yMax = mOuterUV.yMax();
    switch (mFlip)
    {
    case Flip::Horizontally:
        return Vector4(xMax, yMin, xMin, yMax);
    case Flip::Vertically:
        return Vector4(xMin, yMax, xMax, yMin);
    case Flip::Both:
        return Vector4(xMax, yMax, xMin, yMin);
    default:
        return Vector4(xMin, yMin, xMax, yMax);
    }
}

Color32 UIBasicSprite::drawingColor()
{
    Color c = color();
    c.a = finalAlpha;
    if (premultipliedAlpha() && c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    if (ZemraEngine::QualitySettings::activeColorSpace() == ZemraEngine::ColorSpace::Linear)
    {
        c.r = std::pow(c.r, 2.2f);
        c.g = std::pow(c.g, 2.2f);
        c.b = std::pow(c.b, 2.2f);
    }
    return Color32(c);
}

void UIBasicSprite::Fill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols,
                         const Rect& outer, const Rect& inner)
{
    mOuterUV = outer;
    mInnerUV = inner;
    switch (type())
    {
    case Type::Simple:
        SimpleFill(verts, uvs, cols);
        break;
    case Type::Sliced:
        SlicedFill(verts, uvs, cols);
        break;
    case Type::Tiled:
        TiledFill(verts, uvs, cols);
        break;
    case Type::Filled:
        FilledFill(verts, uvs, cols);
        break;
    case Type::Advanced:
        AdvancedFill(verts, uvs, cols);
        break;
    default:
        break;
    }
}

void UIBasicSprite::Fill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols,
                         float v0x, float v1x, float v0y, float v1y, float u0x, float u1x, float u0y,
                         float u1y, const Color32& col)
{
    verts->Add(Vector3(v0x, v0y, 0.0f));
    verts->Add(Vector3(v0x, v1y, 0.0f));
    verts->Add(Vector3(v1x, v1y, 0.0f));
    verts->Add(Vector3(v1x, v0y, 0.0f));
    uvs->Add(Vector2(u0x, u0y));
    uvs->Add(Vector2(u0x, u1y));
    uvs->Add(Vector2(u1x, u1y));
    uvs->Add(Vector2(u1x, u0y));
    for (int32_t i = 0; i < 4; ++i)
        cols->Add(col);
}

void UIBasicSprite::SimpleFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                               BetterList<Color32>* cols)
{
    const Vector4 v = drawingDimensions();
    const Vector4 u = drawingUVs();
    Fill(verts, uvs, cols, v.x, v.z, v.y, v.w, u.x, u.z, u.y, u.w, drawingColor());
}

void UIBasicSprite::SetGrid(const Vector4& v, const Vector4& b)
{
    Vector2* const tempPos = mTempPos();
    Vector2* const tempUVs = mTempUVs();
    SetGridAxis(&Vector2::x, FlipsHorizontally(mFlip), v.x, v.z, b.x, b.z, mOuterUV.xMin(), mOuterUV.xMax(),
                mInnerUV.xMin(), mInnerUV.xMax(), tempPos, tempUVs);
    SetGridAxis(&Vector2::y, FlipsVertically(mFlip), v.y, v.w, b.y, b.w, mOuterUV.yMin(), mOuterUV.yMax(),
                mInnerUV.yMin(), mInnerUV.yMax(), tempPos, tempUVs);
}

void UIBasicSprite::SlicedFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                               BetterList<Color32>* cols)
{
    Vector2* const tempPos = mTempPos();
    Vector2* const tempUVs = mTempUVs();
    const Vector4 b = border() * pixelSize();
    if (b.x == 0.0f && b.y == 0.0f && b.z == 0.0f && b.w == 0.0f)
    {
        SimpleFill(verts, uvs, cols);
        return;
    }
    const Color32 c = drawingColor();
    SetGrid(drawingDimensions(), b);
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            if (x == 1 && y == 1 && centerType == AdvancedType::Invisible)
                continue;
            Fill(verts, uvs, cols, tempPos[x].x, tempPos[x + 1].x, tempPos[y].y, tempPos[y + 1].y,
                 tempUVs[x].x, tempUVs[x + 1].x, tempUVs[y].y, tempUVs[y + 1].y, c);
        }
}

Vector2 UIBasicSprite::TileSize()
{
    ZemraEngine::Texture* tex = mainTexture();
    if (!ZemraEngine::Object::Alive(tex))
        return Vector2(0.0f, 0.0f);
    const float ps = pixelSize();
    return Vector2(mInnerUV.width() * float(tex->width()) * ps,
                   mInnerUV.height() * float(tex->height()) * ps);
}

void UIBasicSprite::TiledFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    const Vector2 size = TileSize();
    if (size.x < 2.0f || size.y < 2.0f)
        return;
    const Color32 c = drawingColor();
    const Vector4 v = drawingDimensions();
    float uA = mInnerUV.xMin(), uB = mInnerUV.xMax();
    float vA = mInnerUV.yMin(), vB = mInnerUV.yMax();
    if (FlipsHorizontally(mFlip))
        std::swap(uA, uB);
    if (FlipsVertically(mFlip))
        std::swap(vA, vB);
    TileSpan(v.y, v.w, size.y, vA, vB,
             [&](float y, float yT, float vT)
             {
                 TileSpan(v.x, v.z, size.x, uA, uB,
                          [&](float x, float xR, float uR)
                          { Fill(verts, uvs, cols, x, xR, y, yT, uA, uR, vA, vT, c); });
             });
}

void UIBasicSprite::FilledFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                               BetterList<Color32>* cols)
{
    Vector2* const tempPos = mTempPos();
    Vector2* const tempUVs = mTempUVs();
    const float amount = mFillAmount;
    if (amount < 0.001f)
        return;
    const Color32 c = drawingColor();
    Vector4 v = drawingDimensions();
    Vector4 u = drawingUVs();
    if (mFillDirection == FillDirection::Horizontal || mFillDirection == FillDirection::Vertical)
    {
        // Positions and texture coordinates alike: x and s (horizontal) or y and t (vertical).
        float& p0 = mFillDirection == FillDirection::Horizontal ? v.x : v.y;
        float& p1 = mFillDirection == FillDirection::Horizontal ? v.z : v.w;
        float& t0 = mFillDirection == FillDirection::Horizontal ? u.x : u.y;
        float& t1 = mFillDirection == FillDirection::Horizontal ? u.z : u.w;
        if (!mInvert)
        {
            p1 = p0 + (p1 - p0) * amount;
            t1 = t0 + (t1 - t0) * amount;
        }
        else
        {
            p0 = p1 - (p1 - p0) * amount;
            t0 = t1 - (t1 - t0) * amount;
        }
    }
    QuadCuts::SetPart(tempPos, v, 0.0f, 1.0f, 0.0f, 1.0f);
    QuadCuts::SetPart(tempUVs, u, 0.0f, 1.0f, 0.0f, 1.0f);

    if (amount < 1.0f)
    {
        if (mFillDirection == FillDirection::Radial90)
        {
            if (RadialCut(tempPos, tempUVs, amount, mInvert, 0))
                AppendCorners(verts, uvs, cols, tempPos, tempUVs, c);
            return;
        }
        if (mFillDirection == FillDirection::Radial180)
        {
            for (int32_t h = 0; h < 2; ++h)
            {
                const float fx0 = h == 0 ? 0.0f : 0.5f, fx1 = h == 0 ? 0.5f : 1.0f;
                QuadCuts::SetPart(tempPos, v, fx0, fx1, 0.0f, 1.0f);
                QuadCuts::SetPart(tempUVs, u, fx0, fx1, 0.0f, 1.0f);
                const float part =
                    Mathf::Clamp01(!mInvert ? amount * 2.0f - float(h) : amount * 2.0f - float(1 - h));
                if (RadialCut(tempPos, tempUVs, part, !mInvert, (h + 3) % 4))
                    AppendCorners(verts, uvs, cols, tempPos, tempUVs, c);
            }
            return;
        }
        if (mFillDirection == FillDirection::Radial360)
        {
            for (int32_t q = 0; q < 4; ++q)
            {
                const float fx0 = q < 2 ? 0.0f : 0.5f, fx1 = q < 2 ? 0.5f : 1.0f;
                const float fy0 = q == 0 || q == 3 ? 0.0f : 0.5f, fy1 = q == 0 || q == 3 ? 0.5f : 1.0f;
                QuadCuts::SetPart(tempPos, v, fx0, fx1, fy0, fy1);
                QuadCuts::SetPart(tempUVs, u, fx0, fx1, fy0, fy1);
                const int32_t k = (q + 2) % 4;
                const float part =
                    Mathf::Clamp01(mInvert ? amount * 4.0f - float(k) : amount * 4.0f - float(3 - k));
                if (RadialCut(tempPos, tempUVs, part, mInvert, k))
                    AppendCorners(verts, uvs, cols, tempPos, tempUVs, c);
            }
            return;
        }
    }
    AppendCorners(verts, uvs, cols, tempPos, tempUVs, c);
}

bool UIBasicSprite::RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner)
{
    return QuadCuts::RadialCut(xy, uv, fill, invert, corner);
}

void UIBasicSprite::AdvancedFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                                 BetterList<Color32>* cols)
{
    Vector2* const tempPos = mTempPos();
    Vector2* const tempUVs = mTempUVs();
    if (!ZemraEngine::Object::Alive(mainTexture()))
        return;
    const Vector4 b = border() * pixelSize();
    if (b.x == 0.0f && b.y == 0.0f && b.z == 0.0f && b.w == 0.0f)
    {
        SimpleFill(verts, uvs, cols);
        return;
    }
    const Color32 c = drawingColor();
    Vector2 size = TileSize();
    size.x = std::max(size.x, 1.0f);
    size.y = std::max(size.y, 1.0f);
    SetGrid(drawingDimensions(), b);

    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            const bool edgeColumn = x != 1, edgeRow = y != 1;
            AdvancedType kind = AdvancedType::Sliced;
            if (!edgeColumn && !edgeRow)
                kind = centerType;
            else if (!edgeColumn)
                kind = y == 0 ? bottomType : topType;
            else if (!edgeRow)
                kind = x == 0 ? leftType : rightType;
            if (kind == AdvancedType::Invisible)
                continue;
            const float x0 = tempPos[x].x, x1 = tempPos[x + 1].x, y0 = tempPos[y].y, y1 = tempPos[y + 1].y;
            const float u0 = tempUVs[x].x, u1 = tempUVs[x + 1].x, v0 = tempUVs[y].y, v1 = tempUVs[y + 1].y;
            if (kind == AdvancedType::Sliced)
            {
                Fill(verts, uvs, cols, x0, x1, y0, y1, u0, u1, v0, v1, c);
                continue;
            }
            // Tiled: the centre both ways, the bottom and top edges across, the left and right
            // edges up; a step of 0 covers the cell's other direction in one piece.
            const float tileWidth = edgeColumn ? 0.0f : size.x;
            const float tileHeight = edgeRow ? 0.0f : size.y;
            TileSpan(y0, y1, tileHeight, v0, v1,
                     [&](float ty, float tyT, float tvT)
                     {
                         TileSpan(x0, x1, tileWidth, u0, u1,
                                  [&](float tx, float txR, float tuR)
                                  { Fill(verts, uvs, cols, tx, txR, ty, tyT, u0, tuR, v0, tvT, c); });
                     });
        }
}

void UIBasicSprite::FillAndNotify(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                                  BetterList<Color32>* cols, const Rect& outer, const Rect& inner)
{
    const int32_t offset = verts->size;
    Fill(verts, uvs, cols, outer, inner);
    if (onPostFill != nullptr)
        onPostFill->Invoke(this, offset, verts, uvs, cols);
}

void UIBasicSprite::FillAndNotify(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                                  BetterList<Color32>* cols, const Rect& outerPixels, const Vector4& border,
                                  ZemraEngine::Texture* tex)
{
    const float fw = 1.0f / float(tex->width()), fh = 1.0f / float(tex->height());
    const Rect& o = outerPixels;
    const Rect outer = Rect::MinMaxRect(o.xMin() * fw, o.yMin() * fh, o.xMax() * fw, o.yMax() * fh);
    const Rect inner = Rect::MinMaxRect((o.xMin() + border.x) * fw, (o.yMin() + border.y) * fh,
                                        (o.xMax() - border.z) * fw, (o.yMax() - border.w) * fh);
    FillAndNotify(verts, uvs, cols, outer, inner);
}

void UIBasicSprite::FitDrawRegion(float aspect)
{
    const float width = float(mWidth), height = float(mHeight);
    if (aspect < width / height)
    {
        const float x = (width - height * aspect) / width * 0.5f;
        set_drawRegion(Vector4(x, 0.0f, 1.0f - x, 1.0f));
    }
    else
    {
        const float y = (height - width / aspect) / height * 0.5f;
        set_drawRegion(Vector4(0.0f, y, 1.0f, 1.0f - y));
    }
}

ZemraEngine::Shader* UIBasicSprite::DefaultShader(ZemraEngine::Shader*& own)
{
    if (!ZemraEngine::Object::Alive(own))
        own = ZemraEngine::Shader::Find("Unlit/Transparent Colored");
    return own;
}

bool UIBasicSprite::IsPremultiplied(ZemraEngine::Shader* shader)
{
    return ZemraEngine::Object::Alive(shader) && shader->name().find("Premultiplied") != std::string::npos;
}
