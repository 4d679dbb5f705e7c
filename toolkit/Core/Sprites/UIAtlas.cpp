#include "toolkit/Core/Sprites/UIAtlas.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/ReplacementChain.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"

#include <algorithm>
#include <vector>

using ZemraEngine::Material;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Rect;
using ZemraEngine::Texture;

ZRT_BEGIN_ENUM(UIAtlas::Coordinates, zrt::kGameAssemblyName, "UIAtlas")
    ZRT_ENUM_VALUE(Pixels);
    ZRT_ENUM_VALUE(TexCoords);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIAtlas::Sprite, zrt::kGameAssemblyName, "UIAtlas", "Sprite")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(name);
    ZRT_FIELD(outer);
    ZRT_FIELD(inner);
    ZRT_FIELD(rotated);
    ZRT_FIELD(paddingLeft);
    ZRT_FIELD(paddingRight);
    ZRT_FIELD(paddingTop);
    ZRT_FIELD(paddingBottom);
    ZRT_METHOD_NAMED("get_hasPadding", hasPadding);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIAtlas, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(material)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSprites)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mPixelSize)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mReplacement)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mCoordinates)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(sprites)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mPMA).Private().NotSerialized();
    ZRT_FIELD(mSpriteIndices).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_spriteMaterial", spriteMaterial);
    ZRT_METHOD(set_spriteMaterial);
    ZRT_METHOD_NAMED("get_premultipliedAlpha", premultipliedAlpha);
    ZRT_METHOD_NAMED("get_spriteList", spriteList);
    ZRT_METHOD(set_spriteList);
    ZRT_METHOD_NAMED("get_texture", texture);
    ZRT_METHOD_NAMED("get_pixelSize", pixelSize);
    ZRT_METHOD(set_pixelSize);
    ZRT_METHOD_NAMED("get_replacement", replacement);
    ZRT_METHOD(set_replacement);
    ZRT_METHOD(GetSprite);
    ZRT_METHOD(MarkSpriteListAsChanged);
    ZRT_METHOD(SortAlphabetically);
    ZRT_METHOD(References);
    ZRT_METHOD(CheckIfRelated);
    ZRT_METHOD(MarkAsChanged);
    ZRT_METHOD(Upgrade);
ZRT_END_CLASS()

namespace
{
std::u16string Lowered(const zrt::String* s)
{
    std::u16string text(reinterpret_cast<const char16_t*>(s->Chars()), size_t(s->Length()));
    for (char16_t& c : text)
        c = char16_t(TolkStrings::FoldCase(c));
    return text;
}

bool EqualsIgnoringCase(const zrt::String* a, const zrt::String* b)
{
    if (a->Length() != b->Length())
        return false;
    for (int32_t i = 0; i < a->Length(); ++i)
        if (TolkStrings::FoldCase(a->Chars()[i]) != TolkStrings::FoldCase(b->Chars()[i]))
            return false;
    return true;
}

} // namespace

UIAtlas* UIAtlas::ChainEnd()
{
    return ReplacementChain::End(this);
}

Material* UIAtlas::spriteMaterial()
{
    return ChainEnd()->material;
}

void UIAtlas::set_spriteMaterial(Material* value)
{
    UIAtlas* end = ChainEnd();
    if (!Object::Alive(end->material))
    {
        end->mPMA = 0;
        end->material = value;
        return;
    }
    end->MarkAsChanged();
    end->mPMA = -1;
    end->material = value;
    end->MarkAsChanged();
}

bool UIAtlas::premultipliedAlpha()
{
    UIAtlas* end = ChainEnd();
    if (end->mPMA == -1)
    {
        Material* mat = end->material;
        ZemraEngine::Shader* shader = Object::Alive(mat) ? mat->shader() : nullptr;
        end->mPMA =
            Object::Alive(shader) && shader->name().find("Premultiplied") != std::string::npos ? 1 : 0;
    }
    return end->mPMA == 1;
}

zrt::List<UISpriteData*>* UIAtlas::spriteList()
{
    UIAtlas* end = ChainEnd();
    if (end->mSprites->Count() == 0)
        (void)end->UpgradeSelf();
    return end->mSprites;
}

void UIAtlas::set_spriteList(zrt::List<UISpriteData*>* value)
{
    ChainEnd()->mSprites = value != nullptr ? value : zrt::List<UISpriteData*>::New();
}

Texture* UIAtlas::texture()
{
    Material* mat = ChainEnd()->material;
    return Object::Alive(mat) ? mat->mainTexture() : nullptr;
}

float UIAtlas::pixelSize()
{
    return ChainEnd()->mPixelSize;
}

void UIAtlas::set_pixelSize(float value)
{
    UIAtlas* end = ChainEnd();
    const float clamped = Mathf::Clamp(value, 0.25f, 4.0f);
    if (end->mPixelSize != clamped)
    {
        end->mPixelSize = clamped;
        end->MarkAsChanged();
    }
}

void UIAtlas::set_replacement(UIAtlas* value)
{
    ReplacementChain::Replace(this, value, [this] { material = nullptr; });
}

UISpriteData* UIAtlas::GetSprite(zrt::String* name)
{
    return ChainEnd()->FindSprite(name);
}

UISpriteData* UIAtlas::FindSprite(zrt::String* name)
{
    if (TolkStrings::IsNullOrEmpty(name))
        return nullptr;
    if (mSprites->Count() == 0)
        (void)UpgradeSelf();
    const int32_t count = mSprites->Count();
    if (count == 0)
        return nullptr;
    if (mSpriteIndices->Count() != count)
        MarkSpriteListAsChanged();

    int32_t index = -1;
    if (mSpriteIndices->TryGetValue(name, index))
    {
        if (index >= 0 && index < mSprites->Count())
            return (*mSprites)[index];
        MarkSpriteListAsChanged();
        return mSpriteIndices->TryGetValue(name, index) ? (*mSprites)[index] : nullptr;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        UISpriteData* sprite = (*mSprites)[i];
        if (sprite != nullptr && !TolkStrings::IsNullOrEmpty(sprite->name) &&
            TolkStrings::Equals(sprite->name, name))
        {
            MarkSpriteListAsChanged();
            return sprite;
        }
    }
    return nullptr;
}

void UIAtlas::MarkSpriteListAsChanged()
{
    mSpriteIndices->Clear();
    for (int32_t i = 0; i < mSprites->Count(); ++i)
        if (UISpriteData* sprite = (*mSprites)[i])
            mSpriteIndices->Set(sprite->name, i);
}

void UIAtlas::SortAlphabetically()
{
    UISpriteData** first = mSprites->begin();
    if (first == nullptr)
        return;
    std::stable_sort(first, mSprites->end(),
                     [](UISpriteData* a, UISpriteData* b)
                     {
                         return TolkStrings::CompareNames(a != nullptr ? a->name : nullptr,
                                                          b != nullptr ? b->name : nullptr) < 0;
                     });
}

BetterList<zrt::String*>* UIAtlas::GetListOfSprites()
{
    return ChainEnd()->ListNames();
}

BetterList<zrt::String*>* UIAtlas::ListNames()
{
    if (mSprites->Count() == 0)
        (void)UpgradeSelf();
    BetterList<zrt::String*>* names = BetterList<zrt::String*>::New();
    for (UISpriteData* sprite : *mSprites)
        if (sprite != nullptr && !TolkStrings::IsNullOrEmpty(sprite->name))
            names->Add(sprite->name);
    return names;
}

BetterList<zrt::String*>* UIAtlas::GetListOfSprites(zrt::String* match)
{
    UIAtlas* end = ChainEnd();
    if (TolkStrings::IsNullOrEmpty(match))
        return end->ListNames();
    if (end->mSprites->Count() == 0)
        (void)end->UpgradeSelf();
    BetterList<zrt::String*>* names = BetterList<zrt::String*>::New();
    for (UISpriteData* sprite : *end->mSprites)
        if (sprite != nullptr && !TolkStrings::IsNullOrEmpty(sprite->name) &&
            EqualsIgnoringCase(sprite->name, match))
        {
            names->Add(sprite->name);
            return names;
        }

    std::vector<std::u16string> keywords;
    const std::u16string lowered = Lowered(match);
    for (size_t start = 0; start <= lowered.size();)
    {
        size_t space = lowered.find(u' ', start);
        if (space == std::u16string::npos)
            space = lowered.size();
        if (space > start)
            keywords.push_back(lowered.substr(start, space - start));
        start = space + 1;
    }
    for (UISpriteData* sprite : *end->mSprites)
    {
        if (sprite == nullptr || TolkStrings::IsNullOrEmpty(sprite->name))
            continue;
        const std::u16string name = Lowered(sprite->name);
        const bool all =
            std::all_of(keywords.begin(), keywords.end(),
                        [&](const std::u16string& k) { return name.find(k) != std::u16string::npos; });
        if (all)
            names->Add(sprite->name);
    }
    return names;
}

bool UIAtlas::References(UIAtlas* atlas)
{
    return ReplacementChain::References(this, atlas);
}

bool UIAtlas::CheckIfRelated(UIAtlas* a, UIAtlas* b)
{
    if (!Object::Alive(a) || !Object::Alive(b))
        return false;
    return a == b || a->References(b) || b->References(a);
}

void UIAtlas::MarkAsChanged()
{
    ReplacementChain::RefreshFromEnd(this, &UIAtlas::RefreshUsers);
}

void UIAtlas::RefreshUsers()
{
    using Resources = ZemraEngine::Resources;
    for (UISprite* sprite : Object::FindObjectsOfType<UISprite>())
    {
        if (!CheckIfRelated(this, sprite->atlas()))
            continue;
        UIAtlas* atlas = sprite->atlas();
        sprite->set_atlas(nullptr);
        sprite->set_atlas(atlas);
    }
    for (UIFont* font : Object::Elements<UIFont>(Resources::FindObjectsOfTypeAll(Object::TypeOf<UIFont>())))
    {
        if (!CheckIfRelated(this, font->atlas()))
            continue;
        UIAtlas* atlas = font->atlas();
        font->set_atlas(nullptr);
        font->set_atlas(atlas);
    }
    // Labels drawing with a font on this atlas rebuild their text.
    for (UILabel* label : TolkTools::FindActive<UILabel>())
    {
        UIFont* font = label->bitmapFont();
        if (!Object::Alive(font) || !CheckIfRelated(this, font->atlas()))
            continue;
        label->set_bitmapFont(nullptr);
        label->set_bitmapFont(font);
    }
}

bool UIAtlas::Upgrade()
{
    return ChainEnd()->UpgradeSelf();
}

bool UIAtlas::UpgradeSelf()
{
    if (mSprites->Count() != 0 || sprites->Count() == 0 || !Object::Alive(material))
        return false;
    Texture* tex = material->mainTexture();
    const bool hasTexture = Object::Alive(tex);
    const int32_t width = hasTexture ? tex->width() : 512;
    const int32_t height = hasTexture ? tex->height() : 512;

    for (Sprite* old : *sprites)
    {
        if (old == nullptr)
            continue;
        Rect outer = old->outer;
        Rect inner = old->inner;
        if (mCoordinates == Coordinates::TexCoords)
        {
            outer = TolkMath::ConvertToPixels(outer, width, height, true);
            inner = TolkMath::ConvertToPixels(inner, width, height, true);
        }
        UISpriteData* sd = UISpriteData::New();
        sd->name = old->name;
        sd->x = Mathf::RoundToInt(outer.xMin());
        sd->y = Mathf::RoundToInt(outer.yMin());
        sd->width = Mathf::RoundToInt(outer.width());
        sd->height = Mathf::RoundToInt(outer.height());
        sd->paddingLeft = Mathf::RoundToInt(old->paddingLeft * outer.width());
        sd->paddingRight = Mathf::RoundToInt(old->paddingRight * outer.width());
        sd->paddingBottom = Mathf::RoundToInt(old->paddingBottom * outer.height());
        sd->paddingTop = Mathf::RoundToInt(old->paddingTop * outer.height());
        sd->borderLeft = Mathf::RoundToInt(inner.xMin() - outer.xMin());
        sd->borderRight = Mathf::RoundToInt(outer.xMax() - inner.xMax());
        sd->borderBottom = Mathf::RoundToInt(outer.yMax() - inner.yMax());
        sd->borderTop = Mathf::RoundToInt(inner.yMin() - outer.yMin());
        mSprites->Add(sd);
    }
    sprites->Clear();
    return true;
}
