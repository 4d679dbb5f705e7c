#pragma once
// What a panel needs of the scroll view on its own object, which lives in the interaction
// layer above: after widgets were added the view refreshes its scroll bars from the new
// content, and after the panel's base clip region changed it re-applies the bars' values to
// the content's position. The interaction layer hands its functions in at start-up and takes
// them back at clean-up; while none are set a panel has no scroll view to tell. Main thread
// only.

namespace ZemraEngine
{
class GameObject;
}

class ScrollViewHooks
{
public:
    struct Functions
    {
        // The scroll view on the object, if any, recomputes its bounds and bars.
        void (*updateScrollbars)(ZemraEngine::GameObject* go);
        // The scroll view on the object, if any, keeps its bars' scrolled position.
        void (*updatePosition)(ZemraEngine::GameObject* go);
    };

    // Null takes them back. The slot is the running toolkit's (ToolkitCoreState.cpp): outside a
    // run a set is dropped and none are set.
    static void Set(const Functions* functions);
    static const Functions* Get();
    [[nodiscard]] static bool IsSet() { return Get() != nullptr; }
};
