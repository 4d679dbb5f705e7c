#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <gtest/gtest.h>

TEST(VertexChannelMap, ParsesChannelNamesIgnoringCase)
{
    EXPECT_EQ(ParseVertexChannelName("vertex"), 0);
    EXPECT_EQ(ParseVertexChannelName("Normal"), 1);
    EXPECT_EQ(ParseVertexChannelName("color"), 2);
    EXPECT_EQ(ParseVertexChannelName("TEXCOORD"), 3);
    EXPECT_EQ(ParseVertexChannelName("texcoord1"), 4);
    EXPECT_EQ(ParseVertexChannelName("tangent"), 5);
    EXPECT_EQ(ParseVertexChannelName("TexCoord2"), -1);
    EXPECT_EQ(ParseVertexChannelName("texcoord0"), -1);
    EXPECT_EQ(ParseVertexChannelName(""), -1);
}

TEST(VertexChannelMap, StaysDirectWhileEveryBoundSlotHoldsItsIdentityPair)
{
    VertexChannelMap map;
    EXPECT_TRUE(map.m_IsDirect);
    for (int target = 0; target < kVertexChannelTargetCount; ++target)
        EXPECT_FALSE(map.IsBound(target));

    map.Bind(0, 1);
    map.Bind(1, 3);
    EXPECT_TRUE(map.m_IsDirect);
    map.Bind(3, 6);
    EXPECT_FALSE(map.m_IsDirect);
    EXPECT_EQ(map.m_TargetMap, (1 << 1) | (1 << 3) | (1 << 6));
    EXPECT_EQ(map.m_SourceMap, 0b1011);

    map.Unbind(6);
    EXPECT_TRUE(map.m_IsDirect);
    EXPECT_FALSE(map.IsBound(6));
    EXPECT_EQ(map.m_TargetMap, (1 << 1) | (1 << 3));
}

TEST(VertexChannelMap, BindingTargetZeroOnlyMarksTheSource)
{
    VertexChannelMap map;
    map.Bind(4, 0);
    EXPECT_EQ(map.m_TargetMap, 0);
    EXPECT_EQ(map.m_SourceMap, 1 << 4);
    EXPECT_FALSE(map.IsBound(0));
}
