#include "Runtime/Dynamics/MeshCooking.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/TriStripper.h"
#include "Runtime/Filters/WeldVertices.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "base/Utilities/Log.h"
#include "platform/physics-kit/MemoryStream.h"
#include "platform/physics-kit/PhysicsKit.h"

namespace Zemra
{

bool ExtractCollisionData(const Mesh& mesh, std::vector<Vector3f>& vertices, std::vector<uint16_t>& indices,
                          std::vector<int32_t>* remap)
{
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.GetIsReadable() || !mesh.HasVertexData())
    {
        ErrorStringObject(
            "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible",
            mesh.GetInstanceID());
        return false;
    }
    mesh.ExtractVertices(vertices);
    indices.clear();
    std::vector<int32_t> stripTriangles;
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        const uint16_t* subIndices = mesh.GetSubMeshIndices16(s);
        const uint32_t count = subIndices != nullptr ? sub.indexCount : 0;
        switch (sub.topology)
        {
        case kPrimitiveTriangles:
            indices.insert(indices.end(), subIndices, subIndices + count);
            break;
        case kPrimitiveTriangleStripDeprecated:
            stripTriangles.clear();
            AppendStripAsTriangles(subIndices, count, stripTriangles);
            indices.insert(indices.end(), stripTriangles.begin(), stripTriangles.end());
            break;
        default:
            ErrorString("Failed to extract collision data: non-triangle mesh.");
            return false;
        }
    }
    std::vector<uint16_t> welded;
    (void)WeldVertices(vertices, indices, welded);
    if (remap != nullptr)
        remap->assign(welded.begin(), welded.end());
    return true;
}

bool CookCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint32_t scaleType,
                       PhysicsKit::Stream& stream)
{
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> indices;
    if (!ExtractCollisionData(mesh, vertices, indices, nullptr))
        return false;
    if (scaleType != 0)
        for (Vector3f& v : vertices)
            v = matrix.MultiplyVector3(v);
    // The kit takes no mesh of a single triangle: it gets the same triangle twice.
    if (indices.size() == 3)
        indices.insert(indices.end(), {indices[0], indices[1], indices[2]});
    if (convex)
    {
        PhysicsKit::ConvexMeshDesc desc;
        desc.numVertices = uint32_t(vertices.size());
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.points = vertices.data();
        desc.flags = PhysicsKit::kConvexComputeConvex;
        return PhysicsKit::CookConvexMesh(desc, stream);
    }
    PhysicsKit::TriangleMeshDesc desc;
    desc.numVertices = uint32_t(vertices.size());
    desc.numTriangles = uint32_t(indices.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = vertices.data();
    desc.triangles = indices.data();
    desc.flags = PhysicsKit::kMesh16BitIndices;
    if ((scaleType & kOddNegativeScaleType) != 0)
        desc.flags |= PhysicsKit::kMeshFlipNormals;
    desc.heightFieldVerticalAxis = 255;
    desc.heightFieldVerticalExtent = 0.0f;
    desc.convexEdgeThreshold = 0.001f;
    return PhysicsKit::CookTriangleMesh(desc, stream);
}

PhysicsKit::KitObject* CreateCookedMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                        uint32_t scaleType)
{
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    PhysicsKit::MemoryStream stream;
    if (!CookCollisionMesh(mesh, convex, matrix, scaleType, stream))
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}

PhysicsKit::MemoryStream* CookCollisionMeshToNewStream(const Mesh& mesh, bool convex)
{
    auto* stream = new PhysicsKit::MemoryStream();
    (void)CookCollisionMesh(mesh, convex, Matrix4x4f(), 0, *stream);
    return stream;
}
} // namespace Zemra
