#include "toolkit/Interaction/Layout/UIStretch.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Layout/LayoutReference.h"

ZRT_BEGIN_ENUM(UIStretch::Style, zrt::kGameAssemblyName, "UIStretch")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Both);
    ZRT_ENUM_VALUE(BasedOnHeight);
    ZRT_ENUM_VALUE(FillKeepingRatio);
    ZRT_ENUM_VALUE(FitInternalKeepingRatio);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIStretch, zrt::kGameAssemblyName, "")
    ZRT_FIELD(uiCamera);
    ZRT_FIELD(container);
    ZRT_FIELD(style);
    ZRT_FIELD(runOnlyOnce);
    ZRT_FIELD(relativeSize);
    ZRT_FIELD(initialSize);
    ZRT_FIELD(borderPadding);
    ZRT_FIELD(widgetContainer).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mWidget).Private().NotSerialized();
    ZRT_FIELD(mSprite).Private().NotSerialized();
    ZRT_FIELD(mPanel).Private().NotSerialized();
    ZRT_FIELD(mRoot).Private().NotSerialized();
    ZRT_FIELD(mAnim).Private().NotSerialized();
    ZRT_FIELD(mRect).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(ScreenSizeChanged);
ZRT_END_CLASS()

void UIStretch::Awake()
{
    mAnim = GetComponent<ZemraEngine::Animation>();
    mRect = ZemraEngine::Rect();
    mTrans = transform();
    mWidget = GetComponent<UIWidget>();
    mSprite = GetComponent<UISprite>();
    mPanel = GetComponent<UIPanel>();
    LayoutReference::ListenToScreenSize(this, true);
}

void UIStretch::OnDestroy()
{
    LayoutReference::ListenToScreenSize(this, false);
}

void UIStretch::ScreenSizeChanged()
{
    if (mStarted && runOnlyOnce)
        Update();
}

void UIStretch::Start()
{
    LayoutReference::Resolve(gameObject(), container, widgetContainer, uiCamera, mRoot);
    Update();
    mStarted = true;
}

void UIStretch::Update()
{
    using ZemraEngine::Vector3;
    if (style == Style::None)
        return;
    if (Alive(mAnim) && mAnim->isPlaying())
        return;
    if (!Alive(mTrans))
        mTrans = transform();

    const LayoutReference::Source source =
        LayoutReference::Compute(container, mTrans->parent(), uiCamera, mRoot, mRect);
    if (source == LayoutReference::Source::None)
        return;

    const float adjustment =
        source == LayoutReference::Source::Camera && Alive(mRoot) ? mRoot->pixelSizeAdjustment() : 1.0f;
    float rectWidth = mRect.width();
    float rectHeight = mRect.height();
    if (adjustment != 1.0f && rectHeight > 1.0f)
    {
        // The camera's pixels become UI units: the root's virtual height spans the rectangle.
        const float scale = float(mRoot->activeHeight()) / rectHeight;
        rectWidth *= scale;
        rectHeight *= scale;
    }

    Vector3 size = Alive(mWidget) ? Vector3(float(mWidget->width()), float(mWidget->height()), 0.0f)
                                  : mTrans->localScale();
    size = StretchedSize(size, rectWidth, rectHeight);
    const Vector3 scale = ApplySize(size);

    if (mTrans->localScale() != scale)
        mTrans->set_localScale(scale);
    if (runOnlyOnce && ZemraEngine::Application::isPlaying())
        set_enabled(false);
}

ZemraEngine::Vector3 UIStretch::StretchedSize(ZemraEngine::Vector3 size, float rectWidth, float rectHeight)
{
    const float rectRatio = rectWidth / rectHeight;
    const float initialRatio = initialSize.x / initialSize.y;
    switch (style)
    {
    case Style::Horizontal:
        size.x = rectWidth * relativeSize.x;
        break;
    case Style::Vertical:
        size.y = rectHeight * relativeSize.y;
        break;
    case Style::Both:
        size.x = rectWidth * relativeSize.x;
        size.y = rectHeight * relativeSize.y;
        break;
    case Style::BasedOnHeight:
        size.x = rectHeight * relativeSize.x;
        size.y = rectHeight * relativeSize.y;
        break;
    case Style::FillKeepingRatio:
    case Style::FitInternalKeepingRatio:
    {
        // Filling, the wider side follows the area's width; fitting, the narrower one.
        const bool byWidth =
            style == Style::FillKeepingRatio ? rectRatio > initialRatio : rectRatio < initialRatio;
        if (byWidth)
        {
            size.x = rectWidth;
            size.y = initialSize.y * rectWidth / initialSize.x;
        }
        else
        {
            size.x = initialSize.x * rectHeight / initialSize.y;
            size.y = rectHeight;
        }
        break;
    }
    case Style::None:
        break;
    }
    return size;
}

ZemraEngine::Vector3 UIStretch::ApplySize(ZemraEngine::Vector3 size)
{
    const bool setWidth = style != Style::Vertical;
    const bool setHeight = style != Style::Horizontal;
    ZemraEngine::Vector3 scale(1.0f, 1.0f, 1.0f);
    if (Alive(mSprite) || Alive(mWidget))
    {
        // A sprite's padding is in atlas pixels.
        float pixelSize = 1.0f;
        if (Alive(mSprite) && Alive(mSprite->atlas()))
            pixelSize = mSprite->atlas()->pixelSize();
        UIWidget* widget = Alive(mSprite) ? mSprite : mWidget;
        if (setWidth)
            widget->set_width(ZemraEngine::Mathf::RoundToInt(size.x - pixelSize * borderPadding.x));
        if (setHeight)
            widget->set_height(ZemraEngine::Mathf::RoundToInt(size.y - pixelSize * borderPadding.y));
    }
    else if (Alive(mPanel))
    {
        ZemraEngine::Vector4 cr = mPanel->baseClipRegion();
        if (setWidth)
            cr.z = size.x - borderPadding.x;
        if (setHeight)
            cr.w = size.y - borderPadding.y;
        mPanel->set_baseClipRegion(cr);
    }
    else
    {
        if (setWidth)
            size.x -= borderPadding.x;
        if (setHeight)
            size.y -= borderPadding.y;
        scale = size;
    }
    return scale;
}
