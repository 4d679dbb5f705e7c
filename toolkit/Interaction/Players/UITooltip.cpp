#include "toolkit/Interaction/Players/UITooltip.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

#include <algorithm>
#include <cmath>

ZRT_BEGIN_CLASS(UITooltip, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(tooltip, mInstance).Private();
    ZRT_FIELD(uiCamera);
    ZRT_FIELD(text);
    ZRT_FIELD(background);
    ZRT_FIELD(appearSpeed);
    ZRT_FIELD(scalingTransitions);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mTarget).Private().NotSerialized();
    ZRT_FIELD(mCurrent).Private().NotSerialized();
    ZRT_FIELD(mPos).Private().NotSerialized();
    ZRT_FIELD(mSize).Private().NotSerialized();
    ZRT_FIELD(mWidgets).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_isVisible", isVisible);
    ZRT_METHOD(ShowText);
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(SetAlpha);
    ZRT_METHOD(SetText);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UITooltip, tooltip, mInstance)

void UITooltip::ShowText(zrt::String* tooltipText)
{
    if (Alive(mInstance()))
        mInstance()->SetText(tooltipText);
}

void UITooltip::OnDestroy()
{
    // Another tooltip that woke later stays in use.
    if (mInstance() == this)
        mInstance() = nullptr;
}

void UITooltip::Start()
{
    mTrans = transform();
    const std::vector<UIWidget*> widgets = gameObject()->GetComponentsInChildren<UIWidget>();
    mWidgets = zrt::Array<UIWidget*>::New(int32_t(widgets.size()));
    std::copy(widgets.begin(), widgets.end(), mWidgets->begin());
    mPos = mTrans->localPosition();
    if (!Alive(uiCamera))
        uiCamera = TolkTools::FindCameraForLayer(gameObject()->layer());
    SetAlpha(0.0f);
}

void UITooltip::Update()
{
    using ZemraEngine::Vector3;
    if (mCurrent == mTarget)
        return;
    mCurrent = ZemraEngine::Mathf::Lerp(mCurrent, mTarget, RealTime::deltaTime() * appearSpeed);
    if (std::fabs(mCurrent - mTarget) < 0.001f)
        mCurrent = mTarget;
    SetAlpha(mCurrent * mCurrent);
    if (!scalingTransitions)
        return;
    // Hidden, the window is half as large again and shifted left and up by a quarter of its size.
    Vector3 offset = mSize * 0.25f;
    offset.y = -offset.y;
    const float scale = 1.5f - mCurrent * 0.5f;
    mTrans->set_localScale(Vector3(scale, scale, scale));
    mTrans->set_localPosition(Vector3::Lerp(mPos - offset, mPos, mCurrent));
}

void UITooltip::SetAlpha(float val)
{
    if (mWidgets == nullptr)
        return;
    for (UIWidget* w : *mWidgets)
    {
        if (!Alive(w))
            continue;
        ZemraEngine::Color c = w->color();
        c.a = val;
        w->set_color(c);
    }
}

void UITooltip::SetText(zrt::String* tooltipText)
{
    using ZemraEngine::Mathf;
    using ZemraEngine::Screen;
    using ZemraEngine::Vector3;
    if (!Alive(text) || TolkStrings::IsNullOrEmpty(tooltipText))
    {
        mTarget = 0.0f;
        return;
    }
    if (!Alive(mTrans))
        mTrans = transform();
    mTarget = 1.0f;
    text->set_text(tooltipText);

    mPos = ZemraEngine::Input::mousePosition();
    ZemraEngine::Transform* textTrans = text->transform();
    const Vector3 offset = textTrans->localPosition();
    const Vector3 scale = textTrans->localScale();
    const ZemraEngine::Vector2 printed = text->printedSize();
    mSize = Vector3(printed.x * scale.x, printed.y * scale.y, 0.0f);

    if (Alive(background))
    {
        // The label's offset inside the window is the margin on every side.
        const ZemraEngine::Vector4 border = background->border();
        mSize.x += border.x + border.z + (offset.x - border.x) * 2.0f;
        mSize.y += border.y + border.w + (-offset.y - border.y) * 2.0f;
        background->set_width(Mathf::RoundToInt(mSize.x));
        background->set_height(Mathf::RoundToInt(mSize.y));
    }

    const float width = float(Screen::width());
    const float height = float(Screen::height());
    if (Alive(uiCamera))
    {
        // Viewport placement: the window's top-left corner at the mouse, kept on the screen.
        mPos.x = Mathf::Clamp01(mPos.x / width);
        mPos.y = Mathf::Clamp01(mPos.y / height);
        ZemraEngine::Transform* parent = mTrans->parent();
        const float parentScale = Alive(parent) ? parent->lossyScale().y : 1.0f;
        const float activeSize = uiCamera->orthographicSize() / parentScale;
        const float ratio = (height * 0.5f) / activeSize;
        const float maxX = ratio * mSize.x / width;
        const float maxY = ratio * mSize.y / height;
        mPos.x = std::min(mPos.x, 1.0f - maxX);
        mPos.y = std::max(mPos.y, maxY);
        mTrans->set_position(uiCamera->ViewportToWorldPoint(mPos));
        mPos = mTrans->localPosition();
        mPos.x = float(Mathf::RoundToInt(mPos.x));
        mPos.y = float(Mathf::RoundToInt(mPos.y));
        mTrans->set_localPosition(mPos);
    }
    else
    {
        // Pixel placement for a camera of fixed size, in centre-origin local coordinates.
        if (mPos.x + mSize.x > width)
            mPos.x = width - mSize.x;
        if (mPos.y - mSize.y < 0.0f)
            mPos.y = mSize.y;
        mPos.x -= width * 0.5f;
        mPos.y -= height * 0.5f;
    }
}
