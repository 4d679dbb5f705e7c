#pragma once
// The native side of the script API's TextGenerator: lays a UTF-8 text out into its own
// arrays, optionally searching for the largest font size that fits the extents (best fit),
// places the result by anchor and pivot, and flips it to y-up coordinates.

#include "Runtime/Fonts/TextLayout.h"
#include "base/Math/Color.h"
#include "base/Math/Vector2.h"

#include <cstdint>
#include <string_view>
#include <vector>

class Font;

struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth = 0.0f;
};
struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
};

struct TextGenerationSettings
{
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontStyle = 0;
    bool richText = false;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 0;
    int32_t resizeTextMaxSize = 0;
    int32_t verticalOverflow = 0;   // 0 truncate, 1 overflow
    int32_t horizontalOverflow = 0; // 0 wrap, 1 overflow
    bool updateBounds = false;
    int32_t anchor = 0;
    Vector2f extents;
    Vector2f pivot;
    bool generateOutOfBounds = false;
};

class NativeTextGenerator
{
public:
    // False (and the arrays untouched) without a font.
    [[nodiscard]] bool Populate(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<TextVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<UICharInfo>& GetCharacters() const { return m_Characters; }
    const std::vector<UILineInfo>& GetLines() const { return m_Lines; }
    [[nodiscard]] bool IsValid() const { return m_Valid; }
    float GetExtentsWidth() const { return m_ExtentsWidth; }
    float GetExtentsHeight() const { return m_ExtentsHeight; }
    int32_t GetVertexCount() const { return m_Valid ? m_VertexCount : 0; }
    int32_t GetFontSizeUsedForBestFit() const { return m_FontSizeUsedForBestFit; }

    static TextVertex DefaultVertex();

private:
    void Reset(size_t byteLength);

    std::vector<TextVertex> m_Vertices;
    std::vector<UICharInfo> m_Characters;
    std::vector<UILineInfo> m_Lines;
    bool m_Valid = false;
    float m_ExtentsWidth = 0.0f;
    float m_ExtentsHeight = 0.0f;
    int32_t m_VertexCount = 0;
    int32_t m_FontSizeUsedForBestFit = 0;
};
