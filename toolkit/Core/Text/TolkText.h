#pragma once
// The toolkit's text layout: one set of static settings (font, size, style, alignment,
// spacing, colours, line limits, markup switches) and operations that read only them and
// their arguments: glyph look-ups, inline markup, measuring, wrapping (TolkText.cpp), and
// printing into vertex lists, alignment and hit-testing (TolkTextPrint.cpp).
//
// Calling order: a label sets every setting, calls Update, then measures, wraps or prints;
// nothing resets the settings between labels. Texts are UTF-16 and every index (characters,
// glyph codes, carets) counts UTF-16 units. Once a character at or above U+3000 has been seen,
// wrapping breaks at any character rather than at spaces.
//
// Coordinates are label units, x to the right from the line start, y up from the top of the
// first line (lines have negative y). Quads are bottom-left, top-left, top-right,
// bottom-right. Main thread only; the state is the running toolkit's and unguarded.
//
// Markup (with `encoding`): [-] pops a colour; [b] [i] [u] [s] [c] and [/b] [/i] [/u] [/s]
// [/c] switch bold, italic, underline, strike-through and ignore-colour; [AA] sets the alpha;
// [sub] [sup] [/sub] [/sup]; [url=...] and [/url] are consumed; [RRGGBB] and [RRGGBBAA] push a
// colour. Tag names are lower case; hex digits either case.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/Vectors.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstdint>
#include <optional>
#include <string>

class BMSymbol;
class UIFont;

class TolkText
{
public:
    enum class Alignment : int32_t
    {
        // Treated as Left here; the label resolves it from its pivot.
        Automatic = 0,
        Left = 1,
        Center = 2,
        Right = 3,
        Justified = 4,
    };

    enum class SymbolStyle : int32_t
    {
        // Symbols are not replaced.
        None = 0,
        // White, with the text's alpha.
        Normal = 1,
        // In the text colour.
        Colored = 2,
    };

    // The placement of one character relative to the pen on the line's top (y up, so the
    // glyph body has negative y), in label units.
    struct GlyphInfo
    {
        ZemraEngine::Vector2 v0;
        ZemraEngine::Vector2 v1;
        // Bitmap fonts: sheet pixels (y down) until printing converts them.
        ZemraEngine::Vector2 u0;
        ZemraEngine::Vector2 u1;
        float advance = 0.0f;
        int32_t channel = 0;
        bool rotatedUVs = false;
    };

    // The class-wide fields: one set per run of the toolkit, kept in its running state
    // (ToolkitCoreState.h), made by its start-up and ended by its clean-up. The public ones have
    // an accessor of their name below; a use outside a run ends the process with a message.
    struct ClassFields
    {
        // ---- Settings (the label sets them before each use) ----
        // The end of the label's font's replacement chain; null for a dynamic font.
        UIFont* bitmapFont = nullptr;
        ZemraEngine::Font* dynamicFont = nullptr;
        // Filled and returned by GetGlyph; overwritten by every call.
        GlyphInfo glyph;
        // Pixels.
        int32_t fontSize = 16;
        // Font pixels to label units.
        float fontScale = 1.0f;
        // Label units per screen pixel: a dynamic font renders at fontSize / pixelDensity.
        float pixelDensity = 1.0f;
        ZemraEngine::FontStyle fontStyle = ZemraEngine::FontStyle::Normal;
        Alignment alignment = Alignment::Left;
        ZemraEngine::Color tint = ZemraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        // The label's rectangle (the alignment reference).
        int32_t rectWidth = 1000000;
        int32_t rectHeight = 1000000;
        // The area the text must fit (wrapping and measuring).
        int32_t regionWidth = 1000000;
        int32_t regionHeight = 1000000;
        // 0: no limit.
        int32_t maxLines = 0;
        bool gradient = false;
        ZemraEngine::Color gradientBottom = ZemraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        ZemraEngine::Color gradientTop = ZemraEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        // The text carries markup.
        bool encoding = false;
        // Font pixels between characters and between lines.
        float spacingX = 0.0f;
        float spacingY = 0.0f;
        bool premultiply = false;
        SymbolStyle symbolStyle = SymbolStyle::None;

        // ---- Derived by Update ----
        int32_t finalSize = 0;
        float finalSpacingX = 0.0f;
        float finalLineHeight = 0.0f;
        float baseline = 0.0f;
        bool useSymbols = false;

        // ---- TolkText's own working state ----
        // The colour stack of a print and the character sizes of a fit, kept for reuse (empty
        // between calls).
        BetterList<ZemraEngine::Color>* mColors = nullptr;
        BetterList<float>* mSizes = nullptr;
        // The alpha an [AA] tag set.
        float mAlpha = 1.0f;
        // A dynamic font's answer for the last character asked.
        ZemraEngine::CharacterInfo mTempChar;
        // A gradient quad's bottom and top colours.
        ZemraEngine::Color32 s_c0;
        ZemraEngine::Color32 s_c1;
    };
    static UIFont*& bitmapFont();
    static ZemraEngine::Font*& dynamicFont();
    static GlyphInfo& glyph();
    static int32_t& fontSize();
    static float& fontScale();
    static float& pixelDensity();
    static ZemraEngine::FontStyle& fontStyle();
    static Alignment& alignment();
    static ZemraEngine::Color& tint();
    static int32_t& rectWidth();
    static int32_t& rectHeight();
    static int32_t& regionWidth();
    static int32_t& regionHeight();
    static int32_t& maxLines();
    static bool& gradient();
    static ZemraEngine::Color& gradientBottom();
    static ZemraEngine::Color& gradientTop();
    static bool& encoding();
    static float& spacingX();
    static float& spacingY();
    static bool& premultiply();
    static SymbolStyle& symbolStyle();
    static int32_t& finalSize();
    static float& finalSpacingX();
    static float& finalLineHeight();
    static float& baseline();
    static bool& useSymbols();

    // Derives the final values; with `request` a dynamic font is asked for glyphs and the
    // baseline worked out.
    static void Update(bool request = true);
    // Asks a dynamic font to render the text's characters.
    static void Prepare(zrt::String* text);

    // ---- Glyphs ----
    static BMSymbol* GetSymbol(zrt::String* text, int32_t index, int32_t textLength);
    // Label units; 0 when the font has no glyph.
    static float GetGlyphWidth(int32_t ch, int32_t prev);
    // `glyph` filled for the character, or null.
    static GlyphInfo* GetGlyph(int32_t ch, int32_t prev);

    // ---- Markup ----
    // 0..1 from the two hex digits after `index`.
    static float ParseAlpha(zrt::String* text, int32_t index);
    static ZemraEngine::Color ParseColor(zrt::String* text, int32_t offset)
    {
        return ParseColor24(text, offset);
    }
    static ZemraEngine::Color ParseColor24(zrt::String* text, int32_t offset);
    static ZemraEngine::Color ParseColor32(zrt::String* text, int32_t offset);
    static zrt::String* EncodeColor(const ZemraEngine::Color& c) { return EncodeColor24(c); }
    static zrt::String* EncodeColor24(const ZemraEngine::Color& c);
    static zrt::String* EncodeAlpha(float a);
    static zrt::String* EncodeColor32(const ZemraEngine::Color& c);
    // Whether a tag starts at `index`; when so, `index` moves past it.
    [[nodiscard]] static bool ParseSymbol(zrt::String* text, int32_t& index);
    // The same, applying the tag to the colour stack (null: none) and the style flags; sub is
    // 0 normal, 1 subscript, 2 superscript.
    [[nodiscard]] static bool ParseSymbol(zrt::String* text, int32_t& index,
                                          BetterList<ZemraEngine::Color>* colors, bool premultiply,
                                          int32_t& sub, bool& bold, bool& italic, bool& underline,
                                          bool& strike, bool& ignoreColor);
    [[nodiscard]] static bool IsHex(char16_t ch);
    // Null stays null.
    static zrt::String* StripSymbols(zrt::String* text);
    // Space, thin space, hair space, zero-width space.
    [[nodiscard]] static bool IsSpace(int32_t ch)
    {
        return ch == 0x20 || ch == 0x2009 || ch == 0x200A || ch == 0x200B;
    }
    // A trailing space becomes the line break; otherwise one is appended.
    static void EndLine(std::u16string& s);
    // A trailing space becomes the line break; otherwise nothing.
    static void ReplaceSpaceWithNewline(std::u16string& s);

    // ---- Measuring and wrapping ----
    static ZemraEngine::Vector2 CalculatePrintedSize(zrt::String* text);
    // The index of the first character of the longest tail that fits on one line.
    static int32_t CalculateOffsetToFit(zrt::String* text);
    static zrt::String* GetEndOfLineThatFits(zrt::String* text);
    [[nodiscard]] static bool WrapText(zrt::String* text, zrt::String*& finalText)
    {
        return WrapText(text, finalText, false);
    }
    // With keepCharCount nothing is inserted: a break after a space turns that space into
    // the line feed, other breaks exist only in the layout. True when all of it fits.
    [[nodiscard]] static bool WrapText(zrt::String* text, zrt::String*& finalText, bool keepCharCount);

    // ---- Printing, alignment and hit-testing ----
    // Appends the quads of the visible characters; uvs and cols may be null.
    static void Print(zrt::String* text, BetterList<ZemraEngine::Vector3>* verts,
                      BetterList<ZemraEngine::Vector2>* uvs, BetterList<ZemraEngine::Color32>* cols);
    // Shifts the x of the vertices from indexOffset on for the current alignment.
    static void Align(BetterList<ZemraEngine::Vector3>* verts, int32_t indexOffset, float printedWidth);
    // One position per character boundary with its character index.
    static void PrintApproximateCharacterPositions(zrt::String* text, BetterList<ZemraEngine::Vector3>* verts,
                                                   BetterList<int32_t>* indices);
    // Two corners (lower left, upper right) per visible character with its index.
    static void PrintExactCharacterPositions(zrt::String* text, BetterList<ZemraEngine::Vector3>* verts,
                                             BetterList<int32_t>* indices);
    // The index of the nearest position (vertical distance first).
    static int32_t GetApproximateCharacterIndex(BetterList<ZemraEngine::Vector3>* verts,
                                                BetterList<int32_t>* indices,
                                                const ZemraEngine::Vector2& pos);
    // The index of the box containing pos (edges included), 0 when none does.
    static int32_t GetExactCharacterIndex(BetterList<ZemraEngine::Vector3>* verts,
                                          BetterList<int32_t>* indices, const ZemraEngine::Vector2& pos);
    // The caret quad at `end` and one highlight quad per line of the range; either list may be
    // null.
    static void PrintCaretAndSelection(zrt::String* text, int32_t start, int32_t end,
                                       BetterList<ZemraEngine::Vector3>* caret,
                                       BetterList<ZemraEngine::Vector3>* highlight);

private:
    // The style switches ParseSymbol's tags set.
    struct TagStyle;
    // WrapText's output so far, its pen and its line count.
    struct LineWrap;
    // The tags ParseSymbol reads, by length: [-], [b] ... [/b] and an alpha [FF]; [sub], [sup],
    // their ends and the link tags; the colours [RRGGBB] and [RRGGBBAA]. A tag read moves index
    // past it and gives true; false ends the parse (too short or no tag); none: not this kind.
    static std::optional<bool> ParseShortTag(zrt::String* text, int32_t& index,
                                             BetterList<ZemraEngine::Color>* colors, TagStyle& style);
    static std::optional<bool> ParseScriptOrLinkTag(zrt::String* text, int32_t& index, TagStyle& style);
    [[nodiscard]] static bool ParseColorTag(zrt::String* text, int32_t& index,
                                            BetterList<ZemraEngine::Color>* colors, bool premultiplyColors);
    // With markup on, a tag at i is skipped: i moves to its last unit. True when one was.
    [[nodiscard]] static bool SkipTag(zrt::String* text, int32_t& i);
    // The room the character at i takes before spacing: the symbol starting there (its advance,
    // `symbol` set) or the glyph after prev; false for a glyph the font lacks.
    [[nodiscard]] static bool MeasureCharacter(zrt::String* text, int32_t i, int32_t prev, float& width,
                                               BMSymbol*& symbol);
    // Whether a character taking room (before spacing) at the pen x runs past the region: a
    // negative spacing counts, as the next character moves closer, a positive one not, as the
    // last character of a line needs no room after it. Measuring, wrapping and printing share it.
    [[nodiscard]] static bool RunsPastRegion(float x, float room);
    // The room of ch when it starts a line, given its room after prev (MeasureCharacter's width
    // plus spacing): a kerning pair joins two glyphs of one line only.
    [[nodiscard]] static float LineStartWidth(int32_t ch, int32_t prev, float width, float spacing,
                                              const BMSymbol* symbol);
    // Unless Left, aligns the vertices from indexOffset as a line ending at the pen x; the next
    // line's vertices start after them.
    static void AlignLine(BetterList<ZemraEngine::Vector3>* verts, int32_t& indexOffset, float x);
    // Boundaries (one position, then one per character with a width) or boxes (two corners per
    // character with a width).
    static void PrintCharacterPositions(zrt::String* text, BetterList<ZemraEngine::Vector3>* verts,
                                        BetterList<int32_t>* indices, bool boxes);
    static BetterList<ZemraEngine::Color>* Colors();
    static BetterList<float>* Sizes();

    // What Print carries from one character to the next (its pen, style and colours).
    struct PrintState;
    // PrintCaretAndSelection's pen, caret and open highlight quad.
    struct SelectionPrint;
    // After a colour or style tag: the glyph colour and the gradient's ends from the colour
    // stack.
    static void ApplyTagColors(PrintState& s, BetterList<ZemraEngine::Color>* colors);
    // Moves the pen to the next line when a character of that room (before spacing) overflows
    // this one; false when it does not fit even on an empty line, which ends the print.
    [[nodiscard]] static bool WrapCharacter(PrintState& s, float room);
    // Sub- and superscript: the glyph's image shrunk and moved down or up.
    static void ApplyScriptShift(PrintState& s, GlyphInfo& g);
    // The quads of a symbol, or of the glyph of ch and its underline or strike dash; false when
    // it does not fit and ends the print.
    [[nodiscard]] static bool PrintSymbol(PrintState& s, BMSymbol* symbol);
    [[nodiscard]] static bool PrintGlyph(PrintState& s, GlyphInfo* g, int32_t ch);
    // copies x 4 colours of a glyph quad from v0y to v1y: the gradient at those heights, else
    // the glyph colour.
    static void AddQuadColors(PrintState& s, float v0y, float v1y, int32_t copies);
    static void AddGlyphColors(PrintState& s, const GlyphInfo& g, int32_t copies);
    static void PrintDash(PrintState& s, int32_t ch, float penStart, float penEnd, int32_t copies);

    // The running toolkit's fields: each function takes them once.
    static ClassFields& Fields();

    static const ZemraEngine::Color mInvisible;
    static const float mBoldOffset[8];
};
ZRT_ENUM(TolkText::Alignment);
ZRT_ENUM(TolkText::SymbolStyle);
