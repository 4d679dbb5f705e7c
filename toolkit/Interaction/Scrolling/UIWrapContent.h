#pragma once
// Makes a long list out of a small, fixed set of items under its object, one itemSize apart
// along the scroll axis. At each wrap pass an item more than half the set's length from the
// panel's centre jumps a whole set length to the other end, takes the decimal text of the list
// entry it now shows (its real index) as its name, and onInitializeItem fills it. Real indices
// count along x in a horizontal list and along y in a vertical one, so a vertical list's
// entries below the first are negative (-1, -2, ...). minIndex..maxIndex limit them unless the
// two are equal. With cullContent, items more than one itemSize outside the visible band are
// deactivated unless pressed. Main thread only.
//
// The axis and the pass on every clip move come from the scroll view on the panel (Horizontal
// or Vertical movement; other movements and a panel without a view hook nothing up). Once an
// item is held back by the index range, the view keeps the content within its bounds again.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/MulticastCallback.h"

#include <cstdint>

class UIPanel;
class UIScrollView;

class UIWrapContent : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIWrapContent, ZemraEngine::MonoBehaviour)
public:
    // (item, its place in the sorted set, the real index it now shows).
    class OnInitializeItem
        : public MulticastCallback<OnInitializeItem, ZemraEngine::GameObject*, int32_t, int32_t>
    {
        ZRT_CLASS(OnInitializeItem, zrt::MulticastDelegate)
    };

    // Stored. itemSize is in the item holder's local units.
    int32_t itemSize = 100;
    bool cullContent = true;
    int32_t minIndex = 0;
    int32_t maxIndex = 0;
    OnInitializeItem* onInitializeItem = nullptr;

    ZemraEngine::Transform* mTrans = nullptr;
    UIPanel* mPanel = nullptr;
    // The scroll view on the panel's object.
    UIScrollView* mScroll = nullptr;
    bool mHorizontal = false;
    bool mFirstTime = true;
    // The items, sorted along the scroll axis.
    zrt::List<ZemraEngine::Transform*>* mChildren = zrt::List<ZemraEngine::Transform*>::New();

    virtual void Start();
    // Runs a wrap pass; the panel is not used.
    virtual void OnMove(UIPanel* panel);
    // Calls onInitializeItem with the item's real index, when set.
    virtual void UpdateItem(ZemraEngine::Transform* item, int32_t index);

    // Every item, active or not, ordered along the scroll axis and placed one itemSize apart.
    void SortBasedOnScrollMovement();
    // The same ordered by name.
    void SortAlphabetically();
    void WrapContent();
    void OnValidate();

protected:
    // Finds the own transform and the panel; true when a scroll view moving horizontally or
    // vertically sits on the panel (and mHorizontal follows it).
    [[nodiscard]] bool CacheScrollView();

private:
    void CollectItems();
    void ResetChildPositions();
};
