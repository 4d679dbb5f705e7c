#include "scripting-api/UI/Controls/Selectable.h"

#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Graphics/Image.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Quaternion.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <limits>

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(Selectable::Transition, ZemraUI::kUIAssemblyName, "Selectable")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(ColorTint);
    ZRT_ENUM_VALUE(SpriteSwap);
    ZRT_ENUM_VALUE(Animation);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(Selectable::SelectionState, ZemraUI::kUIAssemblyName, "Selectable")
    ZRT_ENUM_VALUE(Normal);
    ZRT_ENUM_VALUE(Highlighted);
    ZRT_ENUM_VALUE(Pressed);
    ZRT_ENUM_VALUE(Disabled);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(Selectable, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(EventSystems::IPointerEnterHandler);
    ZRT_IMPLEMENTS(EventSystems::IPointerExitHandler);
    ZRT_IMPLEMENTS(EventSystems::IPointerDownHandler);
    ZRT_IMPLEMENTS(EventSystems::IPointerUpHandler);
    ZRT_IMPLEMENTS(EventSystems::ISelectHandler);
    ZRT_IMPLEMENTS(EventSystems::IDeselectHandler);
    ZRT_IMPLEMENTS(EventSystems::IMoveHandler);
    ZRT_FIELD(m_Navigation).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Transition).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Colors).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_SpriteState).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_AnimationTriggers).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Interactable).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_TargetGraphic).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_GroupsAllowInteraction).Private().NotSerialized();
    ZRT_FIELD(m_CurrentSelectionState).Private().NotSerialized();
    ZRT_FIELD(m_CanvasGroupCache).Private().NotSerialized();
    ZRT_FIELD(m_IsPointerInside).Private().NotSerialized();
    ZRT_FIELD(m_IsPointerDown).Private().NotSerialized();
    ZRT_FIELD(m_HasSelection).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_allSelectables", allSelectables);
    ZRT_METHOD_NAMED("get_navigation", navigation);
    ZRT_METHOD(set_navigation);
    ZRT_METHOD_NAMED("get_transition", transition);
    ZRT_METHOD(set_transition);
    ZRT_METHOD_NAMED("get_colors", colors);
    ZRT_METHOD(set_colors);
    ZRT_METHOD_NAMED("get_spriteState", spriteState);
    ZRT_METHOD(set_spriteState);
    ZRT_METHOD_NAMED("get_animationTriggers", animationTriggers);
    ZRT_METHOD(set_animationTriggers);
    ZRT_METHOD_NAMED("get_targetGraphic", targetGraphic);
    ZRT_METHOD(set_targetGraphic);
    ZRT_METHOD_NAMED("get_interactable", interactable);
    ZRT_METHOD(set_interactable);
    ZRT_METHOD_NAMED("get_image", image);
    ZRT_METHOD(set_image);
    ZRT_METHOD_NAMED("get_animator", animator);
    ZRT_METHOD_NAMED("get_currentSelectionState", currentSelectionState);
    // The virtual slots after UIBehaviour's, in order.
    ZRT_METHOD(IsInteractable);
    ZRT_METHOD(InstantClearState).Private();
    ZRT_METHOD(DoStateTransition).Private();
    ZRT_METHOD(FindSelectableOnLeft);
    ZRT_METHOD(FindSelectableOnRight);
    ZRT_METHOD(FindSelectableOnUp);
    ZRT_METHOD(FindSelectableOnDown);
    ZRT_METHOD(OnMove);
    ZRT_METHOD(OnPointerDown);
    ZRT_METHOD(OnPointerUp);
    ZRT_METHOD(OnPointerEnter);
    ZRT_METHOD(OnPointerExit);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnDeselect);
    ZRT_METHOD(Select);
    ZRT_METHOD(FindSelectable);
    ZRT_METHOD(GetPointOnRectEdge).Private();
    ZRT_METHOD_NAMED("get_isPointerInside", isPointerInside).Private();
    ZRT_METHOD(set_isPointerInside).Private();
    ZRT_METHOD_NAMED("get_isPointerDown", isPointerDown).Private();
    ZRT_METHOD(set_isPointerDown).Private();
    ZRT_METHOD_NAMED("get_hasSelection", hasSelection).Private();
    ZRT_METHOD(set_hasSelection).Private();
    ZRT_METHOD_OVERLOAD(IsPressed, bool()).Private();
    ZRT_METHOD_OVERLOAD(IsPressed, bool(EventSystems::BaseEventData*)).Private();
    ZRT_METHOD(IsHighlighted).Private();
    ZRT_METHOD(UpdateSelectionState).Private();
    ZRT_METHOD(EvaluateAndTransitionToSelectionState).Private();
    ZRT_METHOD(InternalEvaluateAndTransitionToSelectionState).Private();
    ZRT_METHOD(Navigate).Private();
ZRT_END_CLASS()

namespace
{
using EventSystems::AxisEventData;
using EventSystems::BaseEventData;
using EventSystems::EventSystem;
using EventSystems::InputButton;
using EventSystems::MoveDirection;
using EventSystems::PointerEventData;

bool HasModeBit(Navigation::Mode mode, Navigation::Mode bit)
{
    return (int32_t(mode) & int32_t(bit)) != 0;
}

// The current event system, which the selection needs.
EventSystem* CurrentEventSystem()
{
    EventSystem* system = EventSystem::current();
    zrt::RaiseIfNull(ZemraEngine::Object::Alive(system) ? system : nullptr);
    return system;
}
} // namespace

zrt::List<Selectable*>* Selectable::allSelectables()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.selectables == nullptr)
        state.selectables = zrt::List<Selectable*>::New();
    return state.selectables;
}

void Selectable::set_navigation(Navigation value)
{
    if (SetPropertyUtility::SetStruct(m_Navigation, value))
        OnSetProperty();
}

void Selectable::set_transition(Transition value)
{
    if (SetPropertyUtility::SetStruct(m_Transition, value))
        OnSetProperty();
}

void Selectable::set_colors(ColorBlock value)
{
    if (SetPropertyUtility::SetStruct(m_Colors, value))
        OnSetProperty();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (SetPropertyUtility::SetStruct(m_SpriteState, value))
        OnSetProperty();
}

void Selectable::set_animationTriggers(AnimationTriggers* value)
{
    if (SetPropertyUtility::SetClass(m_AnimationTriggers, value))
        OnSetProperty();
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (SetPropertyUtility::SetClass(m_TargetGraphic, value))
        OnSetProperty();
}

void Selectable::set_interactable(bool value)
{
    if (SetPropertyUtility::SetStruct(m_Interactable, value))
        OnSetProperty();
}

Image* Selectable::image()
{
    return m_TargetGraphic != nullptr ? zrt::Cast<Image>(m_TargetGraphic) : nullptr;
}

void Selectable::set_image(Image* value)
{
    m_TargetGraphic = value;
}

Animator* Selectable::animator()
{
    return GetComponent<Animator>();
}

void Selectable::Awake()
{
    if (m_TargetGraphic == nullptr)
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    allSelectables()->Add(this);
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    InternalEvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable()
{
    (void)allSelectables()->Remove(this);
    InstantClearState();
}

void Selectable::OnDidApplyAnimationProperties()
{
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::OnCanvasGroupChanged()
{
    bool groupAllowInteraction = true;
    for (Transform* level = transform(); level != nullptr; level = level->parent())
    {
        level->GetComponents<CanvasGroup>(m_CanvasGroupCache);
        bool stop = false;
        const int32_t count = m_CanvasGroupCache->Count();
        for (int32_t i = 0; i < count; ++i)
        {
            CanvasGroup* group = (*m_CanvasGroupCache)[i];
            if (!group->interactable())
            {
                groupAllowInteraction = false;
                stop = true;
            }
            if (group->ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    if (groupAllowInteraction != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = groupAllowInteraction;
        OnSetProperty();
    }
}

bool Selectable::IsInteractable()
{
    return m_GroupsAllowInteraction && m_Interactable;
}

void Selectable::InstantClearState()
{
    zrt::RaiseIfNull(m_AnimationTriggers);
    zrt::String* triggerName = m_AnimationTriggers->normalTrigger();
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        StartColorTween(Color::white(), true);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(nullptr);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    // Another value shows black, no sprite and no trigger.
    Color tintColor = Color::black();
    Sprite* transitionSprite = nullptr;
    zrt::String* triggerName = nullptr;
    const int32_t index = int32_t(state);
    if (index >= int32_t(SelectionState::Normal) && index <= int32_t(SelectionState::Disabled))
    {
        zrt::RaiseIfNull(m_AnimationTriggers);
        const Color tints[] = {m_Colors.normalColor(), m_Colors.highlightedColor(), m_Colors.pressedColor(),
                               m_Colors.disabledColor()};
        Sprite* const sprites[] = {nullptr, m_SpriteState.highlightedSprite(), m_SpriteState.pressedSprite(),
                                   m_SpriteState.disabledSprite()};
        zrt::String* const triggers[] = {
            m_AnimationTriggers->normalTrigger(), m_AnimationTriggers->highlightedTrigger(),
            m_AnimationTriggers->pressedTrigger(), m_AnimationTriggers->disabledTrigger()};
        tintColor = tints[index];
        transitionSprite = sprites[index];
        triggerName = triggers[index];
    }
    if (!gameObject()->activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        StartColorTween(tintColor * m_Colors.colorMultiplier(), instant);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(transitionSprite);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

void Selectable::StartColorTween(Color targetColor, bool instant)
{
    if (!ZemraEngine::Object::Alive(m_TargetGraphic))
        return;
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.fadeDuration(), true, true, true);
}

void Selectable::DoSpriteSwap(Sprite* newSprite)
{
    Image* target = image();
    if (!ZemraEngine::Object::Alive(target))
        return;
    target->set_overrideSprite(newSprite);
}

void Selectable::TriggerAnimation(zrt::String* triggername)
{
    Animator* target = animator();
    if (!ZemraEngine::Object::Alive(target) || !target->enabled() || !target->isActiveAndEnabled() ||
        !ZemraEngine::Object::Alive(target->runtimeAnimatorController()) || triggername == nullptr ||
        triggername->Length() == 0)
        return;
    zrt::RaiseIfNull(m_AnimationTriggers);
    target->ResetTrigger(zrt::String::ToUTF8(m_AnimationTriggers->normalTrigger()));
    target->ResetTrigger(zrt::String::ToUTF8(m_AnimationTriggers->pressedTrigger()));
    target->ResetTrigger(zrt::String::ToUTF8(m_AnimationTriggers->highlightedTrigger()));
    target->ResetTrigger(zrt::String::ToUTF8(m_AnimationTriggers->disabledTrigger()));
    target->SetTrigger(zrt::String::ToUTF8(triggername));
}

bool Selectable::IsPressed()
{
    return IsActive() && m_IsPointerInside && m_IsPointerDown;
}

bool Selectable::IsPressed(BaseEventData*)
{
    return IsPressed();
}

bool Selectable::IsHighlighted(BaseEventData* eventData)
{
    if (!IsActive() || IsPressed())
        return false;
    bool selected = m_HasSelection;
    if (auto* pointerData = zrt::Cast<PointerEventData>(eventData))
    {
        GameObject* press = pointerData->pointerPress();
        const bool pressIsThis = ZemraEngine::Object::Equals(press, gameObject());
        selected |= (m_IsPointerDown && !m_IsPointerInside && pressIsThis) ||
                    (!m_IsPointerDown && m_IsPointerInside && pressIsThis) ||
                    (!m_IsPointerDown && m_IsPointerInside && !ZemraEngine::Object::Alive(press));
    }
    else
        selected |= m_IsPointerInside;
    return selected;
}

void Selectable::UpdateSelectionState(BaseEventData* eventData)
{
    if (IsPressed(eventData))
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState(BaseEventData* eventData)
{
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    SelectionState state = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    DoStateTransition(state, instant);
}

void Selectable::OnPointerDown(PointerEventData* eventData)
{
    if (eventData->button != InputButton::Left)
        return;
    if (IsInteractable() && m_Navigation.mode() != Navigation::Mode::None)
        CurrentEventSystem()->SetSelectedGameObject(gameObject(), eventData);
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUp(PointerEventData* eventData)
{
    if (eventData->button != InputButton::Left)
        return;
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(PointerEventData* eventData)
{
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExit(PointerEventData* eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelect(BaseEventData* eventData)
{
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselect(BaseEventData* eventData)
{
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::Select()
{
    EventSystem* system = CurrentEventSystem();
    if (system->alreadySelecting())
        return;
    system->SetSelectedGameObject(gameObject());
}

void Selectable::OnMove(AxisEventData* eventData)
{
    switch (eventData->moveDir)
    {
    case MoveDirection::Left:
        Navigate(eventData, FindSelectableOnLeft());
        break;
    case MoveDirection::Up:
        Navigate(eventData, FindSelectableOnUp());
        break;
    case MoveDirection::Right:
        Navigate(eventData, FindSelectableOnRight());
        break;
    case MoveDirection::Down:
        Navigate(eventData, FindSelectableOnDown());
        break;
    default:
        break;
    }
}

void Selectable::Navigate(AxisEventData* eventData, Selectable* sel)
{
    if (ZemraEngine::Object::Alive(sel) && sel->IsActive())
        eventData->set_selectedObject(sel->gameObject());
}

Selectable* Selectable::FindSelectableAlong(Selectable* link, Navigation::Mode axis,
                                            const Vector3& localDirection)
{
    if (m_Navigation.mode() == Navigation::Mode::Explicit)
        return link;
    if (HasModeBit(m_Navigation.mode(), axis))
        return FindSelectable(transform()->rotation() * localDirection);
    return nullptr;
}

Selectable* Selectable::FindSelectableOnLeft()
{
    return FindSelectableAlong(m_Navigation.selectOnLeft(), Navigation::Mode::Horizontal, Vector3(-1, 0, 0));
}

Selectable* Selectable::FindSelectableOnRight()
{
    return FindSelectableAlong(m_Navigation.selectOnRight(), Navigation::Mode::Horizontal, Vector3(1, 0, 0));
}

Selectable* Selectable::FindSelectableOnUp()
{
    return FindSelectableAlong(m_Navigation.selectOnUp(), Navigation::Mode::Vertical, Vector3(0, 1, 0));
}

Selectable* Selectable::FindSelectableOnDown()
{
    return FindSelectableAlong(m_Navigation.selectOnDown(), Navigation::Mode::Vertical, Vector3(0, -1, 0));
}

Selectable* Selectable::FindSelectable(Vector3 dir)
{
    dir = dir.normalized();
    Transform* own = transform();
    const Vector3 localDir = Quaternion::Inverse(own->rotation()) * dir;
    const Vector3 pos = own->TransformPoint(
        GetPointOnRectEdge(zrt::Cast<RectTransform>(own), Vector2(localDir.x, localDir.y)));
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable* bestPick = nullptr;
    zrt::List<Selectable*>* candidates = allSelectables();
    for (int32_t i = 0; i < candidates->Count(); ++i)
    {
        Selectable* sel = (*candidates)[i];
        if (sel == this || !ZemraEngine::Object::Alive(sel))
            continue;
        if (!sel->IsInteractable() || sel->navigation().mode() == Navigation::Mode::None)
            continue;
        Transform* selTransform = sel->transform();
        auto* selRect = zrt::Cast<RectTransform>(selTransform);
        const Vector3 selCenter = selRect != nullptr ? Vector3(selRect->rect().center()) : Vector3::zero();
        const Vector3 myVector = selTransform->TransformPoint(selCenter) - pos;
        const float dot = Vector3::Dot(dir, myVector);
        if (dot <= 0.0f)
            continue;
        const float score = dot / myVector.sqrMagnitude();
        if (score > maxScore)
        {
            maxScore = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

Vector3 Selectable::GetPointOnRectEdge(RectTransform* rect, Vector2 dir)
{
    if (!ZemraEngine::Object::Alive(rect))
        return Vector3::zero();
    if (dir != Vector2::zero())
        dir = dir / Mathf::Max(Mathf::Abs(dir.x), Mathf::Abs(dir.y));
    const Rect area = rect->rect();
    return Vector3(area.center() + Vector2::Scale(area.size(), dir * 0.5f));
}

void RegisterSelectableClasses()
{
    zrt::RegisterClasses<Selectable>();
    zrt::ClassOf<Selectable::Transition>();
    zrt::ClassOf<Selectable::SelectionState>();
}
} // namespace ZemraEngine::UI
