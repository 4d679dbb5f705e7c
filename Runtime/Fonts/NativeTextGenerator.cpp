#include "Runtime/Fonts/NativeTextGenerator.h"

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/RichText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
int32_t ScaledSize(int32_t size, float scale)
{
    const float scaled = std::floor(float(size) * scale);
    if (!(scaled < float(kMaxTextFontSize)))
        return kMaxTextFontSize;
    return scaled > -1.0e9f ? static_cast<int32_t>(scaled) : -1000000000;
}

float Round(float v)
{
    return std::floor(v + 0.5f);
}

// The layout's settings from the generator's, at font size `size0` scaled by s; the best-fit
// scale and the vertices are the caller's to set.
TextLayoutSettings LayoutSettings(std::u16string_view units, const TextGenerationSettings& in, float s,
                                  int32_t size0, float widthLimit, float heightLimit, int32_t alignment)
{
    TextLayoutSettings settings;
    settings.text = units;
    settings.font = in.font;
    settings.color = in.color;
    settings.fontSize = size0;
    settings.style = in.fontStyle;
    settings.widthLimit = widthLimit;
    settings.heightLimit = heightLimit;
    settings.richText = in.richText;
    settings.pixelCorrect = true;
    settings.generateOutOfBounds = in.generateOutOfBounds;
    settings.scaleFactor = s;
    settings.lineSpacing = in.lineSpacing;
    settings.alignment = alignment;
    settings.tabSize = 4;
    return settings;
}
} // namespace

TextVertex NativeTextGenerator::DefaultVertex()
{
    TextVertex vertex;
    vertex.normal = Vector3f(0.0f, 0.0f, -1.0f);
    vertex.color = ColorRGBA32(255, 255, 255, 255);
    vertex.tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
    return vertex;
}

void NativeTextGenerator::Reset(size_t byteLength)
{
    m_Vertices.assign(4 * (byteLength + 1), DefaultVertex());
}

bool NativeTextGenerator::Populate(std::string_view text, const TextGenerationSettings& in)
{
    m_Valid = false;
    if (in.font == nullptr)
        return false;
    const float s = in.scaleFactor > 0.0f ? in.scaleFactor : 1.0f;
    int32_t alignment = 0;
    if (in.anchor >= 0 && in.anchor <= 8)
        alignment = in.anchor % 3;
    const float width = s * in.extents.x + 0.0001f;
    const float height = s * in.extents.y + 0.0001f;
    const float widthLimit = in.horizontalOverflow == 1 ? std::numeric_limits<float>::max() : width;
    const float heightLimit = in.verticalOverflow == 1 ? std::numeric_limits<float>::max() : height;

    int32_t size0 = ScaledSize(in.fontSize, s);
    const int32_t minSize = ScaledSize(in.resizeTextMinSize, s);
    const int32_t maxSize = ScaledSize(std::max(in.resizeTextMinSize, in.resizeTextMaxSize), s);
    if (in.resizeTextForBestFit)
        size0 = std::max(std::min(size0, maxSize), minSize);

    Reset(text.size());
    const std::u16string units = UTF8ToUTF16(text);

    int32_t size = size0;
    int32_t lo = minSize, hi = maxSize, last = size0;
    std::unique_ptr<TextLayout> layout;
    for (;;)
    {
        TextLayoutSettings settings = LayoutSettings(units, in, s, size0, widthLimit, heightLimit, alignment);
        settings.bestFitScale = size0 != 0 ? float(size) / float(size0) : 1.0f;
        settings.vertices = m_Vertices.data();
        settings.vertexCapacity = static_cast<int32_t>(m_Vertices.size());
        layout = std::make_unique<TextLayout>(settings);
        bool fits = layout->Begin();
        if (fits)
            fits = layout->Run();
        if (!in.resizeTextForBestFit)
            break;
        if (fits)
        {
            last = size;
            lo = size;
        }
        else
            hi = size - 1;
        if (hi < lo)
            hi = lo = minSize;
        Reset(text.size());
        if (hi == lo)
        {
            size = last;
            // The final generation at the chosen size.
            settings.bestFitScale = size0 != 0 ? float(size) / float(size0) : 1.0f;
            settings.vertices = m_Vertices.data();
            layout = std::make_unique<TextLayout>(settings);
            if (layout->Begin())
                (void)layout->Run();
            break;
        }
        size = lo + static_cast<int32_t>(float(hi - lo) * 0.5f + 0.99999994f);
    }

    m_FontSizeUsedForBestFit = size;
    int32_t anchor = in.anchor;
    if (layout->GetLineHeight() > heightLimit && anchor >= 3 && anchor <= 8)
        anchor %= 3;
    const TextRect rect = layout->GetTextRect();
    m_ExtentsWidth = in.updateBounds && in.horizontalOverflow == 1 ? rect.width : width;
    m_ExtentsHeight = in.updateBounds && in.verticalOverflow == 1 ? rect.height : height;
    const int32_t column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const int32_t row = anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
    const float cx = column == 1 ? m_ExtentsWidth / 2.0f : column == 2 ? m_ExtentsWidth : 0.0f;
    const float ox = Round(cx - in.pivot.x * m_ExtentsWidth);
    const float d = m_ExtentsHeight - rect.height;
    const float ry = row == 2 ? d : row == 1 ? d / 2.0f : 0.0f;
    const float oy = Round(ry - (1.0f - in.pivot.y) * m_ExtentsHeight);

    for (TextVertex& vertex : m_Vertices)
    {
        vertex.position.x += ox;
        vertex.position.y = -(vertex.position.y + oy);
    }
    const std::vector<Vector2f>& cursors = layout->GetCursorPositions();
    const std::vector<float>& advances = layout->GetAdvances();
    m_Characters.resize(cursors.size());
    for (size_t k = 0; k < cursors.size(); ++k)
        m_Characters[k] = UICharInfo{Vector2f(cursors[k].x + ox, -(cursors[k].y + oy)), advances[k]};
    const std::vector<int32_t>& starts = layout->GetLineStarts();
    const std::vector<float>& heights = layout->GetLineHeights();
    m_Lines.resize(starts.size());
    for (size_t k = 0; k < starts.size(); ++k)
        m_Lines[k] = UILineInfo{starts[k], static_cast<int32_t>(std::clamp(heights[k], -1.0e9f, 1.0e9f))};
    m_VertexCount = layout->GetVertexCount();
    m_Vertices.resize(size_t(m_VertexCount));
    m_Valid = true;
    return true;
}
