#include "scripting-api/UI/Graphics/Image.h"

#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/QuadCuts.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(Image::Type, ZemraUI::kUIAssemblyName, "Image")
    ZRT_ENUM_VALUE(Simple);
    ZRT_ENUM_VALUE(Sliced);
    ZRT_ENUM_VALUE(Tiled);
    ZRT_ENUM_VALUE(Filled);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Image::FillMethod, ZemraUI::kUIAssemblyName, "Image")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Radial90);
    ZRT_ENUM_VALUE(Radial180);
    ZRT_ENUM_VALUE(Radial360);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Image::OriginHorizontal, ZemraUI::kUIAssemblyName, "Image")
    ZRT_ENUM_VALUE(Left);
    ZRT_ENUM_VALUE(Right);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Image::OriginVertical, ZemraUI::kUIAssemblyName, "Image")
    ZRT_ENUM_VALUE(Bottom);
    ZRT_ENUM_VALUE(Top);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Image::Origin90, ZemraUI::kUIAssemblyName, "Image")
    ZRT_ENUM_VALUE(BottomLeft);
    ZRT_ENUM_VALUE(TopLeft);
    ZRT_ENUM_VALUE(TopRight);
    ZRT_ENUM_VALUE(BottomRight);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Image::Origin180, ZemraUI::kUIAssemblyName, "Image")
    ZRT_ENUM_VALUE(Bottom);
    ZRT_ENUM_VALUE(Left);
    ZRT_ENUM_VALUE(Top);
    ZRT_ENUM_VALUE(Right);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Image::Origin360, ZemraUI::kUIAssemblyName, "Image")
    ZRT_ENUM_VALUE(Bottom);
    ZRT_ENUM_VALUE(Right);
    ZRT_ENUM_VALUE(Top);
    ZRT_ENUM_VALUE(Left);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(Image, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(ICanvasRaycastFilter);
    ZRT_IMPLEMENTS(ISerializationCallbackReceiver);
    ZRT_IMPLEMENTS(ILayoutElement);
    ZRT_FIELD(m_Sprite).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_OverrideSprite).Private().NotSerialized();
    ZRT_FIELD(m_Type).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_PreserveAspect).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FillCenter).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FillMethod).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FillAmount).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FillClockwise).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_FillOrigin).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_EventAlphaThreshold).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_sprite", sprite);
    ZRT_METHOD(set_sprite);
    ZRT_METHOD_NAMED("get_overrideSprite", overrideSprite);
    ZRT_METHOD(set_overrideSprite);
    ZRT_METHOD_NAMED("get_type", type);
    ZRT_METHOD(set_type);
    ZRT_METHOD_NAMED("get_preserveAspect", preserveAspect);
    ZRT_METHOD(set_preserveAspect);
    ZRT_METHOD_NAMED("get_fillCenter", fillCenter);
    ZRT_METHOD(set_fillCenter);
    ZRT_METHOD_NAMED("get_fillMethod", fillMethod);
    ZRT_METHOD(set_fillMethod);
    ZRT_METHOD_NAMED("get_fillAmount", fillAmount);
    ZRT_METHOD(set_fillAmount);
    ZRT_METHOD_NAMED("get_fillClockwise", fillClockwise);
    ZRT_METHOD(set_fillClockwise);
    ZRT_METHOD_NAMED("get_fillOrigin", fillOrigin);
    ZRT_METHOD(set_fillOrigin);
    ZRT_METHOD_NAMED("get_eventAlphaThreshold", eventAlphaThreshold);
    ZRT_METHOD(set_eventAlphaThreshold);
    ZRT_METHOD_NAMED("get_hasBorder", hasBorder);
    ZRT_METHOD_NAMED("get_pixelsPerUnit", pixelsPerUnit);
    // The virtual slots after MaskableGraphic's, in order.
    ZRT_METHOD(IsRaycastLocationValid);
    ZRT_METHOD(OnBeforeSerialize);
    ZRT_METHOD(OnAfterDeserialize);
    ZRT_METHOD(CalculateLayoutInputHorizontal);
    ZRT_METHOD(CalculateLayoutInputVertical);
    ZRT_METHOD_NAMED("get_minWidth", minWidth);
    ZRT_METHOD_NAMED("get_preferredWidth", preferredWidth);
    ZRT_METHOD_NAMED("get_flexibleWidth", flexibleWidth);
    ZRT_METHOD_NAMED("get_minHeight", minHeight);
    ZRT_METHOD_NAMED("get_preferredHeight", preferredHeight);
    ZRT_METHOD_NAMED("get_flexibleHeight", flexibleHeight);
    ZRT_METHOD_NAMED("get_layoutPriority", layoutPriority);
ZRT_END_CLASS()

namespace
{
// What a sprite reports without a canvas or sprite to ask.
constexpr float kDefaultPixelsPerUnit = 100.0f;
// Below this a fill (or one quad's share of it) draws nothing; above 1 minus it, all of it.
constexpr float kFillEpsilon = 0.001f;
// Tiles per axis at most: a longer run gets tiles 1/100 of its length.
constexpr float kMaxTilesPerAxis = 100.0f;

// Calls `tile(t1, t2, clippedUv)` for each tile from `from` while below `to`, `step` apart; the
// last tile is cut at `to` and its texture coordinate shortened in proportion between uvMin
// and uvMax. A step that does not move past its start (too small for the coordinates' float
// precision, or not a number) ends the run.
template <class F> void ForEachTile(float from, float to, float step, float uvMin, float uvMax, F&& tile)
{
    float clipped = uvMax;
    for (float t1 = from; t1 < to;)
    {
        float t2 = t1 + step;
        if (!(t2 > t1))
            break;
        if (t2 > to)
        {
            clipped = uvMin + (uvMax - uvMin) * (to - t1) / (t2 - t1);
            t2 = to;
        }
        tile(t1, t2, clipped);
        t1 = t2;
    }
}

} // namespace

// ---- Properties ----

void Image::set_sprite(Sprite* value)
{
    if (SetPropertyUtility::SetClass(m_Sprite, value))
        SetAllDirty();
}

Sprite* Image::overrideSprite()
{
    return ZemraEngine::Object::Alive(m_OverrideSprite) ? m_OverrideSprite : m_Sprite;
}

void Image::set_overrideSprite(Sprite* value)
{
    if (SetPropertyUtility::SetClass(m_OverrideSprite, value))
        SetAllDirty();
}

void Image::set_type(Type value)
{
    if (SetPropertyUtility::SetStruct(m_Type, value))
        SetVerticesDirty();
}

void Image::set_preserveAspect(bool value)
{
    if (SetPropertyUtility::SetStruct(m_PreserveAspect, value))
        SetVerticesDirty();
}

void Image::set_fillCenter(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillCenter, value))
        SetVerticesDirty();
}

void Image::set_fillMethod(FillMethod value)
{
    if (!SetPropertyUtility::SetStruct(m_FillMethod, value))
        return;
    SetVerticesDirty();
    m_FillOrigin = 0;
}

void Image::set_fillAmount(float value)
{
    if (SetPropertyUtility::SetStruct(m_FillAmount, Mathf::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillClockwise, value))
        SetVerticesDirty();
}

void Image::set_fillOrigin(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FillOrigin, value))
        SetVerticesDirty();
}

Texture* Image::mainTexture()
{
    Sprite* shown = overrideSprite();
    if (!ZemraEngine::Object::Alive(shown))
        return Graphic::mainTexture();
    return shown->texture();
}

bool Image::hasBorder()
{
    Sprite* shown = overrideSprite();
    return ZemraEngine::Object::Alive(shown) && shown->border().sqrMagnitude() > 0.0f;
}

float Image::pixelsPerUnit()
{
    const float spritePixelsPerUnit =
        ZemraEngine::Object::Alive(m_Sprite) ? m_Sprite->pixelsPerUnit() : kDefaultPixelsPerUnit;
    Canvas* own = canvas();
    const float referencePixelsPerUnit =
        ZemraEngine::Object::Alive(own) ? own->referencePixelsPerUnit() : kDefaultPixelsPerUnit;
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

// ---- Native size, layout sizes, loading ----

void Image::SetNativeSize()
{
    Sprite* shown = overrideSprite();
    if (!ZemraEngine::Object::Alive(shown))
        return;
    const Rect spriteRect = shown->rect();
    const float ppu = pixelsPerUnit();
    RectTransform* rect = rectTransform();
    rect->set_anchorMax(rect->anchorMin());
    rect->set_sizeDelta(Vector2(spriteRect.width() / ppu, spriteRect.height() / ppu));
    SetAllDirty();
}

float Image::preferredWidth()
{
    Sprite* shown = overrideSprite();
    if (!ZemraEngine::Object::Alive(shown))
        return 0.0f;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(shown).x / pixelsPerUnit();
    return shown->rect().width() / pixelsPerUnit();
}

float Image::preferredHeight()
{
    Sprite* shown = overrideSprite();
    if (!ZemraEngine::Object::Alive(shown))
        return 0.0f;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return Sprites::DataUtility::GetMinSize(shown).y / pixelsPerUnit();
    return shown->rect().height() / pixelsPerUnit();
}

void Image::OnAfterDeserialize()
{
    const bool linear = m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical;
    if (m_FillOrigin < 0 || (linear && m_FillOrigin > 1) || m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp(m_FillAmount, 0.0f, 1.0f);
}

// ---- Vertices ----

void Image::OnFillVBO(VertexList* vbo)
{
    if (!ZemraEngine::Object::Alive(overrideSprite()))
    {
        Graphic::OnFillVBO(vbo);
        return;
    }
    switch (m_Type)
    {
    case Type::Simple:
        GenerateSimpleSprite(vbo, m_PreserveAspect);
        break;
    case Type::Sliced:
        GenerateSlicedSprite(vbo);
        break;
    case Type::Tiled:
        GenerateTiledSprite(vbo);
        break;
    case Type::Filled:
        GenerateFilledSprite(vbo, m_PreserveAspect);
        break;
    }
}

Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect)
{
    Sprite* shown = overrideSprite();
    const Vector4 padding = Sprites::DataUtility::GetPadding(shown);
    const Vector2 size = shown->rect().size();
    Rect r = GetPixelAdjustedRect();

    // Fractions of the rect the padding leaves out; a sprite rounding to 0 pixels gives
    // infinities or NaN (floats, no trap).
    const float w = float(Mathf::RoundToInt(size.x));
    const float h = float(Mathf::RoundToInt(size.y));
    const Vector4 fractions(padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h);

    if (shouldPreserveAspect && size.sqrMagnitude() > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.width() / r.height();
        const Vector2 pivot = rectTransform()->pivot();
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.height();
            r.height(r.width() * (1.0f / spriteRatio));
            r.y(r.y() + (oldHeight - r.height()) * pivot.y);
        }
        else
        {
            const float oldWidth = r.width();
            r.width(r.height() * spriteRatio);
            r.x(r.x() + (oldWidth - r.width()) * pivot.x);
        }
    }
    return Vector4(r.x() + r.width() * fractions.x, r.y() + r.height() * fractions.y,
                   r.x() + r.width() * fractions.z, r.y() + r.height() * fractions.w);
}

void Image::AddQuad(VertexList* vbo, UIVertex vert, const Vector2* xy, const Vector2* uv)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        vert.position = Vector3(xy[i].x, xy[i].y, 0.0f);
        vert.uv0 = uv[i];
        vbo->Add(vert);
    }
}

void Image::GenerateSimpleSprite(VertexList* vbo, bool preserveAspect)
{
    const Vector4 v = GetDrawingDimensions(preserveAspect);
    const Vector4 uv = Sprites::DataUtility::GetOuterUV(overrideSprite());
    AddQuad(vbo, TemplateVertex(), Vector2(v.x, v.y), Vector2(v.z, v.w), Vector2(uv.x, uv.y),
            Vector2(uv.z, uv.w));
}

Vector4 Image::GetAdjustedBorders(Vector4 border, const Rect& rect)
{
    const Vector2 size = rect.size();
    for (int axis = 0; axis <= 1; ++axis)
    {
        // Borders wider than the rect shrink together until they meet.
        const float combined = border[axis] + border[axis + 2];
        if (size[axis] < combined && combined != 0.0f)
        {
            const float ratio = size[axis] / combined;
            border[axis] *= ratio;
            border[axis + 2] *= ratio;
        }
    }
    return border;
}

void Image::GenerateSlicedSprite(VertexList* vbo)
{
    // The slice grid's positions and texture coordinates.
    Vector2 vertScratch[4];
    Vector2 uvScratch[4];
    if (!hasBorder())
    {
        GenerateSimpleSprite(vbo, false);
        return;
    }
    Sprite* shown = overrideSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(shown);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(shown);
    const float ppu = pixelsPerUnit();
    const Vector4 padding = Sprites::DataUtility::GetPadding(shown) / ppu;
    const Rect rect = GetPixelAdjustedRect();
    const Vector4 border = GetAdjustedBorders(shown->border() / ppu, rect);

    // The borders are measured from the rect's edges, not from the padded ones.
    vertScratch[0] = Vector2(padding.x, padding.y);
    vertScratch[1] = Vector2(border.x, border.y);
    vertScratch[2] = Vector2(rect.width() - border.z, rect.height() - border.w);
    vertScratch[3] = Vector2(rect.width() - padding.z, rect.height() - padding.w);
    for (Vector2& corner : vertScratch)
        corner = corner + rect.position();
    uvScratch[0] = Vector2(outer.x, outer.y);
    uvScratch[1] = Vector2(inner.x, inner.y);
    uvScratch[2] = Vector2(inner.z, inner.w);
    uvScratch[3] = Vector2(outer.z, outer.w);

    const UIVertex vert = TemplateVertex();
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            AddQuad(vbo, vert, Vector2(vertScratch[x].x, vertScratch[y].y),
                    Vector2(vertScratch[x + 1].x, vertScratch[y + 1].y),
                    Vector2(uvScratch[x].x, uvScratch[y].y), Vector2(uvScratch[x + 1].x, uvScratch[y + 1].y));
        }
}

void Image::GenerateTiledSprite(VertexList* vbo)
{
    Sprite* shown = overrideSprite();
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(shown);
    const Vector4 inner = Sprites::DataUtility::GetInnerUV(shown);
    const Vector4 spriteBorder = shown->border();
    const Vector2 spriteSize = shown->rect().size();
    const float ppu = pixelsPerUnit();
    // The repeated middle part, from the borders before they are fitted to the rect.
    float tileWidth = (spriteSize.x - spriteBorder.x - spriteBorder.z) / ppu;
    float tileHeight = (spriteSize.y - spriteBorder.y - spriteBorder.w) / ppu;
    const Rect rect = GetPixelAdjustedRect();
    const Vector4 border = GetAdjustedBorders(spriteBorder / ppu, rect);
    const Vector2 uvMin(inner.x, inner.y);
    const Vector2 uvMax(inner.z, inner.w);

    // Relative to the rect's lower-left corner; AddTile moves them there.
    const float xMin = border.x, xMax = rect.width() - border.z;
    const float yMin = border.y, yMax = rect.height() - border.w;
    // Also replaces zero and negative tile sizes.
    if (xMax - xMin > tileWidth * kMaxTilesPerAxis || yMax - yMin > tileHeight * kMaxTilesPerAxis)
    {
        tileWidth = (xMax - xMin) / kMaxTilesPerAxis;
        tileHeight = (yMax - yMin) / kMaxTilesPerAxis;
    }

    const UIVertex vert = TemplateVertex();
    const Vector2 origin = rect.position();
    const auto addTile = [&](float x1, float y1, float x2, float y2, Vector2 tileUvMin, Vector2 tileUvMax)
    { AddQuad(vbo, vert, Vector2(x1, y1) + origin, Vector2(x2, y2) + origin, tileUvMin, tileUvMax); };

    if (m_FillCenter)
    {
        // Rows bottom to top, each left to right.
        ForEachTile(yMin, yMax, tileHeight, uvMin.y, uvMax.y,
                    [&](float y1, float y2, float clippedV)
                    {
                        ForEachTile(xMin, xMax, tileWidth, uvMin.x, uvMax.x,
                                    [&](float x1, float x2, float clippedU)
                                    { addTile(x1, y1, x2, y2, uvMin, Vector2(clippedU, clippedV)); });
                    });
    }
    if (!hasBorder())
        return;

    ForEachTile(yMin, yMax, tileHeight, uvMin.y, uvMax.y,
                [&](float y1, float y2, float clippedV)
                {
                    addTile(0.0f, y1, xMin, y2, Vector2(outer.x, uvMin.y), Vector2(uvMin.x, clippedV));
                    addTile(xMax, y1, rect.width(), y2, Vector2(uvMax.x, uvMin.y),
                            Vector2(outer.z, clippedV));
                });
    ForEachTile(xMin, xMax, tileWidth, uvMin.x, uvMax.x,
                [&](float x1, float x2, float clippedU)
                {
                    addTile(x1, 0.0f, x2, yMin, Vector2(uvMin.x, outer.y), Vector2(clippedU, uvMin.y));
                    addTile(x1, yMax, x2, rect.height(), Vector2(uvMin.x, uvMax.y),
                            Vector2(clippedU, outer.w));
                });
    // The corners, even those of zero size.
    addTile(0.0f, 0.0f, xMin, yMin, Vector2(outer.x, outer.y), Vector2(uvMin.x, uvMin.y));
    addTile(xMax, 0.0f, rect.width(), yMin, Vector2(uvMax.x, outer.y), Vector2(outer.z, uvMin.y));
    addTile(0.0f, yMax, xMin, rect.height(), Vector2(outer.x, uvMax.y), Vector2(uvMin.x, outer.w));
    addTile(xMax, yMax, rect.width(), rect.height(), Vector2(uvMax.x, uvMax.y), Vector2(outer.z, outer.w));
}

void Image::GenerateFilledSprite(VertexList* vbo, bool preserveAspect)
{
    // The quad a fill cuts (corners bottom-left, top-left, top-right, bottom-right).
    Vector2 xy[4];
    Vector2 uv[4];
    if (m_FillAmount < kFillEpsilon)
        return;
    Vector4 v = GetDrawingDimensions(preserveAspect);
    const Vector4 outer = Sprites::DataUtility::GetOuterUV(overrideSprite());
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;

    if (m_FillMethod == FillMethod::Horizontal)
    {
        const float fill = (tx1 - tx0) * m_FillAmount;
        if (m_FillOrigin == int32_t(OriginHorizontal::Right))
        {
            v.x = v.z - (v.z - v.x) * m_FillAmount;
            tx0 = tx1 - fill;
        }
        else
        {
            v.z = v.x + (v.z - v.x) * m_FillAmount;
            tx1 = tx0 + fill;
        }
    }
    else if (m_FillMethod == FillMethod::Vertical)
    {
        const float fill = (ty1 - ty0) * m_FillAmount;
        if (m_FillOrigin == int32_t(OriginVertical::Top))
        {
            v.y = v.w - (v.w - v.y) * m_FillAmount;
            ty0 = ty1 - fill;
        }
        else
        {
            v.w = v.y + (v.w - v.y) * m_FillAmount;
            ty1 = ty0 + fill;
        }
    }

    const Vector4 uvArea(tx0, ty0, tx1, ty1);
    Sprites::QuadCuts::SetPart(xy, v, 0.0f, 1.0f, 0.0f, 1.0f);
    Sprites::QuadCuts::SetPart(uv, uvArea, 0.0f, 1.0f, 0.0f, 1.0f);
    const UIVertex vert = TemplateVertex();

    if (m_FillAmount < 1.0f)
    {
        if (m_FillMethod == FillMethod::Radial90)
        {
            if (RadialCut(xy, uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
                AddQuad(vbo, vert, xy, uv);
            return;
        }
        if (m_FillMethod == FillMethod::Radial180)
        {
            AddRadial180(vbo, vert, v, uvArea);
            return;
        }
        if (m_FillMethod == FillMethod::Radial360)
        {
            AddRadial360(vbo, vert, v, uvArea);
            return;
        }
    }
    AddQuad(vbo, vert, xy, uv);
}

void Image::AddRadial180(VertexList* vbo, const UIVertex& vert, const Vector4& v, const Vector4& uvArea)
{
    // The quad a fill cuts (corners bottom-left, top-left, top-right, bottom-right).
    Vector2 xy[4];
    Vector2 uv[4];
    // Two halves, split across the origin's edge.
    for (int32_t side = 0; side < 2; ++side)
    {
        const int32_t even = m_FillOrigin > 1 ? 1 : 0;
        float fx0, fx1, fy0, fy1;
        if (m_FillOrigin == 0 || m_FillOrigin == 2)
        {
            fy0 = 0.0f, fy1 = 1.0f;
            fx0 = side == even ? 0.0f : 0.5f;
            fx1 = side == even ? 0.5f : 1.0f;
        }
        else
        {
            fx0 = 0.0f, fx1 = 1.0f;
            fy0 = side == even ? 0.5f : 0.0f;
            fy1 = side == even ? 1.0f : 0.5f;
        }
        Sprites::QuadCuts::SetPart(xy, v, fx0, fx1, fy0, fy1);
        Sprites::QuadCuts::SetPart(uv, uvArea, fx0, fx1, fy0, fy1);
        const float value =
            m_FillClockwise ? m_FillAmount * 2.0f - float(side) : m_FillAmount * 2.0f - float(1 - side);
        // The remainder keeps the sign of the origin: a negative one names no corner.
        if (RadialCut(xy, uv, Mathf::Clamp01(value), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
            AddQuad(vbo, vert, xy, uv);
    }
}

void Image::AddRadial360(VertexList* vbo, const UIVertex& vert, const Vector4& v, const Vector4& uvArea)
{
    // The quad a fill cuts (corners bottom-left, top-left, top-right, bottom-right).
    Vector2 xy[4];
    Vector2 uv[4];
    // Quarters 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right, each a pie around
    // the image's centre.
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const float fx0 = corner < 2 ? 0.0f : 0.5f;
        const float fx1 = corner < 2 ? 0.5f : 1.0f;
        const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f;
        const float fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
        Sprites::QuadCuts::SetPart(xy, v, fx0, fx1, fy0, fy1);
        Sprites::QuadCuts::SetPart(uv, uvArea, fx0, fx1, fy0, fy1);
        const int32_t order = (corner + m_FillOrigin) % 4;
        const float value =
            m_FillClockwise ? m_FillAmount * 4.0f - float(order) : m_FillAmount * 4.0f - float(3 - order);
        if (RadialCut(xy, uv, Mathf::Clamp01(value), m_FillClockwise, (corner + 2) % 4))
            AddQuad(vbo, vert, xy, uv);
    }
}

bool Image::RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner)
{
    return Sprites::QuadCuts::RadialCut(xy, uv, fill, invert, corner);
}

// ---- Hit test ----

bool Image::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera)
{
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    Sprite* shown = overrideSprite();
    if (!ZemraEngine::Object::Alive(shown))
        return true;

    RectTransform* rect = rectTransform();
    Vector2 local;
    // A point that misses the rect's plane stays (0, 0).
    (void)RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, eventCamera, local);
    const Rect r = GetPixelAdjustedRect();
    const Vector2 pivot = rect->pivot();
    local.x += pivot.x * r.width();
    local.y += pivot.y * r.height();
    local = MapCoordinate(local, r);

    // Points outside the sprite fall on its edge.
    const Rect textureRect = shown->textureRect();
    Texture2D* texture = shown->texture();
    zrt::RaiseIfNull(texture);
    const float u = Mathf::Lerp(textureRect.x(), textureRect.xMax(), local.x / textureRect.width()) /
                    float(texture->width());
    const float v = Mathf::Lerp(textureRect.y(), textureRect.yMax(), local.y / textureRect.height()) /
                    float(texture->height());
    try
    {
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (const zrt::ManagedException& failure)
    {
        zrt::Exception* exception = failure.GetException();
        if (zrt::Cast<ZemraException>(exception) == nullptr)
            throw;
        Debug::LogError(
            "Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. " +
                exception->GetMessage() + " Also make sure to disable sprite packing for this sprite.",
            this);
        return true;
    }
}

Vector2 Image::MapCoordinate(Vector2 local, const Rect& rect)
{
    Sprite* shown = overrideSprite();
    const Rect spriteRect = shown->rect();
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return Vector2(local.x * spriteRect.width() / rect.width(),
                       local.y * spriteRect.height() / rect.height());

    const Vector4 border = shown->border();
    const Vector4 adjusted = GetAdjustedBorders(border / pixelsPerUnit(), rect);
    const Vector2 size = rect.size();
    const Vector2 spriteSize = spriteRect.size();
    for (int axis = 0; axis <= 1; ++axis)
    {
        if (local[axis] <= adjusted[axis])
            continue;
        // The far border keeps its distance to the far edge.
        if (size[axis] - local[axis] <= adjusted[axis + 2])
        {
            local[axis] -= size[axis] - spriteSize[axis];
            continue;
        }
        if (m_Type == Type::Sliced)
        {
            const float t = Mathf::InverseLerp(adjusted[axis], size[axis] - adjusted[axis + 2], local[axis]);
            local[axis] = Mathf::Lerp(border[axis], spriteSize[axis] - border[axis + 2], t);
        }
        else
        {
            local[axis] = Mathf::Repeat(local[axis] - adjusted[axis],
                                        spriteSize[axis] - border[axis] - border[axis + 2]) +
                          border[axis];
        }
    }
    return local;
}

void RegisterImageClasses()
{
    zrt::RegisterClasses<Image>();
    zrt::ClassOf<Image::Type>();
    zrt::ClassOf<Image::FillMethod>();
    zrt::ClassOf<Image::OriginHorizontal>();
    zrt::ClassOf<Image::OriginVertical>();
    zrt::ClassOf<Image::Origin90>();
    zrt::ClassOf<Image::Origin180>();
    zrt::ClassOf<Image::Origin360>();
}
} // namespace ZemraEngine::UI
