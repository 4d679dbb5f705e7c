#include "toolkit/Interaction/Controls/UISlider.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

using ZemraEngine::CallableFromData;
using ZemraEngine::GameObject;
using ZemraEngine::Object;

ZRT_BEGIN_ENUM(UISlider::Direction, zrt::kGameAssemblyName, "UISlider")
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Upgraded);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UISlider, zrt::kGameAssemblyName, "")
    ZRT_FIELD(foreground)
        .Private()
        .Attribute<ZemraEngine::SerializeField>()
        .Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(rawValue)
        .Private()
        .Attribute<ZemraEngine::SerializeField>()
        .Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(direction)
        .Private()
        .Attribute<ZemraEngine::SerializeField>()
        .Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mInverted)
        .Protected()
        .Attribute<ZemraEngine::SerializeField>()
        .Attribute<ZemraEngine::HideInInspector>();
    ZRT_METHOD_NAMED("get_sliderValue", sliderValue).Attribute<CallableFromData>();
    ZRT_METHOD(set_sliderValue).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_inverted", inverted).Attribute<CallableFromData>();
    ZRT_METHOD(set_inverted).Attribute<CallableFromData>();
    ZRT_METHOD(Upgrade);
    ZRT_METHOD(OnStart);
    ZRT_METHOD(OnPressBackground);
    ZRT_METHOD(OnDragBackground);
    ZRT_METHOD(OnPressForeground);
    ZRT_METHOD(OnDragForeground);
    ZRT_METHOD(OnKey);
ZRT_END_CLASS()

void UISlider::Upgrade()
{
    if (direction == Direction::Upgraded)
        return;
    mValue = rawValue;
    if (Object::Alive(foreground))
        mFG = foreground->GetComponent<UIWidget>();
    if (direction == Direction::Horizontal)
        mFill = mInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        mFill = mInverted ? FillDirection::TopToBottom : FillDirection::BottomToTop;
    direction = Direction::Upgraded;
}

bool UISlider::HasAnyCollider(ZemraEngine::Component* component)
{
    return Object::Alive(component->GetComponent<ZemraEngine::Collider>()) ||
           Object::Alive(component->GetComponent<ZemraEngine::Collider2D>());
}

void UISlider::OnStart()
{
    GameObject* bg = Object::Alive(mBG) && HasAnyCollider(mBG) ? mBG->gameObject() : gameObject();
    UIEventListener* bgListener = UIEventListener::Get(bg);
    bgListener->onPress = UIEventListener::BoolDelegate::Combine(
        bgListener->onPress, UIEventListener::BoolDelegate::Bind<&UISlider::OnPressBackground>(this));
    bgListener->onDrag = UIEventListener::VectorDelegate::Combine(
        bgListener->onDrag, UIEventListener::VectorDelegate::Bind<&UISlider::OnDragBackground>(this));

    if (Object::Alive(thumb) && HasAnyCollider(thumb) &&
        (!Object::Alive(mFG) || thumb != mFG->cachedTransform()))
        ListenForeground(thumb->gameObject());
}

void UISlider::ListenForeground(GameObject* go)
{
    UIEventListener* listener = UIEventListener::Get(go);
    listener->onPress = UIEventListener::BoolDelegate::Combine(
        listener->onPress, UIEventListener::BoolDelegate::Bind<&UISlider::OnPressForeground>(this));
    listener->onDrag = UIEventListener::VectorDelegate::Combine(
        listener->onDrag, UIEventListener::VectorDelegate::Bind<&UISlider::OnDragForeground>(this));
}

bool UISlider::TakePointerEvent()
{
    if (UICamera::currentScheme() == UICamera::ControlScheme::Controller)
        return false;
    mCam = UICamera::currentCamera();
    return true;
}

float UISlider::PointerValue()
{
    return ScreenToValue(UICamera::lastTouchPosition());
}

void UISlider::OnPressBackground(GameObject*, bool isPressed)
{
    if (!TakePointerEvent())
        return;
    set_value(PointerValue());
    if (!isPressed && onDragFinished != nullptr)
        onDragFinished->Invoke();
}

void UISlider::OnDragBackground(GameObject*, ZemraEngine::Vector2)
{
    if (!TakePointerEvent())
        return;
    set_value(PointerValue());
}

void UISlider::OnPressForeground(GameObject*, bool isPressed)
{
    if (!TakePointerEvent())
        return;
    if (isPressed)
        mOffset = Object::Alive(mFG) ? value() - PointerValue() : 0.0f;
    else if (onDragFinished != nullptr)
        onDragFinished->Invoke();
}

void UISlider::OnDragForeground(GameObject*, ZemraEngine::Vector2)
{
    if (!TakePointerEvent())
        return;
    set_value(mOffset + PointerValue());
}

void UISlider::OnKey(ZemraEngine::KeyCode key)
{
    if (!enabled())
        return;
    // Steps start from the stored value, not the snapped one.
    const float step = numberOfSteps > 1 ? 1.0f / float(numberOfSteps - 1) : 0.125f;
    using ZemraEngine::KeyCode;
    const KeyCode up = isHorizontal() ? KeyCode::RightArrow : KeyCode::UpArrow;
    const KeyCode down = isHorizontal() ? KeyCode::LeftArrow : KeyCode::DownArrow;
    if (key == up)
        set_value(mValue + step);
    else if (key == down)
        set_value(mValue - step);
}
