// Visibility data the kit's own baker writes: a room split by a wall, and the same wall with
// a doorway portal.

#include "fuzz/FuzzTarget.h"
#include "platform/occlusion-kit/OcclusionKit.h"

namespace
{
OcclusionKit::Box Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    OcclusionKit::Box box;
    box.min[0] = x0, box.min[1] = y0, box.min[2] = z0;
    box.max[0] = x1, box.max[1] = y1, box.max[2] = z1;
    return box;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    OcclusionKit::BakeInput wall;
    wall.viewVolumes = {Box(0, 0, 0, 8, 4, 8)};
    wall.objects = {{Box(0, 0, 4, 8, 4, 4.5f), 0}, {Box(3, 0, 6, 4, 1, 7), 1}};
    wall.voxelSize = 0.5f;
    seeds.Add("wall", OcclusionKit::Bake(wall).bytes);

    OcclusionKit::BakeInput door = wall;
    door.objects = {
        {Box(0, 0, 4, 3, 4, 4.5f), 0}, {Box(5, 0, 4, 8, 4, 4.5f), 1}, {Box(3, 3, 4, 5, 4, 4.5f), 2}};
    door.portals = {{Box(3, 0, 4, 5, 3, 4.5f), 3}};
    seeds.Add("door", OcclusionKit::Bake(door).bytes);
}
