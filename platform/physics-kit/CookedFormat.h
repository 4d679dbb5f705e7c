#pragma once
// Our cooked-stream byte format, shared by the cooking functions and the SDK's readers.
//
// Every cooked mesh, in the machine's byte order:
//   uint32 tag ("ZTM1" triangle mesh, "ZCH1" convex hull, "ZCL1" cloth mesh, as the
//          four bytes in that order), uint32 version (1), uint32 flags,
//   uint32 vertex count V, uint32 triangle count T,
//   V x 3 float32 positions,
//   3T indices: uint16 when flags has kMesh16BitIndices, else uint32,
//   uint32 end tag "ZEND".
// Triangle meshes keep their input winding unless kMeshFlipNormals was asked for, in which
// case the second and third index of every triangle were swapped and the flag is kept.
// Convex hulls hold the hull's points and its outward-wound triangles. Cloth meshes keep
// kClothMeshTearable when cooked tearable.

#include "base/Utilities/Expected.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <vector>

namespace PhysicsKit
{

constexpr uint32_t MakeTag(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

constexpr uint32_t kCookedTriangleMeshTag = MakeTag('Z', 'T', 'M', '1');
constexpr uint32_t kCookedConvexTag = MakeTag('Z', 'C', 'H', '1');
constexpr uint32_t kCookedClothTag = MakeTag('Z', 'C', 'L', '1');
constexpr uint32_t kCookedEndTag = MakeTag('Z', 'E', 'N', 'D');
constexpr uint32_t kCookedVersion = 1;
// Larger counts are taken for a damaged stream.
constexpr uint32_t kCookedMaxCount = 1u << 24;

struct CookedMesh
{
    uint32_t flags = 0;
    bool sixteenBit = false;
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> indices;
};

void WriteCookedMesh(Stream& stream, uint32_t tag, uint32_t flags, const std::vector<Vector3f>& vertices,
                     const std::vector<uint32_t>& indices);
// The mesh; the reason for a wrong tag or version, counts out of range, an index past the
// vertices, a point that is not finite or a missing end tag.
Expected<CookedMesh> ReadCookedMesh(const Stream& stream, uint32_t tag);

} // namespace PhysicsKit
