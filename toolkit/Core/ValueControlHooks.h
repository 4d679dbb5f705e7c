#pragma once
// What the core's widgets need of the value controls (progress bars, scroll bars, popup
// lists), which live in the interaction layer above: a label shows the value or selection a
// control is reporting, and the text list drives and follows its scroll bar. The interaction
// layer hands its functions in at start-up and takes them back at clean-up; while none are set
// the label's handlers do nothing and a text list scrolls without its bar. Main thread only.

#include "platform/script-runtime/ScriptRuntime.h"

class EventDelegate;

namespace ZemraEngine
{
class MonoBehaviour;
}

class ValueControlHooks
{
public:
    struct Functions
    {
        // The shown value of the progress bar whose onChange runs; false when none runs.
        bool (*currentProgress)(float& value);
        // The selection (may be null) of the popup list whose onChange runs and whether its
        // items are localization keys; false when none runs.
        bool (*currentSelection)(zrt::String*& selection, bool& localized);
        // The onChange list of a progress bar (any kind); null when `bar` is none.
        zrt::List<EventDelegate*>* (*barOnChange)(ZemraEngine::MonoBehaviour* bar);
        // Sets a progress bar's value as its own setter does (redraw, report).
        void (*setBarValue)(ZemraEngine::MonoBehaviour* bar, float value);
        // Sets a scroll bar's bar size; false, doing nothing, when `bar` is no scroll bar.
        bool (*setBarSize)(ZemraEngine::MonoBehaviour* bar, float size);
    };

    // Null takes them back. The slot is the running toolkit's (ToolkitCoreState.cpp): outside a
    // run a set is dropped and none are set.
    static void Set(const Functions* functions);
    static const Functions* Get();
    [[nodiscard]] static bool IsSet() { return Get() != nullptr; }
};
