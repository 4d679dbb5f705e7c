#pragma once
// The toolkit's font asset, which labels draw text with. One of three kinds: a bitmap font on
// a texture of its own (BMFont glyphs plus a material), a bitmap font whose sheet is one
// sprite of an atlas (text and sprites then share a draw call), or a dynamic font wrapping an
// engine TrueType font that renders glyphs on demand. A font may carry symbols (sequences
// drawn as atlas sprites) and may name a replacement that answers in its place (see
// ReplacementChain.h); members walk to the end of the chain unless noted.
//
// Setters that change what the font draws end in MarkAsChanged, which makes the labels
// showing it rebuild. Every member tolerates a font without atlas, material, glyph data or
// dynamic font, answering none, 1 or its defaults.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Sprites/UISpriteData.h"
#include "toolkit/Core/Text/BMFont.h"

#include <cstdint>

class UIAtlas;

class UIFont : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIFont, ZemraEngine::MonoBehaviour)
public:
    // ---- Stored ----
    // The material of a bitmap font on its own texture.
    ZemraEngine::Material* mMat = nullptr;
    // The glyph sheet inside the texture, texture coordinates (y up).
    ZemraEngine::Rect mUVRect = ZemraEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    BMFont* mFont = BMFont::New();
    UIAtlas* mAtlas = nullptr;
    UIFont* mReplacement = nullptr;
    zrt::List<BMSymbol*>* mSymbols = zrt::List<BMSymbol*>::New();
    ZemraEngine::Font* mDynamicFont = nullptr;
    // Pixels.
    int32_t mDynamicFontSize = 16;
    ZemraEngine::FontStyle mDynamicFontStyle = ZemraEngine::FontStyle::Normal;

    // ---- Run-time ----
    // The atlas sprite holding the sheet, resolved on demand.
    UISpriteData* mSprite = nullptr;
    // Shader answers: -1 not yet known, 0 no, 1 yes. mPacked is never reset.
    int32_t mPMA = -1;
    int32_t mPacked = -1;

    BMFont* bmFont();
    void set_bmFont(BMFont* value);
    // 1 without glyph data.
    int32_t texWidth();
    void set_texWidth(int32_t value);
    int32_t texHeight();
    void set_texHeight(int32_t value);
    [[nodiscard]] bool hasSymbols();
    zrt::List<BMSymbol*>* symbols();
    UIAtlas* atlas();
    // Removing the atlas keeps its material and the sheet rectangle as the font's own.
    void set_atlas(UIAtlas* value);
    UISpriteData* sprite();
    ZemraEngine::Material* material();
    void set_material(ZemraEngine::Material* value);
    [[nodiscard]] bool premultipliedAlpha() { return premultipliedAlphaShader(); }
    [[nodiscard]] bool premultipliedAlphaShader();
    [[nodiscard]] bool packedFontShader();
    // The material's main texture when it is a 2D texture.
    ZemraEngine::Texture2D* texture();
    // (0, 0, 1, 1) unless the font's atlas sprite resolves.
    ZemraEngine::Rect uvRect();
    void set_uvRect(const ZemraEngine::Rect& value);
    zrt::String* spriteName();
    void set_spriteName(zrt::String* value);
    // No chain walk: a dynamic font, or glyph data with glyphs.
    [[nodiscard]] bool isValid();
    int32_t size();
    void set_size(int32_t value);
    int32_t defaultSize() { return size(); }
    void set_defaultSize(int32_t value) { set_size(value); }
    [[nodiscard]] bool isDynamic();
    // This font's own replacement, no chain walk.
    UIFont* replacement() { return mReplacement; }
    // Itself counts as none; a font naming this one as its replacement loses that link first;
    // a replacement clears this font's own material, glyph data and dynamic font.
    void set_replacement(UIFont* value);
    ZemraEngine::Font* dynamicFont();
    void set_dynamicFont(ZemraEngine::Font* value);
    ZemraEngine::FontStyle dynamicFontStyle();
    void set_dynamicFontStyle(ZemraEngine::FontStyle value);
    // The glyph texture of a dynamic font, else none.
    ZemraEngine::Texture* dynamicTexture();

    // No chain walk; the replacements refresh first.
    void MarkAsChanged();
    // No chain walk: the sheet rectangle from the atlas sprite, with its padding trimmed.
    void UpdateUVRect();
    // No chain walk: fits the glyph rectangles to a trimmed sheet sprite.
    void Trim();
    [[nodiscard]] bool References(UIFont* font);
    // Two dynamic fonts over engine fonts of the same first family name, or one names the other.
    [[nodiscard]] static bool CheckIfRelated(UIFont* a, UIFont* b);

    // Symbols (no chain walk for the own list).
    BMSymbol* GetSymbol(zrt::String* sequence, bool createIfMissing);
    void AddSymbol(zrt::String* sequence, zrt::String* spriteName);
    void RemoveSymbol(zrt::String* sequence);
    void RenameSymbol(zrt::String* before, zrt::String* after);
    [[nodiscard]] bool UsesSprite(zrt::String* s);
    // The first symbol (in list order) whose sequence starts at `offset` of `text` and that
    // validates against the atlas; textLength bounds the room (UTF-16 units).
    BMSymbol* MatchSymbol(zrt::String* text, int32_t offset, int32_t textLength);

private:
    // The end of a chain may itself lead on (a stored cycle), so what the end answers is
    // worked out without walking again.
    UIFont* ChainEnd();
    UISpriteData* ResolveSprite();
    ZemraEngine::Material* OwnMaterial();
    ZemraEngine::Rect OwnUVRect();
    ZemraEngine::Texture2D* OwnTexture();
    // This font's own part of MarkAsChanged.
    void RefreshUsers();
};
