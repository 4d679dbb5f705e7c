#pragma once
// Text as game and toolkit code meet it: fonts (a dynamic font renders glyphs on demand into
// its own texture and answers glyph records), text assets, and the text generator that lays
// a text out into vertices, character and line records for the engine's own UI components.

#include "scripting-api/ZemraEngine/CallbackChain.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
class Font;
class Material;

enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};
ZRT_ENUM(FontStyle);

// One glyph of a font (52 bytes): the flag sits in a 4-byte slot.
struct CharacterInfo
{
    ZRT_STRUCT(CharacterInfo)
    int32_t index = 0;
    // Texture coordinates of the glyph's image.
    Rect uv;
    // The glyph's quad relative to the pen, y up, with a negative height: yMax() is the bottom
    // edge and yMin() the top one.
    Rect vert;
    // The advance.
    float width = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    // The image is stored turned.
    bool flipped = false;
};

// The 60-byte vertex shared with the UI renderer's native vertex arrays.
struct UIVertex
{
    ZRT_STRUCT(UIVertex)
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    // The template vertex: position 0, normal (0, 0, -1), white, uvs 0, tangent (1, 0, 0, -1).
    static UIVertex simpleVert()
    {
        UIVertex vertex{};
        vertex.normal = Vector3(0.0f, 0.0f, -1.0f);
        vertex.color = Color32(255, 255, 255, 255);
        vertex.tangent = Vector4(1.0f, 0.0f, 0.0f, -1.0f);
        return vertex;
    }
};

struct UICharInfo
{
    ZRT_STRUCT(UICharInfo)
    Vector2 cursorPos;
    float charWidth = 0.0f;
};

struct UILineInfo
{
    ZRT_STRUCT(UILineInfo)
    int32_t startCharIdx = 0;
    int32_t height = 0;
};

// What a font runs after each rebuild of its texture (glyph rectangles read before are
// stale): a function with the object it was made for, and the callbacks combined after it.
class FontTextureRebuildCallback : public CallbackChain<FontTextureRebuildCallback>
{
    ZRT_CLASS(FontTextureRebuildCallback, zrt::MulticastDelegate)
};

class Font : public Object
{
    ZRT_CLASS(Font, Object)
public:
    // Its main texture is the glyph texture; null without one.
    Material* material();
    // Family names, in stored order.
    zrt::Array<zrt::String*>* fontNames();
    // A dynamic font has every character from code 32 on; a static one the glyphs it holds.
    [[nodiscard]] bool HasCharacter(char16_t c);
    [[nodiscard]] bool dynamic();
    // Its own size (0: the default).
    int32_t fontSize();
    // Puts those glyphs into the texture at the size and style (0 and Normal: the defaults);
    // this may rebuild the texture and run textureRebuildCallback.
    void RequestCharactersInTexture(zrt::String* characters, int32_t size = 0,
                                    FontStyle style = FontStyle::Normal);
    // False, `info` untouched, when the glyph is not in the texture at that size and style.
    [[nodiscard]] bool GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size = 0,
                                        FontStyle style = FontStyle::Normal);

    // Run after each rebuild of the texture; null for none. Kept on the script object, so it
    // lives as long as the font's wrapper does.
    FontTextureRebuildCallback* textureRebuildCallback() { return m_FontTextureRebuildCallback; }
    void set_textureRebuildCallback(FontTextureRebuildCallback* value)
    {
        m_FontTextureRebuildCallback = value;
    }
    // The engine's call after a rebuild.
    void InvokeTextureRebuilt_Internal();

    FontTextureRebuildCallback* m_FontTextureRebuildCallback = nullptr;
};

// Raw bytes read from the data, shown as text (UTF-8) or bytes.
class TextAsset : public Object
{
    ZRT_CLASS(TextAsset, Object)
public:
    zrt::String* text();
    zrt::Array<uint8_t>* bytes();
};

enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
ZRT_ENUM(TextAnchor);

enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};
ZRT_ENUM(VerticalWrapMode);

enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};
ZRT_ENUM(HorizontalWrapMode);

// How a text generator lays a text out; compared field by field.
struct TextGenerationSettings
{
    ZRT_STRUCT(TextGenerationSettings)
    Font* font = nullptr;
    Color color;
    int32_t fontSize = 0;
    float lineSpacing = 0.0f;
    bool richText = false;
    float scaleFactor = 0.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 0;
    int32_t resizeTextMaxSize = 0;
    bool updateBounds = false;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds = false;

    [[nodiscard]] bool Equals(const TextGenerationSettings& other) const;
};

// Lays text out into UI vertices, character and line records. The engine keeps its native
// record in m_Ptr (made by the constructor, freed by Dispose or when the generator is
// finalized); after Dispose every query raises NullReferenceException "GetRef".
class TextGenerator : public zrt::Object
{
    ZRT_CLASS(TextGenerator, zrt::Object)
public:
    // Lists sized for about that many characters (a negative count counts as 0).
    static TextGenerator* New(int32_t initialCapacity = 50);
    // The script constructor: makes the native record.
    void Init();
    void Finalize() override;
    void Dispose();

    // Lays the text out unless it and the settings equal the last successful call's (then the
    // last result stands); true when the text fitted.
    [[nodiscard]] bool Populate(zrt::String* text, const TextGenerationSettings& settings);
    // Forgets the last result, so the next Populate lays out again.
    void Invalidate() { m_HasGenerated = false; }
    // Widths and heights of the text laid out without wrapping (width) or cutting (height).
    float GetPreferredWidth(zrt::String* text, const TextGenerationSettings& settings);
    float GetPreferredHeight(zrt::String* text, const TextGenerationSettings& settings);

    // The last layout's results; the lists are the generator's own, refilled on change.
    zrt::List<UIVertex>* verts();
    zrt::List<UICharInfo>* characters();
    zrt::List<UILineInfo>* lines();
    // (0, 0, width, height) of the last layout.
    Rect rectExtents();
    int32_t vertexCount();
    int32_t characterCount();
    // Characters with a quad of their own.
    int32_t characterCountVisible();
    int32_t lineCount();
    int32_t fontSizeUsedForBestFit();

    void* m_Ptr = nullptr; // the native generator record
    zrt::String* m_LastString = nullptr;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated = false;
    bool m_LastValid = false;
    zrt::List<UIVertex>* m_Verts = nullptr;
    zrt::List<UICharInfo>* m_Characters = nullptr;
    zrt::List<UILineInfo>* m_Lines = nullptr;
    bool m_CachedVerts = false;
    bool m_CachedCharacters = false;
    bool m_CachedLines = false;

private:
    [[nodiscard]] bool PopulateAlways(zrt::String* text, const TextGenerationSettings& settings);
};

void RegisterTextClasses();
} // namespace ZemraEngine
