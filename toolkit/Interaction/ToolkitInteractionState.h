#pragma once
// The toolkit interaction layer's running state: the class-wide fields of its script classes (the
// control, tween, spring or player whose report runs now, the enabled toggles, key navigations
// and scroll views, the input focus and the on-screen keyboard, the drag-and-drop root, the
// tooltip, the inventory example's databases, dragged item and cursor). The "toolkit interaction
// classes" step makes it before it registers the classes and its clean-up ends it, so a second
// start of the layer finds nothing of the first run. It holds script objects and plain values
// only and lives in memory the script collector scans (zrt::CollectorScanned), so what it points
// at stays alive for the run and is released with it. Main thread only.
//
// The classes reach their fields through static accessors of the fields' own names
// (`UIButton::current()`), defined in each class's source by TOOLKIT_INTERACTION_FIELD; outside
// a run an access ends the process with a message naming the class and field.

#include "platform/script-runtime/ScriptRuntime.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstdint>

namespace ZemraEngine
{
class TouchScreenKeyboard;
class Transform;
} // namespace ZemraEngine
class ActiveAnimation;
class InvDatabase;
class InvGameItem;
class SpringPanel;
class SpringPosition;
class TypewriterEffect;
class UIButton;
class UICursor;
class UIEventTrigger;
class UIInput;
class UIKeyNavigation;
class UIPlayAnimation;
class UIPlayTween;
class UIPopupList;
class UIProgressBar;
class UIScrollView;
class UIToggle;
class UITooltip;
class UITweener;

struct ToolkitInteractionState : zrt::CollectorScanned
{
    ToolkitInteractionState() = default;
    // Gives up the on-screen keyboard's native record the focused field still holds.
    ~ToolkitInteractionState();
    ToolkitInteractionState(const ToolkitInteractionState&) = delete;
    ToolkitInteractionState& operator=(const ToolkitInteractionState&) = delete;

    // ---- Controls ----
    struct
    {
        // The button whose onClick list runs, else null.
        UIButton* current = nullptr;
    } button;
    struct
    {
        // The toggle whose change is being reported, else null.
        UIToggle* current = nullptr;
        // The enabled toggles, made with the first one.
        BetterList<UIToggle*>* s_List = nullptr;
    } toggle;
    struct
    {
        // The field whose onSubmit or onChange list runs now, else null.
        UIInput* current = nullptr;
        // The field with the input focus, else null.
        UIInput* selection = nullptr;
        // Index of the first character shown while a single-line text is scrolled.
        int32_t mDrawStart = 0;
        // The input method's composition last shown.
        zrt::String* mLastIME = nullptr;
        // The on-screen keyboard the focused field opened, else null.
        ZemraEngine::TouchScreenKeyboard* mKeyboard = nullptr;
        // A keyboard was requested and has not become active yet.
        bool mWaitForKeyboard = false;
    } input;
    struct
    {
        // The list whose report runs, else null.
        UIPopupList* current = nullptr;
    } popupList;
    struct
    {
        // The bar whose onChange runs right now, else null; one slot for every kind of bar.
        UIProgressBar* current = nullptr;
    } progressBar;

    // ---- Events ----
    struct
    {
        // The trigger whose list runs now, else null.
        UIEventTrigger* current = nullptr;
    } eventTrigger;
    struct
    {
        // The enabled key navigations, made with the first one.
        BetterList<UIKeyNavigation*>* s_List = nullptr;
    } keyNavigation;
    struct
    {
        // The transform of the root enabled last, else null.
        ZemraEngine::Transform* root = nullptr;
    } dragDropRoot;

    // ---- Tweens ----
    struct
    {
        // The tween whose finish notification runs, else null.
        UITweener* current = nullptr;
    } tweener;
    struct
    {
        // The spring whose finish notification runs, else null.
        SpringPosition* current = nullptr;
    } springPosition;
    struct
    {
        // The spring whose onFinished runs, else null.
        SpringPanel* current = nullptr;
    } springPanel;
    struct
    {
        // The effect whose onFinished runs, else null.
        TypewriterEffect* current = nullptr;
    } typewriterEffect;

    // ---- Players ----
    struct
    {
        // The trigger whose onFinished list runs, else null.
        UIPlayTween* current = nullptr;
    } playTween;
    struct
    {
        // The player whose onFinished list runs, else null.
        ActiveAnimation* current = nullptr;
    } activeAnimation;
    struct
    {
        // The trigger whose onFinished list runs, else null.
        UIPlayAnimation* current = nullptr;
    } playAnimation;
    struct
    {
        // The tooltip in use; none after it is destroyed.
        UITooltip* mInstance = nullptr;
    } tooltip;

    // ---- Scrolling ----
    struct
    {
        // The enabled scroll views, made with the first one.
        BetterList<UIScrollView*>* s_List = nullptr;
    } scrollView;

    // ---- Examples ----
    struct
    {
        // The active databases, gathered again once one was enabled or disabled since (dirty).
        zrt::Array<InvDatabase*>* mList = nullptr;
        bool mIsDirty = true;
    } invDatabase;
    struct
    {
        // The item on the cursor, shared by every slot.
        InvGameItem* mDraggedItem = nullptr;
    } itemSlot;
    struct
    {
        // The cursor awoken last; none after it is destroyed.
        UICursor* instance = nullptr;
    } cursor;
};

// The running layer's state for a use of `record::field`; outside a run it logs an error naming
// them and ends the process.
ToolkitInteractionState& ToolkitInteractionFields(const char* record, const char* field);
// The step's own work (ToolkitInteractionStartup.cpp).
void CreateToolkitInteractionState();
void DestroyToolkitInteractionState();

// The running layer's state, or null outside a run.
ToolkitInteractionState* FindToolkitInteractionState();

// Lists the static `field` in its class's script record (inside ZRT_BEGIN_CLASS): its storage is
// the running state's `member.field`, and there is none outside a run.
#define ZRT_INTERACTION_FIELD(member, field)                                                                 \
    zrt_builder.StaticField<decltype(ToolkitInteractionState::member.field)>(                                \
        #field,                                                                                              \
        []() -> void*                                                                                        \
        {                                                                                                    \
            ToolkitInteractionState* state = FindToolkitInteractionState();                                  \
            return state != nullptr ? &state->member.field : nullptr;                                        \
        })

// Defines the static accessor `Class::field()` as the running state's `member.field`.
#define TOOLKIT_INTERACTION_FIELD(Class, member, field)                                                      \
    auto Class::field()->decltype(ToolkitInteractionState::member.field)&                                    \
    {                                                                                                        \
        return ToolkitInteractionFields(#Class, #field).member.field;                                        \
    }
