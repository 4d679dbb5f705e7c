#include "toolkit/Interaction/Layout/UIAnchor.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Layout/LayoutReference.h"

ZRT_BEGIN_ENUM(UIAnchor::Side, zrt::kGameAssemblyName, "UIAnchor")
    ZRT_ENUM_VALUE(BottomLeft);
    ZRT_ENUM_VALUE(Left);
    ZRT_ENUM_VALUE(TopLeft);
    ZRT_ENUM_VALUE(Top);
    ZRT_ENUM_VALUE(TopRight);
    ZRT_ENUM_VALUE(Right);
    ZRT_ENUM_VALUE(BottomRight);
    ZRT_ENUM_VALUE(Bottom);
    ZRT_ENUM_VALUE(Center);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIAnchor, zrt::kGameAssemblyName, "")
    ZRT_FIELD(uiCamera);
    ZRT_FIELD(container);
    ZRT_FIELD(side);
    ZRT_FIELD(runOnlyOnce);
    ZRT_FIELD(relativeOffset);
    ZRT_FIELD(pixelOffset);
    ZRT_FIELD(widgetContainer).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mAnim).Private().NotSerialized();
    ZRT_FIELD(mRect).Private().NotSerialized();
    ZRT_FIELD(mRoot).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(ScreenSizeChanged);
ZRT_END_CLASS()

namespace
{

float RoundedAnchor(float v)
{
    return float(ZemraEngine::Mathf::RoundToInt(v));
}
} // namespace

void UIAnchor::Awake()
{
    mTrans = transform();
    mAnim = GetComponent<ZemraEngine::Animation>();
    LayoutReference::ListenToScreenSize(this, true);
}

void UIAnchor::OnDestroy()
{
    LayoutReference::ListenToScreenSize(this, false);
}

void UIAnchor::ScreenSizeChanged()
{
    if (mStarted && runOnlyOnce)
        Update();
}

void UIAnchor::Start()
{
    LayoutReference::Resolve(gameObject(), container, widgetContainer, uiCamera, mRoot);
    Update();
    mStarted = true;
}

void UIAnchor::Update()
{
    using ZemraEngine::Vector3;
    if (Alive(mAnim) && mAnim->enabled() && mAnim->isPlaying())
        return;
    if (!Alive(mTrans))
        mTrans = transform();

    ZemraEngine::Transform* containerParent = Alive(container) ? container->transform()->parent() : nullptr;
    const LayoutReference::Source source =
        LayoutReference::Compute(container, containerParent, uiCamera, mRoot, mRect);
    if (source == LayoutReference::Source::None)
        return;

    const float cx = (mRect.xMin() + mRect.xMax()) * 0.5f;
    const float cy = (mRect.yMin() + mRect.yMax()) * 0.5f;
    Vector3 v(cx, cy, 0.0f);
    switch (side)
    {
    case Side::BottomLeft:
        v = Vector3(mRect.xMin(), mRect.yMin(), 0.0f);
        break;
    case Side::Left:
        v = Vector3(mRect.xMin(), cy, 0.0f);
        break;
    case Side::TopLeft:
        v = Vector3(mRect.xMin(), mRect.yMax(), 0.0f);
        break;
    case Side::Top:
        v = Vector3(cx, mRect.yMax(), 0.0f);
        break;
    case Side::TopRight:
        v = Vector3(mRect.xMax(), mRect.yMax(), 0.0f);
        break;
    case Side::Right:
        v = Vector3(mRect.xMax(), cy, 0.0f);
        break;
    case Side::BottomRight:
        v = Vector3(mRect.xMax(), mRect.yMin(), 0.0f);
        break;
    case Side::Bottom:
        v = Vector3(cx, mRect.yMin(), 0.0f);
        break;
    case Side::Center:
        break;
    }
    v.x += pixelOffset.x + relativeOffset.x * mRect.width();
    v.y += pixelOffset.y + relativeOffset.y * mRect.height();

    if (source == LayoutReference::Source::Camera)
    {
        if (uiCamera->orthographic())
        {
            v.x = RoundedAnchor(v.x);
            v.y = RoundedAnchor(v.y);
        }
        v.z = uiCamera->WorldToScreenPoint(mTrans->position()).z;
        v = uiCamera->ScreenToWorldPoint(v);
    }
    else
    {
        v.x = RoundedAnchor(v.x);
        v.y = RoundedAnchor(v.y);
        if (Alive(container->GetComponent<UIPanel>()))
            v = container->transform()->TransformPoint(v);
        else if (Alive(containerParent))
            v = containerParent->TransformPoint(v);
        v.z = mTrans->position().z;
    }

    if (mTrans->position() != v)
        mTrans->set_position(v);
    if (runOnlyOnce && ZemraEngine::Application::isPlaying())
        set_enabled(false);
}
