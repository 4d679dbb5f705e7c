#include "toolkit/Interaction/Events/UIKeyNavigation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

#include <limits>

using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::Object;
using ZemraEngine::Vector3;

ZRT_BEGIN_ENUM(UIKeyNavigation::Constraint, zrt::kGameAssemblyName, "UIKeyNavigation")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Explicit);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIKeyNavigation, zrt::kGameAssemblyName, "")
    ZRT_FIELD(constraint);
    ZRT_FIELD(onUp);
    ZRT_FIELD(onDown);
    ZRT_FIELD(onLeft);
    ZRT_FIELD(onRight);
    ZRT_FIELD(onClick);
    ZRT_FIELD(startsSelected);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnKey);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(GetLeft);
    ZRT_METHOD(GetRight);
    ZRT_METHOD(GetUp);
    ZRT_METHOD(GetDown);
    ZRT_METHOD(Get);
    ZRT_METHOD(GetCenter);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIKeyNavigation, keyNavigation, s_List)

namespace
{
bool IsShown(GameObject* go)
{
    return Object::Alive(go) && go->activeInHierarchy();
}
} // namespace

BetterList<UIKeyNavigation*>* UIKeyNavigation::list()
{
    if (s_List() == nullptr)
        s_List() = BetterList<UIKeyNavigation*>::New();
    return s_List();
}

void UIKeyNavigation::OnEnable()
{
    list()->Add(this);
    if (startsSelected && !IsShown(UICamera::selectedObject()))
    {
        UICamera::currentScheme() = UICamera::ControlScheme::Controller;
        UICamera::set_selectedObject(gameObject());
    }
}

void UIKeyNavigation::OnDisable()
{
    (void)list()->Remove(this);
}

GameObject* UIKeyNavigation::Follow(GameObject* link, bool blocked, const Vector3& myDir, bool horizontal)
{
    if (IsShown(link))
        return link;
    return blocked ? nullptr : Get(myDir, horizontal);
}

GameObject* UIKeyNavigation::GetLeft()
{
    const bool blocked = constraint == Constraint::Vertical || constraint == Constraint::Explicit;
    return Follow(onLeft, blocked, Vector3(-1.0f, 0.0f, 0.0f), true);
}

GameObject* UIKeyNavigation::GetRight()
{
    const bool blocked = constraint == Constraint::Vertical || constraint == Constraint::Explicit;
    return Follow(onRight, blocked, Vector3(1.0f, 0.0f, 0.0f), true);
}

GameObject* UIKeyNavigation::GetUp()
{
    const bool blocked = constraint == Constraint::Horizontal || constraint == Constraint::Explicit;
    return Follow(onUp, blocked, Vector3(0.0f, 1.0f, 0.0f), false);
}

GameObject* UIKeyNavigation::GetDown()
{
    const bool blocked = constraint == Constraint::Horizontal || constraint == Constraint::Explicit;
    return Follow(onDown, blocked, Vector3(0.0f, -1.0f, 0.0f), false);
}

GameObject* UIKeyNavigation::Get(const Vector3& myDir, bool horizontal)
{
    ZemraEngine::Transform* t = transform();
    const Vector3 dir = t->TransformDirection(myDir);
    const Vector3 center = GetCenter(gameObject());
    GameObject* go = nullptr;
    float min = std::numeric_limits<float>::max();
    BetterList<UIKeyNavigation*>* stops = list();
    for (int32_t i = 0; i < stops->size; ++i)
    {
        UIKeyNavigation* nav = (*stops)[i];
        if (nav == this || !Object::Alive(nav))
            continue;
        UIButton* btn = nav->GetComponent<UIButton>();
        if (Object::Alive(btn) && !btn->isEnabled())
            continue;
        // Within about 45 degrees of the direction.
        Vector3 offset = GetCenter(nav->gameObject()) - center;
        if (Vector3::Dot(dir, offset.normalized()) < 0.707f)
            continue;
        // The sideways offset counts double.
        offset = t->InverseTransformDirection(offset);
        if (horizontal)
            offset.y *= 2.0f;
        else
            offset.x *= 2.0f;
        const float mag = offset.sqrMagnitude();
        if (mag > min)
            continue;
        go = nav->gameObject();
        min = mag;
    }
    return go;
}

Vector3 UIKeyNavigation::GetCenter(GameObject* go)
{
    UIWidget* w = go->GetComponent<UIWidget>();
    zrt::Array<Vector3>* corners = Object::Alive(w) ? w->worldCorners() : nullptr;
    if (corners != nullptr)
        return ((*corners)[0] + (*corners)[2]) * 0.5f;
    return go->transform()->position();
}

void UIKeyNavigation::OnKey(KeyCode key)
{
    if (!enabled() || !gameObject()->activeInHierarchy())
        return;
    GameObject* go = nullptr;
    switch (key)
    {
    case KeyCode::LeftArrow:
        go = GetLeft();
        break;
    case KeyCode::RightArrow:
        go = GetRight();
        break;
    case KeyCode::UpArrow:
        go = GetUp();
        break;
    case KeyCode::DownArrow:
        go = GetDown();
        break;
    case KeyCode::Tab:
    {
        // Shift-Tab walks back: the order of the tries is reversed.
        using Step = GameObject* (UIKeyNavigation::*)();
        static constexpr Step kForward[] = {&UIKeyNavigation::GetRight, &UIKeyNavigation::GetDown,
                                            &UIKeyNavigation::GetUp, &UIKeyNavigation::GetLeft};
        static constexpr Step kBack[] = {&UIKeyNavigation::GetLeft, &UIKeyNavigation::GetUp,
                                         &UIKeyNavigation::GetDown, &UIKeyNavigation::GetRight};
        const bool shift = UICamera::GetKey()(KeyCode::LeftShift) || UICamera::GetKey()(KeyCode::RightShift);
        for (Step step : shift ? kBack : kForward)
            if ((go = (this->*step)()) != nullptr)
                break;
        break;
    }
    default:
        break;
    }
    if (go != nullptr)
        UICamera::set_selectedObject(go);
}

void UIKeyNavigation::OnClick()
{
    if (enabled() && gameObject()->activeInHierarchy() && IsShown(onClick))
        UICamera::set_selectedObject(onClick);
}
