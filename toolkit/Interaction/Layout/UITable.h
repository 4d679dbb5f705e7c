#pragma once
// Arranges the children of its object in a table of cells sized by their widgets' bounds:
// columns as wide as their widest cell, lines as high as their highest (shorter cells centred
// in it), padding around every cell, lines going down or up; columns cells per line (one line
// for 0 or less). Layout happens once at start and then only on request (repositionNow); the
// pivot says which point of the laid-out block sits at the table's origin. The size tweens ask
// for a layout while they run. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <cstdint>

class UIPanel;

class UITable : public UIWidgetContainer
{
    ZRT_CLASS(UITable, UIWidgetContainer)
public:
    enum class Direction : int32_t
    {
        Down = 0,
        Up = 1,
    };
    enum class Sorting : int32_t
    {
        None = 0,
        Alphabetic = 1,
        Horizontal = 2,
        Vertical = 3,
        Custom = 4,
    };
    class OnReposition : public MulticastCallback<OnReposition>
    {
        ZRT_CLASS(OnReposition, zrt::MulticastDelegate)
    };

    // Stored.
    int32_t columns = 0;
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    UIWidget::Pivot pivot = UIWidget::Pivot::TopLeft;
    // Leave inactive children out; when false, inactive widgets also count for a cell's size.
    bool hideInactive = true;
    bool keepWithinPanel = false;
    // Local units added on each side of every cell.
    ZemraEngine::Vector2 padding;
    OnReposition* onReposition = nullptr;
    UIGrid::TransformComparison* onCustomSort = nullptr;

    UIPanel* mPanel = nullptr;
    bool mInitDone = false;
    bool mReposition = false;

    // Setting true lays out at the end of the next frame; false does nothing.
    void set_repositionNow(bool value);
    zrt::List<ZemraEngine::Transform*>* GetChildList();

    // By name.
    virtual void Sort(zrt::List<ZemraEngine::Transform*>* list);
    virtual void Start();
    virtual void Init();
    virtual void LateUpdate();
    // Lays out now (onReposition runs also without children).
    virtual void Reposition();
    void OnValidate();

protected:
    void RepositionVariableSize(zrt::List<ZemraEngine::Transform*>* children);
};
ZRT_ENUM(UITable::Direction);
ZRT_ENUM(UITable::Sorting);
