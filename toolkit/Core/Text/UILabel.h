#pragma once
// The toolkit's text widget: a string in a bitmap font (UIFont) or a dynamic engine font,
// fitted into the widget's rectangle by an overflow rule, placed by the pivot, with optional
// shadow or outline copies. Measuring, wrapping and printing are TolkText's; every label
// operation loads the shared layout state it needs first. Processing is deferred: setters
// raise mShouldBeProcessed and the next read of processedText fits the text again.
// Dynamic-font labels are re-filled when the engine rebuilds a font's glyph texture.
// Main thread only.

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class UIFont;

class UILabel : public UIWidget
{
    ZRT_CLASS(UILabel, UIWidget)
public:
    enum class Effect : int32_t
    {
        None = 0,
        Shadow = 1,
        Outline = 2,
    };
    enum class Overflow : int32_t
    {
        ShrinkContent = 0,
        ClampContent = 1,
        ResizeFreely = 2,
        ResizeHeight = 3,
    };
    enum class Crispness : int32_t
    {
        Never = 0,
        // Acts as Never on the device.
        OnDesktop = 1,
        Always = 2,
    };

    // Stored.
    Crispness keepCrispWhenShrunk = Crispness::OnDesktop;
    // Used when mFont is empty.
    ZemraEngine::Font* mTrueTypeFont = nullptr;
    UIFont* mFont = nullptr;
    zrt::String* mText = nullptr;
    // Pixels, 0..256; a bitmap font is scaled by mFontSize / its defaultSize.
    int32_t mFontSize = 16;
    ZemraEngine::FontStyle mFontStyle = ZemraEngine::FontStyle::Normal;
    TolkText::Alignment mAlignment = TolkText::Alignment::Automatic;
    bool mEncoding = true;
    // 0: unlimited.
    int32_t mMaxLineCount = 0;
    Effect mEffectStyle = Effect::None;
    ZemraEngine::Color mEffectColor = ZemraEngine::Color::black();
    TolkText::SymbolStyle mSymbols = TolkText::SymbolStyle::Normal;
    // Pixels.
    ZemraEngine::Vector2 mEffectDistance = ZemraEngine::Vector2(1.0f, 1.0f);
    Overflow mOverflow = Overflow::ShrinkContent;
    ZemraEngine::Material* mMaterial = nullptr;
    bool mApplyGradient = false;
    ZemraEngine::Color mGradientTop = ZemraEngine::Color::white();
    ZemraEngine::Color mGradientBottom = ZemraEngine::Color(0.7f, 0.7f, 0.7f, 1.0f);
    // Pixels.
    int32_t mSpacingX = 0;
    int32_t mSpacingY = 0;
    // Older scene data; read only when such a label is upgraded or started.
    bool mShrinkToFit = false;
    // Pixels, 0: none.
    int32_t mMaxLineWidth = 0;
    int32_t mMaxLineHeight = 0;
    float mLineWidth = 0.0f;
    bool mMultiline = true;

    // Run-time.
    // The dynamic font this label is counted as a user of.
    ZemraEngine::Font* mActiveTTF = nullptr;
    // The pixel density the text was last fitted for.
    float mDensity = 1.0f;
    bool mShouldBeProcessed = true;
    zrt::String* mProcessedText = nullptr;
    bool mPremultiply = false;
    // Pixels, of mProcessedText.
    ZemraEngine::Vector2 mCalculatedSize;
    // Chosen by the fitting loop.
    float mScale = 1.0f;
    // The font size actually used.
    int32_t mPrintedSize = 0;
    int32_t mLastWidth = 0;
    int32_t mLastHeight = 0;

    // ---- Properties ----
    zrt::String* text() { return mText != nullptr ? mText : zrt::String::Empty(); }
    void set_text(zrt::String* value);
    UIFont* bitmapFont() { return mFont; }
    void set_bitmapFont(UIFont* value);
    // mTrueTypeFont, else the bitmap font's dynamic font.
    ZemraEngine::Font* trueTypeFont();
    void set_trueTypeFont(ZemraEngine::Font* value);
    // mFont when set, else mTrueTypeFont.
    ZemraEngine::Object* ambigiousFont();
    void set_ambigiousFont(ZemraEngine::Object* value);
    int32_t defaultFontSize();
    int32_t fontSize() { return mFontSize; }
    void set_fontSize(int32_t value);
    ZemraEngine::FontStyle fontStyle() { return mFontStyle; }
    void set_fontStyle(ZemraEngine::FontStyle value);
    TolkText::Alignment alignment() { return mAlignment; }
    void set_alignment(TolkText::Alignment value);
    int32_t spacingX() { return mSpacingX; }
    void set_spacingX(int32_t value);
    int32_t spacingY() { return mSpacingY; }
    void set_spacingY(int32_t value);
    Overflow overflowMethod() { return mOverflow; }
    void set_overflowMethod(Overflow value);
    Effect effectStyle() { return mEffectStyle; }
    void set_effectStyle(Effect value);
    ZemraEngine::Color effectColor() { return mEffectColor; }
    // Re-processes only with an effect.
    void set_effectColor(const ZemraEngine::Color& value);
    ZemraEngine::Vector2 effectDistance() { return mEffectDistance; }
    void set_effectDistance(const ZemraEngine::Vector2& value);
    int32_t maxLineCount() { return mMaxLineCount; }
    void set_maxLineCount(int32_t value);
    [[nodiscard]] bool multiLine() { return mMaxLineCount != 1; }
    void set_multiLine(bool value);
    [[nodiscard]] bool applyGradient() { return mApplyGradient; }
    void set_applyGradient(bool value);
    ZemraEngine::Color gradientTop() { return mGradientTop; }
    // Marks changed only while the gradient is applied.
    void set_gradientTop(const ZemraEngine::Color& value);
    ZemraEngine::Color gradientBottom() { return mGradientBottom; }
    void set_gradientBottom(const ZemraEngine::Color& value);
    [[nodiscard]] bool supportEncoding() { return mEncoding; }
    void set_supportEncoding(bool value);
    TolkText::SymbolStyle symbolStyle() { return mSymbols; }
    void set_symbolStyle(TolkText::SymbolStyle value);
    [[nodiscard]] bool shrinkToFit() { return mOverflow == Overflow::ShrinkContent; }
    // True switches to ShrinkContent; false does nothing.
    void set_shrinkToFit(bool value);
    [[nodiscard]] bool keepCrisp();
    // The widget's width and height.
    int32_t lineWidth() { return width(); }
    void set_lineWidth(int32_t value) { set_width(value); }
    int32_t lineHeight() { return height(); }
    void set_lineHeight(int32_t value) { set_height(value); }
    [[nodiscard]] bool shouldBeProcessed() { return mShouldBeProcessed; }
    void set_shouldBeProcessed(bool value);
    [[nodiscard]] bool isValid();
    // Fits the text again first when the widget size changed or a setting did.
    zrt::String* processedText();
    // Pixels of the processed text.
    ZemraEngine::Vector2 printedSize();

    // ---- Widget overrides ----
    ZemraEngine::Material* material() override;
    void set_material(ZemraEngine::Material* value) override;
    [[nodiscard]] bool isAnchoredHorizontally() override;
    [[nodiscard]] bool isAnchoredVertically() override;
    zrt::Array<ZemraEngine::Vector3>* localCorners() override;
    zrt::Array<ZemraEngine::Vector3>* worldCorners() override;
    zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Transform* relativeTo) override;
    ZemraEngine::Vector4 drawingDimensions() override;
    void MarkAsChanged() override;
    void MakePixelPerfect() override;
    // Older scene data: the text fitted by the old line limits and scale, then the overflow
    // rule and size that give the same result.
    void UpgradeFrom265() override;
    // A label that anchors fix on both sides cannot resize itself: it shrinks instead.
    void OnAnchor() override;
    void OnInit() override;
    void OnDisable() override;
    void OnStart() override;
    // A crisp label under a root is fitted again once the screen gives the root another pixel
    // density (a resized window): a label is filled only when something changed, and would
    // otherwise keep the glyph size of the old screen, or no glyphs at all after a screen
    // too narrow for any size to print.
    void OnUpdate() override;
    void OnFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                BetterList<ZemraEngine::Color32>* cols) override;

    // ---- Operations ----
    // The fitting loop; legacyMode reads the old line limits, full loads the layout first.
    void ProcessText(bool legacyMode = false, bool full = true);
    void ProcessAndRequest();
    // Copies the label's settings into the shared text layout.
    void UpdateTolkText();
    // Moves vertices from start on by the pivot offset; the offset.
    ZemraEngine::Vector2 ApplyOffset(BetterList<ZemraEngine::Vector3>* verts, int32_t start);
    void AssumeNaturalSize();
    // The same for a point in world space.
    int32_t GetCharacterIndexAtPosition(const ZemraEngine::Vector3& worldPos, bool precise);
    // The character index at a point in local space (0 when none).
    int32_t GetCharacterIndexAtPosition(const ZemraEngine::Vector2& localPos, bool precise);
    // The caret moved from currentIndex by a key (up, down, home, end).
    int32_t GetCharacterIndex(int32_t currentIndex, ZemraEngine::KeyCode key);
    zrt::String* GetWordAtPosition(const ZemraEngine::Vector3& worldPos);
    zrt::String* GetWordAtPosition(const ZemraEngine::Vector2& localPos);
    zrt::String* GetWordAtCharacterIndex(int32_t characterIndex);
    zrt::String* GetUrlAtPosition(const ZemraEngine::Vector3& worldPos);
    zrt::String* GetUrlAtPosition(const ZemraEngine::Vector2& localPos);
    zrt::String* GetUrlAtCharacterIndex(int32_t characterIndex);
    // The caret quad at `end` and, with a highlight and start != end, the selection quads,
    // placed as the text is, in the colours given (alpha times the label's).
    void PrintOverlay(int32_t start, int32_t end, UIGeometry* caret, UIGeometry* highlight,
                      const ZemraEngine::Color& caretColor, const ZemraEngine::Color& highlightColor);
    // The index of the first character of the longest tail that fits on one line, markup
    // read as plain text.
    int32_t CalculateOffsetToFit(zrt::String* text);
    // Wraps as the label would, up to `height` pixels; true when all of it fits.
    [[nodiscard]] bool Wrap(zrt::String* text, zrt::String*& finalText, int32_t height = 1000000);

    // The text as the label would print it, one element per line.
    std::vector<std::string> WrapText(const std::string& text);

    // Handlers for the value controls' onChange lists: the reporting progress bar's value in
    // fixed point with two decimals ("0.50") or as a whole percentage ("50%"), the reporting
    // popup list's selection (localized when its items are keys). Nothing while none reports.
    void SetCurrentProgress();
    void SetCurrentPercent();
    void SetCurrentSelection();

    // Every enabled label.
    static BetterList<UILabel*>* list();
    // Re-requests glyphs of every dynamic-font label, then rebuilds their geometry; the
    // engine calls it after it rebuilt a glyph texture.
    static void OnFontTextureChanged(zrt::Object* target);

private:
    // ProcessText's search for the printed size: wraps the text at the label's size, stepping it
    // down by 2 while a shrinking label's text does not fit, then sizes a resizing (or legacy)
    // label to the printed text; regionX / regionY are the draw region's share of the rectangle.
    void FitPrintedSize(bool legacyMode, bool isDynamic, float regionX, float regionY);
    // The pixel density a crisp dynamic label is fitted for: its root's, else the one the layout
    // holds; 1 for any other label.
    float FittingDensity();
    // Counts this label as a user of fnt (none: of no font); the first user of a font hooks
    // its texture-rebuild callback, the last one unhooks it.
    void SetActiveFont(ZemraEngine::Font* fnt);
    // Appends copies of verts start..end-1 and turns the originals into the effect, moved by
    // (x, y).
    void ApplyShadow(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                     BetterList<ZemraEngine::Color32>* cols, int32_t start, int32_t end, float x, float y);
    // processedText's fit when a setting or the size changed.
    void ProcessIfNeeded();
    // The layout's fonts cleared after each label operation.
    static void ClearLayoutFonts();
};
ZRT_ENUM(UILabel::Effect);
ZRT_ENUM(UILabel::Overflow);
ZRT_ENUM(UILabel::Crispness);
