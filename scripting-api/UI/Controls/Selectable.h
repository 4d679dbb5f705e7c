#pragma once
// The base of every interactive control. A selectable turns the pointer and selection events it
// receives into one of four shown states (normal, highlighted, pressed, disabled) and shows the
// state by one transition: a colour tint cross-faded on its target graphic, a sprite swapped in
// as its image's override sprite, or animator triggers. It is disabled while it or a canvas group
// above it (up to a group that ignores its parent groups) is not interactable. Arrow-key moves
// leave it through its explicit links or by an automatic search among the other enabled
// selectables (the nearest one straight ahead of its rectangle's edge wins).
//
// Every enabled selectable is in allSelectables, in the order they were enabled. Pointer-down on
// an interactable, navigable selectable and Select need a current event system (without one they
// raise NullReferenceException); a null animationTriggers makes every named state's transition
// raise it too. A missing target graphic, image or animator makes its transition do nothing.
// Main thread only.

#include "scripting-api/UI/Controls/ControlSettings.h"
#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/UI/Support/UIBehaviour.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
class Animator;
class RectTransform;
} // namespace ZemraEngine

namespace ZemraEngine::UI
{
class Graphic;
class Image;

class Selectable : public EventSystems::UIBehaviour
{
    ZRT_CLASS(Selectable, EventSystems::UIBehaviour)
public:
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
    };
    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };

    // Stored, in this order (older names, which need nothing since fields are read by position:
    // "navigation", "transition", "colors", "spriteState", "animationTriggers";
    // m_TargetGraphic once "m_HighlightGraphic" and "highlightGraphic").
    Navigation m_Navigation = Navigation::defaultNavigation();
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors = ColorBlock::defaultColorBlock();
    SpriteState m_SpriteState{};
    AnimationTriggers* m_AnimationTriggers = AnimationTriggers::New();
    // "Can the Selectable be interacted with?"
    bool m_Interactable = true;
    // The graphic of the same object when Awake finds it null.
    Graphic* m_TargetGraphic = nullptr;
    // Run time.
    bool m_GroupsAllowInteraction = true;
    SelectionState m_CurrentSelectionState = SelectionState::Normal;
    // Reused by every canvas-group walk, so a walk allocates nothing.
    zrt::List<CanvasGroup*>* m_CanvasGroupCache = zrt::List<CanvasGroup*>::New();
    bool m_IsPointerInside = false;
    bool m_IsPointerDown = false;
    bool m_HasSelection = false;

    // The enabled selectables, in the order they were enabled (the list itself, not a copy).
    static zrt::List<Selectable*>* allSelectables();

    // The setters store only a different value, and then show the state again (with a fade).
    Navigation navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition transition() { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock colors() { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    AnimationTriggers* animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(AnimationTriggers* value);
    Graphic* targetGraphic() { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    [[nodiscard]] bool interactable() { return m_Interactable; }
    void set_interactable(bool value);
    // The target graphic when it is an Image, else null; the setter stores without showing.
    Image* image();
    void set_image(Image* value);
    // The Animator of the same game object, looked up on each call.
    Animator* animator();
    SelectionState currentSelectionState() { return m_CurrentSelectionState; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    // Whether the canvas groups above allow interaction, walked from the own object up to the
    // first level holding a group that is not interactable or ignores its parent groups.
    void OnCanvasGroupChanged() override;

    // The virtual operations in their slot order.
    // Both the canvas groups above and the own flag allow interaction.
    [[nodiscard]] virtual bool IsInteractable();
    // Clears the pointer and selection flags and shows the normal look at once (white tint, no
    // override sprite, the normal trigger); the stored state stays.
    virtual void InstantClearState();
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Explicit: the link; otherwise the automatic search when the mode has the direction's bit.
    virtual Selectable* FindSelectableOnLeft();
    virtual Selectable* FindSelectableOnRight();
    virtual Selectable* FindSelectableOnUp();
    virtual Selectable* FindSelectableOnDown();
    virtual void OnMove(EventSystems::AxisEventData* eventData);
    // The left button only; selects this object when interactable and navigable.
    virtual void OnPointerDown(EventSystems::PointerEventData* eventData);
    virtual void OnPointerUp(EventSystems::PointerEventData* eventData);
    virtual void OnPointerEnter(EventSystems::PointerEventData* eventData);
    virtual void OnPointerExit(EventSystems::PointerEventData* eventData);
    virtual void OnSelect(EventSystems::BaseEventData* eventData);
    virtual void OnDeselect(EventSystems::BaseEventData* eventData);
    // Makes this object the event system's selection, unless the system is selecting already.
    virtual void Select();

    // The best other selectable in the world direction: interactable and navigable, its
    // rectangle's centre ahead of this rectangle's edge in that direction; the score is the
    // cosine of the angle over the distance, the earlier enabled winning a tie. Null when none.
    Selectable* FindSelectable(Vector3 dir);
    // The point of the rectangle's edge in the direction, in the rect's own space (z 0); the
    // origin without a rect transform.
    static Vector3 GetPointOnRectEdge(RectTransform* rect, Vector2 dir);

protected:
    [[nodiscard]] bool isPointerInside() { return m_IsPointerInside; }
    void set_isPointerInside(bool value) { m_IsPointerInside = value; }
    [[nodiscard]] bool isPointerDown() { return m_IsPointerDown; }
    void set_isPointerDown(bool value) { m_IsPointerDown = value; }
    [[nodiscard]] bool hasSelection() { return m_HasSelection; }
    void set_hasSelection(bool value) { m_HasSelection = value; }

    // Active, with the pointer inside and down.
    [[nodiscard]] bool IsPressed();
    [[nodiscard]] bool IsPressed(EventSystems::BaseEventData* eventData);
    [[nodiscard]] bool IsHighlighted(EventSystems::BaseEventData* eventData);
    void UpdateSelectionState(EventSystems::BaseEventData* eventData);
    // Only while active: the state from the flags, then shown with a fade.
    void EvaluateAndTransitionToSelectionState(EventSystems::BaseEventData* eventData);
    // Shows the stored state, or Disabled while active and not interactable.
    void InternalEvaluateAndTransitionToSelectionState(bool instant);
    // Selects the found selectable through the record when it is there and active.
    void Navigate(EventSystems::AxisEventData* eventData, Selectable* sel);

private:
    // Explicit: the link; else the search along the local direction turned by the world
    // rotation when the mode has the axis's bit; else null.
    Selectable* FindSelectableAlong(Selectable* link, Navigation::Mode axis, const Vector3& localDirection);
    void OnSetProperty() { InternalEvaluateAndTransitionToSelectionState(false); }
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(Sprite* newSprite);
    void TriggerAnimation(zrt::String* triggername);
};
ZRT_ENUM(Selectable::Transition);
ZRT_ENUM(Selectable::SelectionState);

void RegisterSelectableClasses();
} // namespace ZemraEngine::UI
