#pragma once
// Bitmap font data, the stored records of a font asset (UIFont): BMFont (nominal size, sheet
// size, the atlas sprite holding the sheet, the glyphs with a lookup by character code),
// BMGlyph (one character's image rectangle on the sheet, placement, advance, colour channel
// and kerning pairs) and BMSymbol (a character sequence drawn as an atlas sprite). Sheet
// pixels count y down from the top. Character codes are single UTF-16 units.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Sprites/UISpriteData.h"

#include <cstdint>

class UIAtlas;

class BMGlyph : public zrt::Object
{
    ZRT_CLASS(BMGlyph, zrt::Object)
public:
    // The character code.
    int32_t index = 0;
    // The image on the sheet, pixels.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // From the pen to the image's left edge, and from the line's top down to its top edge.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // How far the pen moves after the character.
    int32_t advance = 0;
    // The sheet channel holding the image: 0 or 15 every channel; 1 blue, 2 green, 4 red,
    // 8 alpha on a packed sheet.
    int32_t channel = 0;
    // Pairs flattened: previous character code, amount in pixels, ...; none until one is set.
    zrt::List<int32_t>* kerning = nullptr;

    static BMGlyph* New() { return zrt::New<BMGlyph>(); }

    // The amount when this character follows previousChar; 0 for 0 or no pair.
    int32_t GetKerning(int32_t previousChar);
    void SetKerning(int32_t previousChar, int32_t amount);
    // Clips the image to the sheet rectangle; what is cut on the left and top moves the offsets.
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
};

class BMFont : public zrt::Object
{
    ZRT_CLASS(BMFont, zrt::Object)
public:
    // ---- Stored ----
    int32_t mSize = 16;
    // Stored and shown; the layout does not use it.
    int32_t mBase = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    // None when the sheet is a texture of its own.
    zrt::String* mSpriteName = nullptr;
    zrt::List<BMGlyph*>* mSaved = zrt::List<BMGlyph*>::New();

    // ---- Run-time: character code to glyph, filled from mSaved on the first lookup ----
    // Open addressing; an empty slot has a null glyph.
    zrt::Array<int32_t>* mDictKeys = nullptr;
    zrt::Array<BMGlyph*>* mDictGlyphs = nullptr;
    int32_t mDictCount = 0;

    static BMFont* New() { return zrt::New<BMFont>(); }

    [[nodiscard]] bool isValid() { return mSaved->Count() > 0; }
    int32_t charSize() { return mSize; }
    void set_charSize(int32_t value) { mSize = value; }
    int32_t baseOffset() { return mBase; }
    void set_baseOffset(int32_t value) { mBase = value; }
    int32_t texWidth() { return mWidth; }
    void set_texWidth(int32_t value) { mWidth = value; }
    int32_t texHeight() { return mHeight; }
    void set_texHeight(int32_t value) { mHeight = value; }
    int32_t glyphCount() { return isValid() ? mSaved->Count() : 0; }
    zrt::String* spriteName() { return mSpriteName; }
    void set_spriteName(zrt::String* value) { mSpriteName = value; }
    zrt::List<BMGlyph*>* glyphs() { return mSaved; }

    // Once lookups have begun the map is not rebuilt: add glyphs through GetGlyph with
    // creation, not by editing `glyphs`.
    BMGlyph* GetGlyph(int32_t index, bool createIfMissing);
    BMGlyph* GetGlyph(int32_t index) { return GetGlyph(index, false); }
    void Clear();
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

private:
    int32_t FindSlot(int32_t index) const;
    void AddToDict(BMGlyph* glyph);
};

class BMSymbol : public zrt::Object
{
    ZRT_CLASS(BMSymbol, zrt::Object)
public:
    // ---- Stored ----
    // Compared case-sensitively, unit by unit.
    zrt::String* sequence = nullptr;
    zrt::String* spriteName = nullptr;

    // ---- Run-time, filled by Validate ----
    UISpriteData* mSprite = nullptr;
    bool mIsValid = false;
    // UTF-16 units of the sequence; 0 until first asked.
    int32_t mLength = 0;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mAdvance = 0;
    // The sprite in texture coordinates (y up).
    ZemraEngine::Rect mUV;

    static BMSymbol* New() { return zrt::New<BMSymbol>(); }

    int32_t length();
    int32_t offsetX() { return mOffsetX; }
    int32_t offsetY() { return mOffsetY; }
    int32_t width() { return mWidth; }
    int32_t height() { return mHeight; }
    int32_t advance() { return mAdvance; }
    ZemraEngine::Rect uvRect() { return mUV; }
    // The next Validate resolves the sprite again.
    void MarkAsChanged() { mIsValid = false; }
    // Resolves the sprite in the atlas; true when the symbol can be drawn.
    [[nodiscard]] bool Validate(UIAtlas* atlas);
};
