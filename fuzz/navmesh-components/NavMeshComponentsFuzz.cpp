// A stored NavMesh asset, NavMeshLayers, NavMeshSettings, NavMeshAgent, NavMeshObstacle or
// OffMeshLink (byte 0) read from the bytes and checked. An asset then builds its runtime mesh from
// its tile set; every tile is asked for heights under its centre and has a box carved out of its
// middle and a rotated one at a corner. The layers answer every cost; a component is woken on a
// live game object (without a loaded mesh) and removed again.

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshCarve.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/navmesh-components/NavMeshComponentsEngine.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
void CarveEveryTile(Zemra::NavMesh& asset)
{
    dtNavMesh* mesh = asset.GetRuntimeMesh();
    if (mesh == nullptr)
        return;
    for (int slot = 0; slot < mesh->tileCapacity(); ++slot)
    {
        const dtMeshTile* tile = mesh->tileAt(slot);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const dtTileHeader& header = *tile->header;
        float centre[3];
        for (int k = 0; k < 3; ++k)
            centre[k] = 0.5f * (header.bmin[k] + header.bmax[k]);
        if (const Zemra::HeightMeshQuery* heights = asset.GetHeightQuery();
            heights != nullptr && header.polyCount > 0)
        {
            float height = 0.0f;
            heights->GetHeight(tile, &tile->polys[0], centre, &height);
        }
        const float c = std::cos(0.6f), s = std::sin(0.6f);
        const float transforms[32] = {
            1, 0, 0,  0, 0, 1, 0, 0, 0, 0, 1, 0, centre[0],      centre[1], centre[2],      1,
            c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, header.bmin[0], centre[1], header.bmin[2], 1};
        const float half[6] = {1, 1, 1, 0.5f, 2, 0.5f};
        const float bounds[12] = {centre[0] - 1,      centre[1] - 1, centre[2] - 1,
                                  centre[0] + 1,      centre[1] + 1, centre[2] + 1,
                                  header.bmin[0] - 1, centre[1] - 2, header.bmin[2] - 1,
                                  header.bmin[0] + 1, centre[1] + 2, header.bmin[2] + 1};
        carveTile(tile, mesh, 2, transforms, half, bounds);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    const int32_t classId = kFuzzNavMeshClasses[data[0] % std::size(kFuzzNavMeshClasses)];
    Object* object = CreateFuzzNavMeshObject(classId);
    ReadObjectFromVector(*object, std::vector<uint8_t>(data + 1, data + size), 0);
    object->CheckConsistency();

    if (auto* asset = dynamic_cast<Zemra::NavMesh*>(object))
    {
        asset->Create();
        CarveEveryTile(*asset);
        DeleteObject(asset);
        return 0;
    }
    if (auto* layers = dynamic_cast<Zemra::NavMeshLayers*>(object))
    {
        for (uint32_t i = 0; i < 33; ++i)
            layers->GetLayerCost(i);
        DeleteObject(layers);
        return 0;
    }
    if (dynamic_cast<Zemra::NavMeshSettings*>(object) != nullptr)
    {
        DeleteObject(object);
        return 0;
    }
    if (auto* agent = dynamic_cast<Zemra::NavMeshAgent*>(object))
        agent->GetCrowdAgentParams();
    Zemra::GameObject* holder = Zemra::CreateGameObjectWithHideFlags("holder", true, 0, {"Transform"});
    holder->AddComponentInternal(static_cast<Zemra::Component*>(object));
    object->AwakeAfterLoad(kDidLoadFromDisk);
    if (auto* obstacle = dynamic_cast<Zemra::NavMeshObstacle*>(object))
    {
        float radius = 0.0f, height = 0.0f;
        obstacle->CrowdShape(radius, height);
        (void)obstacle->NeedsCarveUpdate(); // asked for its reading of the fields only
    }
    Zemra::DestroyObjectHighLevel(holder, true);
    return 0;
}
