// TolkText's output half: printing quads, aligning lines, character positions for touches and
// the caret and selection of a text input. Every printer breaks lines by the same rule as the
// measuring in TolkText.cpp, so what is printed, measured and hit agree.

#include "toolkit/Core/Text/TolkText.h"

#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Text/BMFont.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/TolkStrings.h"

#include <algorithm>
#include <cmath>
#include <limits>

using ZemraEngine::Color;
using ZemraEngine::Color32;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

namespace
{
// Sub- and superscript glyphs and advances are scaled by this.
constexpr float kScriptShrink = 0.75f;
// Of fontScale x fontSize: how far subscript drops and superscript rises.
constexpr float kSubscriptDrop = 0.4f;
constexpr float kSuperscriptLift = 0.05f;
// Of the quad height: the italic shear at top (+) and bottom (-).
constexpr float kItalicSlant = 0.1f;
// Packed-sheet glyph colours: the colour at this weight plus the rest on the glyph's channel.
constexpr float kPackedWeight = 0.49f;
constexpr float kPackedChannel = 0.51f;
// Half the caret's width and the width of a selected empty line, label units.
constexpr float kCaretHalfWidth = 1.0f;
constexpr float kEmptyLineHighlight = 2.0f;
// A line is justified only once it reaches this share of the rectangle's width.
constexpr float kJustifyThreshold = 0.65f;

void AddQuad(BetterList<Vector3>* list, float x0, float y0, float x1, float y1)
{
    list->Add(Vector3(x0, y0));
    list->Add(Vector3(x0, y1));
    list->Add(Vector3(x1, y1));
    list->Add(Vector3(x1, y0));
}

void AddRepeated(BetterList<Color32>* cols, const Color32& c, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        cols->Add(c);
}

// A bitmap glyph's sheet pixels (y down) as texture coordinates inside the font's sheet.
void ToTexCoords(TolkText::GlyphInfo& g, const Rect& uvRect, float invX, float invY)
{
    g.u0.x = uvRect.xMin() + invX * g.u0.x;
    g.u1.x = uvRect.xMin() + invX * g.u1.x;
    g.u0.y = uvRect.yMax() - invY * g.u0.y;
    g.u1.y = uvRect.yMax() - invY * g.u1.y;
}
} // namespace

struct TolkText::PrintState
{
    BetterList<Vector3>* verts;
    BetterList<Vector2>* uvs;
    BetterList<Color32>* cols;
    int32_t indexOffset;
    // The gradient's bottom and top, and the glyph colour.
    Color gb;
    Color gt;
    Color32 uc;
    // A bitmap font's sheet rectangle and its texel size in it.
    bool bitmap;
    Rect uvRect;
    float invX;
    float invY;
    float sizePD;
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    // The pen, and the character before it.
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
};

void TolkText::Print(zrt::String* text, BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                     BetterList<Color32>* cols)
{
    ClassFields& f = Fields();
    if (TolkStrings::IsNullOrEmpty(text))
        return;
    zrt::RaiseIfNull(verts);
    PrintState s{};
    s.verts = verts;
    s.uvs = uvs;
    s.cols = cols;
    s.indexOffset = verts->size;
    Prepare(text);

    BetterList<Color>* colors = Colors();
    colors->Add(Color::white());
    f.mAlpha = 1.0f;

    s.gb = f.tint * f.gradientBottom;
    s.gt = f.tint * f.gradientTop;
    s.uc = f.tint;

    s.bitmap = Object::Alive(f.bitmapFont);
    s.invX = 0.0f;
    s.invY = 0.0f;
    if (s.bitmap)
    {
        s.uvRect = f.bitmapFont->uvRect();
        s.invX = s.uvRect.width() / float(f.bitmapFont->texWidth());
        s.invY = s.uvRect.height() / float(f.bitmapFont->texHeight());
    }
    s.sizePD = float(f.finalSize) * f.pixelDensity;

    const int32_t textLength = text->Length();
    for (int32_t i = 0; i < textLength; ++i)
    {
        int32_t ch = text->Chars()[i];

        if (ch == '\n')
        {
            AlignLine(verts, s.indexOffset, s.x);
            s.y += f.finalLineHeight;
            s.x = 0.0f;
            s.prev = 0;
            continue;
        }
        if (ch < ' ')
        {
            s.prev = ch;
            continue;
        }

        if (f.encoding)
        {
            int32_t after = i;
            if (ParseSymbol(text, after, colors, f.premultiply, s.sub, s.bold, s.italic, s.underline,
                            s.strike, s.ignoreColor))
            {
                ApplyTagColors(s, colors);
                i = after - 1;
                continue;
            }
        }

        BMSymbol* symbol = f.useSymbols ? GetSymbol(text, i, textLength) : nullptr;
        if (symbol != nullptr)
        {
            if (!PrintSymbol(s, symbol))
            {
                colors->Clear();
                return;
            }
            i += symbol->length() - 1;
            continue;
        }

        GlyphInfo* g = GetGlyph(ch, s.prev);
        if (g != nullptr && !PrintGlyph(s, g, ch))
        {
            colors->Clear();
            return;
        }
    }

    AlignLine(verts, s.indexOffset, s.x);
    colors->Clear();
}

void TolkText::ApplyTagColors(PrintState& s, BetterList<Color>* colors)
{
    ClassFields& f = Fields();
    Color fc;
    if (s.ignoreColor)
    {
        fc = (*colors)[colors->size - 1];
        fc.a *= f.mAlpha * f.tint.a;
    }
    else
    {
        fc = f.tint * (*colors)[colors->size - 1];
        fc.a *= f.mAlpha;
    }
    s.uc = fc;
    for (int32_t b = 0; b < colors->size - 2; ++b)
        fc.a *= (*colors)[b].a;
    if (f.gradient)
    {
        s.gb = f.gradientBottom * fc;
        s.gt = f.gradientTop * fc;
    }
}

bool TolkText::WrapCharacter(PrintState& s, float room)
{
    ClassFields& f = Fields();
    if (!RunsPastRegion(s.x, room))
        return true;
    if (s.x == 0.0f)
        return false;
    AlignLine(s.verts, s.indexOffset, s.x);
    s.x = 0.0f;
    s.y += f.finalLineHeight;
    return true;
}

bool TolkText::PrintSymbol(PrintState& s, BMSymbol* symbol)
{
    ClassFields& f = Fields();
    if (!WrapCharacter(s, float(symbol->advance()) * f.fontScale))
        return false;
    const float v0x = s.x + float(symbol->offsetX()) * f.fontScale;
    const float v1x = v0x + float(symbol->width()) * f.fontScale;
    const float v1y = -(s.y + float(symbol->offsetY()) * f.fontScale);
    const float v0y = v1y - float(symbol->height()) * f.fontScale;
    AddQuad(s.verts, v0x, v0y, v1x, v1y);
    s.x += f.finalSpacingX + float(symbol->advance()) * f.fontScale;
    s.prev = 0;
    if (s.uvs != nullptr)
    {
        const Rect uv = symbol->uvRect();
        s.uvs->Add(Vector2(uv.xMin(), uv.yMin()));
        s.uvs->Add(Vector2(uv.xMin(), uv.yMax()));
        s.uvs->Add(Vector2(uv.xMax(), uv.yMax()));
        s.uvs->Add(Vector2(uv.xMax(), uv.yMin()));
    }
    if (s.cols != nullptr)
    {
        Color32 col = s.uc;
        if (f.symbolStyle != SymbolStyle::Colored)
            col = Color32(255, 255, 255, s.uc.a);
        AddRepeated(s.cols, col, 4);
    }
    return true;
}

void TolkText::ApplyScriptShift(PrintState& s, GlyphInfo& g)
{
    ClassFields& f = Fields();
    if (s.sub == 0)
        return;
    g.v0 = g.v0 * kScriptShrink;
    g.v1 = g.v1 * kScriptShrink;
    const float shift = s.sub == 1 ? -kSubscriptDrop : kSuperscriptLift;
    g.v0.y += shift * f.fontScale * float(f.fontSize);
    g.v1.y += shift * f.fontScale * float(f.fontSize);
}

bool TolkText::PrintGlyph(PrintState& s, GlyphInfo* g, int32_t ch)
{
    ClassFields& f = Fields();
    ApplyScriptShift(s, *g);
    const float pen = s.x;
    if (!WrapCharacter(s, g->advance))
        return false;
    if (s.x != pen && s.prev != 0)
    {
        // Moved to the next line, the glyph starts it without the pair it made with the last
        // glyph of this one.
        g = GetGlyph(ch, 0);
        ApplyScriptShift(s, *g);
    }

    const float v0x = g->v0.x + s.x;
    const float v0y = g->v0.y - s.y;
    const float v1x = g->v1.x + s.x;
    const float v1y = g->v1.y - s.y;

    if (IsSpace(ch))
    {
        if (s.underline)
            ch = '_';
        else if (s.strike)
            ch = '-';
    }

    const float penStart = s.x;
    float advance = f.finalSpacingX + g->advance;
    if (s.sub != 0)
        advance *= kScriptShrink;
    const float penEnd = s.x + advance;

    if (IsSpace(ch))
    {
        s.x = penEnd;
        s.prev = ch;
        return true;
    }

    const int32_t copies = s.bold ? 4 : 1;
    if (s.uvs != nullptr)
    {
        if (s.bitmap)
            ToTexCoords(*g, s.uvRect, s.invX, s.invY);
        for (int32_t j = 0; j < copies; ++j)
        {
            s.uvs->Add(g->u0);
            s.uvs->Add(g->rotatedUVs ? Vector2(g->u1.x, g->u0.y) : Vector2(g->u0.x, g->u1.y));
            s.uvs->Add(g->u1);
            s.uvs->Add(g->rotatedUVs ? Vector2(g->u0.x, g->u1.y) : Vector2(g->u1.x, g->u0.y));
        }
    }
    if (s.cols != nullptr)
        AddGlyphColors(s, *g, copies);

    const float slant =
        s.italic ? float(f.fontSize) * kItalicSlant * ((v1y - v0y) / float(f.fontSize)) : 0.0f;
    for (int32_t j = 0; j < copies; ++j)
    {
        const float a = s.bold ? mBoldOffset[j * 2] : 0.0f;
        const float b = s.bold ? mBoldOffset[j * 2 + 1] : 0.0f;
        s.verts->Add(Vector3(v0x - slant + a, v0y + b));
        s.verts->Add(Vector3(v0x + slant + a, v1y + b));
        s.verts->Add(Vector3(v1x + slant + a, v1y + b));
        s.verts->Add(Vector3(v1x - slant + a, v0y + b));
    }

    if (s.underline || s.strike)
        PrintDash(s, ch, penStart, penEnd, copies);

    s.x = penEnd;
    s.prev = ch;
    return true;
}

void TolkText::AddQuadColors(PrintState& s, float v0y, float v1y, int32_t copies)
{
    ClassFields& f = Fields();
    if (!f.gradient)
    {
        AddRepeated(s.cols, s.uc, copies * 4);
        return;
    }
    const float bottom = (s.sizePD + v0y / f.fontScale) / s.sizePD;
    const float top = (s.sizePD + v1y / f.fontScale) / s.sizePD;
    f.s_c0 = Color::Lerp(s.gb, s.gt, bottom);
    f.s_c1 = Color::Lerp(s.gb, s.gt, top);
    for (int32_t j = 0; j < copies; ++j)
    {
        s.cols->Add(f.s_c0);
        s.cols->Add(f.s_c1);
        s.cols->Add(f.s_c1);
        s.cols->Add(f.s_c0);
    }
}

void TolkText::AddGlyphColors(PrintState& s, const GlyphInfo& g, int32_t copies)
{
    if (g.channel == 0 || g.channel == 15)
    {
        AddQuadColors(s, g.v0.y, g.v1.y, copies);
        return;
    }
    Color col = Color(s.uc) * kPackedWeight;
    switch (g.channel)
    {
    case 1:
        col.b += kPackedChannel;
        break;
    case 2:
        col.g += kPackedChannel;
        break;
    case 4:
        col.r += kPackedChannel;
        break;
    case 8:
        col.a += kPackedChannel;
        break;
    default:
        break;
    }
    AddRepeated(s.cols, Color32(col), copies * 4);
}

void TolkText::PrintDash(PrintState& s, int32_t ch, float penStart, float penEnd, int32_t copies)
{
    GlyphInfo* dash = GetGlyph(s.strike ? '-' : '_', ch);
    if (dash == nullptr)
        return;
    if (s.uvs != nullptr)
    {
        if (s.bitmap)
            ToTexCoords(*dash, s.uvRect, s.invX, s.invY);
        // The dash samples one column of its glyph.
        const float cx = (dash->u0.x + dash->u1.x) * 0.5f;
        for (int32_t j = 0; j < copies; ++j)
        {
            s.uvs->Add(Vector2(cx, dash->u0.y));
            s.uvs->Add(Vector2(cx, dash->u1.y));
            s.uvs->Add(Vector2(cx, dash->u1.y));
            s.uvs->Add(Vector2(cx, dash->u0.y));
        }
    }
    const float d0 = dash->v0.y - s.y;
    const float d1 = dash->v1.y - s.y;
    for (int32_t j = 0; j < copies; ++j)
    {
        const float a = s.bold ? mBoldOffset[j * 2] : 0.0f;
        const float b = s.bold ? mBoldOffset[j * 2 + 1] : 0.0f;
        AddQuad(s.verts, penStart + a, d0 + b, penEnd + a, d1 + b);
    }
    if (s.cols != nullptr)
        AddQuadColors(s, dash->v0.y, dash->v1.y, copies);
}

void TolkText::Align(BetterList<Vector3>* verts, int32_t indexOffset, float printedWidth)
{
    ClassFields& f = Fields();
    zrt::RaiseIfNull(verts);
    switch (f.alignment)
    {
    case Alignment::Right:
    {
        const float padding = float(f.rectWidth) - printedWidth;
        if (padding < 0.0f)
            return;
        for (int32_t i = indexOffset; i < verts->size; ++i)
            (*verts)[i].x += padding;
        return;
    }
    case Alignment::Center:
    {
        float padding = (float(f.rectWidth) - printedWidth) * 0.5f;
        if (padding < 0.0f)
            return;
        // Keeps glyphs on whole pixels when the free room and the width differ in parity.
        const int32_t diff = Mathf::RoundToInt(float(f.rectWidth) - printedWidth);
        if ((diff & 1) != (f.rectWidth & 1))
            padding += 0.5f * f.fontScale;
        for (int32_t i = indexOffset; i < verts->size; ++i)
            (*verts)[i].x += padding;
        return;
    }
    case Alignment::Justified:
    {
        if (printedWidth < float(f.rectWidth) * kJustifyThreshold)
            return;
        if ((float(f.rectWidth) - printedWidth) * 0.5f < 1.0f)
            return;
        const int32_t quads = (verts->size - indexOffset) / 4;
        if (quads < 1)
            return;
        const float step = 1.0f / float(quads - 1);
        const float scale = float(f.rectWidth) / printedWidth;
        int32_t k = 1;
        for (int32_t i = indexOffset + 4; i + 3 < verts->size; i += 4, ++k)
        {
            const float x0 = (*verts)[i].x;
            const float x1 = (*verts)[i + 2].x;
            const float w = x1 - x0;
            const float left =
                float(Mathf::RoundToInt(Mathf::Lerp(x0 * scale, x1 * scale - w, float(k) * step)));
            const float right =
                float(Mathf::RoundToInt(Mathf::Lerp(x0 * scale + w, x1 * scale, float(k) * step)));
            (*verts)[i].x = left;
            (*verts)[i + 1].x = left;
            (*verts)[i + 2].x = right;
            (*verts)[i + 3].x = right;
        }
        return;
    }
    default:
        return;
    }
}

void TolkText::AlignLine(BetterList<Vector3>* verts, int32_t& indexOffset, float x)
{
    ClassFields& f = Fields();
    if (f.alignment == Alignment::Left || indexOffset >= verts->size)
        return;
    Align(verts, indexOffset, x - f.finalSpacingX);
    indexOffset = verts->size;
}

void TolkText::PrintApproximateCharacterPositions(zrt::String* text, BetterList<Vector3>* verts,
                                                  BetterList<int32_t>* indices)
{
    PrintCharacterPositions(text, verts, indices, false);
}

void TolkText::PrintExactCharacterPositions(zrt::String* text, BetterList<Vector3>* verts,
                                            BetterList<int32_t>* indices)
{
    PrintCharacterPositions(text, verts, indices, true);
}

void TolkText::PrintCharacterPositions(zrt::String* text, BetterList<Vector3>* verts,
                                       BetterList<int32_t>* indices, bool boxes)
{
    ClassFields& f = Fields();
    zrt::RaiseIfNull(verts);
    zrt::RaiseIfNull(indices);
    if (TolkStrings::IsNullOrEmpty(text))
        text = zrt::String::New(" ");
    Prepare(text);

    // Boundaries sit at mid-line; boxes span the whole font size.
    const float half = float(f.fontSize) * f.fontScale * 0.5f;
    const float full = float(f.fontSize) * f.fontScale;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    int32_t indexOffset = verts->size;
    const int32_t textLength = text->Length();
    for (int32_t i = 0; i < textLength; ++i)
    {
        if (!boxes)
        {
            verts->Add(Vector3(x, -y - half));
            indices->Add(i);
        }

        const int32_t ch = text->Chars()[i];
        if (ch == '\n')
        {
            AlignLine(verts, indexOffset, x);
            x = 0.0f;
            y += f.finalLineHeight;
            prev = 0;
            continue;
        }
        if (ch < ' ')
        {
            prev = 0;
            continue;
        }
        if (SkipTag(text, i))
            continue;

        float w;
        BMSymbol* symbol;
        if (!MeasureCharacter(text, i, prev, w, symbol))
            continue;
        const bool past = RunsPastRegion(x, w);
        w += f.finalSpacingX;

        if (past)
        {
            if (x == 0.0f)
                return;
            AlignLine(verts, indexOffset, x);
            y += f.finalLineHeight;
            if (boxes)
            {
                // The same character again, at the start of the new line.
                x = 0.0f;
                prev = 0;
                --i;
                continue;
            }
            // The character is counted on the new line, where it makes no pair.
            x = LineStartWidth(ch, prev, w, f.finalSpacingX, symbol);
        }
        else if (boxes)
        {
            indices->Add(i);
            verts->Add(Vector3(x, -y - full));
            verts->Add(Vector3(x + w, -y));
            x += w;
        }
        else
            x += w;

        if (!boxes)
        {
            verts->Add(Vector3(x, -y - half));
            indices->Add(i + 1);
        }
        if (symbol != nullptr)
        {
            i += symbol->length() - 1;
            prev = 0;
        }
        else
            prev = ch;
    }
    AlignLine(verts, indexOffset, x);
}

int32_t TolkText::GetApproximateCharacterIndex(BetterList<Vector3>* verts, BetterList<int32_t>* indices,
                                               const Vector2& pos)
{
    zrt::RaiseIfNull(verts);
    zrt::RaiseIfNull(indices);
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    int32_t nearest = 0;
    for (int32_t i = 0; i < verts->size; ++i)
    {
        const float dy = std::fabs(pos.y - (*verts)[i].y);
        if (dy > minY)
            continue;
        const float dx = std::fabs(pos.x - (*verts)[i].x);
        if (dy < minY || dx < minX)
        {
            minY = dy;
            minX = dx;
            nearest = i;
        }
    }
    return (*indices)[nearest];
}

int32_t TolkText::GetExactCharacterIndex(BetterList<Vector3>* verts, BetterList<int32_t>* indices,
                                         const Vector2& pos)
{
    zrt::RaiseIfNull(verts);
    zrt::RaiseIfNull(indices);
    for (int32_t k = 0; k < indices->size; ++k)
    {
        const Vector3& lower = (*verts)[k * 2];
        const Vector3& upper = (*verts)[k * 2 + 1];
        if (pos.x >= lower.x && pos.x <= upper.x && pos.y >= lower.y && pos.y <= upper.y)
            return (*indices)[k];
    }
    return 0;
}

struct TolkText::SelectionPrint
{
    BetterList<Vector3>* caret;
    BetterList<Vector3>* highlight;
    int32_t start;
    int32_t end;
    int32_t caretPos;
    float fs;
    int32_t caretOffset;
    int32_t highlightOffset;
    float x = 0.0f, y = 0.0f;
    bool highlighting = false, caretSet = false;
    // The right edge of the last character, bottom and top.
    Vector3 last0, last1;
    int32_t index = 0;

    void AddCaret()
    {
        caret->Add(Vector3(x - kCaretHalfWidth, -y - fs));
        caret->Add(Vector3(x - kCaretHalfWidth, -y));
        caret->Add(Vector3(x + kCaretHalfWidth, -y));
        caret->Add(Vector3(x + kCaretHalfWidth, -y - fs));
    }
    void AddEmptyLineHighlight() { AddQuad(highlight, x, -y - fs, x + kEmptyLineHighlight, -y); }
    // Ends the open highlight quad at the last character's right edge.
    void CloseHighlight()
    {
        highlighting = false;
        highlight->Add(last1);
        highlight->Add(last0);
    }
    // Closes the caret and the selection of the line ending at the pen.
    void EndLine()
    {
        ClassFields& f = Fields();
        if (caret != nullptr && caretSet)
        {
            if (f.alignment != Alignment::Left)
                Align(caret, caretOffset, x - f.finalSpacingX);
            caret = nullptr;
        }
        if (highlight == nullptr)
            return;
        if (highlighting)
            CloseHighlight();
        else if (start <= index && end > index)
            AddEmptyLineHighlight();
        AlignLine(highlight, highlightOffset, x);
    }
    // The character at index, placed from v0 to v1: it opens or closes the highlight.
    void Track(float v0x, float v0y, float v1x, float v1y)
    {
        if (highlight != nullptr)
        {
            if (start > index || end <= index)
            {
                if (highlighting)
                    CloseHighlight();
            }
            else if (!highlighting)
            {
                highlighting = true;
                highlight->Add(Vector3(v0x, v0y));
                highlight->Add(Vector3(v0x, v1y));
            }
        }
        last0 = Vector3(v1x, v0y);
        last1 = Vector3(v1x, v1y);
    }
    // After the last character: the caret at the end unless set, and the last line's selection.
    void Finish()
    {
        ClassFields& f = Fields();
        if (caret != nullptr)
        {
            if (!caretSet)
                AddCaret();
            if (f.alignment != Alignment::Left)
                Align(caret, caretOffset, x - f.finalSpacingX);
        }
        if (highlight != nullptr)
        {
            if (highlighting)
                CloseHighlight();
            else if (start < index && end == index)
                AddEmptyLineHighlight();
            AlignLine(highlight, highlightOffset, x);
        }
    }
};

void TolkText::PrintCaretAndSelection(zrt::String* text, int32_t start, int32_t end,
                                      BetterList<Vector3>* caret, BetterList<Vector3>* highlight)
{
    ClassFields& f = Fields();
    if (TolkStrings::IsNullOrEmpty(text))
        text = zrt::String::New(" ");
    Prepare(text);

    const int32_t caretPos = end;
    if (start > end)
        std::swap(start, end);
    const float fs = float(f.fontSize) * f.fontScale;
    SelectionPrint s{};
    s.caret = caret;
    s.highlight = highlight;
    s.start = start;
    s.end = end;
    s.caretPos = caretPos;
    s.fs = fs;
    s.caretOffset = caret != nullptr ? caret->size : 0;
    s.highlightOffset = highlight != nullptr ? highlight->size : 0;
    int32_t prev = 0;
    const int32_t textLength = text->Length();

    for (; s.index < textLength; ++s.index)
    {
        if (s.caret != nullptr && !s.caretSet && caretPos <= s.index)
        {
            s.caretSet = true;
            s.AddCaret();
        }

        const int32_t ch = text->Chars()[s.index];
        if (ch == '\n')
        {
            s.EndLine();
            s.x = 0.0f;
            s.y += f.finalLineHeight;
            prev = 0;
            continue;
        }
        if (ch < ' ')
        {
            prev = 0;
            continue;
        }
        if (SkipTag(text, s.index))
            continue;
        float w;
        BMSymbol* symbol;
        if (!MeasureCharacter(text, s.index, prev, w, symbol))
            continue;

        if (RunsPastRegion(s.x, w))
        {
            if (s.x == 0.0f)
                return;
            s.EndLine();
            s.x = 0.0f;
            s.y += f.finalLineHeight;
            // The box starts the next line, where it makes no pair.
            w = LineStartWidth(ch, prev, w, 0.0f, symbol);
        }
        const float v0x = s.x, v1x = s.x + w, v0y = -s.y - fs, v1y = -s.y;
        s.x += w + f.finalSpacingX;
        s.Track(v0x, v0y, v1x, v1y);
        if (symbol != nullptr)
        {
            s.index += symbol->length() - 1;
            prev = 0;
        }
        else
            prev = ch;
    }
    s.Finish();
}
