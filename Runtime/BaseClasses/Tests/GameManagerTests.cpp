#include "Runtime/BaseClasses/GameManager.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectModelFixture.h"

using GameManagerTest = ObjectModelTest;

TEST_F(GameManagerTest, SlotClassIdsComeFromRegisteredNames)
{
    EXPECT_EQ(GetGameManagerTable().classIds[ManagerContext_TagManager], 78);
    EXPECT_EQ(GetGameManagerTable().classIds[ManagerContext_NavMeshSettings], 196);
    EXPECT_EQ(GetGameManagerTable().classIds[ManagerContext_Physics2DSettings], 19);
}

TEST_F(GameManagerTest, CollectionFillsSlotsAndNamesMissingAndDuplicatedManagers)
{
    std::vector<Object*> managers;
    for (int32_t slot = 0; slot < ManagerContext_GlobalCount; ++slot)
        managers.push_back(CreateGameManagerFromCode(GetGameManagerTable().classIds[slot]));
    for (Object* manager : managers)
        m_Created.push_back(manager);
    EXPECT_EQ(CollectLoadedGameManagers(), "");
    EXPECT_STREQ(GetGameManager(ManagerContext_TagManager)->GetName(), "TagManager");
    EXPECT_EQ(GetGameManager(ManagerContext_TimeManager), managers[ManagerContext_TimeManager]);

    Object* second = Create(ClassID(TimeManager));
    EXPECT_EQ(CollectLoadedGameManagers(), " Too many instances of TimeManager");
    EXPECT_FALSE(GameManagerExists(ManagerContext_TimeManager));
    Delete(second);
    Delete(managers[ManagerContext_TagManager]);
    EXPECT_EQ(CollectLoadedGameManagers(), " Missing TagManager");
}

TEST_F(GameManagerTest, DestroyingAManagerEmptiesItsSlot)
{
    Object* tagManager = Create(ClassID(TagManager));
    SetGameManager(ManagerContext_TagManager, tagManager);
    Object* render = Create(ClassID(RenderSettings));
    SetGameManager(ManagerContext_RenderSettings, render);
    std::vector<int32_t> ids;
    GetLevelGameManagerIds(&ids);
    EXPECT_EQ(ids, std::vector<int32_t>{render->GetInstanceID()});

    Delete(tagManager);
    EXPECT_FALSE(GameManagerExists(ManagerContext_TagManager));
    m_Created.erase(std::remove(m_Created.begin(), m_Created.end(), render), m_Created.end());
    DestroyLevelGameManagers();
    EXPECT_FALSE(GameManagerExists(ManagerContext_RenderSettings));
    EXPECT_TRUE(IsWorldPlaying());
}

namespace
{
// The tag manager's class as its area declares it; this fixture does not provide it, so its
// objects are placeholders built as a plain global manager.
class UnprovidedTagManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(UnprovidedTagManager, TagManager, GlobalGameManager, false)
public:
    UnprovidedTagManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};
} // namespace

// A manager read while its area was not started (a test's run after another that started the
// area, whose internal calls stay registered) is not taken for its class.
TEST_F(GameManagerTest, APlaceholderManagerIsNotFoundAsItsClass)
{
    ASSERT_TRUE(IsPlaceholderClass(ClassID(TagManager)));
    Object* placeholder = Create(ClassID(TagManager));
    SetGameManager(ManagerContext_TagManager, placeholder);
    EXPECT_EQ(GetGameManager(ManagerContext_TagManager), placeholder);
    EXPECT_EQ(GetGameManagerOfClass<UnprovidedTagManager>(ManagerContext_TagManager), nullptr);
}
