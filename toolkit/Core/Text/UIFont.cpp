#include "toolkit/Core/Text/UIFont.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/ReplacementChain.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"

#include <cstring>

using ZemraEngine::Material;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Rect;

ZRT_BEGIN_CLASS(UIFont, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(mMat)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mUVRect)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFont)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mAtlas)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mReplacement)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSymbols)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mDynamicFont)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mDynamicFontSize)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mDynamicFontStyle)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSprite).Private().NotSerialized();
    ZRT_FIELD(mPMA).Private().NotSerialized();
    ZRT_FIELD(mPacked).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_bmFont", bmFont);
    ZRT_METHOD(set_bmFont);
    ZRT_METHOD_NAMED("get_texWidth", texWidth);
    ZRT_METHOD(set_texWidth);
    ZRT_METHOD_NAMED("get_texHeight", texHeight);
    ZRT_METHOD(set_texHeight);
    ZRT_METHOD_NAMED("get_hasSymbols", hasSymbols);
    ZRT_METHOD_NAMED("get_symbols", symbols);
    ZRT_METHOD_NAMED("get_atlas", atlas);
    ZRT_METHOD(set_atlas);
    ZRT_METHOD_NAMED("get_sprite", sprite);
    ZRT_METHOD_NAMED("get_material", material);
    ZRT_METHOD(set_material);
    ZRT_METHOD_NAMED("get_premultipliedAlpha", premultipliedAlpha);
    ZRT_METHOD_NAMED("get_premultipliedAlphaShader", premultipliedAlphaShader);
    ZRT_METHOD_NAMED("get_packedFontShader", packedFontShader);
    ZRT_METHOD_NAMED("get_texture", texture);
    ZRT_METHOD_NAMED("get_uvRect", uvRect);
    ZRT_METHOD(set_uvRect);
    ZRT_METHOD_NAMED("get_spriteName", spriteName);
    ZRT_METHOD(set_spriteName);
    ZRT_METHOD_NAMED("get_isValid", isValid);
    ZRT_METHOD_NAMED("get_size", size);
    ZRT_METHOD(set_size);
    ZRT_METHOD_NAMED("get_defaultSize", defaultSize);
    ZRT_METHOD(set_defaultSize);
    ZRT_METHOD_NAMED("get_isDynamic", isDynamic);
    ZRT_METHOD_NAMED("get_replacement", replacement);
    ZRT_METHOD(set_replacement);
    ZRT_METHOD_NAMED("get_dynamicFont", dynamicFont);
    ZRT_METHOD(set_dynamicFont);
    ZRT_METHOD_NAMED("get_dynamicFontStyle", dynamicFontStyle);
    ZRT_METHOD(set_dynamicFontStyle);
    ZRT_METHOD_NAMED("get_dynamicTexture", dynamicTexture);
    ZRT_METHOD(MarkAsChanged);
    ZRT_METHOD(UpdateUVRect);
    ZRT_METHOD(Trim);
    ZRT_METHOD(References);
    ZRT_METHOD(CheckIfRelated);
    ZRT_METHOD(GetSymbol);
    ZRT_METHOD(AddSymbol);
    ZRT_METHOD(RemoveSymbol);
    ZRT_METHOD(RenameSymbol);
    ZRT_METHOD(UsesSprite);
    ZRT_METHOD(MatchSymbol);
ZRT_END_CLASS()

namespace
{
bool ShaderNameContains(Material* mat, const char* part)
{
    ZemraEngine::Shader* shader = Object::Alive(mat) ? mat->shader() : nullptr;
    return Object::Alive(shader) && shader->name().find(part) != std::string::npos;
}

// The first family name of a dynamic font's engine font; null when it lists none.
zrt::String* FirstFontName(ZemraEngine::Font* font)
{
    zrt::Array<zrt::String*>* names = font->fontNames();
    return names != nullptr && names->Length() > 0 ? names->begin()[0] : nullptr;
}
} // namespace

UIFont* UIFont::ChainEnd()
{
    return ReplacementChain::End(this);
}

BMFont* UIFont::bmFont()
{
    return ChainEnd()->mFont;
}

void UIFont::set_bmFont(BMFont* value)
{
    ChainEnd()->mFont = value;
}

int32_t UIFont::texWidth()
{
    BMFont* font = ChainEnd()->mFont;
    return font != nullptr ? font->texWidth() : 1;
}

void UIFont::set_texWidth(int32_t value)
{
    if (BMFont* font = ChainEnd()->mFont)
        font->set_texWidth(value);
}

int32_t UIFont::texHeight()
{
    BMFont* font = ChainEnd()->mFont;
    return font != nullptr ? font->texHeight() : 1;
}

void UIFont::set_texHeight(int32_t value)
{
    if (BMFont* font = ChainEnd()->mFont)
        font->set_texHeight(value);
}

bool UIFont::hasSymbols()
{
    zrt::List<BMSymbol*>* list = ChainEnd()->mSymbols;
    return list != nullptr && list->Count() > 0;
}

zrt::List<BMSymbol*>* UIFont::symbols()
{
    return ChainEnd()->mSymbols;
}

UIAtlas* UIFont::atlas()
{
    return ChainEnd()->mAtlas;
}

void UIFont::set_atlas(UIAtlas* value)
{
    UIFont* end = ChainEnd();
    if (Object::Equals(end->mAtlas, value))
        return;
    if (!Object::Alive(value))
    {
        if (Object::Alive(end->mAtlas))
            end->mMat = end->mAtlas->spriteMaterial();
        if (end->ResolveSprite() != nullptr)
            end->mUVRect = end->OwnUVRect();
    }
    end->mPMA = -1;
    end->mAtlas = value;
    end->MarkAsChanged();
}

UISpriteData* UIFont::sprite()
{
    return ChainEnd()->ResolveSprite();
}

UISpriteData* UIFont::ResolveSprite()
{
    if (mSprite != nullptr)
        return mSprite;
    if (!Object::Alive(mAtlas) || mFont == nullptr || TolkStrings::IsNullOrEmpty(mFont->spriteName()))
        return nullptr;
    UISpriteData* found = mAtlas->GetSprite(mFont->spriteName());
    if (found == nullptr)
        found = mAtlas->GetSprite(zrt::String::New(name()));
    if (found == nullptr)
        mFont->set_spriteName(nullptr);
    else
    {
        mSprite = found;
        UpdateUVRect();
    }
    for (BMSymbol* symbol : *mSymbols)
        if (symbol != nullptr)
            symbol->MarkAsChanged();
    return mSprite;
}

Material* UIFont::material()
{
    return ChainEnd()->OwnMaterial();
}

Material* UIFont::OwnMaterial()
{
    if (Object::Alive(mAtlas))
        return mAtlas->spriteMaterial();
    if (Object::Alive(mMat))
    {
        if (Object::Alive(mDynamicFont))
        {
            Material* fontMat = mDynamicFont->material();
            if (Object::Alive(fontMat) && fontMat != mMat)
                mMat->set_mainTexture(fontMat->mainTexture());
        }
        return mMat;
    }
    if (Object::Alive(mDynamicFont))
        return mDynamicFont->material();
    return nullptr;
}

void UIFont::set_material(Material* value)
{
    UIFont* end = ChainEnd();
    if (Object::Equals(end->mMat, value))
        return;
    end->mPMA = -1;
    end->mMat = value;
    end->MarkAsChanged();
}

bool UIFont::premultipliedAlphaShader()
{
    UIFont* end = ChainEnd();
    if (Object::Alive(end->mAtlas))
        return end->mAtlas->premultipliedAlpha();
    if (end->mPMA == -1)
        end->mPMA = ShaderNameContains(end->OwnMaterial(), "Premultiplied") ? 1 : 0;
    return end->mPMA == 1;
}

bool UIFont::packedFontShader()
{
    UIFont* end = ChainEnd();
    if (Object::Alive(end->mAtlas))
        return false;
    if (end->mPacked == -1)
        end->mPacked = ShaderNameContains(end->OwnMaterial(), "Packed") ? 1 : 0;
    return end->mPacked == 1;
}

ZemraEngine::Texture2D* UIFont::texture()
{
    return ChainEnd()->OwnTexture();
}

ZemraEngine::Texture2D* UIFont::OwnTexture()
{
    Material* mat = OwnMaterial();
    return Object::Alive(mat) ? zrt::Cast<ZemraEngine::Texture2D>(mat->mainTexture()) : nullptr;
}

Rect UIFont::uvRect()
{
    return ChainEnd()->OwnUVRect();
}

Rect UIFont::OwnUVRect()
{
    return Object::Alive(mAtlas) && ResolveSprite() != nullptr ? mUVRect : Rect(0.0f, 0.0f, 1.0f, 1.0f);
}

void UIFont::set_uvRect(const Rect& value)
{
    UIFont* end = ChainEnd();
    if (end->ResolveSprite() != nullptr)
        return;
    if (end->mUVRect != value)
    {
        end->mUVRect = value;
        end->MarkAsChanged();
    }
}

zrt::String* UIFont::spriteName()
{
    BMFont* font = ChainEnd()->mFont;
    return font != nullptr ? font->spriteName() : nullptr;
}

void UIFont::set_spriteName(zrt::String* value)
{
    UIFont* end = ChainEnd();
    if (end->mFont == nullptr || TolkStrings::Equals(end->mFont->spriteName(), value))
        return;
    end->mFont->set_spriteName(value);
    end->MarkAsChanged();
}

bool UIFont::isValid()
{
    return Object::Alive(mDynamicFont) || (mFont != nullptr && mFont->isValid());
}

int32_t UIFont::size()
{
    UIFont* end = ChainEnd();
    if (Object::Alive(end->mDynamicFont) || end->mFont == nullptr)
        return end->mDynamicFontSize;
    return end->mFont->charSize();
}

void UIFont::set_size(int32_t value)
{
    ChainEnd()->mDynamicFontSize = value;
}

bool UIFont::isDynamic()
{
    return Object::Alive(ChainEnd()->mDynamicFont);
}

void UIFont::set_replacement(UIFont* value)
{
    ReplacementChain::Replace(this, value,
                              [this]
                              {
                                  mPMA = -1;
                                  mMat = nullptr;
                                  mFont = nullptr;
                                  mDynamicFont = nullptr;
                              });
}

ZemraEngine::Font* UIFont::dynamicFont()
{
    return ChainEnd()->mDynamicFont;
}

void UIFont::set_dynamicFont(ZemraEngine::Font* value)
{
    UIFont* end = ChainEnd();
    if (Object::Equals(end->mDynamicFont, value))
        return;
    if (Object::Alive(end->mDynamicFont) && Object::Alive(end->mMat))
    {
        end->mPMA = -1;
        end->mMat = nullptr;
        end->MarkAsChanged();
    }
    end->mDynamicFont = value;
    end->MarkAsChanged();
}

ZemraEngine::FontStyle UIFont::dynamicFontStyle()
{
    return ChainEnd()->mDynamicFontStyle;
}

void UIFont::set_dynamicFontStyle(ZemraEngine::FontStyle value)
{
    UIFont* end = ChainEnd();
    if (end->mDynamicFontStyle == value)
        return;
    end->mDynamicFontStyle = value;
    end->MarkAsChanged();
}

ZemraEngine::Texture* UIFont::dynamicTexture()
{
    ZemraEngine::Font* font = ChainEnd()->mDynamicFont;
    if (!Object::Alive(font))
        return nullptr;
    Material* mat = font->material();
    return Object::Alive(mat) ? mat->mainTexture() : nullptr;
}

void UIFont::MarkAsChanged()
{
    ReplacementChain::RefreshFromEnd(this, &UIFont::RefreshUsers);
}

void UIFont::RefreshUsers()
{
    mSprite = nullptr;
    for (UILabel* label : TolkTools::FindActive<UILabel>())
    {
        UIFont* font = label->bitmapFont();
        if (!label->enabled() || !TolkTools::GetActive(label->gameObject()) || !CheckIfRelated(this, font))
            continue;
        label->set_bitmapFont(nullptr);
        label->set_bitmapFont(font);
    }
    for (BMSymbol* symbol : *symbols())
        if (symbol != nullptr)
            symbol->MarkAsChanged();
}

void UIFont::UpdateUVRect()
{
    if (!Object::Alive(mAtlas) || mSprite == nullptr)
        return;
    ZemraEngine::Texture* tex = mAtlas->texture();
    if (!Object::Alive(tex))
        return;
    const UISpriteData* s = mSprite;
    const Rect untrimmed(float(s->x - s->paddingLeft), float(s->y - s->paddingTop),
                         float(s->width + s->paddingLeft + s->paddingRight),
                         float(s->height + s->paddingTop + s->paddingBottom));
    mUVRect = TolkMath::ConvertToTexCoords(untrimmed, tex->width(), tex->height());
    if (mSprite->hasPadding())
        Trim();
}

void UIFont::Trim()
{
    if (!Object::Alive(mAtlas) || !Object::Alive(mAtlas->texture()) || mSprite == nullptr || mFont == nullptr)
        return;
    ZemraEngine::Texture2D* tex = OwnTexture();
    if (!Object::Alive(tex))
        return;
    const Rect full = TolkMath::ConvertToPixels(mUVRect, tex->width(), tex->height(), true);
    const Rect trimmed(float(mSprite->x), float(mSprite->y), float(mSprite->width), float(mSprite->height));
    mFont->Trim(
        Mathf::RoundToInt(trimmed.xMin() - full.xMin()), Mathf::RoundToInt(trimmed.yMin() - full.yMin()),
        Mathf::RoundToInt(trimmed.xMax() - full.xMin()), Mathf::RoundToInt(trimmed.yMax() - full.yMin()));
}

bool UIFont::References(UIFont* font)
{
    return ReplacementChain::References(this, font);
}

bool UIFont::CheckIfRelated(UIFont* a, UIFont* b)
{
    if (!Object::Alive(a) || !Object::Alive(b))
        return false;
    if (a->isDynamic() && b->isDynamic())
    {
        zrt::String* nameA = FirstFontName(a->dynamicFont());
        zrt::String* nameB = FirstFontName(b->dynamicFont());
        // An engine font listing no family name relates by the chain alone.
        if (nameA != nullptr && nameB != nullptr && TolkStrings::Equals(nameA, nameB))
            return true;
    }
    return a == b || a->References(b) || b->References(a);
}

BMSymbol* UIFont::GetSymbol(zrt::String* sequence, bool createIfMissing)
{
    for (BMSymbol* symbol : *mSymbols)
        if (symbol != nullptr && TolkStrings::Equals(symbol->sequence, sequence))
            return symbol;
    if (!createIfMissing)
        return nullptr;
    BMSymbol* symbol = BMSymbol::New();
    symbol->sequence = sequence;
    mSymbols->Add(symbol);
    return symbol;
}

void UIFont::AddSymbol(zrt::String* sequence, zrt::String* spriteName)
{
    GetSymbol(sequence, true)->spriteName = spriteName;
    MarkAsChanged();
}

void UIFont::RemoveSymbol(zrt::String* sequence)
{
    BMSymbol* symbol = GetSymbol(sequence, false);
    if (symbol != nullptr)
        (void)symbols()->Remove(symbol);
    MarkAsChanged();
}

void UIFont::RenameSymbol(zrt::String* before, zrt::String* after)
{
    BMSymbol* symbol = GetSymbol(before, false);
    if (symbol != nullptr)
    {
        symbol->sequence = after;
        // The cached length belongs to the old sequence.
        symbol->mLength = 0;
    }
    MarkAsChanged();
}

bool UIFont::UsesSprite(zrt::String* s)
{
    if (TolkStrings::IsNullOrEmpty(s))
        return false;
    if (TolkStrings::Equals(s, spriteName()))
        return true;
    for (BMSymbol* symbol : *symbols())
        if (symbol != nullptr && TolkStrings::Equals(s, symbol->spriteName))
            return true;
    return false;
}

BMSymbol* UIFont::MatchSymbol(zrt::String* text, int32_t offset, int32_t textLength)
{
    const int32_t count = mSymbols->Count();
    if (count == 0 || text == nullptr)
        return nullptr;
    const int32_t room = textLength - offset;
    for (int32_t i = 0; i < count; ++i)
    {
        BMSymbol* symbol = (*mSymbols)[i];
        if (symbol == nullptr)
            continue;
        const int32_t length = symbol->length();
        if (length == 0 || length > room || offset < 0 || offset + length > text->Length())
            continue;
        if (std::memcmp(text->Chars() + offset, symbol->sequence->Chars(),
                        size_t(length) * sizeof(uint16_t)) != 0)
            continue;
        if (symbol->Validate(atlas()))
            return symbol;
    }
    return nullptr;
}
