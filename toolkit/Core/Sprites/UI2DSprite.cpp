#include "toolkit/Core/Sprites/UI2DSprite.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "toolkit/Core/Tools/TolkMath.h"

using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_CLASS(UI2DSprite, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(mSprite)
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
    ZRT_FIELD(nextSprite);
    ZRT_FIELD(mPMA).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_sprite2D", sprite2D);
    ZRT_METHOD(set_sprite2D);
ZRT_END_CLASS()

void UI2DSprite::set_sprite2D(ZemraEngine::Sprite* value)
{
    if (Object::Equals(mSprite, value))
        return;
    RemoveFromPanel();
    mSprite = value;
    nextSprite = nullptr;
    CreatePanel();
}

void UI2DSprite::set_material(ZemraEngine::Material* value)
{
    if (Object::Equals(mMat, value))
        return;
    RemoveFromPanel();
    mMat = value;
    mPMA = -1;
    MarkAsChanged();
}

ZemraEngine::Shader* UI2DSprite::shader()
{
    return Object::Alive(mMat) ? mMat->shader() : DefaultShader(mShader);
}

void UI2DSprite::set_shader(ZemraEngine::Shader* value)
{
    if (Object::Equals(mShader, value))
        return;
    RemoveFromPanel();
    mShader = value;
    if (!Object::Alive(mMat))
    {
        mPMA = -1;
        MarkAsChanged();
    }
}

ZemraEngine::Texture* UI2DSprite::mainTexture()
{
    if (Object::Alive(mSprite))
        return mSprite->texture();
    if (Object::Alive(mMat))
        return mMat->mainTexture();
    return nullptr;
}

bool UI2DSprite::premultipliedAlpha()
{
    if (mPMA == -1)
        mPMA = IsPremultiplied(shader()) ? 1 : 0;
    return mPMA == 1;
}

void UI2DSprite::set_border(const Vector4& value)
{
    if (mBorder != value)
    {
        mBorder = value;
        MarkAsChanged();
    }
}

Vector4 UI2DSprite::Padding()
{
    const Rect r = mSprite->rect();
    const Rect tr = mSprite->textureRect();
    const Vector2 o = mSprite->textureRectOffset();
    return Vector4(float(Mathf::RoundToInt(o.x)), float(Mathf::RoundToInt(o.y)),
                   float(Mathf::RoundToInt(r.width() - tr.width() - o.x)),
                   float(Mathf::RoundToInt(r.height() - tr.height() - o.y)));
}

Vector4 UI2DSprite::drawingDimensions()
{
    const Vector2 offset = TolkMath::GetPivotOffset(pivot());
    const float w = float(mWidth), h = float(mHeight);
    float x0 = -offset.x * w, y0 = -offset.y * h;
    float x1 = x0 + w, y1 = y0 + h;

    if (Object::Alive(mSprite) && mType != Type::Tiled)
    {
        Vector4 pad = Padding();
        const Rect r = mSprite->rect();
        const int32_t sw = Mathf::RoundToInt(r.width()), sh = Mathf::RoundToInt(r.height());
        float fx = 1.0f, fy = 1.0f;
        if (sw > 0 && sh > 0 && (mType == Type::Simple || mType == Type::Filled))
        {
            if ((sw & 1) != 0)
                pad.z += 1.0f;
            if ((sh & 1) != 0)
                pad.w += 1.0f;
            fx = (1.0f / float(sw)) * w;
            fy = (1.0f / float(sh)) * h;
        }
        if (mFlip == Flip::Horizontally || mFlip == Flip::Both)
        {
            x0 += pad.z * fx;
            x1 -= pad.x * fx;
        }
        else
        {
            x0 += pad.x * fx;
            x1 -= pad.z * fx;
        }
        if (mFlip == Flip::Vertically || mFlip == Flip::Both)
        {
            y0 += pad.w * fy;
            y1 -= pad.y * fy;
        }
        else
        {
            y0 += pad.y * fy;
            y1 -= pad.w * fy;
        }
    }

    const float bw = mFixedAspect ? 0.0f : mBorder.x + mBorder.z;
    const float bh = mFixedAspect ? 0.0f : mBorder.y + mBorder.w;
    const Vector4 d = mDrawRegion;
    return Vector4(Mathf::Lerp(x0, x1 - bw, d.x), Mathf::Lerp(y0, y1 - bh, d.y),
                   Mathf::Lerp(x0 + bw, x1, d.z), Mathf::Lerp(y0 + bh, y1, d.w));
}

void UI2DSprite::OnUpdate()
{
    if (nextSprite != nullptr)
    {
        if (!Object::Equals(nextSprite, mSprite))
            set_sprite2D(nextSprite);
        nextSprite = nullptr;
    }
    UIBasicSprite::OnUpdate();
    if (!mFixedAspect || !Object::Alive(mSprite) || !Object::Alive(mainTexture()))
        return;
    const Vector4 pad = Padding();
    const Rect r = mSprite->rect();
    FitDrawRegion((float(Mathf::RoundToInt(r.width())) + pad.x + pad.z) /
                  (float(Mathf::RoundToInt(r.height())) + pad.y + pad.w));
}

void UI2DSprite::MakePixelPerfect()
{
    UIBasicSprite::MakePixelPerfect();
    if (mType == Type::Tiled || !Object::Alive(mainTexture()) || !Object::Alive(mSprite))
        return;
    if (mType != Type::Simple && mType != Type::Filled && hasBorder())
        return;
    const Rect r = mSprite->rect();
    SetEvenDimensions(Mathf::RoundToInt(r.width()), Mathf::RoundToInt(r.height()));
}

void UI2DSprite::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs,
                        BetterList<ZemraEngine::Color32>* cols)
{
    ZemraEngine::Texture* tex = mainTexture();
    if (!Object::Alive(tex) || !Object::Alive(mSprite))
        return;
    FillAndNotify(verts, uvs, cols, mSprite->textureRect(), mBorder, tex);
}
