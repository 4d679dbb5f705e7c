// The scripting API's TerrainData and TerrainCollider reaching the engine through their internal
// calls.

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainStartup.h"
#include "scripting-api/ZemraEngine/Terrain.h"
#include "testing/script-player/ScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>

namespace ZemraEngine
{
namespace
{
class TerrainScriptTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        ScriptPlayerTest::SetUp();
        // The area handed its calls in at the game-code level; the script runtime started before
        // it (once per process) takes them now.
        RegisterEngineInternalCalls();
    }
    void RegisterStartup() override { Zemra::RegisterTerrainStartup(); }
};
} // namespace

TEST_F(TerrainScriptTest, ScriptsAskForUsersAndGiveTheColliderItsTerrainData)
{
    auto* native = CreateObjectFromCode<Zemra::TerrainData>();
    native->GetHeightmap().SetGrid(std::vector<int16_t>(17 * 17, 1000), 17, 17, 0, Vector3f(1, 10, 1));
    auto* data = static_cast<TerrainData*>(ScriptingObjectFromNative(native));
    GameObject* terrain = GameObject::New("terrain");
    EXPECT_FALSE(data->HasUser(terrain));
    native->AddUser(ScriptingWrapperToNative<Zemra::GameObject>(terrain));
    EXPECT_TRUE(data->HasUser(terrain));
    EXPECT_FALSE(data->HasUser(nullptr));

    auto* collider = terrain->AddComponent<TerrainCollider>();
    auto* nativeCollider = ScriptingWrapperToNative<Zemra::TerrainCollider>(collider);
    collider->set_terrainData(data);
    EXPECT_EQ(nativeCollider->GetTerrainData().GetInstanceID(), native->GetInstanceID());
    EXPECT_NE(nativeCollider->GetShape(), nullptr);
    collider->set_terrainData(nullptr);
    EXPECT_EQ(nativeCollider->GetShape(), nullptr);

    Object::DestroyImmediate(data, true);
    EXPECT_NE(RaisedBy([&] { data->HasUser(terrain); }).find("NullReferenceException"), std::string::npos);
}
} // namespace ZemraEngine
