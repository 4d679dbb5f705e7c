#include "Runtime/Filters/Tests/MeshFixture.h"
#include "testing/LogCapture.h"
#include "testing/mesh-fuzz/MeshFuzz.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

using ::testing::ElementsAre;

namespace
{
// Stored bytes of a mesh "m": one triangle over three positions, typed field by field
// from the stored layout. Each member can be bent to make one corrupt variant.
struct StoredMesh
{
    uint32_t firstByte = 0, indexCount = 3, firstVertex = 0, subVertexCount = 3;
    int32_t topology = 0;
    std::vector<uint16_t> indices = {0, 1, 2};
    uint32_t vertexCount = 3;
    uint32_t dataSize = 36;
    uint8_t positionFormat = 0, positionDimension = 3;
    uint8_t normalFormat = 0, normalDimension = 0; // a second channel in the stream when set
    uint8_t streamCompression = 0;
    std::vector<uint8_t> vertexBytes; // the data block; empty: the three positions, then zeros
    int32_t skinCount = 0;
    bool blendShapeVertex = false;
    uint32_t blendShapeIndex = 0;

    std::vector<uint8_t> bytes;
    template <class T> void Put(T value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Box(float cx, float cy, float cz, float ex, float ey, float ez)
    {
        for (float f : {cx, cy, cz, ex, ey, ez})
            Put(f);
    }

    std::vector<uint8_t> Build()
    {
        bytes.clear();
        Put<int32_t>(1); // m_Name
        bytes.push_back('m');
        Align();
        Put<int32_t>(1); // m_SubMeshes
        Put(firstByte);
        Put(indexCount);
        Put(topology);
        Put(firstVertex);
        Put(subVertexCount);
        Box(0.5f, 0.5f, 0, 0.5f, 0.5f, 0);
        // m_Shapes: vertices, shapes, channels, fullWeights
        Put<int32_t>(blendShapeVertex ? 1 : 0);
        if (blendShapeVertex)
        {
            for (int i = 0; i < 9; ++i)
                Put(0.0f);
            Put(blendShapeIndex);
        }
        Put<int32_t>(0);
        Put<int32_t>(0);
        Put<int32_t>(0);
        Put<int32_t>(0);  // m_BindPose
        Put<int32_t>(0);  // m_BoneNameHashes
        Put<uint32_t>(0); // m_RootBoneNameHash
        for (uint8_t b : {uint8_t(0), streamCompression, uint8_t(1), uint8_t(0), uint8_t(0)})
            bytes.push_back(b); // compression, stream compression, readable, keep x2
        Align();
        Put<int32_t>(static_cast<int32_t>(indices.size() * 2)); // m_IndexBuffer
        for (uint16_t i : indices)
            Put(i);
        Align();
        Put<int32_t>(skinCount); // m_Skin
        for (int32_t s = 0; s < skinCount; ++s)
        {
            Put(1.0f);
            for (int k = 0; k < 7; ++k)
                Put<int32_t>(0);
        }
        // m_VertexData
        Put<uint32_t>(1);
        Put(vertexCount);
        Put<int32_t>(6);
        for (int c = 0; c < 6; ++c)
            for (uint8_t b : {uint8_t(0), uint8_t(0),
                              c == 0   ? positionFormat
                              : c == 1 ? normalFormat
                                       : uint8_t(0),
                              c == 0   ? positionDimension
                              : c == 1 ? normalDimension
                                       : uint8_t(0)})
                bytes.push_back(b);
        Put<int32_t>(4);
        for (int s = 0; s < 4; ++s)
        {
            Put<uint32_t>(s != 0 ? 0 : normalDimension != 0 ? 3 : 1);
            Put<uint32_t>(0);
            bytes.push_back(s == 0 ? 12 : 0);
            bytes.push_back(0);
            Put<uint16_t>(0);
        }
        Put(dataSize);
        const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        for (uint32_t i = 0; i < dataSize; ++i)
            bytes.push_back(i < vertexBytes.size()          ? vertexBytes[i]
                            : vertexBytes.empty() && i < 36 ? reinterpret_cast<const uint8_t*>(positions)[i]
                                                            : 0);
        Align();
        Align();
        // m_CompressedMesh: five float-form and six integer-form empty packed vectors
        for (int v = 0; v < 11; ++v)
        {
            Put<uint32_t>(0);
            if (v < 5)
            {
                Put(0.0f);
                Put(0.0f);
            }
            Put<int32_t>(0);
            Put<uint32_t>(0); // bit size and padding
        }
        Box(0.5f, 0.5f, 0, 0.5f, 0.5f, 0); // m_LocalAABB
        Put<int32_t>(0);                   // m_MeshUsageFlags
        return bytes;
    }
};

TEST_F(MeshTest, NewMeshHasOneEmptySubmeshAndIsReadable)
{
    Mesh* mesh = NewMesh();
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetSubMesh(0).firstByte, 0u);
    EXPECT_TRUE(mesh->GetIsReadable());
    EXPECT_EQ(mesh->GetBounds().m_Extent.x, 0.0f);
}

TEST_F(MeshTest, HandTypedBytesReadAndWriteBackUnchanged)
{
    StoredMesh stored;
    const std::vector<uint8_t> golden = stored.Build();
    Mesh* mesh = NewMesh();
    LogCapture log;
    MeshTesting::Read(*mesh, golden);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_STREQ(mesh->GetName(), "m");
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(mesh->GetAvailableChannels(), 1u);
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_THAT(triangles, ElementsAre(0, 1, 2));
    std::vector<Vector3f> positions;
    mesh->ExtractVertices(positions);
    EXPECT_FLOAT_EQ(positions[1].x, 1.0f);
    EXPECT_FLOAT_EQ(positions[2].y, 1.0f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Center.x, 0.5f);
    EXPECT_EQ(MeshTesting::Write(*mesh), golden);
}

TEST_F(MeshTest, PlainMeshRoundTripKeepsIndicesSkinVerticesBoundsAndFlags)
{
    Mesh* mesh = NewMesh("widget");
    FillQuads(*mesh, 3);
    const Vector4f tangents[12] = {};
    mesh->SetTangents(tangents, 12);
    mesh->GetSkin().resize(12);
    mesh->GetSkin()[5].weight[0] = 0.5f;
    mesh->GetSkin()[5].boneIndex[1] = 7;
    Matrix4x4f pose;
    pose.Get(0, 3) = 5.0f;
    mesh->GetBindPose().push_back(pose);
    mesh->SetKeepIndices(true);
    const std::vector<uint8_t> bytes = MeshTesting::Write(*mesh);

    Mesh* copy = NewMesh();
    MeshTesting::Read(*copy, bytes);
    EXPECT_STREQ(copy->GetName(), "widget");
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    EXPECT_EQ(copy->GetAvailableChannels(), mesh->GetAvailableChannels());
    EXPECT_EQ(0, std::memcmp(copy->GetVertexData().GetDataPtr(), mesh->GetVertexData().GetDataPtr(),
                             mesh->GetVertexData().GetDataSize()));
    EXPECT_EQ(copy->GetSkin()[5].boneIndex[1], 7);
    EXPECT_FLOAT_EQ(copy->GetBindPose()[0].Get(0, 3), 5.0f);
    EXPECT_FLOAT_EQ(copy->GetBounds().m_Extent.x, mesh->GetBounds().m_Extent.x);
    EXPECT_EQ(MeshTesting::Write(*copy), bytes);

    // The bind pose is stored row by row: element (0, 3) is the fourth float.
    const std::vector<uint8_t> poseBytes(reinterpret_cast<const uint8_t*>(&pose.GetPtr()[12]),
                                         reinterpret_cast<const uint8_t*>(&pose.GetPtr()[12]) + 4);
    const auto found = std::search(bytes.begin(), bytes.end(), poseBytes.begin(), poseBytes.end());
    ASSERT_NE(found, bytes.end());
    float first[4];
    std::memcpy(first, &*(found - 12), 16);
    EXPECT_FLOAT_EQ(first[0], 1.0f);
    EXPECT_FLOAT_EQ(first[3], 5.0f);
}

// Stored counts are checked after read; a mesh that fails any check is emptied with one
// error instead of handing out-of-range offsets to its users.
TEST_F(MeshTest, CorruptStoredCountsAreRefusedAfterRead)
{
    struct Case
    {
        const char* name;
        std::function<void(StoredMesh&)> bend;
    };
    const Case cases[] = {
        {"submesh past the index buffer", [](StoredMesh& m) { m.indexCount = 4; }},
        {"submesh at an odd byte", [](StoredMesh& m) { m.firstByte = 1; }},
        {"submesh vertex range past the vertices", [](StoredMesh& m) { m.subVertexCount = 9; }},
        {"unknown topology", [](StoredMesh& m) { m.topology = 9; }},
        {"index past the vertices",
         [](StoredMesh& m) {
             m.indices = {0, 1, 3};
         }},
        {"vertex block shorter than its layout", [](StoredMesh& m) { m.dataSize = 24; }},
        {"unknown vertex format", [](StoredMesh& m) { m.positionFormat = 7; }},
        {"channel dimension above four", [](StoredMesh& m) { m.positionDimension = 9; }},
        {"positions off their alignment after a one-byte channel",
         [](StoredMesh& m)
         {
             m.normalFormat = 3;
             m.normalDimension = 1;
             m.dataSize = 40;
         }},
        {"too many vertices",
         [](StoredMesh& m)
         {
             m.vertexCount = 70000;
             m.dataSize = 70000 * 12;
         }},
        {"bone weights for another vertex count", [](StoredMesh& m) { m.skinCount = 2; }},
        {"blend-shape vertex past the vertices",
         [](StoredMesh& m)
         {
             m.blendShapeVertex = true;
             m.blendShapeIndex = 3;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredMesh stored;
        c.bend(stored);
        Mesh* mesh = NewMesh();
        LogCapture log;
        MeshTesting::Read(*mesh, stored.Build());
        EXPECT_TRUE(log.Contains(LogModeError, "has corrupt data"));
        // The read itself fails, naming the source and the field, as a truncated one does.
        EXPECT_TRUE(log.Contains(LogModeError, "The file 'MemoryStream' is corrupted! Remove it and launch "
                                               "zemra again!\n[Value out of range! m_"));
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_EQ(mesh->GetTotalIndexCount(), 0u);
        ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
        std::vector<int32_t> triangles;
        mesh->GetTriangles(triangles);
        EXPECT_TRUE(triangles.empty());
    }
}

// A stored layout may keep a channel in halves or bytes; the engine's typed access reads floats
// and 4-byte colours only, so such a channel reads as absent rather than as misplaced floats.
TEST_F(MeshTest, AChannelStoredInHalvesIsNotReadAsFloats)
{
    StoredMesh stored;
    stored.normalFormat = 1; // two halves after each float position: stride 16
    stored.normalDimension = 2;
    stored.dataSize = 48;
    Mesh* mesh = NewMesh();
    LogCapture log;
    MeshTesting::Read(*mesh, stored.Build());
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_FALSE(mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex).IsNull());
    EXPECT_TRUE(mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal).IsNull());
    EXPECT_TRUE(mesh->GetVertexData().MakeStrideIterator<Vector2f>(kShaderChannelNormal).IsNull());
}

// A mesh stored with its compact vertex tables (normals as four halves or four bytes after the
// float positions) is laid out again in floats when it wakes on a device without half-float
// vertices, each value converted, so it draws and reads as the mesh it was.
TEST_F(MeshTest, CompactStoredChannelsWakeAsFloatsOnADeviceWithoutHalves)
{
    struct Case
    {
        const char* what;
        uint8_t streamCompression, normalFormat;
        std::vector<uint8_t> normal; // one vertex's stored normal: four halves or four bytes
        Vector3f expected;
    };
    const Case cases[] = {
        // halves 1.0, -0.5, 0, 2.0 (the fourth component is dropped)
        {"half table", 1, 1, {0x00, 0x3C, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40}, Vector3f(1.0f, -0.5f, 0.0f)},
        // bytes 255, 0, 51 and 7: b / 255 x 2 - 1
        {"byte table", 2, 3, {255, 0, 51, 7}, Vector3f(1.0f, -1.0f, -0.6f)},
    };
    ASSERT_FALSE(GetGraphicsCaps().has16BitFloatVertex);
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (const Case& c : cases)
    {
        StoredMesh stored;
        stored.streamCompression = c.streamCompression;
        stored.normalFormat = c.normalFormat;
        stored.normalDimension = 4;
        for (int v = 0; v < 3; ++v)
        {
            const auto* p = reinterpret_cast<const uint8_t*>(positions + 3 * v);
            stored.vertexBytes.insert(stored.vertexBytes.end(), p, p + 12);
            stored.vertexBytes.insert(stored.vertexBytes.end(), c.normal.begin(), c.normal.end());
        }
        stored.dataSize = static_cast<uint32_t>(stored.vertexBytes.size());
        Mesh* mesh = NewMesh();
        LogCapture log;
        MeshTesting::Read(*mesh, stored.Build());
        mesh->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(log.Count(), 0u) << c.what;
        ASSERT_EQ(mesh->GetVertexCount(), 3u) << c.what;
        EXPECT_EQ(mesh->GetStreamCompression(), c.streamCompression) << c.what;
        auto normal = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        auto position = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        ASSERT_FALSE(normal.IsNull()) << c.what;
        ASSERT_FALSE(position.IsNull()) << c.what;
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_NEAR(normal[v].x, c.expected.x, 1e-6f) << c.what << " vertex " << v;
            EXPECT_NEAR(normal[v].y, c.expected.y, 1e-6f) << c.what << " vertex " << v;
            EXPECT_NEAR(normal[v].z, c.expected.z, 1e-6f) << c.what << " vertex " << v;
            EXPECT_EQ(position[v].x, positions[3 * v]) << c.what;
            EXPECT_EQ(position[v].y, positions[3 * v + 1]) << c.what;
        }
    }
}

TEST_F(MeshTest, FuzzEntryReadsTruncatedAndFlippedBytesSafely)
{
    StoredMesh stored;
    const std::vector<uint8_t> golden = stored.Build();
    LogCapture log;
    for (size_t size = 0; size < golden.size(); size += 7)
        FuzzMeshRead(golden.data(), size);
    for (size_t at = 0; at < golden.size(); at += 3)
    {
        std::vector<uint8_t> flipped = golden;
        flipped[at] ^= 0xFF;
        FuzzMeshRead(flipped.data(), flipped.size());
    }
    EXPECT_EQ(FuzzMeshRead(golden.data(), golden.size()), 0);
}

TEST_F(MeshTest, LoadedNonReadableMeshDropsItsCpuCopiesUnlessKept)
{
    for (bool keepIndices : {false, true})
    {
        SCOPED_TRACE(keepIndices);
        Mesh* source = NewMesh();
        FillQuads(*source, 1);
        source->SetIsReadable(false);
        source->SetKeepIndices(keepIndices);
        Mesh* loaded = NewMesh();
        MeshTesting::Read(*loaded, MeshTesting::Write(*source));
        loaded->AwakeAfterLoad(kDidLoadFromDisk);
        ASSERT_NE(loaded->GetExistingVBO(), nullptr);
        EXPECT_FALSE(loaded->HasVertexData());
        EXPECT_EQ(loaded->GetIndexBuffer().empty(), !keepIndices);
        // A buffer whose source is gone is handed out as it is, whatever is asked for.
        device->ClearLog();
        EXPECT_EQ(loaded->GetVBO(0x3F), loaded->GetExistingVBO());
        EXPECT_EQ(CountCalls("VBO.UpdateVertexData"), 0u);
        EXPECT_NE(loaded->GetMeshIndex(), 0u);
    }
}
} // namespace

namespace
{
TEST_F(MeshTest, TypeTreeFollowsTheStoredOrder)
{
    Mesh* mesh = NewMesh();
    FillQuads(*mesh, 1);
    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, mesh, sizeof(Mesh));
    transfer.BeginNode("Base", "Mesh", mesh, 0);
    mesh->TransferTypeTree(transfer);
    transfer.EndNode();
    EXPECT_EQ(tree.m_Version, 8);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name + ":" + child->m_Type);
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "m_Name:string", "m_SubMeshes:vector", "m_Shapes:BlendShapeData", "m_BindPose:vector",
                  "m_BoneNameHashes:vector", "m_RootBoneNameHash:unsigned int", "m_MeshCompression:UInt8",
                  "m_StreamCompression:UInt8", "m_IsReadable:bool", "m_KeepVertices:bool",
                  "m_KeepIndices:bool", "m_IndexBuffer:vector", "m_Skin:vector", "m_VertexData:VertexData",
                  "m_CompressedMesh:CompressedMesh", "m_LocalAABB:AABB", "m_MeshUsageFlags:int"}));
    const TypeTree& vertexData = *tree.m_Children[13];
    std::vector<std::string> fields;
    for (const auto& child : vertexData.m_Children)
        fields.push_back(child->m_Name);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_CurrentChannels", "m_VertexCount", "m_Channels",
                                                "m_Streams", "m_DataSize"}));
}
} // namespace

TEST_F(MeshTest, ColourOrderFollowsTheDeviceAndIsStoredInStoredOrder)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.needsToSwizzleVertexColors;
    caps.needsToSwizzleVertexColors = true;
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const ColorRGBA32 colors[3] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8),
                                   ColorRGBA32(9, 10, 11, 12)};
    mesh->SetVertices(positions, 3);
    mesh->SetColors(colors, 3);
    EXPECT_TRUE(mesh->GetColorsInDeviceOrder());
    // Written in stored order (bytes unchanged here), then back in device order.
    const std::vector<uint8_t> bytes = MeshTesting::Write(*mesh);
    EXPECT_TRUE(mesh->GetColorsInDeviceOrder());
    Mesh* loaded = NewMesh();
    MeshTesting::Read(*loaded, bytes);
    EXPECT_FALSE(loaded->GetColorsInDeviceOrder());
    loaded->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(loaded->GetColorsInDeviceOrder());
    EXPECT_EQ(loaded->GetColor(2).b, 11);

    caps.needsToSwizzleVertexColors = false;
    loaded->MatchColorOrderToDevice();
    EXPECT_FALSE(loaded->GetColorsInDeviceOrder());
    caps.needsToSwizzleVertexColors = saved;
}
