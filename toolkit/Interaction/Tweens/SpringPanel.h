#pragma once
// Moves a panel's content toward `target` (a local position): each frame by the spring factor
// of `strength` on unscaled time, shifting the panel's clip offset by the opposite amount so
// the clip region stays where it is on screen. Within a squared distance of 0.01 it lands on
// the target exactly, disables itself and runs `onFinished` with `current()` naming it. A scroll
// view on the same object refreshes its bars at every step. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/MulticastCallback.h"

class UIPanel;
class UIScrollView;

class SpringPanel : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SpringPanel, ZemraEngine::MonoBehaviour)
public:
    class OnFinished : public MulticastCallback<OnFinished>
    {
        ZRT_CLASS(OnFinished, zrt::MulticastDelegate)
    };

    // The spring whose onFinished runs, else null.
    static SpringPanel*& current();

    ZemraEngine::Vector3 target;
    float strength = 10.0f;
    // Run once the spring arrived.
    OnFinished* onFinished = nullptr;

    UIPanel* mPanel = nullptr;
    ZemraEngine::Transform* mTrans = nullptr;
    UIScrollView* mDrag = nullptr;

    // The object's spring (added when it has none) aimed at pos with that strength, enabled,
    // onFinished cleared.
    static SpringPanel* Begin(ZemraEngine::GameObject* go, const ZemraEngine::Vector3& pos, float strength);

    void Start();
    void Update();
    virtual void AdvanceTowardsPosition();
    // The spring's last step at once: on the target, disabled, onFinished run.
    void Land();

private:
    // One step to `after` (landing within a squared distance of 0.01 of the target).
    void MoveTo(ZemraEngine::Vector3 after);
};
