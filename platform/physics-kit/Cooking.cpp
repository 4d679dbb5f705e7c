// Mesh cooking into our cooked-stream format (CookedFormat.h) and reading it back.

#include "platform/physics-kit/CookedFormat.h"
#include "platform/physics-kit/KitInternal.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace PhysicsKit
{

namespace
{
// Cooking from InitCooking to CloseCooking: where its errors go. Null while it is closed.
struct CookingSession
{
    UserOutputStream* output = nullptr;
};
CookingSession* g_Cooking = nullptr;

// A tag as its four letters, first byte first ("ZTM1"); other bytes as "?".
std::string TagText(uint32_t tag)
{
    std::string text;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const char c = char((tag >> shift) & 0xFF);
        text += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    return "\"" + text + "\"";
}

void CookingError(const char* message)
{
    if (g_Cooking != nullptr && g_Cooking->output != nullptr)
        g_Cooking->output->reportError(kErrorInvalidParameter, message, "PhysicsKit cooking", 0);
    else
        KitReport(kErrorInvalidParameter, "%s", message);
}

bool ReadInput(const SimpleTriangleMesh& desc, std::vector<Vector3f>& vertices,
               std::vector<uint32_t>& indices, bool flip)
{
    vertices.resize(desc.numVertices);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        std::memcpy(&vertices[i], static_cast<const char*>(desc.points) + i * desc.pointStrideBytes,
                    sizeof(Vector3f));
        if (!IsFinite(vertices[i]))
            return false;
    }
    indices.resize(static_cast<size_t>(desc.numTriangles) * 3);
    const bool sixteen = (desc.flags & kMesh16BitIndices) != 0;
    for (uint32_t t = 0; t < desc.numTriangles; ++t)
    {
        const char* triangle = static_cast<const char*>(desc.triangles) + t * desc.triangleStrideBytes;
        for (int k = 0; k < 3; ++k)
        {
            uint32_t index;
            if (sixteen)
            {
                uint16_t small;
                std::memcpy(&small, triangle + k * 2, 2);
                index = small;
            }
            else
                std::memcpy(&index, triangle + k * 4, 4);
            if (index >= desc.numVertices)
                return false;
            indices[t * 3 + k] = index;
        }
        if (flip)
            std::swap(indices[t * 3 + 1], indices[t * 3 + 2]);
    }
    return true;
}

bool CookIndexed(const SimpleTriangleMesh& desc, Stream& stream, uint32_t tag, uint32_t extraFlags,
                 const char* what)
{
    char message[128];
    if (g_Cooking == nullptr)
    {
        std::snprintf(message, sizeof(message), "%s: cooking is not initialised", what);
        CookingError(message);
        return false;
    }
    if (!desc.isValid() || desc.numTriangles == 0)
    {
        std::snprintf(message, sizeof(message), "%s: invalid mesh description", what);
        CookingError(message);
        return false;
    }
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> indices;
    const bool flip = (desc.flags & kMeshFlipNormals) != 0;
    if (!ReadInput(desc, vertices, indices, flip))
    {
        std::snprintf(message, sizeof(message), "%s: an index is out of range or a point is not finite",
                      what);
        CookingError(message);
        return false;
    }
    uint32_t flags = extraFlags | (flip ? kMeshFlipNormals : 0u);
    if (vertices.size() <= 0xFFFF && (desc.flags & kMesh16BitIndices))
        flags |= kMesh16BitIndices;
    WriteCookedMesh(stream, tag, flags, vertices, indices);
    return true;
}
} // namespace

void WriteCookedMesh(Stream& stream, uint32_t tag, uint32_t flags, const std::vector<Vector3f>& vertices,
                     const std::vector<uint32_t>& indices)
{
    stream.storeDword(tag);
    stream.storeDword(kCookedVersion);
    stream.storeDword(flags);
    stream.storeDword(static_cast<uint32_t>(vertices.size()));
    stream.storeDword(static_cast<uint32_t>(indices.size() / 3));
    for (const Vector3f& v : vertices)
        stream.storeFloat(v.x).storeFloat(v.y).storeFloat(v.z);
    for (uint32_t index : indices)
    {
        if (flags & kMesh16BitIndices)
            stream.storeWord(static_cast<uint16_t>(index));
        else
            stream.storeDword(index);
    }
    stream.storeDword(kCookedEndTag);
}

Expected<CookedMesh> ReadCookedMesh(const Stream& stream, uint32_t tag)
{
    const uint32_t found = stream.readDword();
    if (found != tag)
        return Failure("the stream starts with the tag " + TagText(found) + ", not " + TagText(tag));
    if (const uint32_t version = stream.readDword(); version != kCookedVersion)
        return Failure("version " + std::to_string(version) + " is not " + std::to_string(kCookedVersion));
    CookedMesh mesh;
    mesh.flags = stream.readDword();
    const uint32_t vertexCount = stream.readDword();
    const uint32_t triangleCount = stream.readDword();
    if (vertexCount > kCookedMaxCount || triangleCount > kCookedMaxCount)
        return Failure(std::to_string(vertexCount) + " vertices and " + std::to_string(triangleCount) +
                       " triangles: more than " + std::to_string(kCookedMaxCount));
    mesh.sixteenBit = (mesh.flags & kMesh16BitIndices) != 0;
    if (mesh.sixteenBit && vertexCount > 0x10000)
        return Failure(std::to_string(vertexCount) + " vertices for 16-bit indices");
    // Nothing is allocated for elements the stream cannot hold.
    const uint64_t needed = uint64_t(vertexCount) * sizeof(Vector3f) +
                            uint64_t(triangleCount) * 3 * (mesh.sixteenBit ? 2 : 4) + sizeof(kCookedEndTag);
    if (needed > stream.getRemainingBytes())
        return Failure(std::to_string(vertexCount) + " vertices and " + std::to_string(triangleCount) +
                       " triangles need " + std::to_string(needed) + " bytes; " +
                       std::to_string(stream.getRemainingBytes()) + " are left");
    mesh.vertices.assign(vertexCount, Vector3f());
    if (vertexCount > 0)
        stream.readBuffer(mesh.vertices.data(), vertexCount * static_cast<uint32_t>(sizeof(Vector3f)));
    mesh.indices.resize(static_cast<size_t>(triangleCount) * 3);
    for (size_t i = 0; i < mesh.indices.size(); ++i)
    {
        mesh.indices[i] = mesh.sixteenBit ? stream.readWord() : stream.readDword();
        if (mesh.indices[i] >= vertexCount)
            return Failure("index " + std::to_string(i) + " (" + std::to_string(mesh.indices[i]) +
                           ") is past the " + std::to_string(vertexCount) + " vertices");
    }
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        if (!IsFinite(mesh.vertices[i]))
            return Failure("vertex " + std::to_string(i) + " is not finite");
    if (stream.readDword() != kCookedEndTag)
        return Failure("the end tag is missing");
    return mesh;
}

void InitCooking(UserAllocator*, UserOutputStream* outputStream)
{
    if (g_Cooking == nullptr)
        g_Cooking = new CookingSession;
    g_Cooking->output = outputStream;
}

void CloseCooking()
{
    delete g_Cooking;
    g_Cooking = nullptr;
}

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    if (desc.heightFieldVerticalAxis != 255)
    {
        CookingError("CookTriangleMesh: height-field meshes are not supported");
        return false;
    }
    return CookIndexed(desc, stream, kCookedTriangleMeshTag, 0, "CookTriangleMesh");
}

bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream)
{
    return CookIndexed(desc, stream, kCookedClothTag, desc.flags & kClothMeshTearable, "CookClothMesh");
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    if (g_Cooking == nullptr)
    {
        CookingError("CookConvexMesh: cooking is not initialised");
        return false;
    }
    if (!desc.points || desc.numVertices < 3 || desc.pointStrideBytes < 12)
    {
        CookingError("CookConvexMesh: a hull needs at least three points");
        return false;
    }
    std::vector<float> points(static_cast<size_t>(desc.numVertices) * 3);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        std::memcpy(&points[i * 3], static_cast<const char*>(desc.points) + i * desc.pointStrideBytes, 12);
        if (!IsFinite(Vector3f(points[i * 3], points[i * 3 + 1], points[i * 3 + 2])))
        {
            CookingError("CookConvexMesh: a point is not finite");
            return false;
        }
    }
    // The hull is always computed from the points; given triangles are not needed.
    btConvexHullComputer hull;
    hull.compute(points.data(), 12, static_cast<int>(desc.numVertices), 0.0f, 0.0f);
    if (hull.vertices.size() < 3 || hull.faces.size() == 0)
    {
        CookingError("CookConvexMesh: the points span no hull");
        return false;
    }
    std::vector<Vector3f> vertices;
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices.push_back(FromBt(hull.vertices[i]));
    std::vector<uint32_t> indices;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        const int v0 = first->getSourceVertex();
        while (edge->getTargetVertex() != v0)
        {
            indices.push_back(static_cast<uint32_t>(v0));
            indices.push_back(static_cast<uint32_t>(edge->getSourceVertex()));
            indices.push_back(static_cast<uint32_t>(edge->getTargetVertex()));
            edge = edge->getNextEdgeOfFace();
        }
    }
    WriteCookedMesh(stream, kCookedConvexTag, kConvexComputeConvex, vertices, indices);
    return true;
}

} // namespace PhysicsKit
