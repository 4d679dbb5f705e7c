// The grid and the table in the script player: cells by arrangement, line length and pivot,
// sorting and the child list, layouts on request, the springs of smooth layouts, the pivot shift
// of every child (inactive ones and springs), the panel constraint and its scroll view (a grid on
// the view's own object among them), the table's column widths and line heights, and the size
// tweens that ask their table for a layout.

#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Controls/UIScrollBar.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Layout/UITable.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Tests/UISceneFixture.h"
#include "toolkit/Interaction/Tweens/SpringPosition.h"
#include "toolkit/Interaction/Tweens/TweenHeight.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using Positions = std::vector<Vector2>;

class GridTableTest : public UISceneTest
{
protected:
    // A grid of 100 x 50 cells with `count` children "Item0".. at local z 7.
    UIGrid* Grid(int32_t count)
    {
        GameObject* go = Child("Grid");
        for (int32_t i = 0; i < count; ++i)
            Child(("Item" + std::to_string(i)).c_str(), Vector3(0.0f, 0.0f, 7.0f), go->transform());
        UIGrid* grid = go->AddComponent<UIGrid>();
        grid->cellWidth = 100.0f;
        grid->cellHeight = 50.0f;
        return grid;
    }
    static Positions Placed(ZemraEngine::Component* layout)
    {
        Positions out;
        Transform* t = layout->transform();
        for (int32_t i = 0; i < t->childCount(); ++i)
        {
            const Vector3 p = t->GetChild(i)->localPosition();
            EXPECT_NEAR(p.z, 7.0f, 1e-4f) << "z stays";
            out.emplace_back(p.x, p.y);
        }
        return out;
    }
    static std::vector<std::string> Names(zrt::List<Transform*>* list)
    {
        std::vector<std::string> names;
        for (Transform* t : *list)
            names.push_back(t->name());
        return names;
    }
};

TEST_F(GridTableTest, GridCellsFollowArrangementLineLengthAndPivot)
{
    using A = UIGrid::Arrangement;
    using P = UIWidget::Pivot;
    struct Case
    {
        A arrangement;
        int32_t maxPerLine;
        P pivot;
        Positions expected;
    };
    const Case cases[] = {
        {A::Horizontal,
         3,
         P::TopLeft,
         {{0, 0}, {100, 0}, {200, 0}, {0, -50}, {100, -50}, {200, -50}, {0, -100}}},
        {A::Vertical,
         3,
         P::TopLeft,
         {{0, 0}, {0, -50}, {0, -100}, {100, 0}, {100, -50}, {100, -100}, {200, 0}}},
        // maxX = maxY = 2: the block's centre comes to the origin.
        {A::Horizontal,
         3,
         P::Center,
         {{-100, 50}, {0, 50}, {100, 50}, {-100, 0}, {0, 0}, {100, 0}, {-100, -50}}},
        {A::Horizontal,
         3,
         P::BottomRight,
         {{-200, 100}, {-100, 100}, {0, 100}, {-200, 50}, {-100, 50}, {0, 50}, {-200, 0}}},
        {A::Horizontal, 0, P::TopLeft, {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}}},
    };
    for (const Case& c : cases)
    {
        UIGrid* grid = Grid(7);
        grid->arrangement = c.arrangement;
        grid->maxPerLine = c.maxPerLine;
        grid->pivot = c.pivot;
        Frame();
        EXPECT_EQ(Placed(grid), c.expected) << int(c.arrangement) << " pivot " << int(c.pivot);
        EXPECT_FALSE(grid->enabled()) << "one layout at start";
    }
}

TEST_F(GridTableTest, GridSortingAndTheChildList)
{
    UIGrid* grid = Grid(0);
    for (const char* name : {"Item2", "Item10", "item3", "Item3"})
        Child(name, Vector3(), grid->transform());
    Frame();

    EXPECT_EQ(Names(grid->GetChildList()), (std::vector<std::string>{"Item2", "Item10", "item3", "Item3"}));
    grid->sorting = UIGrid::Sorting::Alphabetic;
    EXPECT_EQ(Names(grid->GetChildList()), (std::vector<std::string>{"Item10", "Item2", "item3", "Item3"}));
    // The old flag turns an unsorted grid alphabetic at its next layout.
    grid->sorting = UIGrid::Sorting::None;
    grid->sorted = true;
    grid->Reposition();
    EXPECT_EQ(grid->sorting, UIGrid::Sorting::Alphabetic);
    EXPECT_FALSE(grid->sorted);
    EXPECT_EQ(grid->GetChild(1)->localPosition().x, 100.0f);

    grid->sorting = UIGrid::Sorting::Vertical;
    grid->GetChild(3)->set_localPosition(Vector3(0.0f, 500.0f, 0.0f));
    EXPECT_EQ(grid->GetChild(0)->localPosition().y, 500.0f);
    grid->sorting = UIGrid::Sorting::Custom;
    grid->onCustomSort = UIGrid::TransformComparison::New([](zrt::Object*, Transform* a, Transform* b)
                                                          { return -UIGrid::SortByName(a, b); });
    EXPECT_EQ(grid->GetChild(0)->name(), "Item3");

    EXPECT_EQ(grid->GetChild(4), nullptr);
    EXPECT_EQ(grid->GetChild(-1), nullptr);
    EXPECT_EQ(grid->GetIndex(grid->transform()), -1);
    EXPECT_EQ(grid->GetIndex(grid->GetChild(2)), 2);

    // Removing lays the rest out at once; the removed child stays under the grid.
    grid->sorting = UIGrid::Sorting::None;
    Transform* first = grid->transform()->GetChild(0);
    EXPECT_TRUE(grid->RemoveChild(first));
    EXPECT_EQ(grid->transform()->GetChild(1)->localPosition().x, 0.0f);
    EXPECT_EQ(first->parent(), grid->transform());
    EXPECT_FALSE(grid->RemoveChild(m_Panel->transform()));
    grid->AddChild(nullptr);
}

TEST_F(GridTableTest, GridLaysOutOnceOnTheFrameAfterARequest)
{
    UIGrid* grid = Grid(2);
    static int32_t layouts;
    layouts = 0;
    grid->onReposition = UIGrid::OnReposition::New([](zrt::Object*) { ++layouts; });
    const auto count = [] { return layouts; };
    Frame();
    EXPECT_EQ(count(), 1);

    Transform* second = grid->transform()->GetChild(1);
    second->set_localPosition(Vector3(9.0f, 9.0f, 7.0f));
    grid->set_repositionNow(true);
    grid->set_repositionNow(false);
    EXPECT_EQ(second->localPosition().x, 9.0f) << "not before the next frame";
    Frames(2);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(second->localPosition(), Vector3(100.0f, 0.0f, 7.0f));
    EXPECT_FALSE(grid->enabled());

    // Enabling the behaviour directly also brings one layout.
    grid->set_enabled(true);
    Frames(2);
    EXPECT_EQ(count(), 3);
}

TEST_F(GridTableTest, SmoothGridsSpringOnlyAfterTheFirstLayout)
{
    UIGrid* grid = Grid(3);
    grid->animateSmoothly = true;
    Frame();
    Transform* t = grid->transform();
    EXPECT_EQ(t->GetChild(2)->localPosition().x, 200.0f) << "the first layout places directly";
    EXPECT_EQ(t->GetChild(2)->GetComponent<SpringPosition>(), nullptr);

    t->GetChild(2)->SetAsFirstSibling();
    grid->Reposition();
    // The moved children spring toward their cells; none of them is there yet.
    SpringPosition* spring = t->GetChild(0)->GetComponent<SpringPosition>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->target, Vector3(0.0f, 0.0f, 7.0f));
    // In real time, keeping a scroll view's bars up to date as they move.
    EXPECT_TRUE(spring->ignoreTimeScale);
    EXPECT_TRUE(spring->updateScrollView);
    EXPECT_EQ(t->GetChild(0)->localPosition().x, 200.0f);
    Frames(40, 0.05);
    EXPECT_EQ(Placed(grid), (Positions{{0, 0}, {100, 0}, {200, 0}}));
}

TEST_F(GridTableTest, ThePivotShiftMovesEveryChildInactiveOnesAndSpringsIncluded)
{
    UIGrid* grid = Grid(3);
    grid->hideInactive = true;
    grid->pivot = UIWidget::Pivot::Center;
    Transform* hidden = grid->transform()->GetChild(1);
    hidden->set_localPosition(Vector3(30.0f, 40.0f, 7.0f));
    hidden->gameObject()->SetActive(false);
    Frame();
    // Two cells laid out (maxX = 1): the shift is half a cell; the hidden child, left out of the
    // layout, takes it at every layout all the same.
    EXPECT_EQ(Placed(grid), (Positions{{-50, 0}, {-20, 40}, {50, 0}}));
    grid->Reposition();
    grid->Reposition();
    EXPECT_EQ(Placed(grid), (Positions{{-50, 0}, {-120, 40}, {50, 0}}));

    // A spring takes the shift on its target. A running one moves its child there; a stopped one
    // no longer moves it, so the child takes the shift on its position too.
    Transform* first = grid->transform()->GetChild(0);
    Transform* third = grid->transform()->GetChild(2);
    SpringPosition* stopped = first->gameObject()->AddComponent<SpringPosition>();
    stopped->target = Vector3(0.0f, 0.0f, 7.0f);
    stopped->set_enabled(false);
    SpringPosition* running = SpringPosition::Begin(third->gameObject(), Vector3(100.0f, 0.0f, 7.0f), 15.0f);
    grid->Reposition();
    EXPECT_EQ(stopped->target, Vector3(-50.0f, 0.0f, 7.0f));
    EXPECT_EQ(first->localPosition(), Vector3(-50.0f, 0.0f, 7.0f));
    EXPECT_EQ(running->target, Vector3(50.0f, 0.0f, 7.0f));
    EXPECT_EQ(third->localPosition(), Vector3(100.0f, 0.0f, 7.0f)) << "the running spring moves it";
    Frames(40, 0.05);
    EXPECT_EQ(third->localPosition(), Vector3(50.0f, 0.0f, 7.0f));
}

TEST_F(GridTableTest, AGridKeptWithinItsPanelMovesInsideTheClipRegion)
{
    UIPanel* clip = Child("Clip")->AddComponent<UIPanel>();
    clip->set_clipping(UIDrawCall::Clipping::SoftClip);
    clip->set_baseClipRegion(ZemraEngine::Vector4(0.0f, 0.0f, 300.0f, 300.0f));
    GameObject* go = Child("Grid", Vector3(400.0f, 0.0f, 0.0f), clip->transform());
    for (int32_t i = 0; i < 2; ++i)
        Child("Cell", Vector3(), go->transform())->AddComponent<UIWidget>()->SetDimensions(100, 100);
    UIGrid* grid = go->AddComponent<UIGrid>();
    grid->cellWidth = 100.0f;
    grid->keepWithinPanel = true;
    Frame();

    // The cells span 350..550 before; after, their right edge is inside the region's (150).
    const ZemraEngine::Bounds b = TolkMath::CalculateRelativeWidgetBounds(clip->transform(), go->transform());
    EXPECT_LE(b.max().x, 150.0f + 1e-3f);
    EXPECT_GE(b.max().x, 140.0f);
    EXPECT_LT(go->transform()->localPosition().x, 400.0f);
}

TEST_F(GridTableTest, AGridKeptWithinAScrollViewsPanelBringsItsBarsUpToDate)
{
    UIPanel* clip = Child("Clip")->AddComponent<UIPanel>();
    clip->set_clipping(UIDrawCall::Clipping::SoftClip);
    clip->set_baseClipRegion(ZemraEngine::Vector4(0.0f, 0.0f, 300.0f, 300.0f));
    UIScrollView* view = clip->gameObject()->AddComponent<UIScrollView>();
    GameObject* barGo = Child("Bar");
    barGo->AddComponent<UIWidget>()->SetDimensions(300, 20);
    UIScrollBar* bar = barGo->AddComponent<UIScrollBar>();
    bar->set_backgroundWidget(barGo->GetComponent<UIWidget>());
    view->horizontalScrollBar = bar;
    GameObject* go = Child("Grid", Vector3(), clip->transform());
    const auto addCell = [&]
    { Child("Cell", Vector3(), go->transform())->AddComponent<UIWidget>()->SetDimensions(100, 100); };
    for (int32_t i = 0; i < 4; ++i)
        addCell();
    UIGrid* grid = go->AddComponent<UIGrid>();
    grid->cellWidth = 100.0f;
    grid->keepWithinPanel = true;
    Frame();
    const float before = bar->barSize();
    EXPECT_LT(before, 1.0f) << "four cells are wider than the view";

    // Two more cells: the layout's constraint updates the bar, which now shows less of the content.
    addCell();
    addCell();
    grid->Reposition();
    EXPECT_LT(bar->barSize(), before - 0.05f);
}

// A list laid out on its scroll view's own object, scrolled to its end and then filled again
// with fewer rows (a list closed and opened again): the layout brings the rows back into the
// clip region, which stays where it is on the screen; rows that still fill more than the region
// end at its bottom edge, rows that fit start at its top edge, wherever they were.
TEST_F(GridTableTest, AGridOnItsScrollViewsOwnObjectBringsAShorterListBackIntoTheRegion)
{
    GameObject* go = Child("List");
    UIPanel* clip = go->AddComponent<UIPanel>();
    clip->set_clipping(UIDrawCall::Clipping::SoftClip);
    clip->set_baseClipRegion(ZemraEngine::Vector4(0.0f, -100.0f, 200.0f, 300.0f));
    UIScrollView* view = go->AddComponent<UIScrollView>();
    view->movement = UIScrollView::Movement::Vertical;
    std::vector<GameObject*> cells;
    for (int32_t i = 0; i < 6; ++i)
    {
        cells.push_back(Child("Cell", Vector3(), go->transform()));
        cells.back()->AddComponent<UIWidget>()->SetDimensions(100, 100);
    }
    UIGrid* grid = go->AddComponent<UIGrid>();
    grid->arrangement = UIGrid::Arrangement::Vertical;
    grid->cellHeight = 100.0f;
    grid->keepWithinPanel = true;
    Frame();
    // The region on the screen: the transform and the clip offset move by opposite amounts.
    const auto regionY = [&] { return go->transform()->localPosition().y + clip->clipOffset().y; };
    const float region = regionY();

    // Scrolled to the end of the six rows; then the last row goes, and then three more, each
    // time followed by a layout.
    view->MoveRelative(Vector3(0.0f, 300.0f, 0.0f));
    const struct
    {
        int32_t kept;
        bool atBottom;
    } cases[] = {{5, true}, {2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kept);
        for (int32_t i = c.kept; i < int32_t(cells.size()); ++i)
            ZemraEngine::Object::DestroyImmediate(cells[size_t(i)]);
        cells.resize(size_t(c.kept));
        grid->Reposition();

        EXPECT_NEAR(regionY(), region, 1e-3f) << "the clip region stays in place";
        const ZemraEngine::Vector4 window = clip->finalClipRegion();
        const float top = window.y + window.w / 2, bottom = window.y - window.w / 2;
        const ZemraEngine::Bounds rows =
            TolkMath::CalculateRelativeWidgetBounds(go->transform(), go->transform());
        // Within the soft edges of 4 units.
        if (c.atBottom)
            EXPECT_NEAR(rows.min().y, bottom, 5.0f);
        else
            EXPECT_NEAR(rows.max().y, top, 5.0f);
        EXPECT_GE(rows.max().y - rows.min().y, 100.0f * float(c.kept) - 1e-3f);
    }
    // Two rows left lower in the region (as a layout with a row above the region's top leaves
    // them): the next layout starts them at the top again.
    view->MoveRelative(Vector3(0.0f, -60.0f, 0.0f));
    grid->Reposition();
    const ZemraEngine::Vector4 window = clip->finalClipRegion();
    EXPECT_NEAR(TolkMath::CalculateRelativeWidgetBounds(go->transform(), go->transform()).max().y,
                window.y + window.w / 2, 5.0f);
}

TEST_F(GridTableTest, TableColumnsAndLinesTakeTheirLargestCells)
{
    using D = UITable::Direction;
    using P = UIWidget::Pivot;
    struct Case
    {
        D direction;
        P pivot;
        Positions expected;
    };
    const Case cases[] = {
        // The tall cell makes its line 100 high; the short one beside it is centred in it.
        {D::Down, P::TopLeft, {{55, -55}, {165, -55}, {55, -140}}},
        {D::Up, P::TopLeft, {{55, 55}, {165, 55}, {55, 140}}},
        // The widgets span 5..215 by -165..-5.
        {D::Down, P::Center, {{-50, 25}, {60, 25}, {-50, -60}}},
    };
    for (const Case& c : cases)
    {
        GameObject* go = Child("Table");
        const int32_t heights[] = {50, 100, 50};
        for (int32_t h : heights)
            Child("Row", Vector3(0.0f, 0.0f, 7.0f), go->transform())
                ->AddComponent<UIWidget>()
                ->SetDimensions(100, h);
        UITable* table = go->AddComponent<UITable>();
        table->columns = 2;
        table->padding = Vector2(5.0f, 5.0f);
        table->direction = c.direction;
        table->pivot = c.pivot;
        Frame();
        EXPECT_EQ(Placed(table), c.expected) << int(c.direction) << " pivot " << int(c.pivot);
        EXPECT_FALSE(table->enabled());
    }
}

TEST_F(GridTableTest, TablesLayOutOnlyWhenAskedAndSizeTweensAsk)
{
    GameObject* go = Child("Table");
    GameObject* row = Child("Row", Vector3(0.0f, 0.0f, 7.0f), go->transform());
    UIWidget* widget = row->AddComponent<UIWidget>();
    widget->SetDimensions(100, 50);
    UITable* table = go->AddComponent<UITable>();
    Frame();
    ASSERT_EQ(row->transform()->localPosition(), Vector3(50.0f, -25.0f, 7.0f));

    // Enabling without a request lays nothing out.
    row->transform()->set_localPosition(Vector3());
    table->set_enabled(true);
    Frame();
    EXPECT_EQ(row->transform()->localPosition(), Vector3());
    EXPECT_FALSE(table->enabled());

    TweenHeight* tween = TweenHeight::Begin(widget, 1.0f, 150);
    tween->updateTable = true;
    Frames(2);
    EXPECT_EQ(tween->mTable, table);
    EXPECT_GT(widget->height(), 50);
    EXPECT_NEAR(row->transform()->localPosition().y, -widget->height() * 0.5f, 1.0f)
        << "laid out with the tween";

    // Without a table above, the tween stops asking.
    TweenHeight* lone = TweenHeight::Begin(Child("Lone")->AddComponent<UIWidget>(), 1.0f, 150);
    lone->updateTable = true;
    Frame();
    EXPECT_FALSE(lone->updateTable);
}
} // namespace
