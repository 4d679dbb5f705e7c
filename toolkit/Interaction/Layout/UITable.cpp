#include "toolkit/Interaction/Layout/UITable.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <vector>

ZRT_BEGIN_ENUM(UITable::Direction, zrt::kGameAssemblyName, "UITable")
    ZRT_ENUM_VALUE(Down);
    ZRT_ENUM_VALUE(Up);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UITable::Sorting, zrt::kGameAssemblyName, "UITable")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Alphabetic);
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Custom);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UITable::OnReposition, zrt::kGameAssemblyName, "UITable", "OnReposition")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UITable, zrt::kGameAssemblyName, "")
    ZRT_FIELD(columns);
    ZRT_FIELD(direction);
    ZRT_FIELD(sorting);
    ZRT_FIELD(pivot);
    ZRT_FIELD(hideInactive);
    ZRT_FIELD(keepWithinPanel);
    ZRT_FIELD(padding);
    ZRT_FIELD(onReposition);
    ZRT_FIELD(onCustomSort);
    ZRT_FIELD(mPanel).Private().NotSerialized();
    ZRT_FIELD(mInitDone).Private().NotSerialized();
    ZRT_FIELD(mReposition).Private().NotSerialized();
    ZRT_METHOD(set_repositionNow).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(GetChildList);
    ZRT_METHOD(Sort);
    ZRT_METHOD(Start);
    ZRT_METHOD(Init);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(Reposition).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD(OnValidate);
ZRT_END_CLASS()

void UITable::set_repositionNow(bool value)
{
    if (!value)
        return;
    mReposition = true;
    set_enabled(true);
}

zrt::List<ZemraEngine::Transform*>* UITable::GetChildList()
{
    return UIGrid::CollectChildren(this, static_cast<UIGrid::Sorting>(sorting), onCustomSort);
}

void UITable::Sort(zrt::List<ZemraEngine::Transform*>* list)
{
    (void)UIGrid::Ordered(list, UIGrid::Sorting::Alphabetic, nullptr);
}

void UITable::Start()
{
    Init();
    Reposition();
    set_enabled(false);
}

void UITable::Init()
{
    mInitDone = true;
    mPanel = TolkTools::FindInParents<UIPanel>(gameObject());
}

void UITable::LateUpdate()
{
    if (mReposition)
        Reposition();
    set_enabled(false);
}

void UITable::Reposition()
{
    if (ZemraEngine::Application::isPlaying() && !mInitDone && TolkTools::GetActive(this))
        Init();
    mReposition = false;
    zrt::List<ZemraEngine::Transform*>* list = GetChildList();
    if (list->Count() > 0)
        RepositionVariableSize(list);
    if (keepWithinPanel)
        UIGrid::ConstrainToPanel(mPanel, transform());
    if (onReposition != nullptr)
        onReposition->Invoke();
}

void UITable::OnValidate()
{
    if (!ZemraEngine::Application::isPlaying() && TolkTools::GetActive(this))
        Reposition();
}

void UITable::RepositionVariableSize(zrt::List<ZemraEngine::Transform*>* children)
{
    using ZemraEngine::Bounds;
    using ZemraEngine::Vector3;
    const int32_t n = children->Count();
    const int32_t perLine = columns > 0 ? columns : n;
    const int32_t lines = columns > 0 ? n / columns + 1 : 1;

    // Column and line bounds start empty at the origin, so they always hold it.
    std::vector<Bounds> cells(static_cast<size_t>(lines) * static_cast<size_t>(perLine));
    std::vector<Bounds> colB(static_cast<size_t>(perLine));
    std::vector<Bounds> lineB(static_cast<size_t>(lines));
    const auto cell = [&](int32_t y, int32_t x) -> Bounds&
    { return cells[size_t(y) * size_t(perLine) + size_t(x)]; };

    int32_t x = 0, y = 0;
    for (ZemraEngine::Transform* t : *children)
    {
        Bounds b = TolkMath::CalculateRelativeWidgetBounds(t, !hideInactive);
        const Vector3 scale = t->localScale();
        const Vector3 min = b.min(), max = b.max();
        b.SetMinMax(Vector3(min.x * scale.x, min.y * scale.y, min.z * scale.z),
                    Vector3(max.x * scale.x, max.y * scale.y, max.z * scale.z));
        cell(y, x) = b;
        colB[size_t(x)].Encapsulate(b);
        lineB[size_t(y)].Encapsulate(b);
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
        }
    }

    x = 0;
    y = 0;
    float xOffset = 0.0f, yOffset = 0.0f;
    for (ZemraEngine::Transform* t : *children)
    {
        const Bounds& b = cell(y, x);
        const Bounds& col = colB[size_t(x)];
        const Bounds& line = lineB[size_t(y)];
        Vector3 pos = t->localPosition();
        pos.x = xOffset + b.extents().x - b.center().x;
        pos.x += b.min().x - col.min().x + padding.x;
        // Centres the cell's content in the height of its line.
        const float spare = ((b.max().y - b.min().y) - (line.max().y - line.min().y)) * 0.5f;
        if (direction == Direction::Down)
            pos.y = -yOffset - b.extents().y - b.center().y + spare - padding.y;
        else
            pos.y = yOffset + (b.extents().y - b.center().y) - (spare - padding.y);
        t->set_localPosition(pos);

        xOffset += col.max().x - col.min().x + padding.x * 2.0f;
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
            xOffset = 0.0f;
            yOffset += line.size().y + padding.y * 2.0f;
        }
    }

    if (pivot == UIWidget::Pivot::TopLeft)
        return;
    const ZemraEngine::Vector2 po = TolkMath::GetPivotOffset(pivot);
    const Bounds all = TolkMath::CalculateRelativeWidgetBounds(transform());
    UIGrid::ShiftChildren(transform(), TolkMath::Lerp(0.0f, all.size().x, po.x),
                          TolkMath::Lerp(-all.size().y, 0.0f, po.y));
}
