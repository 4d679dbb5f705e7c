// Tree instances: validation, adding on the surface, removal by radius, and the notifications.

#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

using Zemra::TreeInstance;

namespace
{
TreeInstance Tree(float x, float y, float z, int32_t index)
{
    TreeInstance tree;
    tree.position = Vector3f(x, y, z);
    tree.index = index;
    return tree;
}

std::vector<int32_t> Indices(const std::vector<TreeInstance>& trees)
{
    std::vector<int32_t> indices;
    for (const TreeInstance& tree : trees)
        indices.push_back(tree.index);
    return indices;
}
} // namespace

class TreeDatabaseTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        m_Data = &NewTerrainData();
        // A ramp: sample (x, y) = 1000 x, so the surface height at normalised u is 32 u x 1000.
        std::vector<int16_t> heights(33 * 33);
        for (int x = 0; x < 33; ++x)
            for (int y = 0; y < 33; ++y)
                heights[x * 33 + y] = int16_t(1000 * x);
        m_Data->GetHeightmap().SetGrid(heights, 33, 33, 1, Vector3f(1, 32766, 1));
        m_Data->GetTreeDatabase().GetTreePrototypes().resize(2);
        m_Data->AddUser(NewUser("terrain"));
    }
    Zemra::TreeDatabase& Trees() { return m_Data->GetTreeDatabase(); }

    Zemra::TerrainData* m_Data = nullptr;
};

TEST_F(TreeDatabaseTest, ValidationClampsAndRemovesBadIndicesReportingEachOnceAscending)
{
    Trees().GetInstances() = {Tree(0.5f, 0.5f, 0.5f, 7), Tree(1.5f, -0.2f, 0.5f, 1), Tree(0, 0, 0, -3),
                              Tree(0.2f, 0.2f, 0.2f, 0), Tree(0, 0, 0, 7)};
    LogCapture log;
    Trees().ValidateTrees();
    EXPECT_EQ(Indices(Trees().GetInstances()), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(Trees().GetInstances()[0].position, Vector3f(1, 0, 0.5f));
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].text.find("Tree removed: invalid prototype index -3"), std::string::npos);
    EXPECT_NE(entries[1].text.find("Tree removed: invalid prototype index 7"), std::string::npos);
    EXPECT_TRUE(TerrainTesting::ReceivedChanges().empty());
}

TEST_F(TreeDatabaseTest, AddedTreesStandOnTheSurface)
{
    ASSERT_TRUE(Trees().AddTree(Tree(0.25f, 0.9f, 0.5f, 1)));
    // 0.25 of the way along the ramp: 8 x 1000 of 32766.
    EXPECT_NEAR(Trees().GetInstances()[0].position.y, 8000.0f / 32766.0f, 1e-5f);
    EXPECT_EQ(TerrainTesting::ReceivedChanges(),
              (std::vector<std::pair<std::string, int32_t>>{{"terrain", 2}}));

    LogCapture log;
    EXPECT_FALSE(Trees().AddTree(Tree(0.5f, 0, 0.5f, 2)));
    EXPECT_TRUE(log.Contains(LogModeError, "Cannot add tree instance: invalid prototype index 2"));
    EXPECT_EQ(Trees().GetInstances().size(), 1u);
}

TEST_F(TreeDatabaseTest, RemovalByRadiusAndPrototype)
{
    Trees().GetInstances() = {Tree(0.5f, 0, 0.5f, 0), Tree(0.6f, 0, 0.5f, 1), Tree(0.5f, 0, 0.75f, 0),
                              Tree(0.9f, 0, 0.9f, 1)};
    // Exactly at the radius counts as inside.
    EXPECT_EQ(Trees().RemoveTrees(0.5f, 0.5f, 1, 0.25f), 1);
    EXPECT_EQ(Indices(Trees().GetInstances()), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(Trees().RemoveTrees(0.5f, 0.5f, -1, 0.25f), 2);
    EXPECT_EQ(Indices(Trees().GetInstances()), (std::vector<int32_t>{1}));
    EXPECT_EQ(TerrainTesting::ReceivedChanges().size(), 2u);
    EXPECT_EQ(Trees().RemoveTrees(0.1f, 0.1f, -1, 0.1f), 0);
    EXPECT_EQ(TerrainTesting::ReceivedChanges().size(), 2u);
}

TEST_F(TreeDatabaseTest, RecalculationReplacesEveryTreeOnTheSurface)
{
    Trees().GetInstances() = {Tree(0.5f, 0.9f, 0.1f, 0), Tree(1.0f, 0.0f, 0.9f, 1)};
    Trees().RecalculateTreePositions();
    EXPECT_NEAR(Trees().GetInstances()[0].position.y, 16000.0f / 32766.0f, 1e-5f);
    EXPECT_NEAR(Trees().GetInstances()[1].position.y, 32000.0f / 32766.0f, 1e-5f);
    EXPECT_EQ(TerrainTesting::ReceivedChanges(),
              (std::vector<std::pair<std::string, int32_t>>{{"terrain", 2}}));
}
