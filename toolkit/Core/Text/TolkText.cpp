#include "toolkit/Core/Text/TolkText.h"

#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Text/BMFont.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"

#include <algorithm>

using ZemraEngine::Color;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Vector2;

const Color TolkText::mInvisible = Color(0.0f, 0.0f, 0.0f, 0.0f);
ZRT_BEGIN_ENUM(TolkText::Alignment, zrt::kGameAssemblyName, "TolkText")
    ZRT_ENUM_VALUE(Automatic);
    ZRT_ENUM_VALUE(Left);
    ZRT_ENUM_VALUE(Center);
    ZRT_ENUM_VALUE(Right);
    ZRT_ENUM_VALUE(Justified);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(TolkText::SymbolStyle, zrt::kGameAssemblyName, "TolkText")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Normal);
    ZRT_ENUM_VALUE(Colored);
ZRT_END_ENUM()

const float TolkText::mBoldOffset[8] = {-0.25f, 0.0f, 0.25f, 0.0f, 0.0f, -0.25f, 0.0f, 0.25f};

namespace
{
// The Latin thin space, measured as half a space.
constexpr int32_t kThinSpace = 0x2009;
// Characters from here on are eastern: lines break anywhere.
constexpr int32_t kFirstEasternChar = 0x3000;

zrt::String* ToScriptString(const std::u16string& text)
{
    return zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
}

zrt::String* AsciiString(const std::string& text)
{
    return zrt::String::New(text);
}

// The units start..end-1 of text appended to out (nothing for an empty or reversed range).
void AppendRange(std::u16string& out, const zrt::String* text, int32_t start, int32_t end)
{
    if (end > start)
        out.append(reinterpret_cast<const char16_t*>(text->Chars()) + start, size_t(end - start));
}

bool TagIs(const zrt::String* text, int32_t index, const char* tag)
{
    for (int32_t i = 0; tag[i] != '\0'; ++i)
        if (index + i >= text->Length() || text->Chars()[index + i] != uint16_t(tag[i]))
            return false;
    return true;
}

// Units at..at+1 as two hex digits; outside the text raises IndexOutOfRangeException.
int32_t HexPair(const zrt::String* text, int32_t at)
{
    if (at < 0 || at + 1 >= text->Length())
        zrt::RaiseIndexOutOfRangeException();
    return (TolkMath::HexToDecimal(char16_t(text->Chars()[at])) << 4) |
           TolkMath::HexToDecimal(char16_t(text->Chars()[at + 1]));
}

bool AllHex(const zrt::String* text, int32_t at, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!TolkText::IsHex(char16_t(text->Chars()[at + i])))
            return false;
    return true;
}
} // namespace

TolkText::ClassFields& TolkText::Fields()
{
    return GetToolkitCoreState("TolkText's fields").objects->textFields;
}

// The public fields, each by its name.
#define ZEMRA_TOLKTEXT_FIELD(name) ZEMRA_TOOLKIT_CLASS_FIELD(TolkText, objects->textFields, name)
ZEMRA_TOLKTEXT_FIELD(bitmapFont)
ZEMRA_TOLKTEXT_FIELD(dynamicFont)
ZEMRA_TOLKTEXT_FIELD(glyph)
ZEMRA_TOLKTEXT_FIELD(fontSize)
ZEMRA_TOLKTEXT_FIELD(fontScale)
ZEMRA_TOLKTEXT_FIELD(pixelDensity)
ZEMRA_TOLKTEXT_FIELD(fontStyle)
ZEMRA_TOLKTEXT_FIELD(alignment)
ZEMRA_TOLKTEXT_FIELD(tint)
ZEMRA_TOLKTEXT_FIELD(rectWidth)
ZEMRA_TOLKTEXT_FIELD(rectHeight)
ZEMRA_TOLKTEXT_FIELD(regionWidth)
ZEMRA_TOLKTEXT_FIELD(regionHeight)
ZEMRA_TOLKTEXT_FIELD(maxLines)
ZEMRA_TOLKTEXT_FIELD(gradient)
ZEMRA_TOLKTEXT_FIELD(gradientBottom)
ZEMRA_TOLKTEXT_FIELD(gradientTop)
ZEMRA_TOLKTEXT_FIELD(encoding)
ZEMRA_TOLKTEXT_FIELD(spacingX)
ZEMRA_TOLKTEXT_FIELD(spacingY)
ZEMRA_TOLKTEXT_FIELD(premultiply)
ZEMRA_TOLKTEXT_FIELD(symbolStyle)
ZEMRA_TOLKTEXT_FIELD(finalSize)
ZEMRA_TOLKTEXT_FIELD(finalSpacingX)
ZEMRA_TOLKTEXT_FIELD(finalLineHeight)
ZEMRA_TOLKTEXT_FIELD(baseline)
ZEMRA_TOLKTEXT_FIELD(useSymbols)
#undef ZEMRA_TOLKTEXT_FIELD

BetterList<Color>* TolkText::Colors()
{
    ClassFields& f = Fields();
    if (f.mColors == nullptr)
        f.mColors = BetterList<Color>::New();
    return f.mColors;
}

BetterList<float>* TolkText::Sizes()
{
    ClassFields& f = Fields();
    if (f.mSizes == nullptr)
        f.mSizes = BetterList<float>::New();
    return f.mSizes;
}

void TolkText::Update(bool request)
{
    ClassFields& f = Fields();
    f.finalSize = Mathf::RoundToInt(float(f.fontSize) / f.pixelDensity);
    f.finalSpacingX = f.spacingX * f.fontScale;
    f.finalLineHeight = (float(f.fontSize) + f.spacingY) * f.fontScale;
    f.useSymbols = Object::Alive(f.bitmapFont) && f.bitmapFont->hasSymbols() && f.encoding &&
                   f.symbolStyle != SymbolStyle::None;

    if (!Object::Alive(f.dynamicFont) || !request)
        return;
    f.dynamicFont->RequestCharactersInTexture(zrt::String::New(")_-"), f.finalSize, f.fontStyle);
    if (!f.dynamicFont->GetCharacterInfo(u')', f.mTempChar, f.finalSize, f.fontStyle) ||
        f.mTempChar.vert.height() == 0.0f)
    {
        f.dynamicFont->RequestCharactersInTexture(zrt::String::New("A"), f.finalSize, f.fontStyle);
        if (!f.dynamicFont->GetCharacterInfo(u'A', f.mTempChar, f.finalSize, f.fontStyle))
        {
            f.baseline = 0.0f;
            return;
        }
    }
    const float yMax = f.mTempChar.vert.yMax();
    const float yMin = f.mTempChar.vert.yMin();
    f.baseline = float(Mathf::RoundToInt(yMax + (float(f.finalSize) - yMax + yMin) * 0.5f));
}

void TolkText::Prepare(zrt::String* text)
{
    ClassFields& f = Fields();
    if (Object::Alive(f.dynamicFont))
        f.dynamicFont->RequestCharactersInTexture(text, f.finalSize, f.fontStyle);
}

// ---- Glyphs ----

BMSymbol* TolkText::GetSymbol(zrt::String* text, int32_t index, int32_t textLength)
{
    ClassFields& f = Fields();
    return Object::Alive(f.bitmapFont) ? f.bitmapFont->MatchSymbol(text, index, textLength) : nullptr;
}

float TolkText::GetGlyphWidth(int32_t ch, int32_t prev)
{
    ClassFields& f = Fields();
    if (Object::Alive(f.bitmapFont))
    {
        const bool thinSpace = ch == kThinSpace;
        BMFont* font = f.bitmapFont->bmFont();
        BMGlyph* bmg = font != nullptr ? font->GetGlyph(thinSpace ? ' ' : ch) : nullptr;
        if (bmg == nullptr)
            return 0.0f;
        int32_t advance = bmg->advance;
        if (thinSpace)
            advance >>= 1;
        return f.fontScale * float(prev != 0 ? advance + bmg->GetKerning(prev) : advance);
    }
    if (Object::Alive(f.dynamicFont))
    {
        if (f.dynamicFont->GetCharacterInfo(char16_t(ch), f.mTempChar, f.finalSize, f.fontStyle))
            return f.mTempChar.width * f.fontScale * f.pixelDensity;
    }
    return 0.0f;
}

TolkText::GlyphInfo* TolkText::GetGlyph(int32_t ch, int32_t prev)
{
    ClassFields& f = Fields();
    if (Object::Alive(f.bitmapFont))
    {
        const bool thinSpace = ch == kThinSpace;
        BMFont* font = f.bitmapFont->bmFont();
        BMGlyph* bmg = font != nullptr ? font->GetGlyph(thinSpace ? ' ' : ch) : nullptr;
        if (bmg == nullptr)
            return nullptr;
        const int32_t kern = prev != 0 ? bmg->GetKerning(prev) : 0;
        f.glyph.v0.x = float(bmg->offsetX + kern);
        f.glyph.v1.y = float(-bmg->offsetY);
        f.glyph.v1.x = f.glyph.v0.x + float(bmg->width);
        f.glyph.v0.y = f.glyph.v1.y - float(bmg->height);
        f.glyph.u0 = Vector2(float(bmg->x), float(bmg->y + bmg->height));
        f.glyph.u1 = Vector2(float(bmg->x + bmg->width), float(bmg->y));
        int32_t advance = bmg->advance;
        if (thinSpace)
            advance >>= 1;
        f.glyph.advance = float(kern + advance);
        f.glyph.channel = bmg->channel;
        f.glyph.rotatedUVs = false;
        if (f.fontScale != 1.0f)
        {
            f.glyph.v0 = f.glyph.v0 * f.fontScale;
            f.glyph.v1 = f.glyph.v1 * f.fontScale;
            f.glyph.advance *= f.fontScale;
        }
        return &f.glyph;
    }
    if (Object::Alive(f.dynamicFont))
    {
        if (!f.dynamicFont->GetCharacterInfo(char16_t(ch), f.mTempChar, f.finalSize, f.fontStyle))
            return nullptr;
        const ZemraEngine::Rect& vert = f.mTempChar.vert;
        const ZemraEngine::Rect& uv = f.mTempChar.uv;
        f.glyph.v0.x = vert.xMin();
        f.glyph.v1.x = f.glyph.v0.x + vert.width();
        f.glyph.v0.y = vert.yMax() - f.baseline;
        f.glyph.v1.y = f.glyph.v0.y - vert.height();
        f.glyph.u0 = Vector2(uv.xMin(), uv.yMin());
        f.glyph.u1 = Vector2(uv.xMax(), uv.yMax());
        f.glyph.advance = f.mTempChar.width;
        f.glyph.channel = 0;
        f.glyph.rotatedUVs = f.mTempChar.flipped;
        f.glyph.v0 = Vector2(float(Mathf::RoundToInt(f.glyph.v0.x)), float(Mathf::RoundToInt(f.glyph.v0.y)));
        f.glyph.v1 = Vector2(float(Mathf::RoundToInt(f.glyph.v1.x)), float(Mathf::RoundToInt(f.glyph.v1.y)));
        const float scale = f.fontScale * f.pixelDensity;
        if (scale != 1.0f)
        {
            f.glyph.v0 = f.glyph.v0 * scale;
            f.glyph.v1 = f.glyph.v1 * scale;
            f.glyph.advance *= scale;
        }
        return &f.glyph;
    }
    return nullptr;
}

bool TolkText::SkipTag(zrt::String* text, int32_t& i)
{
    ClassFields& f = Fields();
    if (!f.encoding)
        return false;
    int32_t after = i;
    if (!ParseSymbol(text, after))
        return false;
    i = after - 1;
    return true;
}

bool TolkText::MeasureCharacter(zrt::String* text, int32_t i, int32_t prev, float& width, BMSymbol*& symbol)
{
    ClassFields& f = Fields();
    symbol = f.useSymbols ? GetSymbol(text, i, text->Length()) : nullptr;
    if (symbol != nullptr)
    {
        width = float(symbol->advance()) * f.fontScale;
        return true;
    }
    width = GetGlyphWidth(text->Chars()[i], prev);
    return width != 0.0f;
}

bool TolkText::RunsPastRegion(float x, float room)
{
    ClassFields& f = Fields();
    return Mathf::RoundToInt(x + room + std::min(f.finalSpacingX, 0.0f)) > f.regionWidth;
}

float TolkText::LineStartWidth(int32_t ch, int32_t prev, float width, float spacing, const BMSymbol* symbol)
{
    return symbol != nullptr || prev == 0 ? width : GetGlyphWidth(ch, 0) + spacing;
}

// ---- Markup ----

bool TolkText::IsHex(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

float TolkText::ParseAlpha(zrt::String* text, int32_t index)
{
    zrt::RaiseIfNull(text);
    return Mathf::Clamp01(float(HexPair(text, index + 1)) / 255.0f);
}

Color TolkText::ParseColor24(zrt::String* text, int32_t offset)
{
    zrt::RaiseIfNull(text);
    return Color(float(HexPair(text, offset)) / 255.0f, float(HexPair(text, offset + 2)) / 255.0f,
                 float(HexPair(text, offset + 4)) / 255.0f, 1.0f);
}

Color TolkText::ParseColor32(zrt::String* text, int32_t offset)
{
    zrt::RaiseIfNull(text);
    return Color(float(HexPair(text, offset)) / 255.0f, float(HexPair(text, offset + 2)) / 255.0f,
                 float(HexPair(text, offset + 4)) / 255.0f, float(HexPair(text, offset + 6)) / 255.0f);
}

zrt::String* TolkText::EncodeColor24(const Color& c)
{
    return AsciiString(TolkMath::DecimalToHex24(int32_t(uint32_t(TolkMath::ColorToInt(c)) >> 8)));
}

zrt::String* TolkText::EncodeAlpha(float a)
{
    return AsciiString(TolkMath::DecimalToHex8(std::clamp(Mathf::RoundToInt(a * 255.0f), 0, 255)));
}

zrt::String* TolkText::EncodeColor32(const Color& c)
{
    return AsciiString(TolkMath::DecimalToHex32(TolkMath::ColorToInt(c)));
}

bool TolkText::ParseSymbol(zrt::String* text, int32_t& index)
{
    int32_t sub = 1;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    return ParseSymbol(text, index, nullptr, false, sub, bold, italic, underline, strike, ignoreColor);
}

struct TolkText::TagStyle
{
    int32_t& sub;
    bool& bold;
    bool& italic;
    bool& underline;
    bool& strike;
    bool& ignoreColor;

    // The style switch a tag letter names, or null.
    bool* Flag(uint16_t letter)
    {
        switch (letter)
        {
        case 'b':
            return &bold;
        case 'i':
            return &italic;
        case 'u':
            return &underline;
        case 's':
            return &strike;
        case 'c':
            return &ignoreColor;
        default:
            return nullptr;
        }
    }
};

bool TolkText::ParseSymbol(zrt::String* text, int32_t& index, BetterList<Color>* colors,
                           bool premultiplyColors, int32_t& sub, bool& bold, bool& italic, bool& underline,
                           bool& strike, bool& ignoreColor)
{
    zrt::RaiseIfNull(text);
    const int32_t length = text->Length();
    if (index < 0 || index + 3 > length || text->Chars()[index] != '[')
        return false;
    TagStyle style{sub, bold, italic, underline, strike, ignoreColor};
    if (const std::optional<bool> parsed = ParseShortTag(text, index, colors, style))
        return *parsed;
    if (const std::optional<bool> parsed = ParseScriptOrLinkTag(text, index, style))
        return *parsed;
    return ParseColorTag(text, index, colors, premultiplyColors);
}

std::optional<bool> TolkText::ParseShortTag(zrt::String* text, int32_t& index, BetterList<Color>* colors,
                                            TagStyle& style)
{
    ClassFields& f = Fields();
    const int32_t length = text->Length();
    const uint16_t* chars = text->Chars();
    if (chars[index + 2] == ']')
    {
        if (chars[index + 1] == '-')
        {
            if (colors != nullptr && colors->size > 1)
                colors->RemoveAt(colors->size - 1);
            index += 3;
            return true;
        }
        if (bool* flag = style.Flag(chars[index + 1]))
        {
            *flag = true;
            index += 3;
            return true;
        }
    }

    if (index + 4 > length)
        return false;
    if (chars[index + 3] == ']')
    {
        bool* flag = chars[index + 1] == '/' ? style.Flag(chars[index + 2]) : nullptr;
        if (flag != nullptr)
        {
            *flag = false;
            index += 4;
            return true;
        }
        if (IsHex(char16_t(chars[index + 1])) && IsHex(char16_t(chars[index + 2])))
        {
            f.mAlpha = float(HexPair(text, index + 1)) / 255.0f;
            index += 4;
            return true;
        }
    }
    return std::nullopt;
}

std::optional<bool> TolkText::ParseScriptOrLinkTag(zrt::String* text, int32_t& index, TagStyle& style)
{
    const int32_t length = text->Length();
    const uint16_t* chars = text->Chars();
    if (index + 5 > length)
        return false;
    if (chars[index + 4] == ']')
    {
        if (TagIs(text, index, "[sub]"))
        {
            style.sub = 1;
            index += 5;
            return true;
        }
        if (TagIs(text, index, "[sup]"))
        {
            style.sub = 2;
            index += 5;
            return true;
        }
    }

    if (index + 6 > length)
        return false;
    if (chars[index + 5] == ']')
    {
        if (TagIs(text, index, "[/sub]") || TagIs(text, index, "[/sup]"))
        {
            style.sub = 0;
            index += 6;
            return true;
        }
        if (TagIs(text, index, "[/url]"))
        {
            index += 6;
            return true;
        }
    }
    if (TagIs(text, index, "[url="))
    {
        int32_t closing = index + 4;
        while (closing < length && chars[closing] != ']')
            ++closing;
        index = closing < length ? closing + 1 : length;
        return true;
    }
    return std::nullopt;
}

bool TolkText::ParseColorTag(zrt::String* text, int32_t& index, BetterList<Color>* colors,
                             bool premultiplyColors)
{
    const int32_t length = text->Length();
    const uint16_t* chars = text->Chars();
    if (index + 8 > length)
        return false;
    if (chars[index + 7] == ']' && AllHex(text, index + 1, 6))
    {
        Color c = ParseColor24(text, index + 1);
        if (colors != nullptr)
        {
            c.a = colors->size > 0 ? (*colors)[colors->size - 1].a : 1.0f;
            if (premultiplyColors && c.a != 1.0f)
                c = Color::Lerp(mInvisible, c, c.a);
            colors->Add(c);
        }
        index += 8;
        return true;
    }

    if (index + 10 > length)
        return false;
    if (chars[index + 9] == ']' && AllHex(text, index + 1, 8))
    {
        Color c = ParseColor32(text, index + 1);
        if (colors != nullptr)
        {
            if (premultiplyColors && c.a != 1.0f)
                c = Color::Lerp(mInvisible, c, c.a);
            colors->Add(c);
        }
        index += 10;
        return true;
    }
    return false;
}

zrt::String* TolkText::StripSymbols(zrt::String* text)
{
    if (text == nullptr)
        return nullptr;
    zrt::String* current = text;
    for (int32_t i = 0; i < current->Length();)
    {
        if (current->Chars()[i] == '[')
        {
            int32_t end = i;
            if (ParseSymbol(current, end))
            {
                std::u16string stripped(reinterpret_cast<const char16_t*>(current->Chars()),
                                        size_t(current->Length()));
                stripped.erase(size_t(i), size_t(end - i));
                current = ToScriptString(stripped);
                continue;
            }
        }
        ++i;
    }
    return current;
}

void TolkText::EndLine(std::u16string& s)
{
    if (s.size() > 1 && IsSpace(s.back()))
        s.back() = u'\n';
    else
        s.push_back(u'\n');
}

void TolkText::ReplaceSpaceWithNewline(std::u16string& s)
{
    if (s.size() > 1 && IsSpace(s.back()))
        s.back() = u'\n';
}

// ---- Measuring and wrapping ----

ZemraEngine::Vector2 TolkText::CalculatePrintedSize(zrt::String* text)
{
    ClassFields& f = Fields();
    if (TolkStrings::IsNullOrEmpty(text))
        return Vector2(0.0f, 0.0f);
    if (f.encoding)
        text = StripSymbols(text);
    Prepare(text);

    float x = 0.0f, y = 0.0f, maxX = 0.0f;
    int32_t prev = 0;
    const int32_t textLength = text->Length();
    for (int32_t i = 0; i < textLength; ++i)
    {
        const int32_t ch = text->Chars()[i];
        if (ch == '\n')
        {
            // The next line's first glyph is measured without a pair, as it is printed.
            maxX = std::max(maxX, x);
            x = 0.0f;
            y += f.finalLineHeight;
            prev = 0;
            continue;
        }
        if (ch < ' ')
            continue;

        float w;
        BMSymbol* symbol;
        if (!MeasureCharacter(text, i, prev, w, symbol))
            continue;
        const bool past = RunsPastRegion(x, w);
        w += f.finalSpacingX;

        if (past)
        {
            if (x > maxX)
                maxX = x - f.finalSpacingX;
            x = LineStartWidth(ch, prev, w, f.finalSpacingX, symbol);
            y += f.finalLineHeight;
        }
        else
            x += w;
        if (symbol != nullptr)
        {
            i += symbol->length() - 1;
            prev = 0;
        }
        else
            prev = ch;
    }
    return Vector2(x > maxX ? x - f.finalSpacingX : maxX, y + f.finalLineHeight);
}

int32_t TolkText::CalculateOffsetToFit(zrt::String* text)
{
    ClassFields& f = Fields();
    if (TolkStrings::IsNullOrEmpty(text) || f.regionWidth < 1)
        return 0;
    Prepare(text);

    // One size per UTF-16 unit, so the answer is an index into the text: a symbol's further
    // units and characters without a glyph take no room.
    BetterList<float>* sizes = Sizes();
    const int32_t textLength = text->Length();
    int32_t prev = 0;
    for (int32_t i = 0; i < textLength; ++i)
    {
        float w;
        BMSymbol* symbol;
        sizes->Add(MeasureCharacter(text, i, prev, w, symbol) ? w + f.finalSpacingX : 0.0f);
        if (symbol != nullptr)
        {
            for (int32_t b = 1; b < symbol->length(); ++b)
                sizes->Add(0.0f);
            i += symbol->length() - 1;
            prev = 0;
        }
        else
            prev = text->Chars()[i];
    }

    float remaining = float(f.regionWidth);
    int32_t n = sizes->size;
    while (n > 0 && remaining > 0.0f)
        remaining -= (*sizes)[--n];
    sizes->Clear();
    if (remaining < 0.0f)
        ++n;
    return n;
}

zrt::String* TolkText::GetEndOfLineThatFits(zrt::String* text)
{
    if (TolkStrings::IsNullOrEmpty(text))
        return text;
    const int32_t offset = CalculateOffsetToFit(text);
    return zrt::String::NewUTF16(text->Chars() + offset, text->Length() - offset);
}

struct TolkText::LineWrap
{
    zrt::String* text;
    bool keepCharCount;
    int32_t lineLimit;
    std::u16string out;
    // The region's width, the room left on the line, and where its pending (unwritten) part
    // starts.
    float width = 0.0f;
    float remaining = 0.0f;
    int32_t start = 0, offset = 0, lineCount = 1, prev = 0;
    bool lineIsEmpty = true, fits = true, eastern = false, stoppedInLine = false;

    // What the wrap does after a character.
    enum class Step
    {
        Next,
        Retry,
        Stop,
    };

    void BreakLine()
    {
        if (keepCharCount)
            ReplaceSpaceWithNewline(out);
        else
            EndLine(out);
    }

    // The line feed at offset; Stop when the line limit drops the lines after it.
    Step LineFeed()
    {
        const int32_t textLength = text->Length();
        if (lineCount == lineLimit)
        {
            // The limit drops the lines after this one: the text did not fit.
            if (offset + 1 < textLength)
                fits = false;
            return Step::Stop;
        }
        if (start < offset)
            AppendRange(out, text, start, offset + 1);
        else
            out.push_back(u'\n');
        remaining = width;
        lineIsEmpty = true;
        ++lineCount;
        start = offset + 1;
        prev = 0;
        return Step::Next;
    }

    // The character ch at offset ran the line past its width; firstWidth is its room (spacing
    // included) as the first of a line.
    Step Overflow(int32_t ch, float firstWidth)
    {
        if (!lineIsEmpty && lineCount < lineLimit)
        {
            // The pending word moves to the next line: measure it again from its start. Spaces
            // left pending after the line's last word (a run of them) do not start the new line.
            while (start <= offset && IsSpace(text->Chars()[start]))
                ++start;
            offset = start - 1;
            BreakLine();
            ++lineCount;
            remaining = width;
            lineIsEmpty = true;
            prev = 0;
            return Step::Retry;
        }
        AppendRange(out, text, start, offset);
        const bool space = IsSpace(ch);
        if (!space && !eastern)
            fits = false;
        if (lineCount == lineLimit)
        {
            ++lineCount;
            stoppedInLine = true;
            return Step::Stop;
        }
        BreakLine();
        ++lineCount;
        lineIsEmpty = true;
        prev = 0;
        if (space)
        {
            // The line breaks at the space; the spaces after it do not start the new line either.
            start = offset + 1;
            while (start < text->Length() && IsSpace(text->Chars()[start]))
                ++start;
            offset = start - 1;
            remaining = width;
        }
        else
        {
            start = offset;
            remaining = width - firstWidth;
            prev = ch;
        }
        return Step::Next;
    }
};

bool TolkText::WrapText(zrt::String* text, zrt::String*& finalText, bool keepCharCount)
{
    ClassFields& f = Fields();
    if (f.regionWidth < 1 || f.regionHeight < 1 || f.finalLineHeight < 1.0f)
    {
        finalText = zrt::String::Empty();
        return false;
    }
    const float height = f.maxLines > 0
                             ? std::min(float(f.regionHeight), f.finalLineHeight * float(f.maxLines))
                             : float(f.regionHeight);
    const int32_t lineLimit = Mathf::FloorToInt(
        std::min(float(f.maxLines > 0 ? f.maxLines : 1000000), height / f.finalLineHeight) + 0.01f);
    if (lineLimit == 0)
    {
        finalText = zrt::String::Empty();
        return false;
    }
    if (TolkStrings::IsNullOrEmpty(text))
        text = zrt::String::New(" ");
    Prepare(text);

    LineWrap w{};
    w.text = text;
    w.keepCharCount = keepCharCount;
    w.lineLimit = lineLimit;
    w.width = float(f.regionWidth);
    w.remaining = w.width;
    const int32_t textLength = text->Length();
    for (; w.offset < textLength; ++w.offset)
    {
        const int32_t ch = text->Chars()[w.offset];
        if (ch >= kFirstEasternChar)
            w.eastern = true;

        if (ch == '\n')
        {
            if (w.LineFeed() == LineWrap::Step::Stop)
                break;
            continue;
        }

        if (SkipTag(text, w.offset))
            continue;
        float glyphWidth;
        BMSymbol* symbol;
        if (!MeasureCharacter(text, w.offset, w.prev, glyphWidth, symbol))
            continue;
        glyphWidth += f.finalSpacingX;
        w.remaining -= glyphWidth;

        // A western word ends at a space: it joins the line with the space, which is left out
        // on the last allowed line once that line is full.
        if (IsSpace(ch) && !w.eastern && w.start < w.offset)
        {
            const bool dropSpace = w.lineCount == lineLimit && w.remaining <= 0.0f;
            AppendRange(w.out, text, w.start, dropSpace ? w.offset : w.offset + 1);
            w.lineIsEmpty = false;
            w.start = w.offset + 1;
        }

        // The room left once the character is placed; a positive spacing after it needs none.
        if (Mathf::RoundToInt(w.remaining + std::max(f.finalSpacingX, 0.0f)) < 0)
        {
            const float firstWidth = LineStartWidth(ch, w.prev, glyphWidth, f.finalSpacingX, symbol);
            const LineWrap::Step step = w.Overflow(ch, firstWidth);
            if (step == LineWrap::Step::Retry)
                continue;
            if (step == LineWrap::Step::Stop)
                break;
        }
        else
            w.prev = ch;

        if (symbol != nullptr)
        {
            w.offset += symbol->length() - 1;
            w.prev = 0;
        }
    }

    if (!w.stoppedInLine)
        AppendRange(w.out, text, w.start, w.offset);
    finalText = ToScriptString(w.out);
    return w.fits && (w.offset == textLength || w.lineCount <= std::min(f.maxLines, lineLimit));
}
