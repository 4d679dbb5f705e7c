#include "Runtime/Animation/kinemot/BlendTree.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace kinemot
{
namespace
{
using testing::BlobBuilder;

std::vector<float> Weights1d(const std::vector<float>& thresholds, float x)
{
    BlobBuilder blob;
    Blend1dDataConstant* d = blob.New<Blend1dDataConstant>();
    blob.SetArray(d->m_ChildCount, d->m_ChildThresholdArray, thresholds);
    std::vector<float> w(thresholds.size(), -1.f);
    ComputeBlend1dWeights(*d, w.data(), x);
    return w;
}

void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected,
                   float tolerance = 1e-5f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "child " << i;
}

TEST(Blend1d, WeightsSplitBetweenNeighbouringThresholds)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
        {{0, 1, 2}, -3.f, {1, 0, 0}},
        {{0, 1, 2}, 5.f, {0, 0, 1}},
        {{0, 1, 2}, 1.f, {0, 1, 0}},
        {{0, 1, 2}, 0.25f, {0.75f, 0.25f, 0}},
        {{4}, -100.f, {1}},
        {{4}, 100.f, {1}},
    };
    for (const Case& c : cases)
        ExpectWeights(Weights1d(c.thresholds, c.x), c.expected);
}

TEST(Blend1d, EqualThresholdsAndNaNGiveDefinedWeightsSummingToOne)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{0, 1, 1, 2}, 1.f, {0, 0, 1, 0}},
        {{0, 1, 1, 2}, 0.5f, {0.5f, 0.5f, 0, 0}},
        {{0, 1, 1, 2}, 1.5f, {0, 0, 0.5f, 0.5f}},
        {{0, 1, 1}, 1.f, {0, 0, 1}},
        {{1, 1, 1}, 0.f, {0, 0, 1}},
        {{1, 1}, 1.f, {0, 1}},
        {{0, 1, 2}, nan, {1, 0, 0}}, // NaN counts as 0
    };
    for (const Case& c : cases)
    {
        const std::vector<float> w = Weights1d(c.thresholds, c.x);
        for (float v : w)
            EXPECT_FALSE(std::isnan(v));
        ExpectWeights(w, c.expected);
    }
}

class Blend2dTest : public ::testing::Test
{
protected:
    std::vector<float> Weights(uint32_t type, const std::vector<Vector2f>& positions, float x, float y)
    {
        Blend2dDataConstant* d = blob.Data2d(type, positions);
        std::vector<float> w(positions.size(), -1.f);
        std::vector<Vector2f> scratch(positions.size());
        switch (type)
        {
        case kBlend2dDirectional:
            ComputeBlendDirectional2dWeights(*d, w.data(), x, y);
            break;
        case kBlend2dPolarGradient:
            ComputeBlendPolar2dWeights(*d, w.data(), scratch.data(), x, y);
            break;
        default:
            ComputeBlendCartesian2dWeights(*d, w.data(), scratch.data(), x, y);
            break;
        }
        for (float v : w)
            EXPECT_FALSE(std::isnan(v));
        return w;
    }
    BlobBuilder blob;
    const std::vector<Vector2f> cross{{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
};

TEST_F(Blend2dTest, DirectionalWeightsOfACentreAndFourDirections)
{
    ExpectWeights(Weights(kBlend2dDirectional, cross, 0, 0), {1, 0, 0, 0, 0});
    ExpectWeights(Weights(kBlend2dDirectional, cross, 1, 0), {0, 1, 0, 0, 0});
    ExpectWeights(Weights(kBlend2dDirectional, cross, 0, -1), {0, 0, 0, 0, 1});
    ExpectWeights(Weights(kBlend2dDirectional, cross, 0.5f, 0), {0.5f, 0.5f, 0, 0, 0});
    ExpectWeights(Weights(kBlend2dDirectional, cross, 0.5f, 0.5f), {0, 0.5f, 0.5f, 0, 0});
    // Beyond a child the weight is renormalized onto the pair.
    ExpectWeights(Weights(kBlend2dDirectional, cross, 2, 2), {0, 0.5f, 0.5f, 0, 0});
}

TEST_F(Blend2dTest, DirectionalDegenerateLayouts)
{
    // All children on one side of P: the centre takes everything, or 1/n each without one.
    ExpectWeights(Weights(kBlend2dDirectional, {{0, 0}, {1, 0}, {0, 1}}, -1, -1), {1, 0, 0});
    ExpectWeights(Weights(kBlend2dDirectional, {{1, 0}, {0, 1}}, -1, -1), {0.5f, 0.5f});
    // Without a centre child P = (0, 0) gives 1/n each.
    ExpectWeights(Weights(kBlend2dDirectional, {{1, 0}, {0, 1}}, 0, 0), {0.5f, 0.5f});
    // Two children at the origin: all 0.
    ExpectWeights(Weights(kBlend2dDirectional, {{0, 0}, {1, 0}, {0, 0}}, 1, 1), {0, 0, 0});
    // One child: 1 whatever P is.
    ExpectWeights(Weights(kBlend2dDirectional, {{3, 3}}, -1, 0), {1});
    // Opposite children span no area around P: the weight goes to all (no centre), not NaN.
    ExpectWeights(Weights(kBlend2dDirectional, {{1, 0}, {-1, 0}}, 0, 1), {0.5f, 0.5f});
    ExpectWeights(Weights(kBlend2dDirectional, cross, std::nanf(""), 1), {0, 0, 1, 0, 0});
}

TEST_F(Blend2dTest, GradientWeightsPeakAtTheChildAndSumToOne)
{
    const std::vector<Vector2f> ring{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}};
    for (uint32_t type : {uint32_t(kBlend2dPolarGradient), uint32_t(kBlend2dCartesianGradient)})
    {
        SCOPED_TRACE(type);
        ExpectWeights(Weights(type, ring, 0, 1), {0, 1, 0, 0, 0});
        ExpectWeights(Weights(type, ring, 2, 0), {0, 0, 0, 0, 1});
        const std::vector<float> w = Weights(type, ring, 0.70710678f, 0.70710678f);
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.f), 1.f, 1e-5f);
        EXPECT_NEAR(w[0], w[1], 1e-4f);
        EXPECT_GT(w[0], 0.2f);
        EXPECT_NEAR(w[2] + w[3], 0.f, 1e-5f);
    }
    // Cartesian between two children splits linearly.
    ExpectWeights(Weights(kBlend2dCartesianGradient, {{0, 0}, {2, 0}}, 0.5f, 0), {0.75f, 0.25f});
}

TEST_F(Blend2dTest, GradientsOfCoincidentChildrenStayFinite)
{
    for (uint32_t type : {uint32_t(kBlend2dPolarGradient), uint32_t(kBlend2dCartesianGradient)})
    {
        const std::vector<float> w = Weights(type, {{1, 1}, {1, 1}, {1, 1}}, 0.3f, -2.f);
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.f), 1.f, 1e-5f);
        const std::vector<float> n = Weights(type, {{1, 0}, {0, 1}}, std::nanf(""), std::nanf(""));
        EXPECT_NEAR(std::accumulate(n.begin(), n.end(), 0.f), 1.f, 1e-5f);
    }
}

class BlendTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parameters = blob.Values({{"Speed", kFloatType}, {"Turn", kFloatType}, {"Count", kIntType}});
        values = CreateValueArray(*parameters, heap);
        input.m_Constant = parameters;
        input.m_Values = values;
        output = CreateBlendTreeOutput(8, heap);
        workspace = CreateBlendTreeWorkspace(16, heap);
        clipTable.m_Clips = clipTimes;
        clipTable.m_Count = 4;
    }
    void TearDown() override
    {
        DestroyValueArray(values, heap);
        DestroyBlendTreeOutput(output, heap);
        DestroyBlendTreeWorkspace(workspace, heap);
    }
    uint32_t Evaluate(const BlendTreeConstant& tree, uint32_t first = 0)
    {
        EXPECT_TRUE(ValidateBlendTreeConstant(tree));
        return EvaluateBlendTree(tree, input, *output, *workspace, clipTable, first);
    }

    BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    BlendTreeInput input;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;
    ClipTimeRange clipTimes[4] = {{0.f, 2.f, true}, {1.f, 5.f, true}, {0.f, 3.f, true}, {0.f, 9.f, false}};
    ClipTable clipTable;
};

TEST_F(BlendTreeTest, OneDimensionalTreeReportsWeightedLeavesAndDuration)
{
    BlendTreeConstant* tree = blob.Tree(
        {blob.Node1d("Speed", {1, 2}, {0.f, 1.f}), blob.Leaf(10), blob.Leaf(11, -1.f, 0.25f, true)});
    values->m_FloatValues[0] = 0.25f;
    ASSERT_EQ(Evaluate(*tree), 2u);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_Weight, 0.75f);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, 10);
    EXPECT_FALSE(output->m_Leaves[0].m_Reverse);
    EXPECT_FLOAT_EQ(output->m_Leaves[1].m_Weight, 0.25f);
    EXPECT_TRUE(output->m_Leaves[1].m_Reverse); // negative duration plays backward
    EXPECT_TRUE(output->m_Leaves[1].m_Mirror);
    EXPECT_FLOAT_EQ(output->m_Leaves[1].m_CycleOffset, 0.25f);
    EXPECT_EQ(output->m_Leaves[2].m_ClipID, -1);
    // lengths 2 and 4 seconds: 0.75 * 2 + 0.25 * |4 * -1|
    EXPECT_FLOAT_EQ(output->m_Duration, 2.5f);

    // The leaves' clip-table entries start at the first leaf index; a missing entry has length 0.
    EXPECT_EQ(Evaluate(*tree, 2), 2u);
    EXPECT_FLOAT_EQ(output->m_Duration, 0.75f * 3.f);
}

TEST_F(BlendTreeTest, TreeWithoutWeightedLeavesHasDurationOne)
{
    // Root 1D over an inner node without children and a leaf; x at the first threshold.
    BlendTreeConstant* tree = blob.Tree(
        {blob.Node1d("Speed", {1, 2}, {0.f, 1.f}), blob.New<BlendTreeNodeConstant>(), blob.Leaf(3)});
    EXPECT_EQ(Evaluate(*tree), 0u);
    EXPECT_FLOAT_EQ(output->m_Duration, 1.f);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, -1);
    BlendTreeConstant empty;
    EXPECT_EQ(EvaluateBlendTree(empty, input, *output, *workspace, clipTable, 0), 0u);
    EXPECT_FLOAT_EQ(output->m_Duration, 1.f);
}

TEST_F(BlendTreeTest, MissingOrNonFloatParametersCountAsZero)
{
    BlendTreeNodeConstant* root = blob.Node1d("Nope", {1, 2}, {0.f, 1.f});
    BlendTreeConstant* tree = blob.Tree({root, blob.Leaf(1), blob.Leaf(2)});
    ASSERT_EQ(Evaluate(*tree), 1u);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, 1);
    root->m_BlendEventID = CRC32("Count"); // an int parameter does not drive a blend
    values->m_IntValues[0] = 1;
    ASSERT_EQ(Evaluate(*tree), 1u);
    EXPECT_EQ(output->m_Leaves[0].m_ClipID, 1);
}

TEST_F(BlendTreeTest, NestedTreesMultiplyWeights)
{
    // 1D root: leaf (threshold 0) and a 2D directional node (threshold 1) over three leaves.
    BlendTreeConstant* tree =
        blob.Tree({blob.Node1d("Speed", {1, 2}, {0.f, 1.f}), blob.Leaf(1),
                   blob.Node2d(kBlend2dDirectional, "Turn", "Speed", {3, 4, 5}, {{0, 0}, {1, 0}, {0, 1}}),
                   blob.Leaf(2), blob.Leaf(3), blob.Leaf(4)});
    values->m_FloatValues[0] = 0.5f; // Speed
    values->m_FloatValues[1] = 0.5f; // Turn
    ASSERT_EQ(Evaluate(*tree), 3u);
    float total = 0.f;
    for (uint32_t k = 0; k < 3; ++k)
        total += output->m_Leaves[k].m_Weight;
    EXPECT_NEAR(total, 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(output->m_Leaves[0].m_Weight, 0.5f);
    EXPECT_EQ(GetBlendTreeMaxActiveLeaves(*tree), 4u);
}

TEST_F(BlendTreeTest, MaxActiveLeaves)
{
    EXPECT_EQ(GetBlendTreeMaxActiveLeaves(BlendTreeConstant{}), 0u);
    EXPECT_EQ(GetBlendTreeMaxActiveLeaves(*blob.Tree({blob.Leaf(1)})), 1u);
    EXPECT_EQ(GetBlendTreeMaxActiveLeaves(*blob.Tree(
                  {blob.Node1d("Speed", {1, 2, 3}, {0, 1, 2}), blob.Leaf(1), blob.Leaf(2), blob.Leaf(3)})),
              2u);
    EXPECT_EQ(GetBlendTreeMaxActiveLeaves(*blob.Tree({blob.Node2d(kBlend2dCartesianGradient, "Speed", "Turn",
                                                                  {1, 2, 3}, {{0, 0}, {1, 0}, {0, 1}}),
                                                      blob.Leaf(1), blob.Leaf(2), blob.Leaf(3)})),
              3u);
}

TEST_F(BlendTreeTest, ValidationRefusesOutOfRangeIndices)
{
    LogCapture log;
    BlendTreeConstant* backward =
        blob.Tree({blob.Node1d("Speed", {1, 0}, {0, 1}), blob.Leaf(1), blob.Leaf(2)});
    EXPECT_FALSE(ValidateBlendTreeConstant(*backward));
    EXPECT_TRUE(log.Contains(LogModeError, "child index 0 outside"));
    BlendTreeConstant* beyond = blob.Tree({blob.Node1d("Speed", {1, 7}, {0, 1}), blob.Leaf(1), blob.Leaf(2)});
    EXPECT_FALSE(ValidateBlendTreeConstant(*beyond));
    BlendTreeConstant* crowded = blob.Tree({blob.Node1d("Speed", {1, 1, 1}, {0, 1, 2}), blob.Leaf(1)});
    EXPECT_FALSE(ValidateBlendTreeConstant(*crowded));
    EXPECT_TRUE(log.Contains(LogModeError, "has 3 children in a tree of 2 nodes"));
    BlendTreeConstant* thresholds =
        blob.Tree({blob.Node1d("Speed", {1, 2}, {0}), blob.Leaf(1), blob.Leaf(2)});
    EXPECT_FALSE(ValidateBlendTreeConstant(*thresholds));
    EXPECT_TRUE(log.Contains(LogModeError, "1D data that does not match"));
    BlendTreeNodeConstant* node2d =
        blob.Node2d(kBlend2dPolarGradient, "Speed", "Turn", {1, 2}, {{1, 0}, {0, 1}});
    node2d->m_Blend2dData->m_ChildNeighborListArray[0].m_NeighborArray[0] = 5;
    EXPECT_FALSE(ValidateBlendTreeConstant(*blob.Tree({node2d, blob.Leaf(1), blob.Leaf(2)})));
    EXPECT_TRUE(log.Contains(LogModeError, "neighbour index 5"));
    // Node 3 under both 1 and 2, and a node listing one child twice: a shared node would make the
    // leaf count and the evaluation walk it once per path.
    BlendTreeConstant* shared =
        blob.Tree({blob.Node1d("Speed", {1, 2}, {0, 1}), blob.Node1d("Speed", {3}, {0}),
                   blob.Node1d("Speed", {3}, {0}), blob.Leaf(1)});
    EXPECT_FALSE(ValidateBlendTreeConstant(*shared));
    EXPECT_TRUE(log.Contains(LogModeError, "node 3 is a child of more than one parent"));
    EXPECT_FALSE(ValidateBlendTreeConstant(
        *blob.Tree({blob.Node1d("Speed", {1, 1}, {0, 1}), blob.Leaf(1), blob.Leaf(2)})));
    BlendTreeNodeConstant* unknown = blob.Node1d("Speed", {1}, {0});
    unknown->m_BlendType = 9;
    EXPECT_FALSE(ValidateBlendTreeConstant(*blob.Tree({unknown, blob.Leaf(1)})));
}

TEST_F(BlendTreeTest, DefaultNodeAndRecordsFromTheAllocator)
{
    BlendTreeNodeConstant* node = CreateBlendTreeNodeConstant(blob.Allocator());
    EXPECT_EQ(node->m_BlendType, 0u);
    EXPECT_EQ(node->m_BlendEventID, 0xFFFFFFFFu);
    EXPECT_EQ(node->m_ClipID, kNoClip);
    EXPECT_EQ(node->m_ClipIndex, kNoClip);
    EXPECT_EQ(node->m_ChildCount, 0u);
    EXPECT_FALSE(node->m_Mirror);
    BlendTreeOutput* none = CreateBlendTreeOutput(0, heap);
    EXPECT_EQ(none->m_Leaves, nullptr);
    DestroyBlendTreeOutput(none, heap);
    BlendTreeWorkspace* empty = CreateBlendTreeWorkspace(0, heap);
    EXPECT_EQ(empty->m_NodeWeights, nullptr);
    DestroyBlendTreeWorkspace(empty, heap);
    BlendTreeInput* in = CreateBlendTreeInput(heap);
    EXPECT_EQ(in->m_Constant, nullptr);
    DestroyBlendTreeInput(in, heap);
    DestroyBlendTreeInput(nullptr, heap);
}

} // namespace
} // namespace kinemot
