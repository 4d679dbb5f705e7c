#include "toolkit/Core/Sprites/UITexture.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Widgets/UIDrawCall.h"

using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_CLASS(UITexture, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(mRect)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mTexture)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mMat)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mShader)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mBorder)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFixedAspect)
        .Private()
        .Attribute<ZemraEngine::HideInInspector>()
        .Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mPMA).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_uvRect", uvRect);
    ZRT_METHOD(set_uvRect);
    ZRT_METHOD_NAMED("get_fixedAspect", fixedAspect);
    ZRT_METHOD(set_fixedAspect);
ZRT_END_CLASS()

bool UITexture::OwnsDrawCall()
{
    return drawCall != nullptr && drawCall->widgetCount == 1 && !Object::Alive(mMat);
}

ZemraEngine::Texture* UITexture::mainTexture()
{
    if (Object::Alive(mTexture))
        return mTexture;
    if (Object::Alive(mMat))
        return mMat->mainTexture();
    return nullptr;
}

void UITexture::set_mainTexture(ZemraEngine::Texture* value)
{
    if (Object::Equals(mTexture, value))
        return;
    if (OwnsDrawCall())
    {
        mTexture = value;
        drawCall->set_mainTexture(value);
        return;
    }
    RemoveFromPanel();
    mTexture = value;
    mPMA = -1;
    MarkAsChanged();
}

void UITexture::set_material(ZemraEngine::Material* value)
{
    if (Object::Equals(mMat, value))
        return;
    RemoveFromPanel();
    mShader = nullptr;
    mMat = value;
    mPMA = -1;
    MarkAsChanged();
}

ZemraEngine::Shader* UITexture::shader()
{
    return Object::Alive(mMat) ? mMat->shader() : DefaultShader(mShader);
}

void UITexture::set_shader(ZemraEngine::Shader* value)
{
    if (Object::Equals(mShader, value))
        return;
    if (OwnsDrawCall())
    {
        mShader = value;
        drawCall->set_shader(value);
        return;
    }
    RemoveFromPanel();
    mShader = value;
    mPMA = -1;
    mMat = nullptr;
    MarkAsChanged();
}

bool UITexture::premultipliedAlpha()
{
    if (mPMA == -1)
    {
        ZemraEngine::Material* mat = material();
        mPMA = Object::Alive(mat) && IsPremultiplied(mat->shader()) ? 1 : 0;
    }
    return mPMA == 1;
}

void UITexture::set_border(const Vector4& value)
{
    if (mBorder != value)
    {
        mBorder = value;
        MarkAsChanged();
    }
}

void UITexture::set_uvRect(const Rect& value)
{
    if (mRect != value)
    {
        mRect = value;
        MarkAsChanged();
    }
}

void UITexture::set_fixedAspect(bool value)
{
    if (mFixedAspect == value)
        return;
    mFixedAspect = value;
    mDrawRegion = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    MarkAsChanged();
}

Vector4 UITexture::drawingDimensions()
{
    const Vector2 offset = pivotOffset();
    const float width = float(mWidth), height = float(mHeight);
    float x0 = -offset.x * width, y0 = -offset.y * height;
    float x1 = x0 + width, y1 = y0 + height;

    if (Object::Alive(mTexture) && mType != Type::Tiled)
    {
        const int32_t w = mTexture->width(), h = mTexture->height();
        int32_t padRight = 0, padTop = 0;
        float sx = 1.0f, sy = 1.0f;
        if (w > 0 && h > 0 && (mType == Type::Simple || mType == Type::Filled))
        {
            padRight = (w & 1) != 0 ? 1 : 0;
            padTop = (h & 1) != 0 ? 1 : 0;
            sx = width / float(w);
            sy = height / float(h);
        }
        if (mFlip == Flip::Horizontally || mFlip == Flip::Both)
            x0 += float(padRight) * sx;
        else
            x1 -= float(padRight) * sx;
        if (mFlip == Flip::Vertically || mFlip == Flip::Both)
            y0 += float(padTop) * sy;
        else
            y1 -= float(padTop) * sy;
    }

    const float fw = mFixedAspect ? 0.0f : mBorder.x + mBorder.z;
    const float fh = mFixedAspect ? 0.0f : mBorder.y + mBorder.w;
    const Vector4 r = mDrawRegion;
    return Vector4(Mathf::Lerp(x0, x1 - fw, r.x), Mathf::Lerp(y0, y1 - fh, r.y),
                   Mathf::Lerp(x0 + fw, x1, r.z), Mathf::Lerp(y0 + fh, y1, r.w));
}

void UITexture::OnUpdate()
{
    UIBasicSprite::OnUpdate();
    ZemraEngine::Texture* tex = mainTexture();
    if (!mFixedAspect || !Object::Alive(tex))
        return;
    int32_t w = tex->width(), h = tex->height();
    if ((w & 1) != 0)
        ++w;
    if ((h & 1) != 0)
        ++h;
    FitDrawRegion(float(w) / float(h));
}

void UITexture::MakePixelPerfect()
{
    UIBasicSprite::MakePixelPerfect();
    if (mType == Type::Tiled)
        return;
    ZemraEngine::Texture* tex = mainTexture();
    if (!Object::Alive(tex))
        return;
    if ((mType == Type::Sliced || mType == Type::Advanced) && hasBorder())
        return;
    SetEvenDimensions(tex->width(), tex->height());
}

void UITexture::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                       BetterList<ZemraEngine::Color32>* cols)
{
    ZemraEngine::Texture* tex = mainTexture();
    if (!Object::Alive(tex))
        return;
    const float w = float(tex->width()), h = float(tex->height());
    FillAndNotify(verts, uvs, cols, Rect(mRect.x() * w, mRect.y() * h, w * mRect.width(), h * mRect.height()),
                  mBorder, tex);
}
