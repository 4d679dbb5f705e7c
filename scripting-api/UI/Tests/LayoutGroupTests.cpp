// Layout groups on the script player: the sizes a row, a column and a grid report, where their
// children land (shrinking, sharing out flexible space, alignment, start corners), which children
// take part, how the group marks its layout, and that a marked root is rebuilt once a frame.

#include "scripting-api/UI/Layout/GridLayoutGroup.h"
#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Layout/LayoutGroup.h"
#include "scripting-api/UI/Layout/SizeFitters.h"
#include "scripting-api/UI/Tests/LayoutTestClasses.h"
#include "scripting-api/ZemraEngine/Canvas.h"

#include <gtest/gtest.h>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UITesting::NewRect;

namespace
{
using Strings = std::vector<std::string>;

// Sizes a child's layout element reports; -1 sets none.
struct ElementSizes
{
    float minWidth = -1, preferredWidth = -1, flexibleWidth = -1;
    float minHeight = -1, preferredHeight = -1, flexibleHeight = -1;
};

// Where a group put a child: its rectangle from the parent's top-left corner, y down.
struct Placement
{
    float left, top, width, height;
};

class LayoutGroupTest : public UITesting::UIScriptTest
{
protected:
    void TearDown() override
    {
        UITesting::UIScriptTest::TearDown();
        // The paddings' native records go with their finalizers.
        zrt::Collect();
        zrt::RunFinalizers();
    }
    // A group of its own on a new root rect transform of that size.
    template <class Group> static Group* NewGroup(const char* name, const Vector2& size)
    {
        RectTransform* rect = NewRect(name);
        rect->set_sizeDelta(size);
        return rect->gameObject()->AddComponent<Group>();
    }
    // A child whose pivot is its top-left corner, so a placed child's anchored position is
    // (left, -top).
    static RectTransform* NewChild(Component* group, const char* name, const ElementSizes& sizes = {})
    {
        RectTransform* rect = NewRect(name, group->transform());
        rect->set_pivot(Vector2(0, 1));
        auto* element = rect->gameObject()->AddComponent<LayoutElement>();
        element->set_minWidth(sizes.minWidth);
        element->set_preferredWidth(sizes.preferredWidth);
        element->set_flexibleWidth(sizes.flexibleWidth);
        element->set_minHeight(sizes.minHeight);
        element->set_preferredHeight(sizes.preferredHeight);
        element->set_flexibleHeight(sizes.flexibleHeight);
        return rect;
    }
    static RectOffset* Padding(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        RectOffset* padding = RectOffset::New();
        padding->set_left(left);
        padding->set_right(right);
        padding->set_top(top);
        padding->set_bottom(bottom);
        return padding;
    }
    static void Layout() { Canvas::ForceUpdateCanvases(); }
    static Strings RebuildPass()
    {
        UITesting::Events().clear();
        Canvas::ForceUpdateCanvases();
        return UITesting::Events();
    }
};

void ExpectPlacement(RectTransform* child, const Placement& expected, const std::string& label)
{
    const Vector2 position = child->anchoredPosition();
    const Vector2 size = child->sizeDelta();
    const Placement placed{position.x, -position.y, size.x, size.y};
    EXPECT_NEAR(placed.left, expected.left, 1e-3f) << label;
    EXPECT_NEAR(placed.top, expected.top, 1e-3f) << label;
    EXPECT_NEAR(placed.width, expected.width, 1e-3f) << label;
    EXPECT_NEAR(placed.height, expected.height, 1e-3f) << label;
}

TEST_F(LayoutGroupTest, ARowShrinksToTheMinimumsSharesFlexibleSpaceAndAlignsAnUnflexibleRun)
{
    // Three children of preferred width 100 in a row with spacing 10 and padding 5 around.
    struct Case
    {
        const char* label;
        float width;
        bool forceExpand;
        TextAnchor alignment;
        float minWidth;
        float flexible[3];
        float left[3];
        float childWidth[3];
    };
    // The minimum run: padding 10, three minimums of 50 and two spacings of 10.
    const float shrunk = 50 + 50 * ((200.0f - 180) / (330 - 180));
    const float shared = 100 + 70.0f / 3;
    const Case cases[] = {
        {"centred block",
         400,
         false,
         TextAnchor::MiddleCenter,
         -1,
         {-1, -1, -1},
         {40, 150, 260},
         {100, 100, 100}},
        {"lower right block",
         400,
         false,
         TextAnchor::LowerRight,
         -1,
         {-1, -1, -1},
         {75, 185, 295},
         {100, 100, 100}},
        {"shrunk between minimum and preferred",
         200,
         false,
         TextAnchor::UpperLeft,
         50,
         {-1, -1, -1},
         {5, 15 + shrunk, 25 + 2 * shrunk},
         {shrunk, shrunk, shrunk}},
        {"forced expansion shares the surplus, no block alignment",
         400,
         true,
         TextAnchor::MiddleCenter,
         -1,
         {-1, -1, -1},
         {5, 15 + shared, 25 + 2 * shared},
         {shared, shared, shared}},
        {"flexible sizes share the surplus in proportion",
         400,
         false,
         TextAnchor::MiddleCenter,
         -1,
         {0, 2, 1},
         {5, 115, 115 + 100 + 140.0f / 3 + 10},
         {100, 100 + 140.0f / 3, 100 + 70.0f / 3}},
    };
    for (const Case& c : cases)
    {
        auto* row = NewGroup<HorizontalLayoutGroup>(c.label, Vector2(c.width, 100));
        row->set_padding(Padding(5, 5, 5, 5));
        row->set_spacing(10);
        row->set_childForceExpandWidth(c.forceExpand);
        row->set_childAlignment(c.alignment);
        RectTransform* children[3];
        for (int i = 0; i < 3; ++i)
        {
            ElementSizes sizes;
            sizes.minWidth = c.minWidth;
            sizes.preferredWidth = 100;
            sizes.flexibleWidth = c.flexible[i];
            children[i] = NewChild(row, "Child", sizes);
        }
        Layout();
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(row->rectTransform()), 330) << c.label;
        // Across the row every child fills the inner height (forced expansion on that axis).
        for (int i = 0; i < 3; ++i)
            ExpectPlacement(children[i], {c.left[i], 5, c.childWidth[i], 90},
                            std::string(c.label) + " child " + std::to_string(i));
    }
}

TEST_F(LayoutGroupTest, AColumnTakesItsWidestChildAcrossAndAlignsEachChildOnItsOwn)
{
    auto* column = NewGroup<VerticalLayoutGroup>("Column", Vector2(200, 300));
    column->set_padding(Padding(3, 7, 4, 6));
    column->set_spacing(10);
    column->set_childForceExpandWidth(false);
    column->set_childForceExpandHeight(false);
    column->set_childAlignment(TextAnchor::UpperRight);
    ElementSizes wide;
    wide.minWidth = 30;
    wide.preferredWidth = 80;
    wide.preferredHeight = 20;
    ElementSizes stiff;
    stiff.minWidth = 60;
    stiff.preferredWidth = 50; // below its minimum: the minimum is preferred
    stiff.minHeight = 15;
    stiff.preferredHeight = 20;
    RectTransform* first = NewChild(column, "Wide", wide);
    RectTransform* second = NewChild(column, "Stiff", stiff);
    Layout();

    RectTransform* rect = column->rectTransform();
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(rect), 60 + 10);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rect), 80 + 10);
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinHeight(rect), 0 + 15 + 10 + 10);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(rect), 20 + 20 + 10 + 10);
    EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleHeight(rect), 0);
    // Each child right-aligned at its own width; the run is a block at the top.
    ExpectPlacement(first, {200 - 7 - 80, 4, 80, 20}, "wide");
    ExpectPlacement(second, {200 - 7 - 60, 34, 60, 20}, "stiff");

    // A flexible child may grow across up to the group's size.
    column->set_childForceExpandWidth(true);
    Layout();
    ExpectPlacement(first, {3, 4, 190, 20}, "expanded");
}

TEST_F(LayoutGroupTest, InactiveAndIgnoringChildrenTakeNoSpaceAndAreNotMoved)
{
    auto* row = NewGroup<HorizontalLayoutGroup>("Row", Vector2(300, 50));
    ElementSizes sized;
    sized.preferredWidth = 40;
    RectTransform* inactive = NewChild(row, "Inactive", sized);
    inactive->gameObject()->SetActive(false);
    RectTransform* ignoring = NewChild(row, "Ignoring", sized);
    ignoring->GetComponent<LayoutElement>()->set_ignoreLayout(true);
    RectTransform* placed = NewChild(row, "Placed", sized);
    GameObject::New("Plain")->transform()->SetParent(row->transform(), false);
    Layout();

    ASSERT_EQ(row->rectChildren()->Count(), 1);
    EXPECT_EQ((*row->rectChildren())[0], placed);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(row->rectTransform()), 40);
    for (RectTransform* left : {inactive, ignoring})
    {
        EXPECT_EQ(left->anchorMin(), Vector2(0.5f, 0.5f)) << left->name();
        EXPECT_EQ(left->sizeDelta(), Vector2(100, 100)) << left->name();
    }
    ExpectPlacement(placed, {0, 0, 300, 50}, "the one child takes the whole row");
}

TEST_F(LayoutGroupTest, AGridReportsItsColumnsAndRowsByConstraint)
{
    struct Case
    {
        const char* label;
        GridLayoutGroup::Constraint constraint;
        int32_t count;
        int32_t children;
        float minWidth, preferredWidth, height;
    };
    // Cells 100 x 50 with spacing 10 in a grid 330 wide: three columns fit.
    const Case cases[] = {
        {"three columns, seven children: three rows", GridLayoutGroup::Constraint::FixedColumnCount, 3, 7,
         320, 320, 170},
        {"three columns, six children: two rows", GridLayoutGroup::Constraint::FixedColumnCount, 3, 6, 320,
         320, 110},
        {"two rows, seven children: four columns", GridLayoutGroup::Constraint::FixedRowCount, 2, 7, 430, 430,
         110},
        {"flexible, seven children: one column at least, three preferred, three fit",
         GridLayoutGroup::Constraint::Flexible, 2, 7, 100, 320, 170},
        {"flexible, no children", GridLayoutGroup::Constraint::Flexible, 2, 0, 100, -10, -10},
    };
    for (const Case& c : cases)
    {
        auto* grid = NewGroup<GridLayoutGroup>(c.label, Vector2(330, 400));
        grid->set_cellSize(Vector2(100, 50));
        grid->set_spacing(Vector2(10, 10));
        grid->set_constraint(c.constraint);
        grid->set_constraintCount(c.count);
        for (int32_t i = 0; i < c.children; ++i)
            NewChild(grid, "Cell");
        Layout();
        EXPECT_FLOAT_EQ(grid->minWidth(), c.minWidth) << c.label;
        EXPECT_FLOAT_EQ(grid->preferredWidth(), c.preferredWidth) << c.label;
        EXPECT_FLOAT_EQ(grid->minHeight(), c.height) << c.label;
        EXPECT_FLOAT_EQ(grid->preferredHeight(), c.height) << c.label;
        EXPECT_FLOAT_EQ(grid->flexibleWidth(), -1) << c.label;
        EXPECT_FLOAT_EQ(grid->flexibleHeight(), -1) << c.label;
    }
    // A flexible grid exactly three cells and their two spacings wide holds three columns.
    auto* exact = NewGroup<GridLayoutGroup>("flexible, exactly three cells wide", Vector2(320, 400));
    exact->set_cellSize(Vector2(100, 50));
    exact->set_spacing(Vector2(10, 10));
    exact->set_constraint(GridLayoutGroup::Constraint::Flexible);
    for (int32_t i = 0; i < 7; ++i)
        NewChild(exact, "Cell");
    Layout();
    EXPECT_FLOAT_EQ(exact->minHeight(), 170);
}

TEST_F(LayoutGroupTest, AGridFillsFromItsStartCornerAlongItsStartAxis)
{
    // Five cells of 100 x 50 with spacing 10 in three columns: two rows, the second with two.
    struct Case
    {
        const char* label;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        int32_t column[5];
        int32_t row[5];
    };
    const Case cases[] = {
        {"upper left along rows",
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal,
         {0, 1, 2, 0, 1},
         {0, 0, 0, 1, 1}},
        {"lower right along rows: the last row first, from the right",
         GridLayoutGroup::Corner::LowerRight,
         GridLayoutGroup::Axis::Horizontal,
         {2, 1, 0, 2, 1},
         {1, 1, 1, 0, 0}},
        {"upper right along columns",
         GridLayoutGroup::Corner::UpperRight,
         GridLayoutGroup::Axis::Vertical,
         {2, 2, 1, 1, 0},
         {0, 1, 0, 1, 0}},
        {"lower left along columns",
         GridLayoutGroup::Corner::LowerLeft,
         GridLayoutGroup::Axis::Vertical,
         {0, 0, 1, 1, 2},
         {1, 0, 1, 0, 1}},
    };
    for (const Case& c : cases)
    {
        auto* grid = NewGroup<GridLayoutGroup>(c.label, Vector2(400, 300));
        grid->set_cellSize(Vector2(100, 50));
        grid->set_spacing(Vector2(10, 10));
        grid->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->set_constraintCount(3);
        grid->set_startCorner(c.corner);
        grid->set_startAxis(c.axis);
        // The block of 320 x 110 centred in 400 x 300.
        grid->set_childAlignment(TextAnchor::MiddleCenter);
        RectTransform* cells[5];
        for (RectTransform*& cell : cells)
            cell = NewChild(grid, "Cell");
        Layout();
        for (int i = 0; i < 5; ++i)
        {
            const std::string label = std::string(c.label) + " cell " + std::to_string(i);
            ExpectPlacement(cells[i],
                            {40 + 110.0f * float(c.column[i]), 95 + 60.0f * float(c.row[i]), 100, 50}, label);
            EXPECT_EQ(cells[i]->anchorMin(), Vector2(0, 1)) << label;
            EXPECT_EQ(cells[i]->anchorMax(), Vector2(0, 1)) << label;
        }
    }
}

TEST_F(LayoutGroupTest, AGridsConstraintCountIsAtLeastOneEvenFromStoredData)
{
    auto* grid = NewGroup<GridLayoutGroup>("Grid", Vector2(400, 300));
    grid->set_constraintCount(0);
    EXPECT_EQ(grid->constraintCount(), 1);
    grid->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->set_cellSize(Vector2(50, 20));
    RectTransform* cells[3];
    for (RectTransform*& cell : cells)
        cell = NewChild(grid, "Cell");
    // Stored data may hold any count: one of 0 lays the cells out in one column.
    grid->m_ConstraintCount = 0;
    Layout();
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 60);
    for (int i = 0; i < 3; ++i)
        ExpectPlacement(cells[i], {0, 20.0f * float(i), 50, 20}, "one column, cell " + std::to_string(i));

    // Far more rows than children rounds the column count to 0; the cells still fill a column,
    // one to a row.
    grid->set_constraint(GridLayoutGroup::Constraint::FixedRowCount);
    grid->set_constraintCount(10000);
    grid->set_childAlignment(TextAnchor::UpperRight);
    Layout();
    for (int i = 0; i < 3; ++i)
        ExpectPlacement(cells[i], {350, 20.0f * float(i), 50, 20}, "a row each, cell " + std::to_string(i));
}

TEST_F(LayoutGroupTest, ChangesMarkTheRootWhichIsRebuiltOnceAFrame)
{
    // Row > Middle > Leaf, Leaf recording the passes it takes part in.
    auto* row = NewGroup<HorizontalLayoutGroup>("Row", Vector2(300, 100));
    RectTransform* middle = NewRect("Middle", row->transform());
    middle->gameObject()->AddComponent<VerticalLayoutGroup>();
    NewRect("Leaf", middle)->gameObject()->AddComponent<TestLayoutGroup>();
    auto* element = NewChild(row, "Element")->GetComponent<LayoutElement>();
    const Strings oneRebuild{"Leaf:size x", "Leaf:place x", "Leaf:size y", "Leaf:place y"};
    EXPECT_EQ(RebuildPass(), oneRebuild);
    EXPECT_TRUE(RebuildPass().empty());

    // Several changes in one frame: one rebuild of the root.
    row->set_spacing(4);
    row->set_padding(RectOffset::New());
    row->set_childAlignment(TextAnchor::LowerCenter);
    row->set_childForceExpandHeight(false);
    element->set_preferredWidth(12);
    middle->set_sizeDelta(Vector2(1, 2));
    EXPECT_EQ(RebuildPass(), oneRebuild);

    // Unchanged values mark nothing; a padding counts as unchanged only when it is the same one.
    row->set_spacing(4);
    row->set_childAlignment(TextAnchor::LowerCenter);
    row->set_padding(row->padding());
    EXPECT_TRUE(RebuildPass().empty());
    row->set_padding(RectOffset::New());
    EXPECT_EQ(RebuildPass(), oneRebuild);

    // A group inside another does not mark on its own resize; the root does.
    middle->set_sizeDelta(Vector2(7, 8));
    EXPECT_TRUE(RebuildPass().empty());
    row->rectTransform()->set_sizeDelta(Vector2(320, 100));
    EXPECT_EQ(RebuildPass(), oneRebuild);

    // A child added or removed marks the group.
    RectTransform* added = NewRect("Added", row->transform());
    EXPECT_EQ(RebuildPass(), oneRebuild);
    added->SetParent(nullptr, false);
    EXPECT_EQ(RebuildPass(), oneRebuild);

    // A fitter resizing the root in its own rebuild queues nothing more.
    auto* fitter = row->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(RebuildPass(), oneRebuild);
    EXPECT_TRUE(RebuildPass().empty());

    // A disabled group no longer marks.
    row->set_enabled(false);
    RebuildPass();
    row->set_spacing(9);
    EXPECT_TRUE(RebuildPass().empty());
}
} // namespace
