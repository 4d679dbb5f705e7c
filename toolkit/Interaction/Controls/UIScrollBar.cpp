#include "toolkit/Interaction/Controls/UIScrollBar.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <algorithm>
#include <cmath>

using ZemraEngine::CallableFromData;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_ENUM(UIScrollBar::Direction, zrt::kGameAssemblyName, "UIScrollBar")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Upgraded);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIScrollBar, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mSize).Protected();
    ZRT_FIELD(mScroll).Private();
    ZRT_FIELD(mDir).Private();
    ZRT_METHOD_NAMED("get_scrollValue", scrollValue).Attribute<CallableFromData>();
    ZRT_METHOD(set_scrollValue).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_barSize", barSize).Attribute<CallableFromData>();
    ZRT_METHOD(set_barSize).Attribute<CallableFromData>();
    ZRT_METHOD(Upgrade);
    ZRT_METHOD(OnStart);
    ZRT_METHOD(LocalToValue);
    ZRT_METHOD(ForceUpdate);
ZRT_END_CLASS()

void UIScrollBar::set_barSize(float value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    if (mSize == value)
        return;
    mSize = value;
    mIsDirty = true;
    if (!TolkTools::GetActive(this))
        return;
    if (current() == nullptr && onChange != nullptr)
        ReportChange();
    ForceUpdate();
}

void UIScrollBar::Upgrade()
{
    if (mDir == Direction::Upgraded)
        return;
    mValue = mScroll;
    if (mDir == Direction::Horizontal)
        mFill = mInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        mFill = mInverted ? FillDirection::BottomToTop : FillDirection::TopToBottom;
    mDir = Direction::Upgraded;
}

void UIScrollBar::OnStart()
{
    UISlider::OnStart();
    if (!Object::Alive(mFG) || mFG->gameObject() == gameObject() || !HasAnyCollider(mFG))
        return;
    // The bar itself can be grabbed.
    ListenForeground(mFG->gameObject());
    mFG->autoResizeBoxCollider = true;
}

float UIScrollBar::LocalToValue(const Vector2& localPos)
{
    if (!Object::Alive(mFG))
        return UISlider::LocalToValue(localPos);
    const float half = std::clamp(mSize, 0.0f, 1.0f) * 0.5f;
    zrt::Array<Vector3>* corners = CornersOf(mFG);
    const Vector3* c = &(*corners)[0];
    float lo, hi, p;
    if (isHorizontal())
    {
        lo = TolkMath::Lerp(c[0].x, c[2].x, half);
        hi = TolkMath::Lerp(c[0].x, c[2].x, 1.0f - half);
        p = localPos.x;
    }
    else
    {
        lo = TolkMath::Lerp(c[0].y, c[1].y, half);
        hi = TolkMath::Lerp(c[3].y, c[2].y, 1.0f - half);
        p = localPos.y;
    }
    // A bar as long as the track cannot move.
    if (hi - lo == 0.0f)
        return value();
    return isInverted() ? (hi - p) / (hi - lo) : (p - lo) / (hi - lo);
}

void UIScrollBar::ForceUpdate()
{
    if (!Object::Alive(mFG))
    {
        UISlider::ForceUpdate();
        return;
    }
    mIsDirty = false;
    const float half = std::clamp(mSize, 0.0f, 1.0f) * 0.5f;
    const float centre = TolkMath::Lerp(half, 1.0f - half, value());
    const float lo = centre - half;
    const float hi = centre + half;
    switch (mFill)
    {
    case FillDirection::LeftToRight:
        mFG->set_drawRegion(Vector4(lo, 0.0f, hi, 1.0f));
        break;
    case FillDirection::RightToLeft:
        mFG->set_drawRegion(Vector4(1.0f - hi, 0.0f, 1.0f - lo, 1.0f));
        break;
    case FillDirection::BottomToTop:
        mFG->set_drawRegion(Vector4(0.0f, lo, 1.0f, hi));
        break;
    case FillDirection::TopToBottom:
        mFG->set_drawRegion(Vector4(0.0f, 1.0f - hi, 1.0f, 1.0f - lo));
        break;
    }
    if (!Object::Alive(thumb))
        return;
    const Vector4 dims = mFG->drawingDimensions();
    const Vector3 local((dims.x + dims.z) * 0.5f, (dims.y + dims.w) * 0.5f, 0.0f);
    SetThumbPosition(mFG->cachedTransform()->TransformPoint(local));
}
