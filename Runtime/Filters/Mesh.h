#pragma once
// The geometry asset: vertex data in up to six channels, a 16-bit index buffer split
// into submeshes, optional skin and blend-shape data, local bounds, and the vertex
// buffer it uploads to lazily. Edits never upload: they set dirty flags and message the
// mesh's users ("OnDidModifyMesh", "OnDidModifyMeshBounds"); the next GetVBO uploads
// what changed. At most 65,535 vertices. Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Filters/VertexData.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/SkinningKernels.h"
#include "base/Utilities/Expected.h"

#include <string>
#include <vector>

struct CompressedMesh;
struct MessageIdentifier;
namespace PhysicsKit
{
class KitObject;
}

struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendShapeVertex
{
    Vector3f vertex{0, 0, 0};
    Vector3f normal{0, 0, 0};
    Vector3f tangent{0, 0, 0};
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MeshBlendShapeChannel
{
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendShapeData
{
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    void Clear();
    // Index of the first channel named exactly `name` (or whose name hash is `hash`); -1 when none.
    int FindChannelByName(const char* name) const;
    int FindChannelByNameHash(uint32_t hash) const;
    // The channel's name; the empty string for an index outside the channels.
    const char* GetChannelName(int index) const;
    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Option bits of Mesh::SetIndices.
enum SetIndicesOptions : uint32_t
{
    kIndices16Bit = 1,
    kIndicesMarkCollisionDirty = 4,
    kIndicesReserveOnly = 8,
    kIndicesWholeMeshSubMesh = 0x10,
    kIndicesKeepSubMeshBounds = 0x20,
};

constexpr uint32_t kMaxMeshVertexCount = 65535;

// Receives the descriptions of Mesh::ExtractVertexStreams.
class VertexStreamsReceiver
{
public:
    virtual ~VertexStreamsReceiver() = default;
    virtual void ReceiveVertexStreams(const VertexBufferData& vertices) = 0;
    virtual void ReceiveIndices(const IndexBufferData& indices) = 0;
};

class Mesh : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(Mesh, Mesh, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Mesh(MemoryLabel label, ObjectCreationMode mode);
    ~Mesh() override;

    [[nodiscard]] bool ReleaseResources() override;
    void AwakeAfterLoad(int32_t mode) override;
    [[nodiscard]] bool SkipInAssetCollector() const override { return true; }

    // Vertex channels.
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUv(int set, const Vector2f* uv, uint32_t count);
    void SetColors(const ColorRGBA32* colors, uint32_t count);
    // The one entry that changes the vertex layout; answers the channels added.
    uint32_t ResizeVertices(uint32_t count, uint32_t channelMask, const VertexStreamsLayout& streams,
                            const VertexChannelsLayout& formats);
    uint32_t ResizeVertices(uint32_t count, uint32_t channelMask);
    void InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask);

    // Indices and submeshes.
    void SetSubMeshCount(uint32_t count, bool notifyBounds);
    [[nodiscard]] bool SetIndices(const void* indices, uint32_t count, uint32_t submesh, int topology,
                                  uint32_t options);
    [[nodiscard]] bool SetTriangles(const int32_t* indices, uint32_t count, uint32_t submesh, int topology);
    uint32_t GetSubMeshCount() const { return static_cast<uint32_t>(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SubMeshes[index]; }
    // The submesh clamped to the last one (callers check that one exists).
    const SubMesh& GetSubMeshClamped(uint32_t index) const;
    uint32_t GetTotalIndexCount() const { return static_cast<uint32_t>(m_IndexBuffer.size() / 2); }
    const uint16_t* GetSubMeshIndices16(uint32_t submesh) const;
    void GetTriangles(std::vector<int32_t>& out) const;
    void AppendSubMeshTriangles(uint32_t submesh, std::vector<int32_t>& out) const;
    uint32_t GetPrimitiveCount() const;

    // Bounds and whole-mesh operations.
    void RecalculateBounds();
    void SetBounds(const AABB& bounds);
    const AABB& GetBounds() const { return m_LocalAABB; }
    void Clear(bool keepVertexLayout);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    [[nodiscard]] bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    [[nodiscard]] bool HasVertexData() const { return m_VertexData.GetDataPtr() != nullptr; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    void ExtractVertices(std::vector<Vector3f>& out) const;
    void ExtractUV(int set, std::vector<Vector2f>& out) const;
    ColorRGBA32 GetColor(uint32_t vertex) const;

    const std::vector<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    std::vector<BoneInfluence>& GetSkin() { return m_Skin; }
    std::vector<Matrix4x4f>& GetBindPose() { return m_BindPose; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    const std::vector<Matrix4x4f>& GetBindPose() const { return m_BindPose; }
    const std::vector<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const std::vector<uint32_t>& hashes) { m_BoneNameHashes = hashes; }
    // The name hash of the bone the skin hangs from; 0 for none.
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    [[nodiscard]] bool HasBoneWeights() const { return !m_Skin.empty(); }
    // Skin queries. The largest bone index of any slot (weights not looked at), 0 without skin;
    // INT32_MAX when a slot holds a negative index.
    int32_t GetMaxBoneIndex();
    // The influences for 1, 2 or 4 bones per vertex (int32 index, BoneInfluence2 or
    // BoneInfluence), built on first use; null without skin or for another count.
    const void* GetSkinInfluence(int bonesPerVertex);
    // One box per bind pose, in that bone's bind space, covering every vertex the bone
    // weighs (blend-shape offsets included); recomputed when the bind poses changed in number.
    const std::vector<MinMaxAABB>& CalculateBoneBounds();
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    void SetStreamCompression(uint8_t level) { m_StreamCompression = level; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    uint32_t GetMeshIndex() const { return m_MeshIndex; }
    int32_t GetInstantiatedForID() const { return m_InstantiatedFor; }
    void SetInstantiatedForID(int32_t id) { m_InstantiatedFor = id; }

    // GPU buffer and users.
    VBO* GetVBO(uint32_t channelMask);
    void UpdateVBO(uint32_t channelMask);
    VBO* GetExistingVBO() const { return m_VBO; }
    uint32_t GetUploadedChannels() const { return m_UploadedChannels; }
    void MarkDynamic() { m_Dynamic = true; }
    [[nodiscard]] bool IsDynamic() const { return m_Dynamic; }
    void SetBufferFlag(bool flag) { m_BufferFlag = flag; }
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    void SendUserMessage(const MessageIdentifier& message);
    void WaitOnFence();
    void SetPendingFence(int fence);
    void GetVertexStreamsDescription(VertexBufferData& out, uint32_t channelMask);
    void GetIndexBufferInfo(IndexBufferData& out) const;
    [[nodiscard]] bool ExtractVertexStreams(uint32_t channelMask, VertexStreamsReceiver& receiver);
    void AddDefaultColorsIfNeeded(uint32_t channelMask);
    const VertexStreamsLayout& GetStreamsLayout() const;
    const VertexChannelsLayout& GetChannelsLayout() const;
    void MatchColorOrderToDevice();
    [[nodiscard]] bool GetColorsInDeviceOrder() const { return m_ColorsInDeviceOrder; }
    // Components link their node here to receive the mesh's messages.
    UserList& GetUserList() { return m_Users; }

    // The shared kit meshes of the 3D physics (opaque here: a triangle mesh and a convex mesh),
    // made through its module on first use and released with the mesh; null without physics or
    // when the mesh has no usable triangles.
    PhysicsKit::KitObject* GetPhysicsTriangleMesh();
    PhysicsKit::KitObject* GetPhysicsConvexMesh();
    // True once positions or indices changed after a shared kit mesh was made: users then cook
    // kit meshes of their own.
    [[nodiscard]] bool IsCollisionMeshDirty() const { return m_CollisionMeshDirty; }

    static void RegisterMessagesAndStatics();

private:
    friend void CompressMesh(CompressedMesh& compressed, const Mesh& mesh, int level);
    friend Status DecompressMesh(const CompressedMesh& compressed, Mesh& mesh);
    // The checks a mesh's counts and indices must pass after it was read: null when they hold,
    // else the fault; `field` is set to the stored field that holds it.
    const char* FindReadFault(const char*& field) const;
    // Logs the fault of data just read and leaves the mesh empty.
    void EmptyAfterFault(const char* fault);
    // Drops the vertices, indices, skin, shapes and bind poses: one submesh, empty bounds.
    void Empty();
    void ComputeBounds();
    void RecalculateSubMeshVertexRange(uint32_t submesh);
    void RecalculateSubMeshBounds(uint32_t submesh);
    void NotifyBoundsChanged();
    void WriteSubMeshIndices(uint32_t submesh, const void* indices, uint32_t count, int topology,
                             uint32_t options);
    void ClearSkinCaches();
    template <class T> void SetChannel(int channel, const T* values, uint32_t count, const char* word);
    void DeleteVBO();
    void ReleaseCollisionMeshes();

    VertexData m_VertexData;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint32_t m_MeshIndex = 0;
    int32_t m_MeshUsageFlags = 0;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    BlendShapeData m_Shapes;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    std::vector<MinMaxAABB> m_CachedBonesBounds;
    std::vector<BoneInfluence> m_Skin;
    // Reduced copies of m_Skin for the two- and one-bone kernels, built on first use.
    std::vector<BoneInfluence2> m_Skin2;
    std::vector<int32_t> m_Skin1;
    int32_t m_MaxBoneIndex = -1;
    AABB m_LocalAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    UserList m_Users;
    int m_CurrentFence = 0;
    bool m_FencePending = false;
    int32_t m_InstantiatedFor = 0;
    VBO* m_VBO = nullptr;
    PhysicsKit::KitObject* m_CollisionTriangleMesh = nullptr;
    PhysicsKit::KitObject* m_CollisionConvexMesh = nullptr;
    bool m_CollisionMeshDirty = false;
    uint32_t m_UploadedChannels = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_Dynamic = false;
    bool m_BufferFlag = false;
    bool m_ColorsInDeviceOrder = false;
};
