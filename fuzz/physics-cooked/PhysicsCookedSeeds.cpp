// Meshes cooked by the kit's own cooking functions, behind the reader-selecting byte.

#include "fuzz/FuzzTarget.h"
#include "platform/physics-kit/MemoryStream.h"
#include "platform/physics-kit/PhysicsKit.h"

using namespace PhysicsKit;

namespace
{
// A unit box: 8 corners, 12 triangles.
const float kBox[] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1};
const uint32_t kBoxTriangles[] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                  1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
const uint16_t kBoxTriangles16[] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                    1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};

void Add(FuzzSeeds& seeds, const char* name, uint8_t kind, const MemoryStream& stream)
{
    std::vector<uint8_t> bytes{kind};
    bytes.insert(bytes.end(), stream.bytes.begin(), stream.bytes.end());
    seeds.Add(name, std::move(bytes));
}

template <class Desc> Desc BoxDesc(bool sixteenBit)
{
    Desc desc;
    desc.numVertices = 8;
    desc.numTriangles = 12;
    desc.points = kBox;
    desc.triangles = sixteenBit ? static_cast<const void*>(kBoxTriangles16) : kBoxTriangles;
    desc.triangleStrideBytes = sixteenBit ? 6 : 12;
    desc.flags = sixteenBit ? uint32_t(kMesh16BitIndices) : 0;
    return desc;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    InitCooking();
    for (const bool sixteenBit : {false, true})
    {
        MemoryStream triangles, cloth;
        if (CookTriangleMesh(BoxDesc<TriangleMeshDesc>(sixteenBit), triangles))
            Add(seeds, sixteenBit ? "triangle-mesh-16" : "triangle-mesh-32", 0, triangles);
        if (CookClothMesh(BoxDesc<ClothMeshDesc>(sixteenBit), cloth))
            Add(seeds, sixteenBit ? "cloth-16" : "cloth-32", 2, cloth);
    }
    ConvexMeshDesc hull;
    hull.numVertices = 8;
    hull.points = kBox;
    MemoryStream convex;
    if (CookConvexMesh(hull, convex))
        Add(seeds, "convex-hull", 1, convex);
    CloseCooking();
}
