#include "Runtime/Fonts/TextLayout.h"

#include "Runtime/Fonts/Font.h"
#include "base/Utilities/HalvingSearch.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::u16string UTF8ToUTF16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        uint32_t code = 0;
        int extra = 0;
        if (lead < 0x80)
            code = lead;
        else if ((lead & 0xE0) == 0xC0)
            code = lead & 0x1F, extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            code = lead & 0x0F, extra = 2;
        else if ((lead & 0xF8) == 0xF0)
            code = lead & 0x07, extra = 3;
        else
        {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra && valid; ++k)
        {
            if (i + size_t(k) >= text.size() || (static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        }
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(code));
    }
    return out;
}

std::string UTF16ToUTF8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80)
            out.push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

namespace
{
float RoundPixel(float v)
{
    return std::floor(v + 0.5f);
}
// A float to int32 as a C cast would, with values outside the range cut to it.
int32_t TruncateToInt(float v)
{
    if (!(v > -2147483648.0f))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483648.0f))
        return INT32_MAX;
    return static_cast<int32_t>(v);
}
} // namespace

TextLayout::TextLayout(const TextLayoutSettings& settings)
    : m_Settings(settings), m_Stack(settings.color, 0, settings.style)
{
    const int32_t base =
        settings.fontSize != 0 || settings.font == nullptr ? settings.fontSize : settings.font->GetFontSize();
    m_FontSizePx = TruncateToInt(std::floor(static_cast<float>(base) * settings.bestFitScale + 0.5f));
    m_Stack.Init(settings.color, m_FontSizePx, settings.style);
}

float TextLayout::Snap(float v) const
{
    return m_Settings.pixelCorrect ? RoundPixel(v) : v;
}

bool TextLayout::Begin()
{
    Font& font = *m_Settings.font;
    if (m_Settings.richText)
        ParseRichText(m_Settings.text, m_Changes);
    m_MaterialCount = 1;
    int32_t smallest = INT32_MAX;
    for (TextFormatChange& change : m_Changes)
    {
        if (change.flags & kFormatSize)
        {
            const float scaled = change.size != 0
                                     ? float(change.size) * m_Settings.scaleFactor * m_Settings.bestFitScale
                                     : float(m_FontSizePx) * m_Settings.scaleFactor;
            change.size = std::min(TruncateToInt(scaled), kMaxTextFontSize);
            smallest = std::min(smallest, change.size);
        }
        if (change.flags & (kFormatMaterial | kFormatImage))
        {
            if (change.material >= kMaxTextMaterials)
            {
                char message[64];
                std::snprintf(message, sizeof(message), "Only %d materials are allowed per TextMesh.",
                              kMaxTextMaterials);
                WarningString(message);
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }
    const int32_t minSize = std::min(m_FontSizePx, smallest);

    const char16_t space = u' ';
    (void)font.CacheFontForText(&space, 1, m_FontSizePx, m_Settings.style, {});
    const std::vector<TextFormatChange> changes = m_Changes;
    (void)font.CacheFontForText(m_Settings.text.data(), static_cast<int32_t>(m_Settings.text.size()),
                                m_FontSizePx, m_Settings.style, changes);

    float spaceAdvance = font.GetCharacterWidth(' ', m_FontSizePx, m_Settings.style);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    // A tab stop distance of at least one pixel: stops are found by dividing by it.
    m_TabWidth = std::max(TruncateToInt(spaceAdvance * float(m_Settings.tabSize)), 1);

    m_DefaultLineHeight = Snap(font.GetLineSpacing(minSize) * m_Settings.lineSpacing);
    m_LineHeight = m_DefaultLineHeight;
    m_Pen = Vector3f(0.0f, 0.0f, 0.0f);

    m_Count = std::max(0, std::min((m_Settings.vertexCapacity - 4) / 4, int32_t(m_Settings.text.size())));
    if (int64_t(m_Count) * 4 + 4 >= 65536)
        m_Count = kMaxLayoutCharacters;
    m_CursorPositions.assign(size_t(m_Count) + 1, Vector2f());
    m_Advances.assign(size_t(m_Count) + 1, 0.0f);
    m_CharHeights.assign(size_t(m_Count) + 1, 0.0f);
    m_VertexCount = 0;
    m_Fits = m_DefaultLineHeight <= m_Settings.heightLimit;
    return m_Fits;
}

void TextLayout::WriteQuad(int32_t i, const Vector3f corners[4], const Vector2f uvs[4], ColorRGBA32 color)
{
    const int32_t first = 4 * i;
    if (first + 4 > m_Settings.vertexCapacity)
        return;
    for (int k = 0; k < 4; ++k)
    {
        TextVertex& v = m_Settings.vertices[first + k];
        v.position = corners[k];
        v.color = color;
        v.uv0 = uvs[k];
    }
    m_VertexCount = std::max(m_VertexCount, first + 4);
}

void TextLayout::WriteEmptyQuad(int32_t i)
{
    const Vector3f corners[4] = {m_Pen, m_Pen, m_Pen, m_Pen};
    const Vector2f uvs[4];
    WriteQuad(i, corners, uvs, m_Stack.Top().color);
}

void TextLayout::AddQuadIndices(int32_t base, int32_t material)
{
    std::vector<uint16_t>& list = m_Indices[std::clamp(material, 0, kMaxTextMaterials - 1)];
    const uint16_t b = static_cast<uint16_t>(base);
    for (uint16_t offset : {1, 2, 0, 2, 3, 0})
        list.push_back(static_cast<uint16_t>(b + offset));
}

void TextLayout::Move(int32_t first, int32_t last, float dx, float dy)
{
    for (int32_t k = std::max(first, 0); k <= last && k <= m_Count; ++k)
    {
        m_CursorPositions[size_t(k)].x += dx;
        m_CursorPositions[size_t(k)].y += dy;
        if (4 * k + 4 > m_VertexCount)
            continue;
        for (int32_t v = 4 * k; v < 4 * k + 4; ++v)
        {
            m_Settings.vertices[v].position.x += dx;
            m_Settings.vertices[v].position.y += dy;
        }
    }
}

void TextLayout::Align(int32_t first, int32_t count, float width)
{
    float dx = 0.0f;
    if (m_Settings.alignment == 1)
        dx = Snap(-width * 0.5f);
    else if (m_Settings.alignment == 2)
        dx = -width;
    if (dx != 0.0f && count > 0)
        Move(first, first + count - 1, dx, 0.0f);
}

float TextLayout::BaselineShift(float lineHeight) const
{
    const Font& font = *m_Settings.font;
    if (!font.IsDynamic())
        return lineHeight - m_DefaultLineHeight;
    if (font.GetLineSpacingValue() == 0.0f)
        return 0.0f;
    const float x = m_Settings.lineSpacing > 0.0f ? lineHeight / m_Settings.lineSpacing : lineHeight;
    return Snap(font.GetAscent() * (x / font.GetLineSpacingValue() - 1.0f));
}

float TextLayout::MaxHeight(int32_t first, int32_t last) const
{
    float height = 0.0f;
    for (int32_t k = std::max(first, 0); k <= last && k <= m_Count; ++k)
        height = std::max(height, m_CharHeights[size_t(k)]);
    return height;
}

float TextLayout::FormatHeight() const
{
    return Snap(m_Settings.font->GetLineSpacing(m_Stack.Top().size) * m_Settings.lineSpacing);
}

void TextLayout::ApplyFormatChanges(int32_t& i)
{
    const Font& font = *m_Settings.font;
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].startPosition <= i)
    {
        const TextFormatChange& change = m_Changes[m_NextChange];
        const int32_t tagStart = i;
        i += change.skipCharacters;
        if (i > m_Count)
        {
            i = m_Count;
            m_CharHeights[size_t(i)] = m_LineHeight;
            return;
        }
        for (int32_t k = tagStart; k < i; ++k)
        {
            m_CursorPositions[size_t(k)] = Vector2f(m_Pen.x, m_Pen.y);
            WriteEmptyQuad(k);
            m_CharHeights[size_t(k)] = m_LineHeight;
        }
        m_Stack.Apply(change);
        if ((change.flags & kFormatImage) && (change.flags & kFormatPop) == 0 && i > 0)
        {
            const TextFormat& top = m_Stack.Top();
            const int32_t ownSize = font.GetFontSize();
            float h = font.GetAscent();
            if (ownSize != 0)
                h = float(top.size != 0 ? top.size : ownSize) / float(ownSize) * font.GetAscent();
            const float w = change.imageHeight != 0.0f ? h * change.imageWidth / change.imageHeight : 0.0f;
            const float topY = m_Pen.y + font.GetAscent();
            const Vector3f corners[4] = {{m_Pen.x, topY - h, 0.0f},
                                         {m_Pen.x + w, topY - h, 0.0f},
                                         {m_Pen.x + w, topY, 0.0f},
                                         {m_Pen.x, topY, 0.0f}};
            const Vector2f uvs[4] = {{change.imageX, change.imageY + change.imageHeight},
                                     {change.imageX + change.imageWidth, change.imageY + change.imageHeight},
                                     {change.imageX + change.imageWidth, change.imageY},
                                     {change.imageX, change.imageY}};
            WriteQuad(i - 1, corners, uvs, top.color);
            m_Pen.x += Snap(w);
            m_LineWidth = m_Pen.x;
            m_LineHeight = std::max(m_LineHeight, h);
            AddQuadIndices(4 * i - 4, top.material);
        }
        ++m_NextChange;
    }
    m_CharHeights[size_t(i)] = FormatHeight();
}

bool TextLayout::Space(int32_t i)
{
    WriteEmptyQuad(i);
    const float advance = m_Settings.font->GetCharacterWidth(' ', m_Stack.Top().size, m_Stack.Top().style);
    m_Advances[size_t(i)] = advance;
    if (m_SpacesWidth == 0.0f)
    {
        m_SpaceRunStartX = m_Pen.x;
        m_SpaceRunStart = i;
    }
    m_SpacesWidth += advance;
    ++m_SpaceCount;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_Pen.x += advance;
    m_WordStartX = m_Pen.x;
    return true;
}

bool TextLayout::Printable(int32_t i, uint32_t ch)
{
    Font& font = *m_Settings.font;
    const TextFormat& top = m_Stack.Top();
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(ch, top.size, top.style, vert, uv, flipped);
    float advance = font.GetCharacterWidth(ch, top.size, top.style);
    if (m_Settings.pixelCorrect)
    {
        advance = RoundPixel(advance);
        vert = Rectf{RoundPixel(vert.x), RoundPixel(vert.y), RoundPixel(vert.width), RoundPixel(vert.height)};
    }
    m_Advances[size_t(i)] = advance;

    const std::vector<KerningPair>& kerning = font.GetKerningValues();
    if (!kerning.empty() && m_Previous != -1)
    {
        // Pairs compare whole character codes, first then second; a table stored in another
        // order finds fewer pairs, but is searched all the same.
        const std::pair<uint16_t, uint16_t> key(static_cast<uint16_t>(m_Previous), static_cast<uint16_t>(ch));
        auto found = HalvingSearch(kerning.begin(), kerning.end(),
                                   [&key](const KerningPair& pair) { return pair.first < key; });
        if (found != kerning.end() && found->first == key)
        {
            float amount = found->second;
            if (m_FontSizePx != 0 && font.GetFontSize() != 0)
                amount = amount * float(m_FontSizePx) / float(font.GetFontSize());
            m_Pen.x += Snap(amount);
        }
    }

    const float x0 = m_Pen.x + vert.x, x1 = m_Pen.x + vert.x + vert.width;
    const float y0 = m_Pen.y - vert.y, y1 = m_Pen.y - (vert.y + vert.height);
    const Vector3f corners[4] = {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}};
    Vector2f uvs[4];
    if (!flipped)
    {
        uvs[0] = {uv.x, uv.y + uv.height};
        uvs[1] = {uv.x + uv.width, uv.y + uv.height};
        uvs[2] = {uv.x + uv.width, uv.y};
        uvs[3] = {uv.x, uv.y};
    }
    else
    {
        uvs[0] = {uv.x + uv.width, uv.y};
        uvs[1] = {uv.x + uv.width, uv.y + uv.height};
        uvs[2] = {uv.x, uv.y + uv.height};
        uvs[3] = {uv.x, uv.y};
    }
    WriteQuad(i, corners, uvs, top.color);
    AddQuadIndices(4 * i, top.material);
    m_LineHeight = std::max(m_LineHeight, m_CharHeights[size_t(i)]);

    if (m_Settings.widthLimit > 0.0f && m_Pen.x + advance > m_Settings.widthLimit)
        if (!WordWrap(i))
            return false;
    m_WordWidth += advance;
    m_Pen.x += advance;
    m_LineWidth += m_SpacesWidth + advance;
    m_SpacesWidth = 0.0f;
    m_SpaceCount = 0;
    m_Previous = static_cast<int32_t>(ch);
    return true;
}

bool TextLayout::WordWrap(int32_t i)
{
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_WordStartX = m_Pen.x;
        m_SpaceRunStartX = m_Pen.x;
        m_SpaceRunStart = m_LineStart;
    }
    float closedHeight = m_WordStart > m_LineStart ? MaxHeight(m_LineStart, m_WordStart - 1)
                                                   : m_CharHeights[size_t(m_LineStart)];
    m_LineHeight = std::max(m_DefaultLineHeight, MaxHeight(m_WordStart, i));
    bool stopping = false;
    if (m_Pen.y + closedHeight + m_LineHeight > m_Settings.heightLimit)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            stopping = true;
            closedHeight = std::max(closedHeight, MaxHeight(m_WordStart, i - 1));
        }
    }
    // The closed line sits on its own baseline: the next line's height must not move it.
    const float shift = BaselineShift(closedHeight);
    if (shift != 0.0f)
        Move(m_LineStart, stopping ? i - 1 : m_WordStart - 1, 0.0f, shift);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(closedHeight);
    if (stopping)
    {
        m_VertexCount = std::min(m_VertexCount, 4 * i);
        Align(m_LineStart, i - m_LineStart - m_SpaceCount, m_Pen.x - m_SpacesWidth);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_Pen.x);
        m_Pen.y += closedHeight;
        return false;
    }
    Align(m_LineStart, m_WordStart - m_LineStart, m_SpaceRunStartX);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
    m_Pen.y += closedHeight;
    Move(m_WordStart, i, -m_WordStartX, closedHeight);
    m_Pen.x -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    // The spaces before the break stay on the closed line: the new line's width must not
    // count them, or centred and right-aligned wrapped lines sit off by their width.
    m_SpacesWidth = 0.0f;
    m_SpaceCount = 0;
    m_LineStart = m_WordStart;
    m_SpaceRunStart = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

void TextLayout::CloseLine(int32_t i)
{
    WriteEmptyQuad(i);
    m_Advances[size_t(i)] = 0.0f;
    Align(m_LineStart, i - m_LineStart + 1, m_LineWidth);
    const float shift = BaselineShift(m_LineHeight);
    if (shift != 0.0f)
        Move(m_LineStart, i, 0.0f, shift);
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_Pen.y += m_LineHeight;
}

void TextLayout::StartNextLine(int32_t i)
{
    m_LineHeight = m_DefaultLineHeight;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_SpacesWidth = 0.0f;
    m_SpaceCount = 0;
    m_LineStart = m_WordStart = m_SpaceRunStart = i + 1;
}

bool TextLayout::Newline(int32_t i)
{
    CloseLine(i);
    bool result = true;
    if (m_Pen.y + m_CharHeights[size_t(i)] > m_Settings.heightLimit)
    {
        result = false;
        if (!m_Settings.generateOutOfBounds)
            return false;
    }
    StartNextLine(i);
    return result;
}

bool TextLayout::Tab(int32_t i)
{
    if (m_SpacesWidth == 0.0f)
    {
        m_SpaceRunStartX = m_Pen.x;
        m_SpaceRunStart = i;
    }
    m_SpacesWidth = 0.0f;
    m_SpaceCount = 0;
    const float stop = float(m_TabWidth) * (std::floor(m_Pen.x / float(m_TabWidth)) + 1.0f);
    if (m_Settings.widthLimit > 0.0f && stop > m_Settings.widthLimit)
    {
        CloseLine(i);
        if (m_Pen.y + m_CharHeights[size_t(i)] > m_Settings.heightLimit)
        {
            m_Fits = false;
            if (!m_Settings.generateOutOfBounds)
                return false;
        }
        StartNextLine(i);
        return true;
    }
    m_Advances[size_t(i)] = stop - m_Pen.x;
    m_Pen.x = stop;
    m_LineWidth = stop;
    WriteEmptyQuad(i);
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = m_Pen.x;
    return true;
}

bool TextLayout::Run()
{
    for (int32_t i = 0; i <= m_Count; ++i)
    {
        ApplyFormatChanges(i);
        const uint32_t ch = i < m_Count ? m_Settings.text[size_t(i)] : u'\n';
        m_CursorPositions[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
        if (ch == u'\t')
        {
            if (!Tab(i))
                return false;
        }
        else if (ch == u' ')
            (void)Space(i);
        else if (ch == u'\n')
        {
            if (!Newline(i))
            {
                m_Fits = m_Fits && i == m_Count;
                if (!m_Settings.generateOutOfBounds)
                    return m_Fits;
            }
        }
        else if (!Printable(i, ch))
            return false;
    }
    return m_Fits;
}

TextRect TextLayout::GetTextRect() const
{
    const float w = Snap(m_MaxLineWidth);
    const float h = m_Pen.y;
    switch (m_Settings.alignment)
    {
    case 0:
        return TextRect{0.0f, 0.0f, w, h};
    case 1:
        return TextRect{m_Settings.pixelCorrect ? -RoundPixel(m_MaxLineWidth * 0.5f) : -w * 0.5f, 0.0f, w, h};
    case 2:
        return TextRect{-w, 0.0f, w, h};
    default:
        return TextRect{0.0f, 0.0f, 0.0f, h};
    }
}
