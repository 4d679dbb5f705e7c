#include "Runtime/Filters/Polygon2D.h"
#include "Runtime/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
using Path = Polygon2D::Path;

TEST(Polygon2DTest, ANewPolygonIsTheSquareAroundTheOrigin)
{
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_THAT(polygon.GetPath(0),
                ElementsAre(Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)));

    polygon.SetPathCount(3);
    polygon.Reset();
    EXPECT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetTotalPointCount(), 4);
}

TEST(Polygon2DTest, PathCountGrowsWithEmptyPathsAndShrinksFromTheEnd)
{
    Polygon2D polygon;
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3);
    EXPECT_EQ(polygon.GetPath(0).size(), 4u);
    EXPECT_TRUE(polygon.GetPath(2).empty());

    polygon.SetPath(2, Path{Vector2f(5, 5)});
    polygon.SetPathCount(2);
    EXPECT_EQ(polygon.GetPathCount(), 2);
    EXPECT_EQ(polygon.GetTotalPointCount(), 4);
}

TEST(Polygon2DTest, SetPathCopiesIntoAnExistingPathOrTheFirstOfAnEmptyList)
{
    const Path triangle{Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    Polygon2D polygon;
    polygon.SetPathCount(0);
    polygon.SetPath(0, triangle);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0), triangle);

    polygon.SetPathCount(2);
    polygon.SetPath(1, Path{Vector2f(2, 2)});
    EXPECT_THAT(polygon.GetPath(1), ElementsAre(Vector2f(2, 2)));
    EXPECT_EQ(polygon.GetPath(0), triangle);
}

TEST(Polygon2DTest, AnIndexOutsideTheListIsRefusedAndChangesNothing)
{
    for (int index : {-1, 1, 7})
    {
        Polygon2D polygon;
        polygon.SetPathCount(0);
        polygon.SetPath(0, Path{Vector2f(3, 4)});
        LogCapture log;
        polygon.SetPath(index, Path{Vector2f(9, 9)});
        EXPECT_TRUE(log.Contains(LogModeError, "Failed setting path. Index is out of bounds.")) << index;
        ASSERT_EQ(polygon.GetPathCount(), 1) << index;
        EXPECT_THAT(polygon.GetPath(0), ElementsAre(Vector2f(3, 4))) << index;
    }
}
} // namespace
