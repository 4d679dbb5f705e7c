#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/BaseClasses/Tests/ObjectModelFixture.h"
#include "Runtime/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <map>

namespace
{
// A "mainData" with chosen managers: local ID i holds the i-th class, instance ID 2 * i.
class FakeMainData : public PersistentManagerInterface
{
public:
    std::map<int64_t, int32_t> classes; // local ID -> class ID
    std::vector<Object*> read;
    int reserved = 0;

    Object* ReadObject(int32_t instanceId) override
    {
        auto it = classes.find(instanceId / 2);
        if (it == classes.end())
            return nullptr;
        Object* object = CreateObjectByClassId(it->second, instanceId, kMemBaseObject, CreateDefault);
        read.push_back(object);
        return object;
    }
    Object* LoadObject(int32_t instanceId) override { return ReadObject(instanceId); }
    bool IsObjectAvailable(int32_t) override { return false; }
    void DetachObject(int32_t, int32_t) override {}
    void InstanceIdToSerializedId(int32_t, SerializedObjectIdentifier&) override {}
    void SerializedIdToInstanceId(const SerializedObjectIdentifier&, int32_t&) override {}
    bool HasSerializedFileForPath(const std::string& path) override { return path == "mainData"; }
    void ListObjectIDs(const std::string&, std::vector<int64_t>& out) override
    {
        for (const auto& [local, classId] : classes)
            out.push_back(local);
    }
    int32_t GetClassIDInFile(const std::string&, int64_t localId) override { return classes[localId]; }
    int32_t GetInstanceIDForPathAndLocalID(const std::string&, int64_t localId) override
    {
        return static_cast<int32_t>(localId * 2);
    }
    void ReserveBuiltinInstanceIDRange() override
    {
        ++reserved;
        PersistentManagerInterface::ReserveBuiltinInstanceIDRange();
    }
};

class GameManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ClearGameManagerTable();
        InitializeGameManagerClassIds();
        SetPersistentManagerInterface(&m_File);
        int64_t local = 1;
        for (int32_t classId : {ClassID(PlayerSettings), ClassID(InputManager), ClassID(BuildSettings),
                                ClassID(GraphicsSettings), ClassID(QualitySettings), ClassID(TimeManager)})
            m_File.classes[local++] = classId;
    }
    void TearDown() override
    {
        for (Object* object : m_File.read)
            DeleteObject(object);
        for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
        {
            Object* manager = GetGameManager(slot);
            if (manager != nullptr &&
                std::find(m_File.read.begin(), m_File.read.end(), manager) == m_File.read.end())
                DeleteObject(manager);
        }
        SetPersistentManagerInterface(nullptr);
        ClearGameManagerTable();
        ObjectModelTest::TearDown();
    }
    FakeMainData m_File;
};
} // namespace

TEST_F(GameManagerTest, SlotClassIdsComeFromRegisteredNames)
{
    EXPECT_EQ(GetGameManagerTable().classIds[ManagerContext_TagManager], 78);
    EXPECT_EQ(GetGameManagerTable().classIds[ManagerContext_NavMeshSettings], 196);
    EXPECT_EQ(GetGameManagerTable().classIds[ManagerContext_Physics2DSettings], 19);
}

TEST_F(GameManagerTest, PreloadTakesTheFiveManagersOrNamesTheMissingOne)
{
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "");
    EXPECT_TRUE(GameManagerExists(ManagerContext_BuildSettings));
    EXPECT_EQ(GetGameManager(ManagerContext_QualitySettings)->GetClassID(), ClassID(QualitySettings));
    EXPECT_FALSE(GameManagerExists(ManagerContext_TimeManager));

    m_File.classes.erase(3); // no BuildSettings
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "Could..... not preload global game manager #10   i=2");
}

TEST_F(GameManagerTest, LoadCreatesMissingManagersFromCodeAndReservesIds)
{
    LogCapture log;
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    Object* tagManager = GetGameManager(ManagerContext_TagManager);
    ASSERT_NE(tagManager, nullptr);
    EXPECT_STREQ(tagManager->GetName(), "TagManager");
    EXPECT_LT(tagManager->GetInstanceID(), 0);                                  // made from code
    EXPECT_EQ(GetGameManager(ManagerContext_TimeManager)->GetInstanceID(), 12); // read from the file
    EXPECT_STREQ(GetGameManager(ManagerContext_TimeManager)->GetName(), "TimeManager");
    EXPECT_EQ(m_File.reserved, 1);
    EXPECT_LE(GetInstanceIdCounter(), -10000);
    for (int32_t slot = 0; slot < ManagerContext_GlobalCount; ++slot)
        EXPECT_TRUE(GameManagerExists(slot)) << slot;
}

TEST_F(GameManagerTest, DuplicateGlobalManagersFailTheCollection)
{
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    Object* second = CreateObjectByClassId(ClassID(TimeManager), 0, kMemBaseObject, CreateDefault);
    EXPECT_EQ(CollectLoadedGameManagers(), " Too many instances of TimeManager");
    EXPECT_FALSE(GameManagerExists(ManagerContext_TimeManager));
    DeleteObject(second);
    Object* tags = FindObjectNoLock(0);
    (void)tags;
    std::vector<Object*> tagManagers;
    FindObjectsOfClassId(ClassID(TagManager), &tagManagers, false);
    for (Object* tag : tagManagers)
        DeleteObject(tag);
    EXPECT_EQ(CollectLoadedGameManagers(), " Missing TagManager");
}

namespace
{
class QueueSpy : public AwakeFromLoadQueueInterface
{
public:
    void AwakeBucket(int32_t bucket, int32_t mode) override { calls.push_back({bucket, mode}); }
    void ClearBucket(int32_t bucket) override { calls.push_back({bucket, -1}); }
    std::vector<std::pair<int32_t, int32_t>> calls;
};
} // namespace

TEST_F(GameManagerTest, LevelManagersAreCollectedCreatedAndDestroyed)
{
    Object* render1 = CreateObjectByClassId(ClassID(RenderSettings), 0, kMemBaseObject, CreateDefault);
    Object* render2 = CreateObjectByClassId(ClassID(RenderSettings), 0, kMemBaseObject, CreateDefault);
    QueueSpy queue;
    LogCapture log;
    CollectLevelGameManagers(&queue);
    EXPECT_EQ(queue.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {0, -1}}));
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
    DeleteObject(render1 == GetGameManager(ManagerContext_RenderSettings) ? render2
                                                                          : std::max(render1, render2));
    EXPECT_TRUE(IsWorldPlaying());
}

TEST_F(GameManagerTest, DestroyingAManagerEmptiesItsSlot)
{
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    Object* tagManager = GetGameManager(ManagerContext_TagManager);
    DeleteObject(tagManager);
    EXPECT_FALSE(GameManagerExists(ManagerContext_TagManager));
}
