#pragma once
// FontData: the text-appearance settings a Text keeps inline (a value type, stored field by
// field): font, size, style, best-fit range, alignment, rich-text flag, overflow modes and line
// spacing; the accessors do not check values. Reading a block, on its own or inside a stored Text,
// clamps the three sizes to 0..300 (OnAfterDeserialize).
//
// FontUpdateTracker: which texts use which font, so that a rebuild of a dynamic font's glyph
// texture (the glyph rectangles the texts were laid out with are then stale) reaches every
// text of the font through Text::FontTextureChanged. A font gets the tracker's callback,
// combined after those already installed, when its first text is tracked; the callback and
// the font's (possibly empty) list stay for the rest of the run. Main thread only.

#include "scripting-api/UI/Support/IndexedSet.h"
#include "scripting-api/ZemraEngine/Text.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class Text;

struct FontData
{
    ZRT_STRUCT(FontData)

    // Stored, in this order (fields are read by position: the former names "font", "fontSize",
    // "fontStyle", "alignment" and "richText" need nothing more).
    Font* m_Font = nullptr;
    int32_t m_FontSize = 0;
    FontStyle m_FontStyle = FontStyle::Normal;
    bool m_BestFit = false;
    int32_t m_MinSize = 0;
    int32_t m_MaxSize = 0;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_RichText = false;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    float m_LineSpacing = 0.0f;

    // Size 14, normal style, best fit off within 10..40, upper left, rich text, wrapping and
    // truncating, line spacing 1, no font.
    static FontData defaultFontData();

    Font* font() const { return m_Font; }
    void set_font(Font* value) { m_Font = value; }
    int32_t fontSize() const { return m_FontSize; }
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle fontStyle() const { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    [[nodiscard]] bool bestFit() const { return m_BestFit; }
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t minSize() const { return m_MinSize; }
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t maxSize() const { return m_MaxSize; }
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    TextAnchor alignment() const { return m_Alignment; }
    void set_alignment(TextAnchor value) { m_Alignment = value; }
    [[nodiscard]] bool richText() const { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value) { m_HorizontalOverflow = value; }
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value) { m_VerticalOverflow = value; }
    float lineSpacing() const { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    void OnBeforeSerialize() {}
    // Each of the three sizes into 0..300.
    void OnAfterDeserialize();
};

class FontUpdateTracker : public zrt::Object
{
    ZRT_CLASS(FontUpdateTracker, zrt::Object)
public:
    using TextList = zrt::List<Text*>;

    // The fonts with a list, and the lists at the same indices (m_Tracked).
    Collections::IndexedSet<Font*>* m_Fonts = nullptr;
    zrt::List<TextList*>* m_Texts = nullptr;

    // Under its current font, once; nothing for a text without a font.
    static void TrackText(Text* t);
    // From its current font's list (the first entry).
    static void UntrackText(Text* t);
    // A callback that, when run, tells each text tracked under `f` (in order, the list re-read
    // at every step) that the font's texture changed.
    static FontTextureRebuildCallback* RebuildForFont(Font* f);

private:
    static FontUpdateTracker* instance();
    TextList* ListOf(Font* f);
    static void RebuildTexts(zrt::Object* font);
};

void RegisterFontDataClasses();
} // namespace ZemraEngine::UI
