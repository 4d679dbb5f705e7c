#pragma once
// Arranges the children of its object in equal cells, cellWidth by cellHeight, in lines of at
// most maxPerLine (one line for 0 or less), filling left to right (Horizontal) or top to bottom
// (Vertical), in hierarchy order or sorted; the pivot says which point of the laid-out block
// sits at the grid's origin. Layout happens once at start and then only on request
// (repositionNow, or enabling the behaviour: the next frame lays out once and disables it
// again); children keep their local z. Main thread only.
//
// The pivot shift moves only the children the layout placed: with hideInactive, the inactive
// ones stay where they are instead of drifting by the shift at every layout.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/MulticastCallback.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <cstdint>
#include <vector>

class UIPanel;

class UIGrid : public UIWidgetContainer
{
    ZRT_CLASS(UIGrid, UIWidgetContainer)
public:
    enum class Arrangement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Sorting : int32_t
    {
        None = 0,
        Alphabetic = 1,
        Horizontal = 2,
        Vertical = 3,
        Custom = 4,
    };

    // Runs after each layout.
    class OnReposition : public MulticastCallback<OnReposition>
    {
        ZRT_CLASS(OnReposition, zrt::MulticastDelegate)
    };
    // An order of two transforms: negative when a comes before b.
    class TransformComparison : public zrt::MulticastDelegate
    {
        ZRT_CLASS(TransformComparison, zrt::MulticastDelegate)
    public:
        using Function = int32_t (*)(zrt::Object* target, ZemraEngine::Transform* a,
                                     ZemraEngine::Transform* b);
        static TransformComparison* New(Function function, zrt::Object* target = nullptr);
        int32_t Invoke(ZemraEngine::Transform* a, ZemraEngine::Transform* b)
        {
            return m_Function(m_target, a, b);
        }

        Function m_Function = nullptr;
    };

    // Stored.
    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    UIWidget::Pivot pivot = UIWidget::Pivot::TopLeft;
    int32_t maxPerLine = 0;
    // Local units between neighbouring cells.
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    bool animateSmoothly = false;
    bool hideInactive = false;
    bool keepWithinPanel = false;
    OnReposition* onReposition = nullptr;
    TransformComparison* onCustomSort = nullptr;
    // Older data's flag for alphabetic sorting, converted at the next layout.
    bool sorted = false;

    bool mReposition = false;
    UIPanel* mPanel = nullptr;
    bool mInitDone = false;

    // Setting true lays out on the next frame; false does nothing (a pending layout stays).
    void set_repositionNow(bool value);

    // The children in layout order (without the inactive ones with hideInactive).
    zrt::List<ZemraEngine::Transform*>* GetChildList();
    // Null when index lies outside the list.
    ZemraEngine::Transform* GetChild(int32_t index);
    // -1 when trans is not listed.
    int32_t GetIndex(ZemraEngine::Transform* trans);
    // Makes trans a child of the grid and lays out at once; nothing for null.
    void AddChild(ZemraEngine::Transform* trans);
    void AddChild(ZemraEngine::Transform* trans, bool sort);
    // Lays the rest out at once when t was listed; t stays a child of the grid.
    [[nodiscard]] bool RemoveChild(ZemraEngine::Transform* t);

    virtual void Init();
    virtual void Start();
    virtual void Update();
    // The hook for derived grids' own order; this one keeps the order.
    virtual void Sort(zrt::List<ZemraEngine::Transform*>* list);
    // A full layout: sorting, the panel constraint and onReposition.
    virtual void Reposition();
    void ConstrainWithinPanel();
    void OnValidate();

    static int32_t SortByName(ZemraEngine::Transform* a, ZemraEngine::Transform* b);
    static int32_t SortHorizontal(ZemraEngine::Transform* a, ZemraEngine::Transform* b);
    static int32_t SortVertical(ZemraEngine::Transform* a, ZemraEngine::Transform* b);

    // Shared with the table: the children of parent in hierarchy order (without the inactive
    // ones with hideInactive), ordered by sorting; Custom uses custom when set, else sortHook.
    template <class Layout>
    static zrt::List<ZemraEngine::Transform*>* CollectChildren(Layout* layout, Sorting sorting,
                                                               TransformComparison* custom);
    // False when the order is left to the layout's own Sort (Custom or another value, without
    // a custom comparison).
    [[nodiscard]] static bool Ordered(zrt::List<ZemraEngine::Transform*>* list, Sorting sorting,
                                      TransformComparison* custom);
    // Every child of parent, laid out or not (inactive ones too), shifted by (-fx, -fy): a
    // running spring's target; a stopped spring's target and the position; else the position.
    static void ShiftChildren(ZemraEngine::Transform* parent, float fx, float fy);
    // The target moved inside the panel's clip region at once, and the bars of a scroll view
    // on the panel's object brought up to date; nothing without a panel. A target that is the
    // scroll view's own object has its content moved in by the view, the region staying put:
    // content that fits to the view's reset place, longer content at its nearer end.
    static void ConstrainToPanel(UIPanel* panel, ZemraEngine::Transform* target);

protected:
    void ResetPosition(zrt::List<ZemraEngine::Transform*>* list);

private:
    static zrt::List<ZemraEngine::Transform*>* ChildrenOf(ZemraEngine::Transform* parent, bool hideInactive);
    static void SortList(zrt::List<ZemraEngine::Transform*>* list,
                         int32_t (*compare)(zrt::Object*, ZemraEngine::Transform*, ZemraEngine::Transform*),
                         zrt::Object* target);
};
ZRT_ENUM(UIGrid::Arrangement);
ZRT_ENUM(UIGrid::Sorting);

template <class Layout>
zrt::List<ZemraEngine::Transform*>* UIGrid::CollectChildren(Layout* layout, Sorting sorting,
                                                            TransformComparison* custom)
{
    zrt::List<ZemraEngine::Transform*>* list = ChildrenOf(layout->transform(), layout->hideInactive);
    if (!Ordered(list, sorting, custom))
        layout->Sort(list);
    return list;
}
