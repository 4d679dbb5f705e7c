#pragma once
// Kit meshes made from render meshes: the triangles of a readable mesh with equal vertices
// welded, optionally with a scale and rotation baked in, cooked by the kit's cooking library
// into a memory stream from which the SDK makes a convex or triangle mesh. Main thread only.

#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Mesh;
namespace PhysicsKit
{
class KitObject;
class MemoryStream;
class Stream;
} // namespace PhysicsKit

namespace Zemra
{
// The welded vertex positions of the mesh and its triangles as 16-bit indices into them;
// `remap` (optional) gets each original vertex's welded index. False for a mesh without
// vertices (nothing logged), one whose vertex data is not readable or one with a submesh
// that is neither triangles nor a triangle strip (both logged).
[[nodiscard]] bool ExtractCollisionData(const Mesh& mesh, std::vector<Vector3f>& vertices,
                                        std::vector<uint16_t>& indices, std::vector<int32_t>* remap);
// Cooks the mesh into the stream: a convex hull of its vertices (convex) or its triangles.
// With scale-type bits other than 0 the vertices are multiplied by the matrix's 3x3 part (its
// translation is not applied); bit 4 (a mirroring scale) flips the triangles' winding.
[[nodiscard]] bool CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                     uint32_t scaleType, PhysicsKit::Stream& stream);
// A kit convex mesh (convex) or triangle mesh cooked from the mesh; null when cooking fails.
PhysicsKit::KitObject* CreateCookedMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                        uint32_t scaleType);
// A new stream holding the mesh cooked without a matrix, whether cooking succeeded or not; the
// caller deletes it.
PhysicsKit::MemoryStream* CookCollisionMeshToNewStream(const Mesh& mesh, bool convex);
} // namespace Zemra
