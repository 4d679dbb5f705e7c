#pragma once
// One layout run: a UTF-16 text in one font becomes a quad per character, index lists per
// material, cursor positions and advances per character, line starts and heights, and the
// rectangle the text covers. x grows right from each line's start, y grows down from the
// top of the first line, z is 0. Words wrap at the width limit; the run stops at the
// height limit unless asked to go on. Every code unit is one character.

#include "Runtime/Fonts/RichText.h"
#include "base/Math/Color.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "base/Math/Vector4.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Font;

// Four per character; the layout writes position, colour and uv0 only.
struct TextVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(TextVertex) == 60, "the layout vertex is the 60-byte record scripts read");

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD, a code point above U+FFFF a pair.
std::u16string UTF8ToUTF16(std::string_view text);
std::string UTF16ToUTF8(std::u16string_view text);

// Most characters one run lays out: 4 vertices each stay within 16-bit indices.
constexpr int32_t kMaxLayoutCharacters = 16382;
constexpr int32_t kMaxTextMaterials = 8;

struct TextLayoutSettings
{
    std::u16string_view text;
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0; // 0: the font's own size
    int32_t style = 0;
    float widthLimit = 0.0f; // no wrapping unless above 0
    float heightLimit = 0.0f;
    bool richText = false;
    bool pixelCorrect = false;
    bool generateOutOfBounds = false;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    float bestFitScale = 1.0f;
    int32_t alignment = 0; // 0 left, 1 centre, 2 right
    int32_t tabSize = 4;
    TextVertex* vertices = nullptr; // the caller's array
    int32_t vertexCapacity = 0;
};

struct TextRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

class TextLayout
{
public:
    explicit TextLayout(const TextLayoutSettings& settings);

    // False when not even one line of the default height fits the height limit.
    [[nodiscard]] bool Begin();
    // True when all of the text fits.
    [[nodiscard]] bool Run();
    TextRect GetTextRect() const;

    int32_t GetCount() const { return m_Count; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    int32_t GetVertexCount() const { return m_VertexCount; }
    const std::vector<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    std::vector<uint16_t>& GetIndices(int32_t material) { return m_Indices[material]; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<int32_t>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    float GetLineHeight() const { return m_LineHeight; }
    int32_t GetFontSizePx() const { return m_FontSizePx; }

private:
    float Snap(float v) const;
    void WriteQuad(int32_t i, const Vector3f corners[4], const Vector2f uvs[4], ColorRGBA32 color);
    void WriteEmptyQuad(int32_t i);
    void AddQuadIndices(int32_t base, int32_t material);
    void Move(int32_t first, int32_t last, float dx, float dy);
    void Align(int32_t first, int32_t count, float width);
    float BaselineShift(float lineHeight) const;
    float MaxHeight(int32_t first, int32_t last) const;
    float FormatHeight() const;
    void ApplyFormatChanges(int32_t& i);
    [[nodiscard]] bool Space(int32_t i);
    [[nodiscard]] bool Printable(int32_t i, uint32_t ch);
    [[nodiscard]] bool WordWrap(int32_t i);
    void CloseLine(int32_t i);
    void StartNextLine(int32_t i);
    [[nodiscard]] bool Newline(int32_t i);
    [[nodiscard]] bool Tab(int32_t i);

    TextLayoutSettings m_Settings;
    int32_t m_FontSizePx = 0;
    std::vector<TextFormatChange> m_Changes;
    size_t m_NextChange = 0;
    TextFormatStack m_Stack;
    int32_t m_Previous = -1; // last printable character, for kerning
    int32_t m_Count = 0;
    int32_t m_MaterialCount = 1;
    Vector3f m_Pen;
    int32_t m_LineStart = 0, m_WordStart = 0, m_SpaceRunStart = 0;
    float m_LineHeight = 0.0f, m_DefaultLineHeight = 0.0f;
    float m_LineWidth = 0.0f, m_WordWidth = 0.0f;
    float m_SpaceRunStartX = 0.0f, m_WordStartX = 0.0f;
    float m_SpacesWidth = 0.0f;
    int32_t m_SpaceCount = 0;
    float m_MaxLineWidth = 0.0f;
    int32_t m_TabWidth = 0;
    bool m_Fits = true;
    int32_t m_VertexCount = 0;

    std::vector<uint16_t> m_Indices[kMaxTextMaterials];
    std::vector<Vector2f> m_CursorPositions;
    std::vector<float> m_Advances;
    std::vector<int32_t> m_LineStarts;
    std::vector<float> m_LineHeights;
    std::vector<float> m_CharHeights;
};
