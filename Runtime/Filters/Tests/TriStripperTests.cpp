#include "Runtime/Filters/TriStripper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

using ::testing::ElementsAre;

namespace
{
using Triangle = std::array<uint32_t, 3>;

// A triangle up to rotation (orientation kept).
Triangle Canonical(Triangle t)
{
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

std::multiset<Triangle> StripTriangles(const std::vector<uint32_t>& strip)
{
    std::vector<uint16_t> s16(strip.begin(), strip.end());
    std::vector<int32_t> list;
    AppendStripAsTriangles(s16.data(), static_cast<uint32_t>(s16.size()), list);
    std::multiset<Triangle> out;
    for (size_t i = 0; i < list.size(); i += 3)
        out.insert(Canonical({uint32_t(list[i]), uint32_t(list[i + 1]), uint32_t(list[i + 2])}));
    return out;
}

std::multiset<Triangle> ListTriangles(const std::vector<uint32_t>& list)
{
    std::multiset<Triangle> out;
    for (size_t i = 0; i < list.size(); i += 3)
        out.insert(Canonical({list[i], list[i + 1], list[i + 2]}));
    return out;
}

TEST(TriStripper, SmallListsGiveTheStripsOfTheirOrientation)
{
    std::vector<uint32_t> strip;
    const uint32_t one[] = {0, 1, 2};
    ASSERT_TRUE(Stripify(one, 3, strip));
    EXPECT_THAT(strip, ElementsAre(2, 0, 1));

    const uint32_t two[] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(Stripify(two, 6, strip));
    EXPECT_THAT(strip, ElementsAre(3, 2, 1, 0));
}

TEST(TriStripper, EveryTriangleSurvivesWithItsOrientation)
{
    const std::vector<std::vector<uint32_t>> lists = {
        {0, 1, 2, 3, 4, 5},                                     // two disjoint triangles
        {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7}, // a ribbon
        {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4},                   // a fan around 4
        {0, 2, 1, 1, 2, 3, 5, 6, 7, 7, 6, 8, 8, 6, 9},
    };
    for (const std::vector<uint32_t>& list : lists)
    {
        std::vector<uint32_t> strip;
        ASSERT_TRUE(Stripify(list.data(), static_cast<uint32_t>(list.size()), strip));
        EXPECT_EQ(StripTriangles(strip), ListTriangles(list));
        EXPECT_EQ(strip.capacity(), strip.size());
    }
}

TEST(TriStripper, EmptyListsAndEdgesOfThreeTrianglesFail)
{
    std::vector<uint32_t> strip = {9};
    EXPECT_FALSE(Stripify(nullptr, 0, strip));
    EXPECT_TRUE(strip.empty());
    const uint32_t shared[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    EXPECT_FALSE(Stripify(shared, 9, strip));
    EXPECT_TRUE(strip.empty());
}

TEST(TriStripper, StripsBecomeListsWithoutDegenerateTriangles)
{
    const uint16_t strip[] = {0, 1, 2, 2, 3, 4};
    uint16_t out[12] = {};
    EXPECT_EQ(Destripify(strip, 6, out), 6u);
    EXPECT_THAT(std::vector<uint16_t>(out, out + 6), ElementsAre(0, 1, 2, 3, 2, 4));
    const uint16_t degenerate[] = {0, 1, 1, 2};
    EXPECT_EQ(CountTrianglesInStrip(degenerate, 4), 0u);
}
} // namespace
