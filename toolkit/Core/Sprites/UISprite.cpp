#include "toolkit/Core/Sprites/UISprite.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"

#include <algorithm>

using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_CLASS(UISprite, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(mAtlas)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSpriteName)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFillCenter)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSprite).Protected().NotSerialized();
    ZRT_FIELD(mSpriteSet).Protected().NotSerialized();
    ZRT_METHOD_NAMED("get_atlas", atlas);
    ZRT_METHOD(set_atlas);
    ZRT_METHOD_NAMED("get_spriteName", spriteName);
    ZRT_METHOD(set_spriteName);
    ZRT_METHOD_NAMED("get_isValid", isValid);
    ZRT_METHOD(GetAtlasSprite);
    ZRT_METHOD_NAMED("get_fillCenter", fillCenter);
    ZRT_METHOD(set_fillCenter);
ZRT_END_CLASS()

void UISprite::set_atlas(UIAtlas* value)
{
    if (Object::Equals(mAtlas, value))
        return;
    RemoveFromPanel();
    mAtlas = value;
    mSpriteSet = false;
    mSprite = nullptr;
    if (TolkStrings::IsNullOrEmpty(mSpriteName) && Object::Alive(mAtlas) && mAtlas->spriteList()->Count() > 0)
    {
        SetAtlasSprite((*mAtlas->spriteList())[0]);
        mSpriteName = mSprite != nullptr ? mSprite->name : nullptr;
    }
    if (!TolkStrings::IsNullOrEmpty(mSpriteName))
    {
        zrt::String* kept = mSpriteName;
        mSpriteName = zrt::String::Empty();
        set_spriteName(kept);
        MarkAsChanged();
    }
}

void UISprite::set_spriteName(zrt::String* value)
{
    if (TolkStrings::IsNullOrEmpty(value))
    {
        if (TolkStrings::IsNullOrEmpty(mSpriteName))
            return;
        mSpriteName = zrt::String::Empty();
    }
    else
    {
        if (TolkStrings::Equals(mSpriteName, value))
            return;
        mSpriteName = value;
    }
    mSprite = nullptr;
    mChanged = true;
    mSpriteSet = false;
}

void UISprite::SetAtlasSprite(UISpriteData* sp)
{
    mChanged = true;
    mSpriteSet = true;
    if (sp != nullptr)
    {
        mSprite = sp;
        mSpriteName = sp->name;
    }
    else
    {
        mSpriteName = mSprite != nullptr ? mSprite->name : zrt::String::Empty();
        mSprite = nullptr;
    }
}

UISpriteData* UISprite::GetAtlasSprite()
{
    if (!mSpriteSet)
        mSprite = nullptr;
    if (mSprite != nullptr || !Object::Alive(mAtlas))
        return mSprite;
    if (!TolkStrings::IsNullOrEmpty(mSpriteName))
    {
        UISpriteData* found = mAtlas->GetSprite(mSpriteName);
        if (found == nullptr)
            return nullptr;
        SetAtlasSprite(found);
    }
    if (mSprite == nullptr && mAtlas->spriteList()->Count() > 0)
    {
        UISpriteData* first = (*mAtlas->spriteList())[0];
        if (first != nullptr)
        {
            SetAtlasSprite(first);
            mSpriteName = first->name;
        }
    }
    return mSprite;
}

void UISprite::set_fillCenter(bool value)
{
    if (fillCenter() == value)
        return;
    centerType = value ? AdvancedType::Sliced : AdvancedType::Invisible;
    MarkAsChanged();
}

ZemraEngine::Material* UISprite::material()
{
    return Object::Alive(mAtlas) ? mAtlas->spriteMaterial() : nullptr;
}

Vector4 UISprite::border()
{
    UISpriteData* sp = GetAtlasSprite();
    if (sp == nullptr)
        return UIBasicSprite::border();
    return Vector4(float(sp->borderLeft), float(sp->borderBottom), float(sp->borderRight),
                   float(sp->borderTop));
}

float UISprite::pixelSize()
{
    return Object::Alive(mAtlas) ? mAtlas->pixelSize() : 1.0f;
}

bool UISprite::premultipliedAlpha()
{
    return Object::Alive(mAtlas) && mAtlas->premultipliedAlpha();
}

Vector4 UISprite::drawingDimensions()
{
    const Vector2 offset = pivotOffset();
    const float w = float(mWidth), h = float(mHeight);
    float x0 = -offset.x * w, y0 = -offset.y * h;
    float x1 = x0 + w, y1 = y0 + h;

    UISpriteData* sp = GetAtlasSprite();
    if (sp != nullptr && mType != Type::Tiled)
    {
        int32_t padLeft = sp->paddingLeft, padBottom = sp->paddingBottom;
        int32_t padRight = sp->paddingRight, padTop = sp->paddingTop;
        const int32_t sw = sp->width + padLeft + padRight;
        const int32_t sh = sp->height + padBottom + padTop;
        float fx = 1.0f, fy = 1.0f;
        if (sw > 0 && sh > 0 && (mType == Type::Simple || mType == Type::Filled))
        {
            if ((sw & 1) != 0)
                ++padRight;
            if ((sh & 1) != 0)
                ++padTop;
            fx = (1.0f / float(sw)) * w;
            fy = (1.0f / float(sh)) * h;
        }
        if (mFlip == Flip::Horizontally || mFlip == Flip::Both)
        {
            x0 += float(padRight) * fx;
            x1 -= float(padLeft) * fx;
        }
        else
        {
            x0 += float(padLeft) * fx;
            x1 -= float(padRight) * fx;
        }
        if (mFlip == Flip::Vertically || mFlip == Flip::Both)
        {
            y0 += float(padTop) * fy;
            y1 -= float(padBottom) * fy;
        }
        else
        {
            y0 += float(padBottom) * fy;
            y1 -= float(padTop) * fy;
        }
    }

    const Vector4 b = Object::Alive(mAtlas) ? border() * pixelSize() : Vector4();
    const float bw = b.x + b.z, bh = b.y + b.w;
    const Vector4 r = mDrawRegion;
    return Vector4(Mathf::Lerp(x0, x1 - bw, r.x), Mathf::Lerp(y0, y1 - bh, r.y),
                   Mathf::Lerp(x0 + bw, x1, r.z), Mathf::Lerp(y0 + bh, y1, r.w));
}

int32_t UISprite::MinSize(float borderSum, int32_t padding, int32_t base)
{
    int32_t n = Mathf::RoundToInt(borderSum) + padding;
    if ((n & 1) != 0)
        ++n;
    return std::max(n, base);
}

int32_t UISprite::minWidth()
{
    const Type t = type();
    if (t != Type::Sliced && t != Type::Advanced)
        return UIBasicSprite::minWidth();
    const Vector4 b = border() * pixelSize();
    UISpriteData* sp = GetAtlasSprite();
    return MinSize(b.x + b.z, sp != nullptr ? sp->paddingLeft + sp->paddingRight : 0,
                   UIBasicSprite::minWidth());
}

int32_t UISprite::minHeight()
{
    const Type t = type();
    if (t != Type::Sliced && t != Type::Advanced)
        return UIBasicSprite::minHeight();
    const Vector4 b = border() * pixelSize();
    UISpriteData* sp = GetAtlasSprite();
    return MinSize(b.y + b.w, sp != nullptr ? sp->paddingBottom + sp->paddingTop : 0,
                   UIBasicSprite::minHeight());
}

void UISprite::MakePixelPerfect()
{
    if (!isValid())
        return;
    UIBasicSprite::MakePixelPerfect();
    if (mType == Type::Tiled)
        return;
    UISpriteData* sp = GetAtlasSprite();
    if (sp == nullptr || !Object::Alive(mainTexture()))
        return;
    if (mType == Type::Simple || mType == Type::Filled || !sp->hasBorder())
    {
        const float ps = pixelSize();
        SetEvenDimensions(Mathf::RoundToInt(ps * float(sp->width + sp->paddingLeft + sp->paddingRight)),
                          Mathf::RoundToInt(ps * float(sp->height + sp->paddingTop + sp->paddingBottom)));
    }
}

void UISprite::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                      BetterList<ZemraEngine::Color32>* cols)
{
    ZemraEngine::Texture* tex = mainTexture();
    if (!Object::Alive(tex))
        return;
    if (mSprite == nullptr)
        mSprite = Object::Alive(mAtlas) ? mAtlas->GetSprite(mSpriteName) : nullptr;
    if (mSprite == nullptr)
        return;
    const UISpriteData* sp = mSprite;
    const Rect outer(float(sp->x), float(sp->y), float(sp->width), float(sp->height));
    const Rect inner(float(sp->x + sp->borderLeft), float(sp->y + sp->borderTop),
                     float(sp->width - sp->borderLeft - sp->borderRight),
                     float(sp->height - sp->borderBottom - sp->borderTop));
    const int32_t w = tex->width(), h = tex->height();
    FillAndNotify(verts, uvs, cols, TolkMath::ConvertToTexCoords(outer, w, h),
                  TolkMath::ConvertToTexCoords(inner, w, h));
}

void UISprite::OnInit()
{
    if (!mFillCenter)
    {
        mFillCenter = true;
        centerType = AdvancedType::Invisible;
    }
    UIBasicSprite::OnInit();
}

void UISprite::OnUpdate()
{
    UIBasicSprite::OnUpdate();
    if (mChanged || !mSpriteSet)
    {
        mSpriteSet = true;
        mSprite = nullptr;
        mChanged = true;
    }
}
