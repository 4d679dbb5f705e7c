#include "scripting-api/ZemraEngine/Text.h"

#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Rendering.h"

#include <algorithm>
#include <cstddef>

namespace ZemraEngine
{
ZRT_BEGIN_ENUM(FontStyle, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(TextAnchor, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(VerticalWrapMode, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(HorizontalWrapMode, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_STRUCT(CharacterInfo, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(index);
    ZRT_FIELD(uv);
    ZRT_FIELD(vert);
    ZRT_FIELD(width);
    ZRT_FIELD(size);
    ZRT_FIELD(style);
    ZRT_FIELD(flipped);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(UIVertex, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(position);
    ZRT_FIELD(normal);
    ZRT_FIELD(color);
    ZRT_FIELD(uv0);
    ZRT_FIELD(uv1);
    ZRT_FIELD(tangent);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(UICharInfo, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(cursorPos);
    ZRT_FIELD(charWidth);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(UILineInfo, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(startCharIdx);
    ZRT_FIELD(height);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FontTextureRebuildCallback, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(Invoke);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Font, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_FontTextureRebuildCallback).Private();
    ZRT_METHOD(InvokeTextureRebuilt_Internal);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(TextAsset, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(TextGenerationSettings, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(font);
    ZRT_FIELD(color);
    ZRT_FIELD(fontSize);
    ZRT_FIELD(lineSpacing);
    ZRT_FIELD(richText);
    ZRT_FIELD(scaleFactor);
    ZRT_FIELD(fontStyle);
    ZRT_FIELD(textAnchor);
    ZRT_FIELD(resizeTextForBestFit);
    ZRT_FIELD(resizeTextMinSize);
    ZRT_FIELD(resizeTextMaxSize);
    ZRT_FIELD(updateBounds);
    ZRT_FIELD(verticalOverflow);
    ZRT_FIELD(horizontalOverflow);
    ZRT_FIELD(generationExtents);
    ZRT_FIELD(pivot);
    ZRT_FIELD(generateOutOfBounds);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(TextGenerator, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_CTOR(Init);
ZRT_END_CLASS()

// Native code copies these as blocks: their layouts are the native records'.
static_assert(sizeof(CharacterInfo) == sizeof(zrt::layout::CharacterInfo) &&
              offsetof(CharacterInfo, flipped) == 48);
static_assert(sizeof(UIVertex) == sizeof(zrt::layout::UIVertex) && offsetof(UIVertex, tangent) == 44);
static_assert(sizeof(UICharInfo) == sizeof(zrt::layout::UICharInfo) &&
              sizeof(UILineInfo) == sizeof(zrt::layout::UILineInfo));

void RegisterTextClasses()
{
    zrt::RegisterClasses<CharacterInfo, UIVertex, UICharInfo, UILineInfo, FontTextureRebuildCallback, Font,
                         TextAsset, TextGenerationSettings, TextGenerator>();
    zrt::ClassOf<FontStyle>();
    zrt::ClassOf<TextAnchor>();
    zrt::ClassOf<VerticalWrapMode>();
    zrt::ClassOf<HorizontalWrapMode>();
}

// ---- Font ----

Material* Font::material()
{
    return static_cast<Material*>(EngineCall<"Font::get_material", Object*(Font*)>(this));
}

zrt::Array<zrt::String*>* Font::fontNames()
{
    return static_cast<zrt::Array<zrt::String*>*>(
        EngineCall<"Font::get_fontNames", zrt::ArrayBase*(Font*)>(this));
}

bool Font::HasCharacter(char16_t c)
{
    return EngineCall<"Font::HasCharacter", int32_t(Font*, int32_t)>(this, int32_t(c)) != 0;
}

bool Font::dynamic()
{
    return EngineCall<"Font::get_dynamic", int32_t(Font*)>(this) != 0;
}

int32_t Font::fontSize()
{
    return EngineCall<"Font::get_fontSize", int32_t(Font*)>(this);
}

void Font::RequestCharactersInTexture(zrt::String* characters, int32_t size, FontStyle style)
{
    EngineCall<"Font::RequestCharactersInTexture", void(Font*, zrt::String*, int32_t, int32_t)>(
        this, characters, size, int32_t(style));
}

bool Font::GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size, FontStyle style)
{
    return EngineCall<"Font::GetCharacterInfo", int32_t(Font*, int32_t, CharacterInfo*, int32_t, int32_t)>(
               this, int32_t(ch), &info, size, int32_t(style)) != 0;
}

void Font::InvokeTextureRebuilt_Internal()
{
    if (m_FontTextureRebuildCallback != nullptr)
        m_FontTextureRebuildCallback->Invoke();
}

// ---- TextAsset ----

zrt::String* TextAsset::text()
{
    return EngineCall<"TextAsset::get_text", zrt::String*(TextAsset*)>(this);
}

zrt::Array<uint8_t>* TextAsset::bytes()
{
    return static_cast<zrt::Array<uint8_t>*>(
        EngineCall<"TextAsset::get_bytes", zrt::ArrayBase*(TextAsset*)>(this));
}

// ---- TextGenerator ----

bool TextGenerationSettings::Equals(const TextGenerationSettings& o) const
{
    return font == o.font && color.Equals(o.color) && fontSize == o.fontSize &&
           lineSpacing == o.lineSpacing && richText == o.richText && scaleFactor == o.scaleFactor &&
           fontStyle == o.fontStyle && textAnchor == o.textAnchor &&
           resizeTextForBestFit == o.resizeTextForBestFit && resizeTextMinSize == o.resizeTextMinSize &&
           resizeTextMaxSize == o.resizeTextMaxSize && updateBounds == o.updateBounds &&
           verticalOverflow == o.verticalOverflow && horizontalOverflow == o.horizontalOverflow &&
           generationExtents.Equals(o.generationExtents) && pivot.Equals(o.pivot) &&
           generateOutOfBounds == o.generateOutOfBounds;
}

TextGenerator* TextGenerator::New(int32_t initialCapacity)
{
    const int32_t capacity = std::max(initialCapacity, 0);
    TextGenerator* generator = zrt::New<TextGenerator>();
    generator->m_Verts = zrt::List<UIVertex>::New((capacity + 1) * 4);
    generator->m_Characters = zrt::List<UICharInfo>::New(capacity + 1);
    generator->m_Lines = zrt::List<UILineInfo>::New(20);
    generator->Init();
    return generator;
}

void TextGenerator::Init()
{
    EngineCall<"TextGenerator::Init", void(TextGenerator*)>(this);
}

void TextGenerator::Finalize()
{
    Dispose();
}

void TextGenerator::Dispose()
{
    if (m_Ptr != nullptr)
        EngineCall<"TextGenerator::Dispose_cpp", void(TextGenerator*)>(this);
}

bool TextGenerator::Populate(zrt::String* text, const TextGenerationSettings& settings)
{
    if (m_HasGenerated && zrt::String::Equals(text, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(text, settings);
}

bool TextGenerator::PopulateAlways(zrt::String* text, const TextGenerationSettings& settings)
{
    m_LastString = text;
    m_HasGenerated = true;
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    m_LastSettings = settings;
    m_LastValid =
        EngineCall<"TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
                   int32_t(TextGenerator*, zrt::String*, Font*, const Color*, int32_t, float, float, int32_t,
                           int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float,
                           float, float, float, int32_t)>(
            this, text, settings.font, &settings.color, settings.fontSize, settings.scaleFactor,
            settings.lineSpacing, int32_t(settings.fontStyle), settings.richText ? 1 : 0,
            settings.resizeTextForBestFit ? 1 : 0, settings.resizeTextMinSize, settings.resizeTextMaxSize,
            int32_t(settings.verticalOverflow), int32_t(settings.horizontalOverflow),
            settings.updateBounds ? 1 : 0, int32_t(settings.textAnchor), settings.generationExtents.x,
            settings.generationExtents.y, settings.pivot.x, settings.pivot.y,
            settings.generateOutOfBounds ? 1 : 0) != 0;
    return m_LastValid;
}

float TextGenerator::GetPreferredWidth(zrt::String* text, const TextGenerationSettings& settings)
{
    TextGenerationSettings unbounded = settings;
    unbounded.updateBounds = true;
    unbounded.horizontalOverflow = HorizontalWrapMode::Overflow;
    unbounded.verticalOverflow = VerticalWrapMode::Overflow;
    (void)Populate(text, unbounded);
    return rectExtents().width();
}

float TextGenerator::GetPreferredHeight(zrt::String* text, const TextGenerationSettings& settings)
{
    TextGenerationSettings unbounded = settings;
    unbounded.updateBounds = true;
    unbounded.verticalOverflow = VerticalWrapMode::Overflow;
    (void)Populate(text, unbounded);
    return rectExtents().height();
}

zrt::List<UIVertex>* TextGenerator::verts()
{
    if (!m_CachedVerts)
    {
        EngineCall<"TextGenerator::GetVerticesInternal", void(TextGenerator*, zrt::Object*)>(this, m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

zrt::List<UICharInfo>* TextGenerator::characters()
{
    if (!m_CachedCharacters)
    {
        EngineCall<"TextGenerator::GetCharactersInternal", void(TextGenerator*, zrt::Object*)>(this,
                                                                                               m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

zrt::List<UILineInfo>* TextGenerator::lines()
{
    if (!m_CachedLines)
    {
        EngineCall<"TextGenerator::GetLinesInternal", void(TextGenerator*, zrt::Object*)>(this, m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

Rect TextGenerator::rectExtents()
{
    return EngineCall<"TextGenerator::get_rectExtents", Rect(TextGenerator*)>(this);
}

int32_t TextGenerator::vertexCount()
{
    return EngineCall<"TextGenerator::get_vertexCount", int32_t(TextGenerator*)>(this);
}

int32_t TextGenerator::characterCount()
{
    return EngineCall<"TextGenerator::get_characterCount", int32_t(TextGenerator*)>(this);
}

int32_t TextGenerator::characterCountVisible()
{
    if (m_LastString == nullptr || m_LastString->Length() == 0)
        return 0;
    return std::min(m_LastString->Length(), std::max(0, (vertexCount() - 4) / 4));
}

int32_t TextGenerator::lineCount()
{
    return EngineCall<"TextGenerator::get_lineCount", int32_t(TextGenerator*)>(this);
}

int32_t TextGenerator::fontSizeUsedForBestFit()
{
    return EngineCall<"TextGenerator::get_fontSizeUsedForBestFit", int32_t(TextGenerator*)>(this);
}
} // namespace ZemraEngine
