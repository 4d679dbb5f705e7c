// The mesh object: construction, release, the steps after load and the stored form.

#include "Runtime/Filters/FiltersState.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshCompression.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <string>

namespace
{
// A mesh index of the running area; 0 (none) while it is not started.
uint32_t TakeMeshIndex()
{
    Zemra::FiltersState* area = Zemra::GetFiltersState();
    if (area == nullptr)
        return 0;
    if (!area->freedMeshIndices.empty())
    {
        const uint32_t index = area->freedMeshIndices.back();
        area->freedMeshIndices.pop_back();
        return index;
    }
    return area->nextMeshIndex++;
}

void GiveMeshIndex(uint32_t index)
{
    if (Zemra::FiltersState* area = Zemra::GetFiltersState())
        area->freedMeshIndices.push_back(index);
}

} // namespace

ZEMRA_RECORD_SERIALIZE_TRAITS(SubMesh, 44)
ZEMRA_RECORD_SERIALIZE_TRAITS(BoneInfluence, 32)
ZEMRA_RECORD_SERIALIZE_TRAITS(BlendShapeVertex, 40)
ZEMRA_RECORD_SERIALIZE_TRAITS(MeshBlendShape, 12)
ZEMRA_RECORD_SERIALIZE_TRAITS(MeshBlendShapeChannel, 16)
ZEMRA_RECORD_SERIALIZE_TRAITS(BlendShapeData, 16)
ZEMRA_RECORD_SERIALIZE_TRAITS(VertexData, 24)

template <class TransferFunction> void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

template <class TransferFunction> void BoneInfluence::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
}

template <class TransferFunction> void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template <class TransferFunction> void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    transfer.Align();
}

template <class TransferFunction> void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class TransferFunction> void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    channels.clear();
    fullWeights.clear();
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this)
{
    m_SubMeshes.emplace_back();
}

Mesh::~Mesh()
{
    (void)ReleaseResources();
    m_VertexData.Deallocate();
    m_Users.Clear();
}

void Mesh::DeleteVBO()
{
    if (m_VBO != nullptr && IsGfxDevicePresent())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

PhysicsKit::KitObject* Mesh::GetPhysicsTriangleMesh()
{
    if (m_CollisionTriangleMesh == nullptr)
        if (IPhysics* physics = GetPhysicsModuleInterface())
            m_CollisionTriangleMesh = physics->CreateCookedMesh(*this, false, Matrix4x4f(), 0);
    return m_CollisionTriangleMesh;
}

PhysicsKit::KitObject* Mesh::GetPhysicsConvexMesh()
{
    if (m_CollisionConvexMesh == nullptr)
        if (IPhysics* physics = GetPhysicsModuleInterface())
            m_CollisionConvexMesh = physics->CreateCookedMesh(*this, true, Matrix4x4f(), 0);
    return m_CollisionConvexMesh;
}

void Mesh::ReleaseCollisionMeshes()
{
    IPhysics* physics = GetPhysicsModuleInterface();
    if (physics != nullptr && m_CollisionTriangleMesh != nullptr)
        physics->ReleaseTriangleMesh(*m_CollisionTriangleMesh);
    if (physics != nullptr && m_CollisionConvexMesh != nullptr)
        physics->ReleaseConvexMesh(*m_CollisionConvexMesh);
    // Without the module the SDK has gone, and its meshes with it.
    m_CollisionTriangleMesh = nullptr;
    m_CollisionConvexMesh = nullptr;
    m_CollisionMeshDirty = false;
}

bool Mesh::ReleaseResources()
{
    WaitOnFence();
    SendUserMessage(kOnDidModifyMeshDelete);
    // The users have dropped their shapes: the shared kit meshes can go.
    ReleaseCollisionMeshes();
    DeleteVBO();
    if (m_MeshIndex != 0)
        GiveMeshIndex(m_MeshIndex);
    m_MeshIndex = 0;
    return true;
}

void Mesh::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    ClearSkinCaches();
    ResizeVertices(m_VertexData.GetVertexCount(), m_VertexData.GetChannelMask());
    MatchColorOrderToDevice();
    if (m_Skin.empty() && IsGfxDevicePresent())
    {
        if (m_IsReadable)
            UpdateVBO(m_VertexData.GetChannelMask());
        else
        {
            UpdateVBO(m_VertexData.GetChannelMask() | (m_KeepVertices ? 0u : (1u << kShaderChannelColor)));
            if (!m_KeepVertices && m_VBO != nullptr && !m_VBO->IsVertexDataClientSide())
            {
                m_VertexData.Deallocate();
                m_VBO->UnloadSourceData();
            }
            if (!m_KeepIndices && m_VBO != nullptr && !m_VBO->IsIndexDataClientSide())
                std::vector<uint8_t>().swap(m_IndexBuffer);
        }
    }
    if (m_MeshIndex == 0)
        m_MeshIndex = TakeMeshIndex();
}

const char* Mesh::FindReadFault(const char*& field) const
{
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    field = "m_VertexData";
    if (!m_VertexData.IsValidAfterRead())
        return "vertex data does not match its layout";
    if (vertexCount > kMaxMeshVertexCount)
        return "too many vertices";
    field = "m_IndexBuffer";
    if (m_IndexBuffer.size() % 2 != 0)
        return "odd index buffer size";
    field = "m_Skin";
    if (!m_Skin.empty() && m_Skin.size() != vertexCount)
        return "bone weights do not match the vertices";
    // A negative bone index addresses no bone. One at or past the bind poses may be stored (the
    // skin may be newer than the poses); the skinned renderer refuses to draw with it.
    for (const BoneInfluence& influence : m_Skin)
        for (const int32_t bone : influence.boneIndex)
            if (bone < 0)
                return "negative bone index";
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    for (const SubMesh& sub : m_SubMeshes)
    {
        field = "m_SubMeshes";
        const uint64_t end = uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2;
        if (sub.topology < 0 || sub.topology > 5)
            return "topology is not one of 0..5";
        if (sub.firstByte % 2 != 0 || end > m_IndexBuffer.size())
            return "submesh range outside the index buffer";
        if (uint64_t(sub.firstVertex) + sub.vertexCount > vertexCount)
            return "submesh range outside the vertices";
        field = "m_IndexBuffer";
        for (uint32_t i = 0; i < sub.indexCount; ++i)
            if (indices[sub.firstByte / 2 + i] >= vertexCount)
                return "index out of range";
    }
    field = "m_Shapes";
    for (const BlendShapeVertex& v : m_Shapes.vertices)
        if (v.index >= vertexCount)
            return "blend-shape vertex out of range";
    for (const MeshBlendShape& shape : m_Shapes.shapes)
        if (uint64_t(shape.firstVertex) + shape.vertexCount > m_Shapes.vertices.size())
            return "blend shape outside its vertices";
    for (const MeshBlendShapeChannel& channel : m_Shapes.channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            uint64_t(channel.frameIndex) + uint64_t(channel.frameCount) > m_Shapes.shapes.size())
            return "blend-shape channel outside its shapes";
    if (m_Shapes.fullWeights.size() != m_Shapes.shapes.size())
        return "blend-shape weights do not match the shapes";
    return nullptr;
}

void Mesh::EmptyAfterFault(const char* fault)
{
    ErrorString(
        (std::string("Mesh '") + GetName() + "' has corrupt data (" + fault + "); it is emptied.").c_str());
    Empty();
}

void Mesh::Empty()
{
    VertexData empty;
    m_VertexData.Swap(empty);
    m_IndexBuffer.clear();
    m_SubMeshes.assign(1, SubMesh());
    m_Skin.clear();
    m_Shapes.Clear();
    m_BindPose.clear();
    m_BoneNameHashes.clear();
    m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    const bool restoreDeviceOrder = !TransferFunction::IsReading() && m_ColorsInDeviceOrder;
    m_ColorsInDeviceOrder = false;

    transfer.Transfer(m_SubMeshes, "m_SubMeshes", 1);
    transfer.Transfer(m_Shapes, "m_Shapes", 1);
    transfer.Transfer(m_BindPose, "m_BindPose", 1);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", 1);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", 1);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", 1);
    transfer.Transfer(m_StreamCompression, "m_StreamCompression", 1);
    transfer.Transfer(m_IsReadable, "m_IsReadable", 1);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", 1);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", 1);
    transfer.Align();

    // A compression level stores the compressed record in place of the plain fields, except
    // in an object copy, which carries the plain data. The reader decides from the level it
    // has just read.
    const bool compressedStorage =
        m_MeshCompression != 0 && (transfer.GetFlags() & kPerformUnloadDependencyTracking) == 0;
    CompressedMesh compressed;
    if (compressedStorage)
    {
        std::vector<uint8_t> indices;
        std::vector<BoneInfluence> skin;
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer", 1);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", 1);
        transfer.Transfer(vertices, "m_VertexData", 1);
        transfer.Align();
        if constexpr (TransferFunction::IsWriting())
            CompressMesh(compressed, *this, m_MeshCompression);
        transfer.Transfer(compressed, "m_CompressedMesh", 1);
    }
    else
    {
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", 1);
        transfer.Align();
        transfer.Transfer(m_Skin, "m_Skin", 1);
        transfer.Transfer(m_VertexData, "m_VertexData", 1);
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedMesh", 1);
    }
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", 1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", 1);

    if (restoreDeviceOrder)
        m_ColorsInDeviceOrder = true;
    if constexpr (TransferFunction::IsReading())
    {
        m_VerticesDirty = m_IndicesDirty = true;
        // Damage fails the read (the file named) and leaves the mesh empty, safe to draw.
        const char* field = "m_CompressedMesh";
        const char* fault = "compressed data that does not decompress";
        Status decompressed = compressedStorage ? DecompressMesh(compressed, *this) : Status(Done{});
        if (!decompressed)
            EmptyAfterFault(decompressed.Error().c_str());
        else
        {
            fault = FindReadFault(field);
            if (fault != nullptr)
                EmptyAfterFault(fault);
        }
        if (fault != nullptr)
            RefuseStoredValue(transfer, field, fault);
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(Mesh)
