#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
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

// What one run of the filters area leaves (mesh indices given back, the mesh filter's hook) is
// gone when it starts again: the first mesh of each run has index 1.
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
