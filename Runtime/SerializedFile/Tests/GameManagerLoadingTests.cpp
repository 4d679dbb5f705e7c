// Loading the game managers from a "mainData" file and collecting a level's managers.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/GameManagerLoading.h"
#include "Runtime/SerializedFile/Tests/SerializedFileTestClasses.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Every manager class is a placeholder here (a GlobalGameManager or LevelGameManager
// with no fields of its own), as the player sees them before their areas exist.
class GameManagerLoadingTest : public SerializedFileTest
{
protected:
    void ProvideClasses() override {}

    // mainData with the managers of the given classes at local IDs 1, 2, ...
    void WriteMainData(const std::vector<int32_t>& classIds)
    {
        SerializedFileBuilder builder;
        int64_t local = 1;
        for (int32_t classId : classIds)
            builder.AddObject(local++, classId, {});
        ASSERT_TRUE(builder.WriteToFile(DataPath("mainData")));
    }
    int32_t IdInMainData(int64_t localId)
    {
        return Manager().GetInstanceIDForPathAndLocalID("mainData", localId);
    }
};

const std::vector<int32_t> kSixManagers = {ClassID(PlayerSettings),  ClassID(InputManager),
                                           ClassID(BuildSettings),   ClassID(GraphicsSettings),
                                           ClassID(QualitySettings), ClassID(TimeManager)};

TEST_F(GameManagerLoadingTest, PreloadTakesTheFiveManagersOrNamesTheMissingOne)
{
    WriteMainData(kSixManagers);
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "");
    EXPECT_EQ(GetGameManager(ManagerContext_BuildSettings)->GetInstanceID(), IdInMainData(3));
    EXPECT_EQ(GetGameManager(ManagerContext_QualitySettings)->GetClassID(), ClassID(QualitySettings));
    EXPECT_FALSE(GameManagerExists(ManagerContext_TimeManager));
}

TEST_F(GameManagerLoadingTest, PreloadWithoutBuildSettingsNamesItsSlot)
{
    WriteMainData({ClassID(PlayerSettings), ClassID(InputManager), ClassID(GraphicsSettings),
                   ClassID(QualitySettings)});
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "Could..... not preload global game manager #10   i=2");
}

TEST_F(GameManagerLoadingTest, LoadReadsTheFilesManagersCreatesTheOthersAndReservesIds)
{
    WriteMainData(kSixManagers);
    LogCapture log;
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    Object* tagManager = GetGameManager(ManagerContext_TagManager);
    ASSERT_NE(tagManager, nullptr);
    EXPECT_STREQ(tagManager->GetName(), "TagManager");
    EXPECT_LT(tagManager->GetInstanceID(), 0); // made from code
    EXPECT_EQ(GetGameManager(ManagerContext_TimeManager)->GetInstanceID(), IdInMainData(6));
    EXPECT_LE(GetInstanceIdCounter(), -10000);
    EXPECT_GE(Manager().GetHighestInstanceID(), 10000);
    for (int32_t slot = 0; slot < ManagerContext_GlobalCount; ++slot)
        EXPECT_TRUE(GameManagerExists(slot)) << slot;
}

TEST_F(GameManagerLoadingTest, LevelManagersAreAwokenCollectedAndCreated)
{
    Object* render1 = CreateObjectByClassId(ClassID(RenderSettings), 0, kMemBaseObject, CreateDefault);
    Object* render2 = CreateObjectByClassId(ClassID(RenderSettings), 0, kMemBaseObject, CreateDefault);
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*render1);
    queue.Add(*render2);
    EXPECT_EQ(queue.GetBucketSize(0), 2u);
    LogCapture log;
    CollectLevelGameManagers(&queue);
    EXPECT_EQ(queue.GetBucketSize(0), 0u); // the managers' bucket was awoken and emptied
    EXPECT_TRUE(log.Contains(LogModeError, "Multiple managers are loaded of type: RenderSettings"));
    EXPECT_EQ(GetGameManager(ManagerContext_RenderSettings), std::min(render1, render2));
    Object* lightmaps = GetGameManager(ManagerContext_LightmapSettings);
    ASSERT_NE(lightmaps, nullptr); // none came with the level: made from code
    EXPECT_STREQ(lightmaps->GetName(), "LightmapSettings");

    std::vector<int32_t> ids;
    GetLevelGameManagerIds(&ids);
    EXPECT_EQ(ids.size(), 5u);
    DestroyLevelGameManagers();
    for (int32_t slot = ManagerContext_GlobalCount; slot < ManagerContext_Count; ++slot)
        EXPECT_FALSE(GameManagerExists(slot)) << slot;
}
} // namespace
