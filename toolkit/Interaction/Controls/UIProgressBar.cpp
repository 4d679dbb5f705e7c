#include "toolkit/Interaction/Controls/UIProgressBar.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UIBasicSprite.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

#include <algorithm>
#include <cmath>

using ZemraEngine::CallableFromData;
using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

TOOLKIT_INTERACTION_FIELD(UIProgressBar, progressBar, current)

ZRT_BEGIN_ENUM(UIProgressBar::FillDirection, zrt::kGameAssemblyName, "UIProgressBar")
    ZRT_ENUM_VALUE(LeftToRight);
    ZRT_ENUM_VALUE(RightToLeft);
    ZRT_ENUM_VALUE(BottomToTop);
    ZRT_ENUM_VALUE(TopToBottom);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIProgressBar::OnDragFinished, zrt::kGameAssemblyName, "UIProgressBar",
                      "OnDragFinished")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIProgressBar, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(progressBar, current);
    ZRT_FIELD(onDragFinished);
    ZRT_FIELD(thumb).Attribute<CallableFromData>();
    ZRT_FIELD(mBG)
        .Private()
        .Attribute<ZemraEngine::SerializeField>()
        .Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mFG)
        .Private()
        .Attribute<ZemraEngine::SerializeField>()
        .Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mValue)
        .Private()
        .Attribute<ZemraEngine::SerializeField>()
        .Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mFill)
        .Private()
        .Attribute<ZemraEngine::SerializeField>()
        .Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mTrans).Protected().NotSerialized();
    ZRT_FIELD(mIsDirty).Protected().NotSerialized();
    ZRT_FIELD(mCam).Protected().NotSerialized();
    ZRT_FIELD(mOffset).Protected().NotSerialized();
    ZRT_FIELD(numberOfSteps).Attribute<CallableFromData>();
    ZRT_FIELD(onChange);
    ZRT_METHOD_NAMED("get_cachedTransform", cachedTransform);
    ZRT_METHOD_NAMED("get_cachedCamera", cachedCamera);
    ZRT_METHOD_NAMED("get_foregroundWidget", foregroundWidget).Attribute<CallableFromData>();
    ZRT_METHOD(set_foregroundWidget).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_backgroundWidget", backgroundWidget).Attribute<CallableFromData>();
    ZRT_METHOD(set_backgroundWidget).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_fillDirection", fillDirection).Attribute<CallableFromData>();
    ZRT_METHOD(set_fillDirection).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_value", value).Attribute<CallableFromData>();
    ZRT_METHOD(set_value).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_alpha", alpha).Attribute<CallableFromData>();
    ZRT_METHOD(set_alpha).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_isHorizontal", isHorizontal).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_isInverted", isInverted).Attribute<CallableFromData>();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnValidate);
    ZRT_METHOD(ScreenToValue);
    ZRT_METHOD(LocalToValue);
    ZRT_METHOD(ForceUpdate).Attribute<CallableFromData>();
    ZRT_METHOD(SetThumbPosition);
    ZRT_METHOD(Upgrade);
    ZRT_METHOD(OnStart);
ZRT_END_CLASS()

ZemraEngine::Transform* UIProgressBar::cachedTransform()
{
    if (!Object::Alive(mTrans))
        mTrans = transform();
    return mTrans;
}

ZemraEngine::Camera* UIProgressBar::cachedCamera()
{
    if (!Object::Alive(mCam))
        mCam = TolkTools::FindCameraForLayer(gameObject()->layer());
    return mCam;
}

void UIProgressBar::set_foregroundWidget(UIWidget* value)
{
    if (mFG == value)
        return;
    mFG = value;
    mIsDirty = true;
}

void UIProgressBar::set_backgroundWidget(UIWidget* value)
{
    if (mBG == value)
        return;
    mBG = value;
    mIsDirty = true;
}

void UIProgressBar::set_fillDirection(FillDirection value)
{
    if (mFill == value)
        return;
    mFill = value;
    ForceUpdate();
}

float UIProgressBar::Snapped(float raw) const
{
    if (numberOfSteps < 2)
        return raw;
    // std::round takes halves away from zero: with two steps 0.5 shows as 1.
    const float last = float(numberOfSteps - 1);
    return std::round(raw * last) / last;
}

float UIProgressBar::value()
{
    return Snapped(mValue);
}

void UIProgressBar::set_value(float value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    if (mValue == value)
        return;
    const float before = Snapped(mValue);
    mValue = value;
    // A move within one step keeps the stored value but changes nothing that shows.
    if (before == Snapped(mValue))
        return;
    ForceUpdate();
    if (current() == nullptr && TolkTools::GetActive(this) && EventDelegate::IsValid(onChange))
        ReportChange();
}

void UIProgressBar::ReportChange()
{
    current() = this;
    EventDelegate::Execute(onChange);
    current() = nullptr;
}

float UIProgressBar::alpha()
{
    if (Object::Alive(mFG))
        return mFG->alpha();
    if (Object::Alive(mBG))
        return mBG->alpha();
    return 1.0f;
}

namespace
{
// Sets a widget's alpha; its collider (3D, else 2D) stays on only while it can be seen.
void SetBarPartAlpha(UIWidget* widget, float value)
{
    if (!Object::Alive(widget))
        return;
    widget->set_alpha(value);
    const bool visible = widget->alpha() > 0.001f;
    if (auto* collider = widget->GetComponent<ZemraEngine::Collider>(); Object::Alive(collider))
        collider->set_enabled(visible);
    else if (auto* collider2D = widget->GetComponent<ZemraEngine::Collider2D>(); Object::Alive(collider2D))
        collider2D->set_enabled(visible);
}
} // namespace

void UIProgressBar::set_alpha(float value)
{
    SetBarPartAlpha(mFG, value);
    SetBarPartAlpha(mBG, value);
    if (Object::Alive(thumb))
        SetBarPartAlpha(thumb->GetComponent<UIWidget>(), value);
}

void UIProgressBar::Start()
{
    Upgrade();
    if (ZemraEngine::Application::isPlaying())
    {
        if (Object::Alive(mBG))
            mBG->autoResizeBoxCollider = true;
        OnStart();
        // The first report goes out whatever the list holds, so listeners start in step.
        if (current() == nullptr && onChange != nullptr)
            ReportChange();
    }
    ForceUpdate();
}

void UIProgressBar::Update()
{
    if (mIsDirty)
        ForceUpdate();
}

void UIProgressBar::OnValidate()
{
    if (TolkTools::GetActive(this))
    {
        Upgrade();
        mIsDirty = true;
        mValue = std::clamp(mValue, 0.0f, 1.0f);
        numberOfSteps = std::clamp(numberOfSteps, 0, 20);
        ForceUpdate();
        return;
    }
    mValue = std::clamp(mValue, 0.0f, 1.0f);
    numberOfSteps = std::clamp(numberOfSteps, 0, 20);
}

float UIProgressBar::ScreenToValue(const Vector2& screenPos)
{
    ZemraEngine::Transform* trans = cachedTransform();
    const ZemraEngine::Plane plane(trans->rotation() * Vector3::back(), trans->position());
    ZemraEngine::Camera* cam = cachedCamera();
    if (!Object::Alive(cam))
        return value();
    const ZemraEngine::Ray ray = cam->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return value();
    const Vector3 local = trans->InverseTransformPoint(ray.GetPoint(distance));
    return LocalToValue(Vector2(local.x, local.y));
}

zrt::Array<Vector3>* UIProgressBar::CornersOf(UIWidget* widget)
{
    // A copy: the widget hands out the array it refills on every call.
    zrt::Array<Vector3>* source = widget->localCorners();
    zrt::Array<Vector3>* corners = zrt::Array<Vector3>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*corners)[i] = (*source)[i];
    return corners;
}

float UIProgressBar::LocalToValue(const Vector2& localPos)
{
    if (!Object::Alive(mFG))
        return value();
    zrt::Array<Vector3>* corners = CornersOf(mFG);
    const Vector3 size = (*corners)[2] - (*corners)[0];
    const float result =
        isHorizontal() ? (localPos.x - (*corners)[0].x) / size.x : (localPos.y - (*corners)[0].y) / size.y;
    return isInverted() ? 1.0f - result : result;
}

void UIProgressBar::ForceUpdate()
{
    mIsDirty = false;
    const float shown = value();
    if (Object::Alive(mFG))
    {
        auto* sprite = zrt::Cast<UIBasicSprite>(mFG);
        if (sprite != nullptr && sprite->type() == UIBasicSprite::Type::Filled)
        {
            // Radial fills keep their own direction and sense.
            const UIBasicSprite::FillDirection own = sprite->fillDirection();
            if (own == UIBasicSprite::FillDirection::Horizontal ||
                own == UIBasicSprite::FillDirection::Vertical)
            {
                sprite->set_fillDirection(isHorizontal() ? UIBasicSprite::FillDirection::Horizontal
                                                         : UIBasicSprite::FillDirection::Vertical);
                sprite->set_invert(isInverted());
            }
            sprite->set_fillAmount(shown);
        }
        else
        {
            switch (mFill)
            {
            case FillDirection::LeftToRight:
                mFG->set_drawRegion(Vector4(0.0f, 0.0f, shown, 1.0f));
                break;
            case FillDirection::RightToLeft:
                mFG->set_drawRegion(Vector4(1.0f - shown, 0.0f, 1.0f, 1.0f));
                break;
            case FillDirection::BottomToTop:
                mFG->set_drawRegion(Vector4(0.0f, 0.0f, 1.0f, shown));
                break;
            case FillDirection::TopToBottom:
                mFG->set_drawRegion(Vector4(0.0f, 1.0f - shown, 1.0f, 1.0f));
                break;
            }
            mFG->set_enabled(shown > 0.001f);
        }
    }

    if (!Object::Alive(thumb) || (!Object::Alive(mFG) && !Object::Alive(mBG)))
        return;
    UIWidget* track = Object::Alive(mFG) ? mFG : mBG;
    zrt::Array<Vector3>* corners = CornersOf(track);
    // The thumb travels inside the track's border.
    const Vector4 border = track->border();
    (*corners)[0].x += border.x;
    (*corners)[1].x += border.x;
    (*corners)[2].x -= border.z;
    (*corners)[3].x -= border.z;
    (*corners)[0].y += border.y;
    (*corners)[3].y += border.y;
    (*corners)[1].y -= border.w;
    (*corners)[2].y -= border.w;
    ZemraEngine::Transform* trackTransform = track->cachedTransform();
    for (int32_t i = 0; i < 4; ++i)
        (*corners)[i] = trackTransform->TransformPoint((*corners)[i]);
    const Vector3* c = &(*corners)[0];
    const Vector3 from = isHorizontal() ? Vector3::Lerp(c[0], c[1], 0.5f) : Vector3::Lerp(c[0], c[3], 0.5f);
    const Vector3 to = isHorizontal() ? Vector3::Lerp(c[2], c[3], 0.5f) : Vector3::Lerp(c[1], c[2], 0.5f);
    SetThumbPosition(Vector3::Lerp(from, to, isInverted() ? 1.0f - shown : shown));
}

void UIProgressBar::SetThumbPosition(const Vector3& worldPos)
{
    ZemraEngine::Transform* parent = thumb->parent();
    if (Object::Alive(parent))
    {
        Vector3 pos = parent->InverseTransformPoint(worldPos);
        pos.x = std::round(pos.x);
        pos.y = std::round(pos.y);
        pos.z = 0.0f;
        if (Vector3::Distance(thumb->localPosition(), pos) > 0.001f)
            thumb->set_localPosition(pos);
    }
    else if (Vector3::Distance(thumb->position(), worldPos) > 0.00001f)
        thumb->set_position(worldPos);
}
