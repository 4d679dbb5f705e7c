#pragma once
// The spring that scrolls a panel to a target, so far as its finish callback: the callback
// type OnFinished (no arguments; its handlers run in the order they were added) and the
// spring's `onFinished`. The spring's motion comes with the scroll views.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/MulticastCallback.h"

class SpringPanel : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SpringPanel, ZemraEngine::MonoBehaviour)
public:
    class OnFinished : public MulticastCallback<OnFinished>
    {
        ZRT_CLASS(OnFinished, zrt::MulticastDelegate)
    };

    // Run once the spring arrived.
    OnFinished* onFinished = nullptr;
};
