#pragma once
// A layout group placing its children in a grid of equal cells: filled from the start corner,
// along rows (start axis Horizontal) or columns (Vertical), the number of columns or rows fixed by
// the constraint or, when flexible, as many as fit the group's own size. The grid is aligned as a
// block by the child alignment. It reports its width from the number of columns (flexible: at
// least one, preferably about a square) and its height from the rows the children need at the
// current width; it is never flexible itself (-1).

#include "scripting-api/UI/Layout/LayoutGroup.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class GridLayoutGroup : public LayoutGroup
{
    ZRT_CLASS(GridLayoutGroup, LayoutGroup)
public:
    enum class Corner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint : int32_t
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    // Stored.
    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Vector2 m_CellSize = Vector2(100.0f, 100.0f);
    Vector2 m_Spacing = Vector2(0.0f, 0.0f);
    Constraint m_Constraint = Constraint::Flexible;
    int32_t m_ConstraintCount = 2;

    // Setters store a different value and mark the layout.
    Corner startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value);
    Axis startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value);
    Vector2 cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value);
    Vector2 spacing() { return m_Spacing; }
    void set_spacing(Vector2 value);
    Constraint constraint() { return m_Constraint; }
    void set_constraint(Constraint value);
    int32_t constraintCount() { return m_ConstraintCount; }
    // Stores at least 1.
    void set_constraintCount(int32_t value);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    // The constraint count as the layout uses it: at least 1 (stored data may hold less).
    int32_t FixedCount() const { return m_ConstraintCount < 1 ? 1 : m_ConstraintCount; }
    // Cells of a flexible grid that fit `available` on the axis: at least 1.
    int32_t CellsThatFit(int32_t axis, float available);
    // Axis 0 sizes the gathered children to the cell size; axis 1 places them in the cells.
    void SetCellsAlongAxis(int32_t axis);
};
ZRT_ENUM(GridLayoutGroup::Corner);
ZRT_ENUM(GridLayoutGroup::Axis);
ZRT_ENUM(GridLayoutGroup::Constraint);

void RegisterGridLayoutGroupClasses();
} // namespace ZemraEngine::UI
