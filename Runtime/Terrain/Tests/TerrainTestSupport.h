#pragma once
// The terrain tests' fixture: the object model with the game code and the terrain module, and a
// component that records every "OnTerrainChanged" it receives (receiver name and flags).

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace TerrainTesting
{
inline std::vector<std::pair<std::string, int32_t>>& ReceivedChanges()
{
    static std::vector<std::pair<std::string, int32_t>> received;
    return received;
}

class ChangeRecorder : public Zemra::Component
{
    ZEMRA_DECLARE_OBJECT(ChangeRecorder, LODGroup, Zemra::Component, false)
public:
    ChangeRecorder(MemoryLabel label, ObjectCreationMode mode) : Zemra::Component(label, mode) {}
    static void RegisterMessageHandlers()
    {
        RegisterMessageHandler(
            ClassID(LODGroup), kOnTerrainChanged,
            [](Object* receiver, int32_t, MessageData& data)
            {
                ReceivedChanges().emplace_back(
                    static_cast<Zemra::Component*>(receiver)->GetGameObject().GetName(), data.data.intValue);
            },
            kOnTerrainChanged.parameterClassId);
    }
};
} // namespace TerrainTesting

class TerrainTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterTerrainStartup();
        ProvideClassImplementation(ClassID(LODGroup), &TerrainTesting::ChangeRecorder::RegisterClass,
                                   &TerrainTesting::ChangeRecorder::RegisterMessageHandlers);
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        TerrainTesting::ReceivedChanges().clear();
    }

    Zemra::TerrainData& NewTerrainData()
    {
        return *static_cast<Zemra::TerrainData*>(Create(ClassID(TerrainData)));
    }
    // A live game object named `name` with a change recorder.
    Zemra::GameObject* NewUser(const char* name)
    {
        Zemra::GameObject* user =
            Zemra::CreateGameObjectWithHideFlags(name, true, 0, {"Transform", "LODGroup"});
        m_Users.push_back(user);
        return user;
    }
    void TearDown() override
    {
        for (Zemra::GameObject* user : m_Users)
            Zemra::DestroyObjectHighLevel(user, true);
        m_Users.clear();
        ObjectModelTest::TearDown();
    }

    std::vector<Zemra::GameObject*> m_Users;
};
