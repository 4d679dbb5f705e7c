#include "Runtime/IMGUI/GUIStyleDraw.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/Shaders/Material.h"
#include "base/Math/GUIStyle.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kStyleTabSize = 16.0f;
constexpr float kStyleLineSpacing = 1.0f;
// Text measured without a wrap width; CalcHeight lays out in a rect this tall.
constexpr float kMeasureHeight = 1000.0f;
// The narrowest a word-wrapped text is said to get.
constexpr float kWrappedMinWidth = 32.0f;

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ColorRGBA32 ToBytes(const ColorRGBAf& c)
{
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

Texture* TextureOf(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture)) ? static_cast<Texture*>(object)
                                                                               : nullptr;
}

Texture2D* UsableBackground(const GUIStyle& style, int32_t index)
{
    Object* object = PPtrToObject(style.m_States[index].m_Background.instanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture2D))
               ? static_cast<Texture2D*>(object)
               : nullptr;
}

Font* FontOfID(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Font)) ? static_cast<Font*>(object)
                                                                            : nullptr;
}

Vector2f ImageSizeOf(const GUIContent& content)
{
    if (Texture* texture = TextureOf(content.image))
        return Vector2f(float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    return Vector2f(0.0f, 0.0f);
}

Rectf RemovePadding(const GUIStyle& style, const Rectf& r)
{
    const RectOffset& p = style.m_Padding;
    return Rectf{r.x + p.m_Left, r.y + p.m_Top, r.width - p.m_Left - p.m_Right,
                 r.height - p.m_Top - p.m_Bottom};
}

// GUI color times GUI content color times the normal state's text colour: what measuring and
// cursor queries lay text out with.
ColorRGBA32 MeasureColor(const GUIState& state, const GUIStyle& style)
{
    ColorRGBAf c =
        Multiply(Multiply(state.m_Color, state.m_ContentColor), style.m_States[0].m_TextColor.value);
    if (state.m_Enabled == 0)
        c.a *= 0.5f;
    return ToBytes(c);
}

// Column and row factors of a text anchor; both 0 outside 0..8.
Vector2f AlignmentFactors(int32_t alignment)
{
    if (alignment < 0 || alignment > 8)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(float(alignment % 3) * 0.5f, float(alignment / 3) * 0.5f);
}

float ScaleToFit(float scale, bool clampBelow)
{
    if (std::isnan(scale))
        scale = 0.0f;
    return clampBelow ? std::clamp(scale, 0.0f, 1.0f) : std::min(scale, 1.0f);
}

TextRect ToTextRect(const Rectf& r)
{
    return TextRect{r.x, r.y, r.width, r.height};
}

void DrawText(const Rectf& textRect, TextMeshGenerator& generator, const ColorRGBAf& color, Font* font)
{
    Material* material = GetGUIClipTextMaterial();
    if (material == nullptr || font == nullptr)
        return;
    // Looked up in each call: the names belong to the run.
    const int colorName = FastPropertyName::Init("_Color");
    const int mainTexName = FastPropertyName::Init("_MainTex");
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    material->SetColor(colorName, rgba);
    Texture* fontTexture = font->GetFontTexture();
    if (fontTexture == nullptr)
    {
        Object* fontMaterial = PPtrToObject(font->GetDefaultMaterialID());
        if (fontMaterial != nullptr && fontMaterial->IsDerivedFromClassID(ClassID(Material)))
            fontTexture = TextureOf(static_cast<Material*>(fontMaterial)->GetTexture(mainTexName));
    }
    if (fontTexture != nullptr)
        material->SetTexture(mainTexName, fontTexture, fontTexture->GetInstanceID());

    GfxDevice& device = GetGfxDevice();
    Matrix4x4f savedView, savedWorld;
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, savedView.m_Data);
    std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, savedWorld.m_Data);
    const Vector2f offset = generator.GetTextOffset(ToTextRect(textRect));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view.GetPtr());
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        if (const VertexChannelMap* channels = material->SetPass(pass))
            generator.Render(*channels);
    }
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

void DrawBackground(const GUIState& state, const GUIStyle& style, const Rectf& rect, int32_t stateIndex)
{
    SetGUIClipRect(state.m_ClipState.m_VisibleRect);
    Texture2D* background = UsableBackground(style, stateIndex);
    if (background == nullptr || !IsGfxDevicePresent())
        return;
    ColorRGBAf color = Multiply(state.m_Color, state.m_BackgroundColor);
    if (state.m_Enabled == 0)
        color.a *= 0.5f;
    const RectOffset& o = style.m_Overflow;
    const Rectf drawRect{rect.x - o.m_Left, rect.y - o.m_Top, rect.width + o.m_Left + o.m_Right,
                         rect.height + o.m_Top + o.m_Bottom};
    const RectOffset& b = style.m_Border;
    Zemra::DrawGUITexture(drawRect, background, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, b.m_Left, b.m_Right, b.m_Top,
                          b.m_Bottom, ToBytes(color), GetGUIClipMaterial());
}

void DrawContent(const GUIState& state, const GUIStyle& style, const Rectf& rect, const GUIContent& content,
                 int32_t stateIndex)
{
    ColorRGBAf base = Multiply(state.m_Color, state.m_ContentColor);
    ColorRGBAf textColor = Multiply(style.m_States[stateIndex].m_TextColor.value, base);
    if (state.m_Enabled == 0)
    {
        base.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    if (style.m_ImagePosition != kGUIImageOnly && !content.text.empty())
    {
        generator = GetGUIStyleGenerator(style, rect, content, ToBytes(textColor));
        if (generator != nullptr)
            textSize = Vector2f(generator->GetTextWidth(), generator->GetTextHeight());
    }
    Texture* image = style.m_ImagePosition != kGUITextOnly ? TextureOf(content.image) : nullptr;
    const Vector2f imageSize = image != nullptr
                                   ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()))
                                   : Vector2f(0, 0);
    const Rectf contentRect = RemovePadding(style, rect);
    const GUIContentPlacement placed = PlaceGUIContent(contentRect, style.m_ImagePosition, style.m_Alignment,
                                                       imageSize, textSize, style.m_ContentOffset);

    const Rectf& visible = state.m_ClipState.m_VisibleRect;
    bool clipped = false;
    if (style.m_TextClipping != 0 &&
        (placed.contentSize.x > contentRect.width || placed.contentSize.y > contentRect.height))
    {
        // Contents are not shifted by a clip offset on this player.
        const float left = std::max(contentRect.x + style.m_ContentOffset.x, visible.x);
        const float top = std::max(contentRect.y + style.m_ContentOffset.y, visible.y);
        const float right =
            std::min(contentRect.x + style.m_ContentOffset.x + contentRect.width, visible.x + visible.width);
        const float bottom = std::min(contentRect.y + style.m_ContentOffset.y + contentRect.height,
                                      visible.y + visible.height);
        const Rectf clip{left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
        if (clip.width == 0.0f || clip.height == 0.0f)
            return;
        SetGUIClipRect(clip);
        clipped = true;
    }
    else
        SetGUIClipRect(visible);

    if (IsGfxDevicePresent())
    {
        if (placed.textRect.width != 0.0f && generator != nullptr)
            DrawText(placed.textRect, *generator, textColor, GetGUIStyleFont(style));
        if (placed.imageRect.width != 0.0f && image != nullptr)
            Zemra::DrawGUITexture(placed.imageRect, image, Rectf{0.0f, 0.0f, 1.0f, 1.0f}, 0, 0, 0, 0,
                                  ToBytes(base), GetGUIClipMaterial());
    }
    if (clipped)
        SetGUIClipRect(visible);
}

float MeasureByImagePosition(int32_t imagePosition, float image, float text, bool sum)
{
    switch (imagePosition)
    {
    case kGUIImageLeft:
        return sum ? image + text : std::max(image, text);
    case kGUIImageAbove:
        return sum ? std::max(image, text) : image + text;
    case kGUIImageOnly:
        return image;
    case kGUITextOnly:
        return text;
    default:
        return 0.0f;
    }
}
} // namespace

GUIContentPlacement PlaceGUIContent(const Rectf& r, int32_t imagePosition, int32_t alignment,
                                    const Vector2f& imageSize, const Vector2f& textSize,
                                    const Vector2f& contentOffset)
{
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    float w = iw, h = ih;
    float cw = 0.0f, ch = 0.0f;
    auto scaleImage = [&](float s)
    {
        if (iw > 0.0f)
        {
            w = std::floor(s * iw + 0.5f);
            h = std::floor(s * ih + 0.5f);
        }
    };
    switch (imagePosition)
    {
    case kGUIImageLeft:
        scaleImage(ScaleToFit(std::min((r.width - tw) / iw, r.height / ih), true));
        cw = w + tw;
        ch = std::max(th, h);
        break;
    case kGUIImageAbove:
        scaleImage(ScaleToFit(std::min(r.width / iw, (r.height - th) / ih), true));
        cw = std::max(w, tw);
        ch = h + th;
        break;
    case kGUIImageOnly:
        scaleImage(ScaleToFit(std::min(r.width / iw, r.height / ih), false));
        cw = w;
        ch = h;
        break;
    case kGUITextOnly:
        cw = tw;
        ch = th;
        break;
    default:
        break;
    }
    GUIContentPlacement placed;
    placed.contentSize = Vector2f(cw, ch);
    const Vector2f f = AlignmentFactors(alignment);
    const float left = std::floor(r.x + f.x * (r.width - cw) + contentOffset.x + 0.5f);
    const float top = std::floor(r.y + f.y * (r.height - ch) + contentOffset.y + 0.5f);
    switch (imagePosition)
    {
    case kGUIImageLeft:
        if (w > 0.0f)
            placed.imageRect = Rectf{left, top + (ch - h) * 0.5f, w, h};
        if (tw > 0.0f)
            placed.textRect = Rectf{w > 0.0f ? left + w + 1.0f : left, top + (ch - th) * 0.5f, tw, th};
        break;
    case kGUIImageAbove:
        if (w > 0.0f)
            placed.imageRect = Rectf{std::floor(left + (cw - w) * 0.5f + 0.5f), top, w, h};
        if (tw > 0.0f)
            placed.textRect = Rectf{std::floor(left + (cw - tw) * 0.5f + 0.5f), top + h, tw, th};
        break;
    case kGUIImageOnly:
        if (w > 0.0f)
            placed.imageRect = Rectf{std::floor(left + (cw - w) * 0.5f + 0.5f), top, w, h};
        break;
    case kGUITextOnly:
        if (tw > 0.0f)
            placed.textRect = Rectf{left, top, tw, th};
        break;
    default:
        break;
    }
    return placed;
}

Font* GetGUIStyleFont(const GUIStyle& style)
{
    if (Font* font = FontOfID(style.m_Font.instanceID))
        return font;
    if (Font* font = FontOfID(GetDefaultGUIFont()))
        return font;
    Object* builtin = GetGUIBuiltinFont();
    return builtin != nullptr && builtin->IsDerivedFromClassID(ClassID(Font)) ? static_cast<Font*>(builtin)
                                                                              : nullptr;
}

TextMeshGenerator* GetGUIStyleGenerator(const GUIStyle& style, const Rectf& rect, const GUIContent& content,
                                        ColorRGBA32 color)
{
    if (style.m_ImagePosition == kGUIImageOnly)
        return nullptr;
    const Rectf padded = RemovePadding(style, rect);
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        wrapWidth = padded.width;
        const Vector2f image = ImageSizeOf(content);
        if (style.m_ImagePosition == kGUIImageLeft && image.x > 0.0f)
        {
            const float s = ScaleToFit(std::min(padded.width / image.x, padded.height / image.y), true);
            wrapWidth -= std::floor(image.x * s + 0.5f);
        }
    }
    return GetTextMeshGenerator(content.text, GetGUIStyleFont(style), style.m_Alignment, 3, style.m_RichText,
                                true, color, style.m_FontSize, wrapWidth, kStyleTabSize, kStyleLineSpacing,
                                style.m_FontStyle);
}

void DrawGUIStyle(GUIState& state, const GUIStyle& style, const Rectf& position, const GUIContent& content,
                  const GUIStyleDrawFlags& flags)
{
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : position.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : position.height;
    const float left = std::floor(position.x + 0.5f);
    const float top = std::floor(position.y + 0.5f);
    const float right = std::floor(position.x + width + 0.5f);
    const float bottom = std::floor(position.y + height + 0.5f);
    const Rectf rect{left, top, right - left, bottom - top};
    const Rectf& visible = state.m_ClipState.m_VisibleRect;
    if (bottom < visible.y || top > visible.y + visible.height)
        return;
    GUIStyleDrawFlags chosenFlags = flags;
    chosenFlags.isHover =
        flags.isHover && state.m_EternalState != nullptr && state.m_EternalState->m_AllowHover;
    const int32_t stateIndex = GetGUIStyleStateIndex(style, state, chosenFlags);
    DrawBackground(state, style, rect, stateIndex);
    DrawContent(state, style, rect, content, stateIndex);
}

Vector2f CalcGUIStyleSize(GUIState& state, const GUIStyle& style, const GUIContent& content)
{
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    Vector2f text(0.0f, 0.0f);
    if (!content.text.empty() && style.m_ImagePosition != kGUIImageOnly)
    {
        if (TextMeshGenerator* generator = GetGUIStyleGenerator(style, Rectf{0.0f, 0.0f, 0.0f, 0.0f}, content,
                                                                MeasureColor(state, style)))
            text = Vector2f(generator->GetTextWidth(), generator->GetTextHeight());
    }
    const Vector2f image =
        style.m_ImagePosition != kGUITextOnly ? ImageSizeOf(content) : Vector2f(0.0f, 0.0f);
    float width = MeasureByImagePosition(style.m_ImagePosition, image.x, text.x, true);
    float height = MeasureByImagePosition(style.m_ImagePosition, image.y, text.y, false);
    if (style.m_ImagePosition != kGUIImageOnly && TextureOf(content.image) == nullptr && content.text.empty())
        height = GetGUIStyleLineHeight(style);
    const RectOffset& p = style.m_Padding;
    return Vector2f(style.m_FixedWidth != 0.0f ? style.m_FixedWidth : width + p.m_Left + p.m_Right,
                    style.m_FixedHeight != 0.0f ? style.m_FixedHeight : height + p.m_Top + p.m_Bottom);
}

float CalcGUIStyleHeight(GUIState& state, const GUIStyle& style, const GUIContent& content, float width)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    float text = 0.0f;
    if (TextMeshGenerator* generator = GetGUIStyleGenerator(style, Rectf{0.0f, 0.0f, width, kMeasureHeight},
                                                            content, MeasureColor(state, style)))
        text = generator->GetTextHeight();
    const float image = ImageSizeOf(content).y;
    return MeasureByImagePosition(style.m_ImagePosition, image, text, false) + style.m_Padding.m_Top +
           style.m_Padding.m_Bottom;
}

void CalcGUIStyleMinMaxWidth(const GUIStyle& style, const GUIContent& content, float& minWidth,
                             float& maxWidth)
{
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return;
    }
    const bool ownFont = FontOfID(style.m_Font.instanceID) != nullptr;
    TextMeshGenerator* generator =
        GetTextMeshGenerator(content.text, GetGUIStyleFont(style), style.m_Alignment, 3, style.m_RichText,
                             true, ColorRGBA32(255, 255, 255, 255), ownFont ? style.m_FontSize : 0, 0.0f,
                             kStyleTabSize, kStyleLineSpacing, ownFont ? style.m_FontStyle : 0);
    maxWidth = generator->GetTextWidth();
    minWidth = style.m_WordWrap ? std::min(maxWidth, kWrappedMinWidth) : maxWidth;
    if (Texture* image = TextureOf(content.image))
    {
        const float w = float(image->GetDataWidth());
        switch (style.m_ImagePosition)
        {
        case kGUIImageOnly:
            minWidth = maxWidth = w;
            break;
        case kGUIImageAbove:
            minWidth = std::max(minWidth, w);
            maxWidth = std::max(maxWidth, w);
            break;
        case kGUIImageLeft:
            minWidth += w;
            maxWidth += w;
            break;
        default:
            break;
        }
    }
    const float padding = float(style.m_Padding.m_Left + style.m_Padding.m_Right);
    minWidth += padding;
    maxWidth += padding;
}

float GetGUIStyleLineHeight(const GUIStyle& style)
{
    Font* font = GetGUIStyleFont(style);
    return font != nullptr ? font->GetLineSpacing(style.m_FontSize) : 0.0f;
}

Vector2f GetGUIStyleCursorPixelPosition(GUIState& state, const GUIStyle& style, const Rectf& position,
                                        const GUIContent& content, int32_t index)
{
    TextMeshGenerator* generator = GetGUIStyleGenerator(style, position, content, MeasureColor(state, style));
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f cursor = generator->GetCursorPosition(ToTextRect(RemovePadding(style, position)), index);
    // Contents are not shifted by a clip offset on this player.
    return Vector2f(cursor.x + style.m_ContentOffset.x, cursor.y + style.m_ContentOffset.y);
}
