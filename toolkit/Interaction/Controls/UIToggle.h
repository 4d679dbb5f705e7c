#pragma once
// The toolkit's check box and radio button: a boolean shown by the alpha of an "active" widget
// (a check mark), with radio groups (checking one member unchecks the others of its group), an
// onChange list and `current()`, which names the toggle whose change is reported. A change made
// by a listener while `current()` is set is not reported again, so every member that changes
// reports itself once, the unchecked ones first. Every toggle reports its first state once in
// Start. Main thread only.

#include "scripting-api/ZemraEngine/Animation.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Tools/BetterList.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <cstdint>

class UISprite;
class UIWidget;

class UIToggle : public UIWidgetContainer
{
    ZRT_CLASS(UIToggle, UIWidgetContainer)
public:
    // The toggle whose change is being reported, else null.
    static UIToggle*& current();
    // Every enabled toggle, in the order enabled.
    static BetterList<UIToggle*>* list();

    // Stored. Radio group; 0: none.
    int32_t group = 0;
    // Alpha 1 while checked, 0 while not.
    UIWidget* activeSprite = nullptr;
    // Kept for scenes that set it; the toggle does not play it (see the README).
    ZemraEngine::Animation* activeAnimation = nullptr;
    bool startsActive = false;
    // Changes the sprite at once instead of tweening its alpha.
    bool instantTween = false;
    // A group member may be unchecked, leaving the group with none checked.
    bool optionCanBeNone = false;
    zrt::List<EventDelegate*>* onChange = zrt::List<EventDelegate*>::New();
    // Older names of activeSprite, activeAnimation and startsActive, and the message sent with
    // the new state when onChange is empty.
    UISprite* checkSprite = nullptr;
    ZemraEngine::Animation* checkAnimation = nullptr;
    ZemraEngine::GameObject* eventReceiver = nullptr;
    zrt::String* functionName = zrt::String::New("OnActivate");
    bool startsChecked = false;

    bool mIsActive = true;
    bool mStarted = false;

    // Before Start: startsActive; then the live state.
    [[nodiscard]] bool value() const { return mStarted ? mIsActive : startsActive; }
    // Before Start sets startsActive only. A group member cannot be unchecked this way unless
    // optionCanBeNone.
    void set_value(bool state);
    [[nodiscard]] bool isChecked() const { return value(); }
    void set_isChecked(bool state) { set_value(state); }
    // The first enabled toggle of the group that is checked, else null.
    static UIToggle* GetActiveToggle(int32_t group);

    void OnEnable();
    void OnDisable();
    void Start();
    void OnClick();
    void Set(bool state);

private:
    static BetterList<UIToggle*>*& s_List();
    void Report(bool state);
};
