// The stored layouts of the preload list and the asset bundle's table of contents, typed
// from their documented byte order, read and written back.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/AssetBundle.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/PreloadData.h"
#include "testing/object-model/ObjectModelFixture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

using namespace Zemra;

namespace
{
class AssetListTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override { RegisterGameCodeStartup(); }

    // Reads the bytes into the object (references stay as the first word, unmapped) and
    // answers whether exactly all of them were taken.
    static bool Read(Object& object, const std::vector<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer(0);
        transfer.SetInput(&source, 0, bytes.size());
        object.TransferRead(transfer);
        return transfer.EndReading() == bytes.size();
    }
    static std::vector<uint8_t> Write(Object& object)
    {
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer;
        transfer.SetOutput(&sink);
        object.TransferWrite(transfer);
        (void)transfer.CompleteWriting();
        return bytes;
    }
    static std::vector<int32_t> IdsOf(const std::vector<PPtr<Object>>& references)
    {
        std::vector<int32_t> ids;
        for (const PPtr<Object>& reference : references)
            ids.push_back(reference.GetInstanceID());
        return ids;
    }
};

TEST_F(AssetListTest, APreloadListReadsItsNameAndReferencesAndWritesThemBack)
{
    auto* preload = static_cast<PreloadData*>(Create(ClassID(PreloadData)));
    EXPECT_EQ(preload->GetClassID(), 150);
    const std::vector<uint8_t> bytes =
        ByteStreamBuilder().String("level1").I32(2).PPtr(12, 0).PPtr(14, 0).Data();
    ASSERT_TRUE(Read(*preload, bytes));
    EXPECT_STREQ(preload->GetName(), "level1");
    EXPECT_EQ(IdsOf(preload->m_Assets), (std::vector<int32_t>{12, 14}));
    EXPECT_EQ(Write(*preload), bytes);
}

TEST_F(AssetListTest, ABundleReadsItsTablesInStoredOrderKeepingEqualKeysAndWritesThemBack)
{
    auto* bundle = static_cast<AssetBundle*>(Create(ClassID(AssetBundle)));
    // A new bundle is never saved with a scene.
    EXPECT_EQ(bundle->GetHideFlags(), static_cast<uint32_t>(kDontSave));
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);

    ByteStreamBuilder stream;
    stream.String("bundle");
    stream.I32(3).PPtr(20, 0).PPtr(22, 0).PPtr(24, 0); // m_PreloadTable
    stream.I32(3);                                     // m_Container
    stream.String("icons").I32(0).I32(2).PPtr(30, 0);
    stream.String("atlas").I32(2).I32(1).PPtr(32, 0);
    stream.String("icons").I32(3).I32(0).PPtr(34, 0);
    stream.I32(0).I32(0).PPtr(30, 0); // m_MainAsset
    stream.I32(1).String("Spinner").String("Game").String("Assembly-CSharp.dll").U32(0xCAFEF00D);
    stream.I32(1).I32(28).U32(7); // m_ClassCompatibility
    stream.U32(5);                // m_RuntimeCompatibility
    const std::vector<uint8_t> bytes = stream.Data();
    ASSERT_TRUE(Read(*bundle, bytes));

    EXPECT_STREQ(bundle->GetName(), "bundle");
    EXPECT_EQ(IdsOf(bundle->m_PreloadTable), (std::vector<int32_t>{20, 22, 24}));
    std::vector<std::pair<std::string, int32_t>> entries;
    for (const auto& [key, info] : bundle->m_Container)
        entries.emplace_back(key, info.asset.GetInstanceID());
    EXPECT_EQ(entries,
              (std::vector<std::pair<std::string, int32_t>>{{"atlas", 32}, {"icons", 30}, {"icons", 34}}));
    const AssetInfo& atlas = bundle->m_Container.find("atlas")->second;
    EXPECT_EQ(atlas.preloadIndex, 2);
    EXPECT_EQ(atlas.preloadSize, 1);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), 30);
    ASSERT_EQ(bundle->m_ScriptCompatibility.size(), 1u);
    EXPECT_EQ(bundle->m_ScriptCompatibility[0].assemblyName, "Assembly-CSharp.dll");
    EXPECT_EQ(bundle->m_ScriptCompatibility[0].hash, 0xCAFEF00Du);
    EXPECT_EQ(bundle->m_ClassCompatibility, (std::vector<std::pair<int32_t, uint32_t>>{{28, 7u}}));
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 5u);

    // Written back in the same order: the container sorted by key, equal keys in read order.
    ByteStreamBuilder sorted;
    sorted.String("bundle").I32(3).PPtr(20, 0).PPtr(22, 0).PPtr(24, 0).I32(3);
    sorted.String("atlas").I32(2).I32(1).PPtr(32, 0);
    sorted.String("icons").I32(0).I32(2).PPtr(30, 0);
    sorted.String("icons").I32(3).I32(0).PPtr(34, 0);
    sorted.I32(0).I32(0).PPtr(30, 0);
    sorted.I32(1).String("Spinner").String("Game").String("Assembly-CSharp.dll").U32(0xCAFEF00D);
    sorted.I32(1).I32(28).U32(7).U32(5);
    EXPECT_EQ(Write(*bundle), sorted.Data());
}
} // namespace
