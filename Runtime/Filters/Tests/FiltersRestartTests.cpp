#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/FiltersState.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

namespace
{
void FollowMesh(Zemra::GameObject&, PPtr<Mesh>) {}

Mesh* NewAwakeMesh()
{
    auto* mesh = static_cast<Mesh*>(CreateObjectByClassId(ClassID(Mesh), 0, kMemBaseObject, CreateDefault));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}
} // namespace

// What one run of the filters area leaves (mesh indices given back, the mesh filter's hook, a
// skinned renderer still visible when the run ends) is gone when it starts again: the first mesh
// of each run has index 1 and the skinning pass finds no renderer of the run before.
TEST(FiltersRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterFiltersStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        EXPECT_EQ(Zemra::GetMeshFilterMeshHook(), nullptr);
        ASSERT_NE(Zemra::GetFiltersState(), nullptr);
        EXPECT_EQ(Zemra::GetFiltersState()->visibleSkinned.head, nullptr);
        Zemra::GameObject* skinned =
            Zemra::CreateGameObjectWithComponents("Skinned", {"SkinnedMeshRenderer"});
        ASSERT_NE(skinned, nullptr);
        auto* renderer = skinned->QueryComponent<Zemra::SkinnedMeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        renderer->BecameVisible();
        EXPECT_EQ(Zemra::GetFiltersState()->visibleSkinned.head, renderer);
        Mesh* first = NewAwakeMesh();
        Mesh* second = NewAwakeMesh();
        EXPECT_EQ(first->GetMeshIndex(), 1u);
        EXPECT_EQ(second->GetMeshIndex(), 2u);
        // Given back first, then second: a run that kept the list would hand out 2 next.
        DeleteObject(first);
        DeleteObject(second);
        Zemra::SetMeshFilterMeshHook(&FollowMesh);
        EXPECT_EQ(Zemra::GetMeshFilterMeshHook(), &FollowMesh);
        StartupDriver::Shutdown();
        EXPECT_EQ(Zemra::GetMeshFilterMeshHook(), nullptr);
    }
}
