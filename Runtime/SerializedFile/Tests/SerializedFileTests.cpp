// The serialized-file reader: header and metadata by version, refusals, object reads.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectInternal.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/SerializedFile/Tests/SerializedFileTestClasses.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// A version-9 little-endian file typed by hand from the layout: one Mesh (local ID 1,
// three int32 7, 8, 9) and one external "sharedassets0.assets".
const uint8_t kGoldenVersion9[] = {
    // header: metadata size 91, file size 128, version 9, data offset 112, little-endian
    0x00, 0x00, 0x00, 0x5B, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x70, 0x00,
    0x00, 0x00, 0x00,
    // engine version "4.6.6f2"
    '4', '.', '6', '.', '6', 'f', '2', 0x00,
    // build target 9, type-tree flag 0, long IDs 0, object count 1
    0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    // entry: local ID 1, byte start 0, byte size 12, type ID 43, class ID 43, destroyed 0
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x2B, 0x00, 0x00, 0x00, 0x2B,
    0x00, 0x00, 0x00,
    // external count 1; entry: "" , GUID 0, type 0, "sharedassets0.assets"
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 's', 'h', 'a', 'r', 'e', 'd', 'a', 's', 's', 'e', 't',
    's', '0', '.', 'a', 's', 's', 'e', 't', 's', 0x00,
    // trailing string "", padding to the data offset 112
    0x00, 0x00,
    // data: 7, 8, 9, padding to 8
    0x07, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// A version-5 little-endian file typed by hand: metadata at the end after its byte-order
// byte, no engine version or build target. One Mesh (local ID 2 at 24, 12 bytes) and
// one external with GUID words 1, 2, 3, 4, type 2 and path "level1".
const uint8_t kGoldenVersion5[] = {
    // header: metadata size 61, file size 101, version 5, data offset 0 (unused), 0
    0x00, 0x00, 0x00, 0x3D, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00,
    // padding to 24, then the object 4, 5, 6 and padding to 40
    0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00,
    // byte order 0
    0x00,
    // type-tree flag 0, object count 1
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    // entry: local ID 2, byte start 24, byte size 12, type ID 43, class ID 43, destroyed 0
    0x02, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x2B, 0x00, 0x00, 0x00, 0x2B,
    0x00, 0x00, 0x00,
    // external count 1; GUID 1, 2, 3, 4; type 2; "level1"
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'l', 'e', 'v', 'e', 'l', '1', 0x00,
    // trailing string ""
    0x00};

class SerializedFileReaderTest : public SerializedFileTest
{
protected:
    std::unique_ptr<SerializedFile> Open(const std::vector<uint8_t>& bytes, uint32_t options = 0)
    {
        auto file = std::make_unique<SerializedFile>();
        const Status read = Read(*file, bytes, options);
        return read ? std::move(file) : nullptr;
    }
    // The bytes written to a file of their own and read into `file`.
    Status Read(SerializedFile& file, const std::vector<uint8_t>& bytes, uint32_t options = 0)
    {
        m_LastPath = DataPath("file" + std::to_string(m_Count++));
        EXPECT_TRUE(WriteBytesToPath(m_LastPath, bytes));
        return file.InitializeRead(m_LastPath, ResourceImageGroup(), kSerializedFileCacheBlockSize, 2,
                                   options, 0);
    }
    // Why the file of these bytes is refused; empty when it is read.
    std::string RefusalOf(const std::vector<uint8_t>& bytes)
    {
        SerializedFile file;
        const Status read = Read(file, bytes);
        return read.Error();
    }
    std::unique_ptr<SerializedFile> Open(const SerializedFileBuilder& builder, uint32_t options = 0)
    {
        return Open(builder.Build(), options);
    }
    static std::vector<uint8_t> MeshBytes(int32_t a, int32_t b, int32_t c)
    {
        return ByteStreamBuilder().I32(a).I32(b).I32(c).Data();
    }
    int m_Count = 0;
    std::string m_LastPath;
};

TEST_F(SerializedFileReaderTest, GoldenVersion9FileMatchesTheBuilderAndReads)
{
    const std::vector<uint8_t> golden(std::begin(kGoldenVersion9), std::end(kGoldenVersion9));
    SerializedFileBuilder builder;
    builder.AddObject(1, ClassID(Mesh), MeshBytes(7, 8, 9));
    builder.AddExternal("sharedassets0.assets");
    EXPECT_EQ(builder.Build(), golden);

    auto file = Open(golden);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFormatVersion(), 9u);
    EXPECT_EQ(file->GetBuildTarget(), 9);
    EXPECT_EQ(file->GetEngineVersion(), "4.6.6f2");
    ASSERT_EQ(file->GetObjects().size(), 1u);
    EXPECT_EQ(file->GetObjects()[0].byteStart, 112u); // data offset + byte start
    ASSERT_EQ(file->GetExternalCount(), 1u);
    EXPECT_EQ(file->GetExternal(0).pathName, "sharedassets0.assets");

    Object* object = nullptr;
    file->ReadObject(1, 2, false, true, &object);
    ASSERT_NE(object, nullptr);
    TestMesh* mesh = static_cast<TestMesh*>(object);
    EXPECT_EQ(mesh->m_A, 7);
    EXPECT_EQ(mesh->m_B, 8);
    EXPECT_EQ(mesh->m_C, 9);
    EXPECT_TRUE(mesh->IsPersistent());
    EXPECT_EQ(FindObjectNoLock(2), object); // read on the main thread: registered at once
}

TEST_F(SerializedFileReaderTest, GoldenVersion5FileMatchesTheBuilderAndReads)
{
    const std::vector<uint8_t> golden(std::begin(kGoldenVersion5), std::end(kGoldenVersion5));
    SerializedFileBuilder builder;
    builder.SetVersion(5);
    builder.AddObject(2, ClassID(Mesh), MeshBytes(4, 5, 6));
    SerializedFileBuilder::External& external = builder.AddExternal("level1");
    external.guid[0] = 1;
    external.guid[1] = 2;
    external.guid[2] = 3;
    external.guid[3] = 4;
    external.type = 2;
    EXPECT_EQ(builder.Build(), golden);

    // Files before version 7 carry no engine version: only a built-in resource file
    // passes the version test.
    auto builtin = Open(golden, kIsBuiltinResourcesFile);
    ASSERT_NE(builtin, nullptr);
    ASSERT_EQ(builtin->GetExternalCount(), 1u);
    EXPECT_EQ(builtin->GetExternal(0).pathName, "level1");
    EXPECT_EQ(builtin->GetExternal(0).type, 2);
    EXPECT_EQ(builtin->GetExternal(0).guid[3], 4u);
    Object* object = nullptr;
    builtin->ReadObject(2, 4, false, true, &object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<TestMesh*>(object)->m_C, 6);
    EXPECT_EQ(object->GetHideFlags(), 0xFu);

    LogCapture log;
    EXPECT_EQ(Open(golden), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Expected version: 4.6.6f2. Actual version: ."));
}

TEST_F(SerializedFileReaderTest, EveryReadableVersionRoundTrips)
{
    for (uint32_t version : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u})
    {
        SCOPED_TRACE(version);
        for (bool bigEndian : {false, true})
        {
            SerializedFileBuilder builder;
            builder.SetVersion(version).SetBigEndian(bigEndian);
            builder.AddObject(3, ClassID(Mesh), MeshBytes(1, 2, 3));
            builder.AddObject(9, ClassID(Texture2D), TextureBytes("t", 4, 4));
            builder.AddExternal("mainData").type = 3;
            // Versions without an engine version are read as built-in resource files.
            auto file = Open(builder, version < 7 ? kIsBuiltinResourcesFile : 0);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->ShouldSwapEndian(), bigEndian);
            ASSERT_EQ(file->GetObjects().size(), 2u);
            EXPECT_EQ(file->GetClassID(9), ClassID(Texture2D));
            EXPECT_EQ(file->GetObjects()[1].byteSize, TextureBytes("t", 4, 4).size());
            ASSERT_EQ(file->GetExternalCount(), 1u);
            EXPECT_EQ(file->GetExternal(0).pathName, "mainData");
            EXPECT_EQ(file->GetExternal(0).type, version >= 5 ? 3 : 0);
            EXPECT_EQ(file->GetBuildTarget(), version >= 8 ? 9 : -2);
            if (!bigEndian)
            {
                Object* object = nullptr;
                file->ReadObject(3, 100 + static_cast<int32_t>(version) * 2, true, true, &object);
                ASSERT_NE(object, nullptr);
                EXPECT_EQ(static_cast<TestMesh*>(object)->m_B, 2);
                DeleteObjectMemory(object); // threaded: never registered
            }
        }
    }
}

TEST_F(SerializedFileReaderTest, HeaderRefusalsAreSilentAndSayWhy)
{
    const auto built = [](const std::function<void(SerializedFileBuilder&)>& change)
    {
        SerializedFileBuilder builder;
        change(builder);
        return builder.Build();
    };
    struct Case
    {
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    const Case cases[] = {
        {std::vector<uint8_t>(19, 0), "19 bytes, too few for the header at byte 0"},
        {built([](SerializedFileBuilder& b) { b.OverrideDataOffset(4096); }),
         "the data offset 4096 lies past"},
        {built([](SerializedFileBuilder& b) { b.SetVersion(1); }), "format version 1 is not read"},
        {built([](SerializedFileBuilder& b) { b.SetVersion(10); }), "format version 10 is not read"},
        {built([](SerializedFileBuilder& b) { b.SetVersion(22); }), "format version 22 is not read"},
        {built([](SerializedFileBuilder& b) { b.OverrideFileSize(100000); }),
         "the header gives 100000 bytes, more than the source holds"},
        {built([](SerializedFileBuilder& b) { b.OverrideByteOrderByte(2); }), "the byte order flag is 2"},
        {built([](SerializedFileBuilder& b) { b.SetVersion(8).OverrideMetadataSize(0); }),
         "0 bytes of metadata do not fit"},
        {built([](SerializedFileBuilder& b) { b.OverrideMetadataSize(5000); }),
         "5000 bytes of metadata do not fit"},
        {built([](SerializedFileBuilder& b) { b.OverrideMetadataSize(0xFFFFFFFFu); }),
         "the header's metadata size is not set"},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        const std::string why = RefusalOf(c.bytes);
        EXPECT_EQ(why.rfind(m_LastPath + ": ", 0), 0u) << why; // names the file first
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SerializedFileReaderTest, MetadataRefusalsLogTheirMessages)
{
    {
        LogCapture log;
        SerializedFileBuilder builder;
        builder.SetBuildTarget(13);
        EXPECT_EQ(Open(builder), nullptr);
        EXPECT_TRUE(log.Contains(LogModeError, "created for another build target"));
        EXPECT_TRUE(log.Contains(LogModeError, "File's Build target is: 13\n"));
        EXPECT_TRUE(log.Contains(LogModeError, "because it is corrupted."));
    }
    {
        LogCapture log;
        SerializedFileBuilder builder;
        builder.SetEngineVersion("4.6.6f1");
        builder.AddObject(1, ClassID(Mesh), MeshBytes(1, 2, 3));
        EXPECT_EQ(Open(builder), nullptr);
        EXPECT_TRUE(log.Contains(LogModeError, "Expected version: 4.6.6f2. Actual version: 4.6.6f1."));
        EXPECT_TRUE(log.Contains(LogModeError, "because it is corrupted."));
    }
    {
        // One byte past the end of the data refuses the whole file.
        LogCapture log;
        SerializedFileBuilder builder;
        builder.AddObject(1, ClassID(Mesh), MeshBytes(1, 2, 3)).byteSize = 17; // 16 bytes lie before the end
        EXPECT_EQ(Open(builder), nullptr);
        EXPECT_TRUE(log.Contains(LogModeError, "because it is corrupted."));
    }
    {
        SerializedFileBuilder builder;
        builder.AddObject(1, ClassID(Mesh), MeshBytes(1, 2, 3)).byteSize = 16; // exactly the data end
        EXPECT_NE(Open(builder), nullptr);
    }
}

TEST_F(SerializedFileReaderTest, EngineVersionRulesAndTheirExemptions)
{
    struct Case
    {
        const char* version;
        uint32_t typeTreeFlag;
        uint32_t options;
        bool withObject;
        bool accepted;
    };
    const Case cases[] = {
        {"4.6.6f2", 0, 0, true, true},
        {"anything\n1", 0, 0, true, true},
        {"anything\n12", 0, 0, true, false},
        {"4.6.6f1", 0, 0, true, false},
        {"4.6.6f1", 1, 0, true, true},                       // type trees: not checked
        {"4.6.6f1", 0, kIsBuiltinResourcesFile, true, true}, // built-in resources
        {"4.6.6f1", 0, 0, false, true},                      // no objects
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        LogCapture log;
        SerializedFileBuilder builder;
        builder.SetEngineVersion(c.version).SetTypeTreeFlag(c.typeTreeFlag);
        if (c.withObject)
            builder.AddObject(1, ClassID(Mesh), MeshBytes(1, 2, 3));
        EXPECT_EQ(Open(builder, c.options) != nullptr, c.accepted);
        EXPECT_EQ(log.Contains(LogModeError, "Invalid serialized file version."), !c.accepted);
        EXPECT_EQ(log.Contains(LogModeError, "contains typetrees but the target can't use them"),
                  c.typeTreeFlag != 0);
    }
}

TEST_F(SerializedFileReaderTest, LongObjectIdsUseTheLowWord)
{
    for (bool bigEndian : {false, true})
    {
        SerializedFileBuilder builder;
        builder.SetLongObjectIds(true).SetBigEndian(bigEndian);
        builder.AddObject(0x0000000500000007LL, ClassID(Mesh), MeshBytes(1, 2, 3));
        auto file = Open(builder);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->GetObjects().size(), 1u);
        EXPECT_EQ(file->GetObjects()[0].localId, 7);
        EXPECT_EQ(file->GetClassID(7), ClassID(Mesh));
    }
}

TEST_F(SerializedFileReaderTest, RenamedTypeIdIsReadAsItsSuccessor)
{
    SerializedFileBuilder builder;
    builder.AddObject(1, 1012, {}).typeId = 1012;
    auto file = Open(builder);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetObjects()[0].classId, 1011);
    EXPECT_EQ(file->GetObjects()[0].typeId, 1011);
}

// Mended: counts and sizes in the metadata are checked against the block; a corrupt
// table is refused with the corrupted-file message instead of being read past its end.
TEST_F(SerializedFileReaderTest, CorruptCountsAndTruncatedMetadataAreRefused)
{
    // Refused, logged as corrupt, and the reason holds `why`.
    auto refusedAsCorrupt = [&](SerializedFileBuilder& builder, const std::string& why)
    {
        LogCapture log;
        const std::string reason = RefusalOf(builder.Build());
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
        return log.Contains(LogModeError, "because it is corrupted.");
    };
    SerializedFileBuilder hugeObjectCount;
    hugeObjectCount.AddObject(1, ClassID(Mesh), MeshBytes(1, 2, 3));
    hugeObjectCount.OverrideObjectCount(0x10000000u);
    EXPECT_TRUE(refusedAsCorrupt(hugeObjectCount, "268435456 objects cannot fit"));

    SerializedFileBuilder negativeObjectCount;
    negativeObjectCount.OverrideObjectCount(0xFFFFFFFFu);
    EXPECT_TRUE(refusedAsCorrupt(negativeObjectCount, "4294967295 objects cannot fit"));

    SerializedFileBuilder hugeExternalCount;
    hugeExternalCount.AddExternal("mainData");
    hugeExternalCount.OverrideExternalCount(0x7FFFFFFFu);
    EXPECT_TRUE(refusedAsCorrupt(hugeExternalCount, "2147483647 external references cannot fit"));

    SerializedFileBuilder truncated;
    truncated.AddObject(1, ClassID(Mesh), MeshBytes(1, 2, 3));
    truncated.TruncateMetadata(40); // leaves the engine version and one byte
    EXPECT_TRUE(refusedAsCorrupt(truncated, "the metadata ends at byte "));

    SerializedFileBuilder pastTheData;
    pastTheData.AddObject(1, ClassID(Mesh), MeshBytes(1, 2, 3)).byteSize = 17;
    EXPECT_TRUE(refusedAsCorrupt(
        pastTheData, "object entry 0 at metadata byte 24 lies outside the data (which ends at byte 96)"));

    // A start that wraps past 4 GiB with the data offset would land in the metadata, inside the file.
    SerializedFileBuilder wrappedStart;
    wrappedStart.AddObject(1, ClassID(Mesh), MeshBytes(1, 2, 3)).byteStart = 0xFFFFFFF0u;
    EXPECT_TRUE(refusedAsCorrupt(wrappedStart, "object entry 0 at metadata byte 24 lies outside the data"));

    // The entries are found by binary search: a table out of order would hide some of them.
    SerializedFileBuilder outOfOrder;
    for (int64_t id : {1, 5, 3, 7})
        outOfOrder.AddObject(id, ClassID(Mesh), MeshBytes(1, 2, 3));
    EXPECT_TRUE(refusedAsCorrupt(outOfOrder, "object entry 2 (local ID 3) comes after local ID 5"));
    // Negative IDs come first, as the search compares them.
    SerializedFileBuilder signedOrder;
    for (int64_t id : {-4, -1, 2})
        signedOrder.AddObject(id, ClassID(Mesh), MeshBytes(1, 2, 3));
    auto file = Open(signedOrder);
    ASSERT_NE(file, nullptr);
    for (int32_t id : {-4, -1, 2})
        EXPECT_EQ(file->GetClassID(id), ClassID(Mesh)) << id;
}

TEST_F(SerializedFileReaderTest, ShortReadLogsTheMismatchAndKeepsTheObject)
{
    SerializedFileBuilder builder;
    builder.AddObject(1, ClassID(Mesh), ByteStreamBuilder().I32(1).I32(2).I32(3).I32(4).Data());
    builder.AddObject(2, ClassID(MonoBehaviour), ByteStreamBuilder().I32(5).I32(6).Data());
    auto file = Open(builder);
    ASSERT_NE(file, nullptr);

    LogCapture log;
    Object* mesh = nullptr;
    file->ReadObject(1, 2, false, true, &mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(static_cast<TestMesh*>(mesh)->m_C, 3);
    EXPECT_TRUE(log.Contains(
        LogModeError, "Mismatched serialization in the builtin class 'Mesh'. (Read 12 bytes but expected 16 "
                      "bytes)"));
    Object* behaviour = nullptr;
    file->ReadObject(2, 4, false, true, &behaviour);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(static_cast<TestBehaviour*>(behaviour)->m_Value, 5);
    EXPECT_TRUE(
        log.Contains(LogModeError, "(Read 4 bytes but expected 8 bytes)\nDid you #ifdef ZEMRA_EDITOR"));
}

TEST_F(SerializedFileReaderTest, UnregisteredClassProducesNothing)
{
    SerializedFileBuilder builder;
    builder.AddObject(1, 999, MeshBytes(1, 2, 3));
    auto file = Open(builder);
    ASSERT_NE(file, nullptr);
    std::vector<int32_t> ids;
    file->ListObjectIDs(ids);
    EXPECT_TRUE(ids.empty());

    LogCapture log;
    Object* object = nullptr;
    file->ReadObject(1, 2, false, true, &object);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Could not produce class with ID 999"));
}

// Mended: the objects of a big-endian file are refused with an error instead of being
// handed out in their constructed state.
TEST_F(SerializedFileReaderTest, BigEndianObjectsAreRefused)
{
    SerializedFileBuilder builder;
    builder.SetBigEndian(true);
    builder.AddObject(1, ClassID(Mesh), ByteStreamBuilder(true).I32(1).I32(2).I32(3).Data());
    auto file = Open(builder);
    ASSERT_NE(file, nullptr);
    // The table holds it; the reader cannot give it.
    EXPECT_TRUE(file->IsAvailable(1));
    EXPECT_FALSE(file->CanProduceObject(1));

    LogCapture log;
    Object* object = nullptr;
    file->ReadObject(1, 2, false, true, &object);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(FindObjectNoLock(2), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "big-endian"));
}

TEST_F(SerializedFileReaderTest, DestroyedEntriesAndMarking)
{
    SerializedFileBuilder builder;
    builder.AddObject(2, ClassID(Mesh), MeshBytes(1, 2, 3));
    builder.AddObject(4, ClassID(Mesh), MeshBytes(1, 2, 3)).destroyed = 1;
    builder.AddObject(6, ClassID(Mesh), MeshBytes(1, 2, 3));
    auto file = Open(builder);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsAvailable(4));
    std::vector<int32_t> ids;
    file->ListObjectIDs(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 6}));

    Object* object = nullptr;
    file->ReadObject(4, 2, false, true, &object);
    EXPECT_EQ(object, nullptr);

    EXPECT_TRUE(file->MarkDestroyed(6));
    EXPECT_FALSE(file->IsAvailable(6));
    EXPECT_FALSE(file->MarkDestroyed(5)); // inserted as a destroyed placeholder, in order
    ASSERT_EQ(file->GetObjects().size(), 4u);
    EXPECT_EQ(file->GetObjects()[2].localId, 5);
    EXPECT_FALSE(file->IsAvailable(5));
    EXPECT_TRUE(file->IsAvailable(2));
    EXPECT_TRUE(file->CanProduceObject(2));
    EXPECT_FALSE(file->CanProduceObject(6));
}

// Entries of a table of consecutive IDs are found by their offset: IDs beside the run are
// absent, and entries inserted later (destroyed placeholders) are found as well.
TEST_F(SerializedFileReaderTest, ConsecutiveIdsAreFoundAndPlaceholdersJoinThem)
{
    SerializedFileBuilder builder;
    builder.AddObject(3, ClassID(Mesh), MeshBytes(1, 2, 3));
    builder.AddObject(4, ClassID(Texture2D), MeshBytes(1, 2, 3));
    builder.AddObject(5, ClassID(Mesh), MeshBytes(1, 2, 3));
    auto file = Open(builder);
    ASSERT_NE(file, nullptr);
    const std::vector<std::pair<int32_t, int32_t>> classes = {
        {2, -1}, {3, ClassID(Mesh)},   {4, ClassID(Texture2D)}, {5, ClassID(Mesh)},
        {6, -1}, {-2147483647 - 1, -1}};
    for (const auto& [id, classId] : classes)
        EXPECT_EQ(file->GetClassID(id), classId) << id;

    EXPECT_FALSE(file->MarkDestroyed(1));
    EXPECT_FALSE(file->MarkDestroyed(7));
    EXPECT_EQ(file->GetClassID(4), ClassID(Texture2D));
    EXPECT_EQ(file->GetClassID(5), ClassID(Mesh));
    EXPECT_EQ(file->GetClassID(2), -1);
    EXPECT_EQ(file->GetClassID(6), -1);
    EXPECT_FALSE(file->IsAvailable(1));
    EXPECT_FALSE(file->IsAvailable(7));
    EXPECT_TRUE(file->MarkDestroyed(7));
}

TEST_F(SerializedFileReaderTest, FilesInMemoryBlocksRead)
{
    SerializedFileBuilder builder;
    builder.AddObject(1, ClassID(Mesh), MeshBytes(3, 2, 1));
    std::vector<uint8_t> bytes(64, 0xEE); // the file starts 64 bytes into the block
    const std::vector<uint8_t> file = builder.Build();
    bytes.insert(bytes.end(), file.begin(), file.end());
    bytes.resize(102400, 0);
    uint8_t* blocks[1] = {bytes.data()};

    SerializedFile serialized;
    ASSERT_TRUE(serialized.InitializeMemoryBlocks(blocks, 64, 64 + file.size(), kSerializedFileOption));
    EXPECT_TRUE(serialized.IsLoadedFromMemory());
    Object* object = nullptr;
    serialized.ReadObject(1, 2, false, true, &object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<TestMesh*>(object)->m_A, 3);
}

// A file inside a bundle held in memory lies across several blocks wherever its directory puts
// it: in each layout the header, the objects and the metadata (after the data before version 9)
// may straddle a block's end, and a file may start between four-byte boundaries. Its objects
// were written aligned from the file's own start and read so.
TEST_F(SerializedFileReaderTest, FilesAnywhereAmongSeveralMemoryBlocksReadInEveryLayout)
{
    constexpr size_t kBlock = 102400;
    std::vector<uint8_t> pixels(150000);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 + i / 251);
    for (uint32_t version : {6u, 8u, 9u})
    {
        SerializedFileBuilder builder;
        builder.SetVersion(version).SetLongObjectIds(version >= 7);
        builder.AddObject(1, ClassID(Texture2D), TextureBytes("odd", 3, 5, {1, 2, 3, 4, 5}));
        builder.AddObject(2, ClassID(Texture2D), TextureBytes("big", 300, 500, pixels));
        builder.AddObject(3, ClassID(Mesh), MeshBytes(4, 5, 6));
        builder.AddExternal("sharedassets0.assets");
        const std::vector<uint8_t> file = builder.Build();
        // Between boundaries; the header across the first block's end; the metadata across the
        // second's.
        const size_t metadataStart = version >= 9 ? 20 : file.size() - 40;
        for (size_t start : {size_t(65), size_t(66), size_t(67), kBlock - 7, 2 * kBlock - metadataStart - 5})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << " at " << start);
            std::vector<uint8_t> bytes(start, 0xEE);
            bytes.insert(bytes.end(), file.begin(), file.end());
            bytes.resize((bytes.size() + kBlock - 1) / kBlock * kBlock, 0);
            std::vector<uint8_t*> blocks;
            for (size_t at = 0; at < bytes.size(); at += kBlock)
                blocks.push_back(bytes.data() + at);

            SerializedFile serialized;
            ASSERT_TRUE(serialized.InitializeMemoryBlocks(blocks.data(), static_cast<uint32_t>(start),
                                                          start + file.size(),
                                                          kSerializedFileOption | kIsBuiltinResourcesFile));
            ASSERT_EQ(serialized.GetObjects().size(), 3u);
            ASSERT_EQ(serialized.GetExternalCount(), 1u);
            EXPECT_EQ(serialized.GetExternal(0).pathName, "sharedassets0.assets");
            const int32_t firstId = 40 + static_cast<int32_t>(start % 1000) * 8;
            std::vector<Object*> objects(3, nullptr);
            for (int32_t localId : {1, 2, 3})
            {
                serialized.ReadObject(localId, firstId + localId * 2, true, true, &objects[localId - 1]);
                ASSERT_NE(objects[localId - 1], nullptr);
            }
            auto* odd = static_cast<TestTexture*>(objects[0]);
            EXPECT_STREQ(odd->GetName(), "odd");
            EXPECT_EQ(odd->m_Height, 5);
            EXPECT_EQ(odd->m_ImageData, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
            auto* big = static_cast<TestTexture*>(objects[1]);
            EXPECT_STREQ(big->GetName(), "big");
            EXPECT_EQ(big->m_Height, 500);
            EXPECT_TRUE(big->m_ImageData == pixels);
            EXPECT_EQ(static_cast<TestMesh*>(objects[2])->m_C, 6);
            for (Object* object : objects)
                DeleteObjectMemory(object); // threaded: never registered
        }
    }
}
} // namespace
