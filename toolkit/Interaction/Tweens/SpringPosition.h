#pragma once
// Moves its object toward `target` with spring damping (local or world space) and snaps to it
// once the squared distance left is within a threshold fixed at the start: a thousandth (world)
// or a hundred-thousandth (local) of the starting squared distance. Then it disables itself and
// runs `onFinished` and the legacy finish message, with `current()` naming it meanwhile.
// Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/MulticastCallback.h"

class UIScrollView;

class SpringPosition : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SpringPosition, ZemraEngine::MonoBehaviour)
public:
    class OnFinished : public MulticastCallback<OnFinished>
    {
        ZRT_CLASS(OnFinished, zrt::MulticastDelegate)
    };

    // The spring whose finish notification runs, else null.
    static SpringPosition*& current();

    // Stored.
    ZemraEngine::Vector3 target;
    float strength = 10.0f;
    bool worldSpace = false;
    bool ignoreTimeScale = false;
    // Every step refreshes the bars of the scroll view at or above the object.
    bool updateScrollView = false;
    OnFinished* onFinished = nullptr;
    ZemraEngine::GameObject* eventReceiver = nullptr;
    zrt::String* callWhenFinished = nullptr;

    ZemraEngine::Transform* mTrans = nullptr;
    // Squared distance at which the spring snaps; 0 until the first step fixes it.
    float mThreshold = 0.0f;
    UIScrollView* mSv = nullptr;

    void Start();
    void Update();
    void NotifyListeners();

    // The object's spring (added when it has none) aimed at pos; a disabled one is enabled and
    // fixes a new threshold at its next step, a running one keeps its threshold. onFinished is
    // cleared; the space, time scale and legacy receiver stay.
    static SpringPosition* Begin(ZemraEngine::GameObject* go, const ZemraEngine::Vector3& pos,
                                 float strength);
};
