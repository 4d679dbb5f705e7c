#include "toolkit/Core/Text/BMFont.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Tools/TolkMath.h"

ZRT_BEGIN_CLASS(BMGlyph, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(index);
    ZRT_FIELD(x);
    ZRT_FIELD(y);
    ZRT_FIELD(width);
    ZRT_FIELD(height);
    ZRT_FIELD(offsetX);
    ZRT_FIELD(offsetY);
    ZRT_FIELD(advance);
    ZRT_FIELD(channel);
    ZRT_FIELD(kerning);
    ZRT_METHOD(GetKerning);
    ZRT_METHOD(SetKerning);
    ZRT_METHOD(Trim);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(BMFont, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(mSize)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mBase)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mWidth)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mHeight)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSpriteName)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSaved)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mDictKeys).Private().NotSerialized();
    ZRT_FIELD(mDictGlyphs).Private().NotSerialized();
    ZRT_FIELD(mDictCount).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_isValid", isValid);
    ZRT_METHOD_NAMED("get_charSize", charSize);
    ZRT_METHOD(set_charSize);
    ZRT_METHOD_NAMED("get_baseOffset", baseOffset);
    ZRT_METHOD(set_baseOffset);
    ZRT_METHOD_NAMED("get_texWidth", texWidth);
    ZRT_METHOD(set_texWidth);
    ZRT_METHOD_NAMED("get_texHeight", texHeight);
    ZRT_METHOD(set_texHeight);
    ZRT_METHOD_NAMED("get_glyphCount", glyphCount);
    ZRT_METHOD_NAMED("get_spriteName", spriteName);
    ZRT_METHOD(set_spriteName);
    ZRT_METHOD_NAMED("get_glyphs", glyphs);
    ZRT_METHOD_OVERLOAD(GetGlyph, BMGlyph * (int32_t, bool));
    ZRT_METHOD(Clear);
    ZRT_METHOD(Trim);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(BMSymbol, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(sequence);
    ZRT_FIELD(spriteName);
    ZRT_FIELD(mSprite).Private().NotSerialized();
    ZRT_FIELD(mIsValid).Private().NotSerialized();
    ZRT_FIELD(mLength).Private().NotSerialized();
    ZRT_FIELD(mOffsetX).Private().NotSerialized();
    ZRT_FIELD(mOffsetY).Private().NotSerialized();
    ZRT_FIELD(mWidth).Private().NotSerialized();
    ZRT_FIELD(mHeight).Private().NotSerialized();
    ZRT_FIELD(mAdvance).Private().NotSerialized();
    ZRT_FIELD(mUV).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_length", length);
    ZRT_METHOD_NAMED("get_uvRect", uvRect);
    ZRT_METHOD(MarkAsChanged);
    ZRT_METHOD(Validate);
ZRT_END_CLASS()

// ---- BMGlyph ----

int32_t BMGlyph::GetKerning(int32_t previousChar)
{
    if (previousChar == 0 || kerning == nullptr)
        return 0;
    for (int32_t i = 0; i + 1 < kerning->Count(); i += 2)
        if ((*kerning)[i] == previousChar)
            return (*kerning)[i + 1];
    return 0;
}

void BMGlyph::SetKerning(int32_t previousChar, int32_t amount)
{
    if (kerning == nullptr)
        kerning = zrt::List<int32_t>::New();
    for (int32_t i = 0; i + 1 < kerning->Count(); i += 2)
        if ((*kerning)[i] == previousChar)
        {
            (*kerning)[i + 1] = amount;
            return;
        }
    kerning->Add(previousChar);
    kerning->Add(amount);
}

void BMGlyph::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    const int32_t x1 = x + width;
    const int32_t y1 = y + height;
    if (x < xMin)
    {
        const int32_t d = xMin - x;
        x = xMin;
        width -= d;
        offsetX += d;
    }
    if (y < yMin)
    {
        const int32_t d = yMin - y;
        y = yMin;
        height -= d;
        offsetY += d;
    }
    if (x1 > xMax)
        width -= x1 - xMax;
    if (y1 > yMax)
        height -= y1 - yMax;
}

// ---- BMFont ----

int32_t BMFont::FindSlot(int32_t index) const
{
    const uint32_t mask = uint32_t(mDictKeys->Length() - 1);
    uint32_t slot = (uint32_t(index) * 2654435761u) & mask;
    while (mDictGlyphs->begin()[slot] != nullptr && mDictKeys->begin()[slot] != index)
        slot = (slot + 1) & mask;
    return int32_t(slot);
}

void BMFont::AddToDict(BMGlyph* glyph)
{
    if (mDictKeys == nullptr || (mDictCount + 1) * 2 > mDictKeys->Length())
    {
        zrt::Array<int32_t>* oldKeys = mDictKeys;
        zrt::Array<BMGlyph*>* oldGlyphs = mDictGlyphs;
        const int32_t capacity = oldKeys != nullptr ? oldKeys->Length() * 2 : 64;
        mDictKeys = zrt::Array<int32_t>::New(capacity);
        mDictGlyphs = zrt::Array<BMGlyph*>::New(capacity);
        for (int32_t i = 0; oldKeys != nullptr && i < oldKeys->Length(); ++i)
            if (BMGlyph* old = oldGlyphs->begin()[i])
            {
                const int32_t slot = FindSlot(oldKeys->begin()[i]);
                mDictKeys->begin()[slot] = oldKeys->begin()[i];
                mDictGlyphs->begin()[slot] = old;
            }
    }
    const int32_t slot = FindSlot(glyph->index);
    // A code stored twice keeps its first glyph, as the stored list's lookup does.
    if (mDictGlyphs->begin()[slot] != nullptr)
        return;
    mDictKeys->begin()[slot] = glyph->index;
    mDictGlyphs->begin()[slot] = glyph;
    ++mDictCount;
}

BMGlyph* BMFont::GetGlyph(int32_t index, bool createIfMissing)
{
    if (mDictCount == 0)
        for (BMGlyph* glyph : *mSaved)
            if (glyph != nullptr)
                AddToDict(glyph);
    if (mDictCount > 0)
    {
        BMGlyph* found = mDictGlyphs->begin()[FindSlot(index)];
        if (found != nullptr)
            return found;
    }
    if (!createIfMissing)
        return nullptr;
    BMGlyph* glyph = BMGlyph::New();
    glyph->index = index;
    mSaved->Add(glyph);
    AddToDict(glyph);
    return glyph;
}

void BMFont::Clear()
{
    mDictKeys = nullptr;
    mDictGlyphs = nullptr;
    mDictCount = 0;
    mSaved->Clear();
}

void BMFont::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    if (!isValid())
        return;
    for (BMGlyph* glyph : *mSaved)
        if (glyph != nullptr)
            glyph->Trim(xMin, yMin, xMax, yMax);
}

// ---- BMSymbol ----

int32_t BMSymbol::length()
{
    if (mLength == 0 && sequence != nullptr)
        mLength = sequence->Length();
    return mLength;
}

bool BMSymbol::Validate(UIAtlas* atlas)
{
    if (!ZemraEngine::Object::Alive(atlas))
        return false;
    if (mIsValid)
        return mSprite != nullptr;
    if (spriteName == nullptr || spriteName->Length() == 0)
        return false;
    mSprite = atlas->GetSprite(spriteName);
    if (mSprite == nullptr)
        return false;
    ZemraEngine::Texture* tex = atlas->texture();
    if (!ZemraEngine::Object::Alive(tex))
    {
        mSprite = nullptr;
        return false;
    }
    const ZemraEngine::Rect pixels(float(mSprite->x), float(mSprite->y), float(mSprite->width),
                                   float(mSprite->height));
    mUV = TolkMath::ConvertToTexCoords(pixels, tex->width(), tex->height());
    mOffsetX = mSprite->paddingLeft;
    mOffsetY = mSprite->paddingTop;
    mWidth = mSprite->width;
    mHeight = mSprite->height;
    mAdvance = mSprite->width + mSprite->paddingLeft + mSprite->paddingRight;
    mIsValid = true;
    return true;
}
