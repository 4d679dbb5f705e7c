// The stored form of TerrainData byte for byte, its type tree and references, and the users
// set with its "OnTerrainChanged" broadcast.

#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "testing/object-model/ObjectBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

using Zemra::TerrainData;

namespace
{
// A stream typed by hand from the stored layout.
struct ExpectedStream
{
    std::vector<uint8_t> bytes;
    ExpectedStream& Int(int32_t value) { return Raw(&value, 4); }
    ExpectedStream& Float(float value) { return Raw(&value, 4); }
    ExpectedStream& Short(int16_t value) { return Raw(&value, 2); }
    ExpectedStream& Byte(uint8_t value) { return Raw(&value, 1); }
    ExpectedStream& Pad(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    ExpectedStream& Raw(const void* data, size_t size)
    {
        const auto* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
        return *this;
    }
};

// The detail group from "m_PatchCount" on, as a new object stores it, up to the tree arrays.
void DefaultDetailSettings(ExpectedStream& s)
{
    s.Int(0).Int(8).Int(0);
    s.Float(0.7f).Float(0.6f).Float(0.5f).Float(0.0f);
    s.Float(0.5f).Float(0.5f).Float(0.5f);
}
} // namespace

TEST_F(TerrainTest, NewObjectStoresItsDefaults)
{
    TerrainData& data = NewTerrainData();
    ExpectedStream s;
    s.Int(0);                             // m_Name
    s.Int(0).Int(0).Int(512).Int(512);    // splats, alpha textures, resolutions
    s.Int(0).Int(0);                      // patches, detail prototypes
    DefaultDetailSettings(s);             // patch count .. waving grass
    s.Int(0).Int(0).Int(0);               // tree instances, tree prototypes, atlas
    s.Int(0).Int(0).Int(0).Int(0).Int(0); // heights, errors, min/max, physic material
    s.Int(0).Int(0).Int(0);               // width, height, levels
    s.Float(1).Float(1).Float(1);         // scale
    EXPECT_EQ(WriteObjectBytes(data), s.bytes);
}

TEST_F(TerrainTest, FilledObjectStoresEveryRecordAndReadsBackTheSame)
{
    TerrainData& data = NewTerrainData();
    data.SetName("hills");
    Zemra::SplatDatabase& splats = data.GetSplatDatabase();
    splats.m_Splats.resize(1);
    splats.m_Splats[0].texture = PPtr<Texture2D>(12);
    splats.m_Splats[0].tileOffset = Vector2f(1, 2);
    splats.m_AlphaTextures.push_back(PPtr<Texture2D>(14));
    Zemra::DetailDatabase& details = data.GetDetailDatabase();
    details.m_Patches.resize(1);
    details.m_Patches[0].bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    details.m_Patches[0].layerIndices = {1, 2, 3, 4, 5}; // 3 bytes of padding after
    details.m_Patches[0].numberOfObjects = {9, 8, 7, 6}; // none
    details.m_DetailPrototypes.resize(1);
    details.m_RandomRotations.push_back(Vector3f(0.25f, 0.5f, 0.75f));
    Zemra::TreeInstance tree;
    tree.position = Vector3f(0.1f, 0.2f, 0.3f);
    tree.widthScale = 1.5f;
    tree.heightScale = 2.5f;
    tree.color = ColorRGBA32(1, 2, 3, 4);
    tree.lightmapColor = ColorRGBA32(5, 6, 7, 8);
    data.GetTreeDatabase().GetInstances().push_back(tree);
    data.GetTreeDatabase().GetTreePrototypes().resize(1);
    details.m_PreloadTextureAtlasData.push_back(PPtr<Texture2D>(16));
    data.GetHeightmap().SetGrid({100, -200, 300}, 1, 3, 0, Vector3f(2, 600, 3)); // 2 bytes of padding
    data.GetHeightmap().SetDefaultPhysicMaterial(PPtr<Zemra::PhysicMaterial>(18));

    ExpectedStream s;
    s.Int(5).Raw("hills", 5).Pad(3);
    s.Int(1).Int(12).Int(0).Int(0).Int(0).Float(15).Float(15).Float(1).Float(2);
    s.Int(1).Int(14).Int(0).Int(512).Int(512);
    s.Int(1).Float(1).Float(2).Float(3).Float(4).Float(5).Float(6);
    s.Int(5).Byte(1).Byte(2).Byte(3).Byte(4).Byte(5).Pad(3);
    s.Int(4).Byte(9).Byte(8).Byte(7).Byte(6);
    s.Int(1).Int(0).Int(0).Int(0).Int(0);
    s.Float(1).Float(2).Float(1).Float(2).Float(10).Float(1);
    s.Float(67 / 255.0f).Float(249 / 255.0f).Float(42 / 255.0f).Float(1);
    s.Float(205 / 255.0f).Float(188 / 255.0f).Float(26 / 255.0f).Float(1);
    s.Float(1).Int(2).Int(0);
    s.Int(0).Int(8);
    s.Int(1).Float(0.25f).Float(0.5f).Float(0.75f);
    s.Float(0.7f).Float(0.6f).Float(0.5f).Float(0.0f).Float(0.5f).Float(0.5f).Float(0.5f);
    s.Int(1)
        .Float(0.1f)
        .Float(0.2f)
        .Float(0.3f)
        .Float(1.5f)
        .Float(2.5f)
        .Int(0x04030201)
        .Int(0x08070605)
        .Int(0);
    s.Int(1).Int(0).Int(0).Float(1);
    s.Int(1).Int(16).Int(0);
    s.Int(3).Short(100).Short(-200).Short(300).Pad(2);
    s.Int(1).Float(std::numeric_limits<float>::infinity());
    s.Int(2).Float(0).Float(0);
    s.Int(18).Int(0);
    s.Int(1).Int(3).Int(0);
    s.Float(2).Float(600).Float(3);
    const std::vector<uint8_t> stored = WriteObjectBytes(data);
    EXPECT_EQ(stored, s.bytes);

    TerrainData& copy = NewTerrainData();
    ReadObjectBytes(copy, stored);
    EXPECT_EQ(WriteObjectBytes(copy), stored);
    EXPECT_STREQ(copy.GetName(), "hills");
    ASSERT_EQ(copy.GetTreeDatabase().GetInstances().size(), 1u);
    EXPECT_EQ(copy.GetTreeDatabase().GetInstances()[0].lightmapColor, ColorRGBA32(5, 6, 7, 8));
    EXPECT_EQ(copy.GetDetailDatabase().m_Patches[0].numberOfObjects, (std::vector<uint8_t>{9, 8, 7, 6}));
    EXPECT_EQ(copy.GetHeightmap().GetSampleHeight(0, 1), -200.0f * (600.0f / 32766.0f));
}

TEST_F(TerrainTest, ReadingShorterArraysShrinksThemAndTheirCapacity)
{
    TerrainData& stored = NewTerrainData();
    stored.GetHeightmap().SetGrid({1, 2}, 1, 2, 0, Vector3f(1, 1, 1));
    stored.GetSplatDatabase().m_Splats.resize(1);
    TerrainData& data = NewTerrainData();
    data.GetHeightmap().SetGrid(std::vector<int16_t>(289 * 289), 289, 289, 4, Vector3f(1, 1, 1));
    data.GetSplatDatabase().m_Splats.resize(7);
    ReadObjectBytes(data, WriteObjectBytes(stored));
    EXPECT_EQ(data.GetHeightmap().GetHeights(), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(data.GetHeightmap().GetHeights().capacity(), 2u);
    EXPECT_EQ(data.GetHeightmap().GetPrecomputedError().capacity(), 1u);
    EXPECT_EQ(data.GetSplatDatabase().m_Splats.capacity(), 1u);
}

TEST_F(TerrainTest, TypeTreeCarriesGroupsFlagsAlignmentAndVersions)
{
    TerrainData& data = NewTerrainData();
    TypeTree tree;
    BuildTypeTree(data, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "TerrainData");
    struct Case
    {
        const char* path;
        const char* type;
        int32_t flagsSet;
    };
    const Case cases[] = {
        {"m_SplatDatabase", "SplatDatabase", 0x1},
        {"m_SplatDatabase.m_Splats.Array.data.tileSize", "Vector2f", 0x200001},
        {"m_DetailDatabase.WavingGrassTint", "ColorRGBA", 0x1},
        {"m_DetailDatabase.m_TreeInstances.Array.data.position.x", "float", 0x200001},
        {"m_DetailDatabase.m_TreeInstances.Array.data.color.rgba", "unsigned int", 0x1},
        {"m_DetailDatabase.m_TreePrototypes.Array.data.prefab", "PPtr<GameObject>", 0x1},
        {"m_DetailDatabase.m_Patches.Array.data.layerIndices", "vector", 0x4001},
        {"m_DetailDatabase.m_Patches.Array.data.bounds.m_Extent", "Vector3f", 0x200001},
        {"m_Heightmap.m_Heights", "vector", 0x4001},
        {"m_Heightmap.m_DefaultPhysicMaterial", "PPtr<PhysicMaterial>", 0x1},
        {"m_Heightmap.m_Scale", "Vector3f", 0x200001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const TypeTree* node = FindChildByPath(tree, c.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, c.type);
        EXPECT_EQ(node->m_MetaFlag & c.flagsSet, c.flagsSet);
    }
    EXPECT_EQ(FindChildByPath(tree, "m_DetailDatabase.m_DetailPrototypes.Array.data")->m_Version, 2);
    EXPECT_EQ(FindChildByPath(tree, "m_Heightmap.m_PrecomputedError")->m_MetaFlag & 0x4000, 0);
    EXPECT_EQ(FindChildByPath(tree, "m_Heightmap.m_Heights.Array.data")->m_ByteSize, 2);
}

TEST_F(TerrainTest, EveryReferenceIsVisitedByTheRemapPass)
{
    TerrainData& data = NewTerrainData();
    data.GetSplatDatabase().m_Splats.resize(1);
    data.GetSplatDatabase().m_Splats[0].texture = PPtr<Texture2D>(2);
    data.GetSplatDatabase().m_Splats[0].normalMap = PPtr<Texture2D>(4);
    data.GetSplatDatabase().m_AlphaTextures.push_back(PPtr<Texture2D>(6));
    data.GetDetailDatabase().m_DetailPrototypes.resize(1);
    data.GetDetailDatabase().m_DetailPrototypes[0].prototype = PPtr<Zemra::GameObject>(8);
    data.GetDetailDatabase().m_DetailPrototypes[0].prototypeTexture = PPtr<Texture2D>(10);
    data.GetTreeDatabase().GetTreePrototypes().resize(1);
    data.GetTreeDatabase().GetTreePrototypes()[0].prefab = PPtr<Zemra::GameObject>(12);
    data.GetDetailDatabase().m_PreloadTextureAtlasData.push_back(PPtr<Texture2D>(14));
    data.GetHeightmap().SetDefaultPhysicMaterial(PPtr<Zemra::PhysicMaterial>(16));

    struct Recorder : GenerateIDFunctor
    {
        std::vector<std::pair<int32_t, int32_t>> seen;
        int32_t GenerateInstanceID(int32_t id, int32_t metaFlags) override
        {
            if (id == 0)
                return 0;
            seen.emplace_back(id, metaFlags & 1);
            return id + 100;
        }
    } recorder;
    RemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&recorder);
    data.TransferRemap(remap);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 1},  {4, 1},  {6, 1},  {8, 1},
                                                               {10, 1}, {12, 1}, {14, 1}, {16, 1}};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(data.GetTreeDatabase().GetTreePrototypes()[0].prefab.GetInstanceID(), 112);
    EXPECT_EQ(data.GetHeightmap().GetDefaultPhysicMaterial().GetInstanceID(), 116);
}

TEST_F(TerrainTest, UsersAreASetOfIDsThatReceiveTheChangeMessage)
{
    TerrainData& data = NewTerrainData();
    Zemra::GameObject* first = NewUser("first");
    Zemra::GameObject* second = NewUser("second");
    data.AddUser(second);
    data.AddUser(first);
    data.AddUser(first);
    data.AddUser(nullptr);
    EXPECT_EQ(data.GetUsers().size(), 3u);
    EXPECT_TRUE(data.HasUser(nullptr));

    data.SendTerrainChanged(Zemra::kTerrainChangedTreeInstances);
    // In ascending instance ID; ID 0 never resolves and is skipped.
    const int32_t lower = std::min(first->GetInstanceID(), second->GetInstanceID());
    const std::string lowerName = lower == first->GetInstanceID() ? "first" : "second";
    const std::string upperName = lowerName == "first" ? "second" : "first";
    const std::vector<std::pair<std::string, int32_t>> expected = {{lowerName, 2}, {upperName, 2}};
    EXPECT_EQ(TerrainTesting::ReceivedChanges(), expected);

    data.RemoveUser(first);
    EXPECT_FALSE(data.HasUser(first));
    EXPECT_TRUE(data.HasUser(second));
}

TEST_F(TerrainTest, LoadFlushesAndDestructionWarnsEveryLiveUser)
{
    TerrainData& data = NewTerrainData();
    Zemra::GameObject* user = NewUser("terrain");
    Zemra::GameObject* gone = NewUser("gone");
    data.AddUser(user);
    data.AddUser(gone);
    Zemra::DestroyObjectHighLevel(gone, true);
    m_Users.pop_back();

    data.AwakeAfterLoad(0);
    Delete(&data);
    // The tree prototypes' refresh flushes, then the load itself.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"terrain", 8}, {"terrain", 8}, {"terrain", 256}};
    EXPECT_EQ(TerrainTesting::ReceivedChanges(), expected);
}
