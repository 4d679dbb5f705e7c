// TolkText's output half: printing quads, aligning lines, character positions for touches and
// the caret and selection of a text input. Every printer breaks lines by the same rule as the
// measuring in TolkText.cpp, so what is printed, measured and hit agree.

#include "toolkit/Core/Text/TolkText.h"

#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Text/BMFont.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/Tools/TolkStrings.h"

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

void TolkText::Print(zrt::String* text, BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                     BetterList<Color32>* cols)
{
    if (TolkStrings::IsNullOrEmpty(text))
        return;
    zrt::RaiseIfNull(verts);
    int32_t indexOffset = verts->size;
    Prepare(text);

    BetterList<Color>* colors = Colors();
    colors->Add(Color::white());
    mAlpha = 1.0f;

    Color gb = tint * gradientBottom;
    Color gt = tint * gradientTop;
    Color32 uc = tint;

    const bool bitmap = Object::Alive(bitmapFont);
    Rect uvRect;
    float invX = 0.0f, invY = 0.0f;
    if (bitmap)
    {
        uvRect = bitmapFont->uvRect();
        invX = uvRect.width() / float(bitmapFont->texWidth());
        invY = uvRect.height() / float(bitmapFont->texHeight());
    }
    const float sizePD = float(finalSize) * pixelDensity;

    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    const int32_t textLength = text->Length();

    // Moves to the next line a character that overflows this one; false when it does not fit
    // even on an empty line, which ends the print.
    auto wrapCharacter = [&](float& v0x, float& v1x, float& v0y, float& v1y) -> bool
    {
        if (x == 0.0f)
            return false;
        AlignLine(verts, indexOffset, x);
        v0x -= x;
        v1x -= x;
        v0y -= finalLineHeight;
        v1y -= finalLineHeight;
        x = 0.0f;
        y += finalLineHeight;
        return true;
    };

    for (int32_t i = 0; i < textLength; ++i)
    {
        int32_t ch = text->Chars()[i];

        if (ch == '\n')
        {
            AlignLine(verts, indexOffset, x);
            y += finalLineHeight;
            x = 0.0f;
            prev = 0;
            continue;
        }
        if (ch < ' ')
        {
            prev = ch;
            continue;
        }

        if (encoding)
        {
            int32_t after = i;
            if (ParseSymbol(text, after, colors, premultiply, sub, bold, italic, underline, strike,
                            ignoreColor))
            {
                Color fc;
                if (ignoreColor)
                {
                    fc = (*colors)[colors->size - 1];
                    fc.a *= mAlpha * tint.a;
                }
                else
                {
                    fc = tint * (*colors)[colors->size - 1];
                    fc.a *= mAlpha;
                }
                uc = fc;
                for (int32_t b = 0; b < colors->size - 2; ++b)
                    fc.a *= (*colors)[b].a;
                if (gradient)
                {
                    gb = gradientBottom * fc;
                    gt = gradientTop * fc;
                }
                i = after - 1;
                continue;
            }
        }

        BMSymbol* symbol = useSymbols ? GetSymbol(text, i, textLength) : nullptr;
        if (symbol != nullptr)
        {
            float v0x = x + float(symbol->offsetX()) * fontScale;
            float v1x = v0x + float(symbol->width()) * fontScale;
            float v1y = -(y + float(symbol->offsetY()) * fontScale);
            float v0y = v1y - float(symbol->height()) * fontScale;
            if (Mathf::RoundToInt(x + float(symbol->advance()) * fontScale) > regionWidth &&
                !wrapCharacter(v0x, v1x, v0y, v1y))
            {
                colors->Clear();
                return;
            }
            AddQuad(verts, v0x, v0y, v1x, v1y);
            x += finalSpacingX + float(symbol->advance()) * fontScale;
            i += symbol->length() - 1;
            prev = 0;
            if (uvs != nullptr)
            {
                const Rect uv = symbol->uvRect();
                uvs->Add(Vector2(uv.xMin(), uv.yMin()));
                uvs->Add(Vector2(uv.xMin(), uv.yMax()));
                uvs->Add(Vector2(uv.xMax(), uv.yMax()));
                uvs->Add(Vector2(uv.xMax(), uv.yMin()));
            }
            if (cols != nullptr)
            {
                Color32 col = uc;
                if (symbolStyle != SymbolStyle::Colored)
                    col = Color32(255, 255, 255, uc.a);
                AddRepeated(cols, col, 4);
            }
            continue;
        }

        GlyphInfo* g = GetGlyph(ch, prev);
        if (g == nullptr)
            continue;

        if (sub != 0)
        {
            g->v0 = g->v0 * kScriptShrink;
            g->v1 = g->v1 * kScriptShrink;
            const float shift = sub == 1 ? -kSubscriptDrop : kSuperscriptLift;
            g->v0.y += shift * fontScale * float(fontSize);
            g->v1.y += shift * fontScale * float(fontSize);
        }

        float v0x = g->v0.x + x;
        float v0y = g->v0.y - y;
        float v1x = g->v1.x + x;
        float v1y = g->v1.y - y;

        float w = g->advance;
        if (finalSpacingX < 0.0f)
            w += finalSpacingX;
        if (Mathf::RoundToInt(x + w) > regionWidth && !wrapCharacter(v0x, v1x, v0y, v1y))
        {
            colors->Clear();
            return;
        }

        if (IsSpace(ch))
        {
            if (underline)
                ch = '_';
            else if (strike)
                ch = '-';
        }

        const float penStart = x;
        float advance = finalSpacingX + g->advance;
        if (sub != 0)
            advance *= kScriptShrink;
        const float penEnd = x + advance;

        if (IsSpace(ch))
        {
            x = penEnd;
            prev = ch;
            continue;
        }

        const int32_t copies = bold ? 4 : 1;
        if (uvs != nullptr)
        {
            if (bitmap)
                ToTexCoords(*g, uvRect, invX, invY);
            for (int32_t j = 0; j < copies; ++j)
            {
                uvs->Add(g->u0);
                uvs->Add(g->rotatedUVs ? Vector2(g->u1.x, g->u0.y) : Vector2(g->u0.x, g->u1.y));
                uvs->Add(g->u1);
                uvs->Add(g->rotatedUVs ? Vector2(g->u0.x, g->u1.y) : Vector2(g->u1.x, g->u0.y));
            }
        }

        if (cols != nullptr)
        {
            if (g->channel == 0 || g->channel == 15)
            {
                if (gradient)
                {
                    const float bottom = (sizePD + g->v0.y / fontScale) / sizePD;
                    const float top = (sizePD + g->v1.y / fontScale) / sizePD;
                    s_c0 = Color::Lerp(gb, gt, bottom);
                    s_c1 = Color::Lerp(gb, gt, top);
                    for (int32_t j = 0; j < copies; ++j)
                    {
                        cols->Add(s_c0);
                        cols->Add(s_c1);
                        cols->Add(s_c1);
                        cols->Add(s_c0);
                    }
                }
                else
                    AddRepeated(cols, uc, copies * 4);
            }
            else
            {
                Color col = Color(uc) * kPackedWeight;
                switch (g->channel)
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
                AddRepeated(cols, Color32(col), copies * 4);
            }
        }

        const float slant = italic ? float(fontSize) * kItalicSlant * ((v1y - v0y) / float(fontSize)) : 0.0f;
        for (int32_t j = 0; j < copies; ++j)
        {
            const float a = bold ? mBoldOffset[j * 2] : 0.0f;
            const float b = bold ? mBoldOffset[j * 2 + 1] : 0.0f;
            verts->Add(Vector3(v0x - slant + a, v0y + b));
            verts->Add(Vector3(v0x + slant + a, v1y + b));
            verts->Add(Vector3(v1x + slant + a, v1y + b));
            verts->Add(Vector3(v1x - slant + a, v0y + b));
        }

        if (underline || strike)
        {
            GlyphInfo* dash = GetGlyph(strike ? '-' : '_', ch);
            if (dash != nullptr)
            {
                if (uvs != nullptr)
                {
                    if (bitmap)
                        ToTexCoords(*dash, uvRect, invX, invY);
                    // The dash samples one column of its glyph.
                    const float cx = (dash->u0.x + dash->u1.x) * 0.5f;
                    for (int32_t j = 0; j < copies; ++j)
                    {
                        uvs->Add(Vector2(cx, dash->u0.y));
                        uvs->Add(Vector2(cx, dash->u1.y));
                        uvs->Add(Vector2(cx, dash->u1.y));
                        uvs->Add(Vector2(cx, dash->u0.y));
                    }
                }
                const float d0 = dash->v0.y - y;
                const float d1 = dash->v1.y - y;
                for (int32_t j = 0; j < copies; ++j)
                {
                    const float a = bold ? mBoldOffset[j * 2] : 0.0f;
                    const float b = bold ? mBoldOffset[j * 2 + 1] : 0.0f;
                    AddQuad(verts, penStart + a, d0 + b, penEnd + a, d1 + b);
                }
                if (cols != nullptr)
                {
                    if (gradient)
                    {
                        const float bottom = (sizePD + dash->v0.y / fontScale) / sizePD;
                        const float top = (sizePD + dash->v1.y / fontScale) / sizePD;
                        s_c0 = Color::Lerp(gb, gt, bottom);
                        s_c1 = Color::Lerp(gb, gt, top);
                        for (int32_t j = 0; j < copies; ++j)
                        {
                            cols->Add(s_c0);
                            cols->Add(s_c1);
                            cols->Add(s_c1);
                            cols->Add(s_c0);
                        }
                    }
                    else
                        AddRepeated(cols, uc, copies * 4);
                }
            }
        }

        x = penEnd;
        prev = ch;
    }

    AlignLine(verts, indexOffset, x);
    colors->Clear();
}

void TolkText::Align(BetterList<Vector3>* verts, int32_t indexOffset, float printedWidth)
{
    zrt::RaiseIfNull(verts);
    switch (alignment)
    {
    case Alignment::Right:
    {
        const float padding = float(rectWidth) - printedWidth;
        if (padding < 0.0f)
            return;
        for (int32_t i = indexOffset; i < verts->size; ++i)
            (*verts)[i].x += padding;
        return;
    }
    case Alignment::Center:
    {
        float padding = (float(rectWidth) - printedWidth) * 0.5f;
        if (padding < 0.0f)
            return;
        // Keeps glyphs on whole pixels when the free room and the width differ in parity.
        const int32_t diff = Mathf::RoundToInt(float(rectWidth) - printedWidth);
        if ((diff & 1) != (rectWidth & 1))
            padding += 0.5f * fontScale;
        for (int32_t i = indexOffset; i < verts->size; ++i)
            (*verts)[i].x += padding;
        return;
    }
    case Alignment::Justified:
    {
        if (printedWidth < float(rectWidth) * kJustifyThreshold)
            return;
        if ((float(rectWidth) - printedWidth) * 0.5f < 1.0f)
            return;
        const int32_t quads = (verts->size - indexOffset) / 4;
        if (quads < 1)
            return;
        const float step = 1.0f / float(quads - 1);
        const float scale = float(rectWidth) / printedWidth;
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
    if (alignment == Alignment::Left || indexOffset >= verts->size)
        return;
    Align(verts, indexOffset, x - finalSpacingX);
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
    zrt::RaiseIfNull(verts);
    zrt::RaiseIfNull(indices);
    if (TolkStrings::IsNullOrEmpty(text))
        text = zrt::String::New(" ");
    Prepare(text);

    // Boundaries sit at mid-line; boxes span the whole font size.
    const float half = float(fontSize) * fontScale * 0.5f;
    const float full = float(fontSize) * fontScale;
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
            y += finalLineHeight;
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
        w += finalSpacingX;

        if (Mathf::RoundToInt(x + w) > regionWidth)
        {
            if (x == 0.0f)
                return;
            AlignLine(verts, indexOffset, x);
            y += finalLineHeight;
            if (boxes)
            {
                // The same character again, at the start of the new line.
                x = 0.0f;
                prev = 0;
                --i;
                continue;
            }
            // The character is counted on the new line.
            x = w;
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

void TolkText::PrintCaretAndSelection(zrt::String* text, int32_t start, int32_t end,
                                      BetterList<Vector3>* caret, BetterList<Vector3>* highlight)
{
    if (TolkStrings::IsNullOrEmpty(text))
        text = zrt::String::New(" ");
    Prepare(text);

    const int32_t caretPos = end;
    if (start > end)
        std::swap(start, end);
    const float fs = float(fontSize) * fontScale;
    int32_t caretOffset = caret != nullptr ? caret->size : 0;
    int32_t highlightOffset = highlight != nullptr ? highlight->size : 0;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    bool highlighting = false, caretSet = false;
    Vector3 last0, last1;
    const int32_t textLength = text->Length();
    int32_t index = 0;

    auto addCaret = [&]
    {
        caret->Add(Vector3(x - kCaretHalfWidth, -y - fs));
        caret->Add(Vector3(x - kCaretHalfWidth, -y));
        caret->Add(Vector3(x + kCaretHalfWidth, -y));
        caret->Add(Vector3(x + kCaretHalfWidth, -y - fs));
    };
    auto addEmptyLineHighlight = [&] { AddQuad(highlight, x, -y - fs, x + kEmptyLineHighlight, -y); };
    // Closes the caret and the selection of the line ending at the pen.
    auto endLine = [&]
    {
        if (caret != nullptr && caretSet)
        {
            if (alignment != Alignment::Left)
                Align(caret, caretOffset, x - finalSpacingX);
            caret = nullptr;
        }
        if (highlight == nullptr)
            return;
        if (highlighting)
        {
            highlighting = false;
            highlight->Add(last1);
            highlight->Add(last0);
        }
        else if (start <= index && end > index)
            addEmptyLineHighlight();
        AlignLine(highlight, highlightOffset, x);
    };

    for (; index < textLength; ++index)
    {
        if (caret != nullptr && !caretSet && caretPos <= index)
        {
            caretSet = true;
            addCaret();
        }

        const int32_t ch = text->Chars()[index];
        if (ch == '\n')
        {
            endLine();
            x = 0.0f;
            y += finalLineHeight;
            prev = 0;
            continue;
        }
        if (ch < ' ')
        {
            prev = 0;
            continue;
        }
        if (SkipTag(text, index))
            continue;
        float w;
        BMSymbol* symbol;
        if (!MeasureCharacter(text, index, prev, w, symbol))
            continue;

        float v0x = x, v1x = x + w, v0y = -y - fs, v1y = -y;
        if (Mathf::RoundToInt(v1x + finalSpacingX) > regionWidth)
        {
            if (x == 0.0f)
                return;
            endLine();
            v0x -= x;
            v1x -= x;
            v0y -= finalLineHeight;
            v1y -= finalLineHeight;
            x = 0.0f;
            y += finalLineHeight;
        }
        x += w + finalSpacingX;

        if (highlight != nullptr)
        {
            if (start > index || end <= index)
            {
                if (highlighting)
                {
                    highlighting = false;
                    highlight->Add(last1);
                    highlight->Add(last0);
                }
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
        if (symbol != nullptr)
        {
            index += symbol->length() - 1;
            prev = 0;
        }
        else
            prev = ch;
    }

    if (caret != nullptr)
    {
        if (!caretSet)
            addCaret();
        if (alignment != Alignment::Left)
            Align(caret, caretOffset, x - finalSpacingX);
    }
    if (highlight != nullptr)
    {
        if (highlighting)
        {
            highlight->Add(last1);
            highlight->Add(last0);
        }
        else if (start < index && end == index)
            addEmptyLineHighlight();
        AlignLine(highlight, highlightOffset, x);
    }
}
