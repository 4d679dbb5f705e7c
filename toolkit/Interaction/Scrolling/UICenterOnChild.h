#pragma once
// Sits on the object whose children are a scroll view's entries and brings the entry closest
// to the panel's centre (allowing for the view's momentum) to that centre with a SpringPanel,
// when a drag of the view or of its bars ends and while the view coasts afterwards. With a
// page threshold (screen pixels) a longer swipe moves on to the next or previous entry of the
// sorted grid on the same object even while the current one is still the closest. Main thread
// only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/MulticastCallback.h"
#include "toolkit/Interaction/Tweens/SpringPanel.h"

class UIScrollView;

class UICenterOnChild : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UICenterOnChild, ZemraEngine::MonoBehaviour)
public:
    // Runs after each centring decision with the centred object (null when there was none).
    class OnCenterCallback : public MulticastCallback<OnCenterCallback, ZemraEngine::GameObject*>
    {
        ZRT_CLASS(OnCenterCallback, zrt::MulticastDelegate)
    };

    float springStrength = 8.0f;
    // Swipe distance in screen pixels beyond which the next or previous entry is chosen; 0
    // switches paging off; never negative.
    float nextPageThreshold = 0.0f;
    // Handed to every spring this behaviour starts.
    SpringPanel::OnFinished* onFinished = nullptr;
    OnCenterCallback* onCenter = nullptr;

    UIScrollView* mScrollView = nullptr;
    ZemraEngine::GameObject* mCenteredObject = nullptr;

    ZemraEngine::GameObject* centeredObject() { return mCenteredObject; }

    void Start();
    void OnEnable();
    void OnDisable();
    void OnValidate();
    // The view's and its bars' drag-finished callback.
    void OnDragFinished();
    void Recenter();
    // Centres the entry on the panel's centre (nothing without a known view with a panel).
    void CenterOn(ZemraEngine::Transform* target);

private:
    void CenterOn(ZemraEngine::Transform* target, const ZemraEngine::Vector3& panelCenter);
    ZemraEngine::Vector3 PanelCenter();
    // The entry a swipe past the threshold pages to from the child at `index` (the previous one
    // for a positive swipe, the next for a negative one, stopping at the ends); `closest` when
    // the swipe is within the threshold or no sorted grid lists the entries.
    ZemraEngine::Transform* PageTarget(ZemraEngine::Transform* closest, int32_t index);
};

// Sits on an entry: a click centres it through the UICenterOnChild above it, or, without one,
// springs the clipping panel above so that the entry lands on the panel's origin.
class UICenterOnClick : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UICenterOnClick, ZemraEngine::MonoBehaviour)
public:
    void OnClick();
};
