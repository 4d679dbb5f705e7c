#pragma once
// The UI graphic that draws a string with a font. Each fill hands the string and the settings of
// its FontData (GetGenerationSettings) to the engine's text generator, which lays it out in
// pixels at pixelsPerUnit; the glyph quads are converted back to rect units and, on a
// pixel-perfect canvas, the whole block is moved by the amount that snaps its alignment corner
// to the pixel grid (so the glyphs keep their generated spacing). A bitmap font is drawn at its
// own size, scaled to the text's. Without a font nothing is drawn and the last geometry stays.
//
// It is its own layout element (the generated width without wrapping, and the height when
// wrapped at the rect's width, from a second generator, so layout queries leave the drawn
// geometry alone), and it follows rebuilds of its font's glyph texture through the font update
// tracker while enabled: a rebuild caused by its own generation is ignored, one during the
// canvas update's rebuild stages refills it at once, any other marks it dirty for the next.
// Main thread only.

#include "scripting-api/UI/Graphics/FontData.h"
#include "scripting-api/UI/Graphics/MaskableGraphic.h"
#include "scripting-api/ZemraEngine/Text.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class Text : public MaskableGraphic
{
    ZRT_CLASS(Text, MaskableGraphic)
public:
    // Stored, in this order.
    FontData m_FontData = FontData::defaultFontData();
    zrt::String* m_Text = zrt::String::Empty();
    // Run time.
    TextGenerator* m_TextCache = nullptr;
    TextGenerator* m_TextCacheForLayout = nullptr;
    // Set while this text fills its vertices.
    bool m_DisableFontTextureChangedCallback = false;

    // A different font moves the text to the new font's tracking list and dirties everything.
    Font* font() { return m_FontData.font(); }
    void set_font(Font* value);
    // Each setter stores a different value, then dirties the vertices and the layout.
    int32_t fontSize() { return m_FontData.fontSize(); }
    void set_fontSize(int32_t value);
    FontStyle fontStyle() { return m_FontData.fontStyle(); }
    void set_fontStyle(FontStyle value);
    [[nodiscard]] bool supportRichText() { return m_FontData.richText(); }
    void set_supportRichText(bool value);
    [[nodiscard]] bool resizeTextForBestFit() { return m_FontData.bestFit(); }
    void set_resizeTextForBestFit(bool value);
    int32_t resizeTextMinSize() { return m_FontData.minSize(); }
    void set_resizeTextMinSize(int32_t value);
    int32_t resizeTextMaxSize() { return m_FontData.maxSize(); }
    void set_resizeTextMaxSize(int32_t value);
    TextAnchor alignment() { return m_FontData.alignment(); }
    void set_alignment(TextAnchor value);
    HorizontalWrapMode horizontalOverflow() { return m_FontData.horizontalOverflow(); }
    void set_horizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode verticalOverflow() { return m_FontData.verticalOverflow(); }
    void set_verticalOverflow(VerticalWrapMode value);
    float lineSpacing() { return m_FontData.lineSpacing(); }
    void set_lineSpacing(float value);

    // Never null. Null or empty stores the empty string and dirties only the vertices (nothing
    // when already empty); another different text dirties the vertices and the layout.
    virtual zrt::String* text() { return m_Text; }
    virtual void set_text(zrt::String* value);

    // Made on first use, the drawn one sized for the current text.
    TextGenerator* cachedTextGenerator();
    TextGenerator* cachedTextGeneratorForLayout();

    // The canvas's default text material (null while "UI/Default Font" is missing).
    Material* defaultMaterial() override;
    // The font material's texture, else an explicit material's, else the white texture.
    Texture* mainTexture() override;
    // Generator pixels per rect unit: 1 without a canvas; the canvas's scale factor for a
    // dynamic font (or none); a bitmap font's own size over the text's size (1 when either is
    // 0 or less).
    float pixelsPerUnit();
    // The generation settings of the text's font data for a rectangle of `extents`.
    TextGenerationSettings GetGenerationSettings(Vector2 extents);
    // The anchor's point in a unit square (0, 0) lower left.
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);
    // The font update tracker's call after the font's texture was rebuilt.
    void FontTextureChanged();

    // The layout element.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() { return 0.0f; }
    virtual float preferredWidth();
    virtual float flexibleWidth() { return -1.0f; }
    virtual float minHeight() { return 0.0f; }
    virtual float preferredHeight();
    virtual float flexibleHeight() { return -1.0f; }
    virtual int32_t layoutPriority() { return 0; }

    void OnEnable() override;
    void OnDisable() override;
    // Frees the generators' native records now rather than when the collector finds them.
    void OnDestroy() override;

protected:
    // Only with a font.
    void UpdateGeometry() override;
    void OnFillVBO(VertexList* vbo) override;

private:
    // Stores a different value of a font data field, then dirties the vertices and the layout.
    template <class T> void SetAppearance(T& field, const T& value);
};

void RegisterUITextClasses();
} // namespace ZemraEngine::UI
