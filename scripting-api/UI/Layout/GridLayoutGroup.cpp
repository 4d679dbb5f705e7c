#include "scripting-api/UI/Layout/GridLayoutGroup.h"

#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Mathf.h"

#include <algorithm>
#include <climits>

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(GridLayoutGroup::Corner, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(UpperLeft);
    ZRT_ENUM_VALUE(UpperRight);
    ZRT_ENUM_VALUE(LowerLeft);
    ZRT_ENUM_VALUE(LowerRight);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(GridLayoutGroup::Axis, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(GridLayoutGroup::Constraint, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(Flexible);
    ZRT_ENUM_VALUE(FixedColumnCount);
    ZRT_ENUM_VALUE(FixedRowCount);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(GridLayoutGroup, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_StartCorner).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_StartAxis).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_CellSize).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_Spacing).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_Constraint).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_ConstraintCount).Protected().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_startCorner", startCorner);
    ZRT_METHOD(set_startCorner);
    ZRT_METHOD_NAMED("get_startAxis", startAxis);
    ZRT_METHOD(set_startAxis);
    ZRT_METHOD_NAMED("get_cellSize", cellSize);
    ZRT_METHOD(set_cellSize);
    ZRT_METHOD_NAMED("get_spacing", spacing);
    ZRT_METHOD(set_spacing);
    ZRT_METHOD_NAMED("get_constraint", constraint);
    ZRT_METHOD(set_constraint);
    ZRT_METHOD_NAMED("get_constraintCount", constraintCount);
    ZRT_METHOD(set_constraintCount);
    ZRT_METHOD(CalculateLayoutInputHorizontal);
    ZRT_METHOD(CalculateLayoutInputVertical);
    ZRT_METHOD(SetLayoutHorizontal);
    ZRT_METHOD(SetLayoutVertical);
    ZRT_METHOD(SetCellsAlongAxis).Private();
ZRT_END_CLASS()

namespace
{
// Rows (or columns) that `children` cells need at `perLine` a line; the small bias keeps an
// exact multiple from rounding up.
int32_t LinesFor(int32_t children, int32_t perLine)
{
    return Mathf::CeilToInt(float(children) / float(perLine) - 0.001f);
}
} // namespace

void GridLayoutGroup::set_startCorner(Corner value)
{
    SetProperty(m_StartCorner, value);
}

void GridLayoutGroup::set_startAxis(Axis value)
{
    SetProperty(m_StartAxis, value);
}

void GridLayoutGroup::set_cellSize(Vector2 value)
{
    SetProperty(m_CellSize, value);
}

void GridLayoutGroup::set_spacing(Vector2 value)
{
    SetProperty(m_Spacing, value);
}

void GridLayoutGroup::set_constraint(Constraint value)
{
    SetProperty(m_Constraint, value);
}

void GridLayoutGroup::set_constraintCount(int32_t value)
{
    SetProperty(m_ConstraintCount, std::max(1, value));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int32_t children = m_RectChildren->Count();
    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = FixedCount();
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = LinesFor(children, FixedCount());
    else
    {
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(Mathf::Sqrt(float(children)));
    }
    const float padding = PaddingInsets().Sum(0);
    SetLayoutInputForAxis(padding + (m_CellSize.x + m_Spacing.x) * float(minColumns) - m_Spacing.x,
                          padding + (m_CellSize.x + m_Spacing.x) * float(preferredColumns) - m_Spacing.x,
                          -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int32_t children = m_RectChildren->Count();
    int32_t minRows = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = LinesFor(children, FixedCount());
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = FixedCount();
    else
    {
        const float width = OwnSize(0);
        const int32_t cellCountX =
            std::max(1, Mathf::FloorToInt((width - PaddingInsets().Sum(0) + m_Spacing.x + 0.001f) /
                                          (m_CellSize.x + m_Spacing.x)));
        minRows = Mathf::CeilToInt(float(children) / float(cellCountX));
    }
    const float minSpace =
        PaddingInsets().Sum(1) + (m_CellSize.y + m_Spacing.y) * float(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal()
{
    SetCellsAlongAxis(0);
}

void GridLayoutGroup::SetLayoutVertical()
{
    SetCellsAlongAxis(1);
}

int32_t GridLayoutGroup::CellsThatFit(int32_t axis, float available)
{
    const float step = m_CellSize[axis] + m_Spacing[axis];
    if (step <= 0.0f)
        return INT_MAX;
    return std::max(
        1, Mathf::FloorToInt((available - PaddingInsets().Sum(axis) + m_Spacing[axis] + 0.001f) / step));
}

void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    const int32_t children = m_RectChildren->Count();
    // The horizontal pass sets sizes only: the vertical one places the cells with both sizes known.
    if (axis == 0)
    {
        for (int32_t i = 0; i < children; ++i)
        {
            RectTransform* rect = (*m_RectChildren)[i];
            m_Tracker.Add(this, rect,
                          DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                              DrivenTransformProperties::SizeDelta);
            rect->set_anchorMin(Vector2::up());
            rect->set_anchorMax(Vector2::up());
            rect->set_sizeDelta(m_CellSize);
        }
        return;
    }
    if (children == 0)
        return;

    int32_t cellCountX = 1;
    int32_t cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = FixedCount();
        cellCountY = LinesFor(children, cellCountX);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = FixedCount();
        cellCountX = LinesFor(children, cellCountY);
    }
    else
    {
        cellCountX = CellsThatFit(0, OwnSize(0));
        cellCountY = CellsThatFit(1, OwnSize(1));
    }

    const int32_t cornerX = int32_t(m_StartCorner) % 2;
    const int32_t cornerY = int32_t(m_StartCorner) / 2;
    const bool alongRows = m_StartAxis == Axis::Horizontal;
    // A fixed count far above the children (1000 rows for one child) rounds the other count to 0;
    // the children still fill one line.
    const int32_t cellsPerMainAxis = std::max(1, alongRows ? cellCountX : cellCountY);
    const int32_t mainLines = Mathf::CeilToInt(float(children) / float(cellsPerMainAxis));
    const int32_t actualCellCountX =
        alongRows ? Mathf::Clamp(cellCountX, 1, children) : Mathf::Clamp(cellCountX, 1, mainLines);
    const int32_t actualCellCountY =
        alongRows ? Mathf::Clamp(cellCountY, 1, mainLines) : Mathf::Clamp(cellCountY, 1, children);

    const Vector2 requiredSpace(
        float(actualCellCountX) * m_CellSize.x + float(actualCellCountX - 1) * m_Spacing.x,
        float(actualCellCountY) * m_CellSize.y + float(actualCellCountY - 1) * m_Spacing.y);
    const Vector2 startOffset(GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y));

    for (int32_t i = 0; i < children; ++i)
    {
        int32_t positionX = alongRows ? i % cellsPerMainAxis : i / cellsPerMainAxis;
        int32_t positionY = alongRows ? i / cellsPerMainAxis : i % cellsPerMainAxis;
        if (cornerX == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1)
            positionY = actualCellCountY - 1 - positionY;
        RectTransform* rect = (*m_RectChildren)[i];
        SetChildAlongAxis(rect, 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * float(positionX),
                          m_CellSize.x);
        SetChildAlongAxis(rect, 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * float(positionY),
                          m_CellSize.y);
    }
}

void RegisterGridLayoutGroupClasses()
{
    zrt::RegisterClasses<GridLayoutGroup>();
    zrt::ClassOf<GridLayoutGroup::Corner>();
    zrt::ClassOf<GridLayoutGroup::Axis>();
    zrt::ClassOf<GridLayoutGroup::Constraint>();
}
} // namespace ZemraEngine::UI
