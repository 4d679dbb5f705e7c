// The persistent manager: path indices, instance IDs, references, reading on demand,
// unloading and re-reading, resource images, files from memory, a multi-file fixture.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectInternal.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/SerializedFile/Tests/SerializedFileTestClasses.h"
#include "base/Utilities/Log.h"
#include "testing/ConsoleCapture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
class PersistentManagerTest : public SerializedFileTest
{
protected:
    void Write(const std::string& name, const SerializedFileBuilder& builder)
    {
        ASSERT_TRUE(builder.WriteToFile(DataPath(name)));
    }
};

TEST_F(PersistentManagerTest, PathIndicesIgnoreAsciiCaseAndKeepTheFirstForm)
{
    PathNamePersistentManager& manager = static_cast<PathNamePersistentManager&>(Manager());
    EXPECT_EQ(manager.InsertPathName("Level1", false), -1);
    const int32_t first = manager.InsertPathName("SharedAssets0.Assets", true);
    EXPECT_EQ(manager.InsertPathName("sharedassets0.assets", true), first);
    EXPECT_EQ(manager.InsertPathName("SHAREDASSETS0.ASSETS", false), first);
    EXPECT_EQ(manager.PathIDToPathName(first), "SharedAssets0.Assets");
    EXPECT_NE(manager.InsertPathName("mainData", true), first);
    // Only ASCII letters fold: a non-ASCII byte keeps two names apart.
    EXPECT_NE(manager.InsertPathName("\xC3\x84", true), manager.InsertPathName("\xC3\xA4", true));
}

TEST_F(PersistentManagerTest, InstanceIdsAreHandedOutInOrderOfFirstUse)
{
    EXPECT_EQ(Manager().GetInstanceIDForPathAndLocalID("mainData", 5), 2);
    EXPECT_EQ(Manager().GetInstanceIDForPathAndLocalID("level0", 1), 4);
    EXPECT_EQ(Manager().GetInstanceIDForPathAndLocalID("MAINDATA", 5), 2);
    InstanceIDRemapper::Identifier identifier;
    ASSERT_TRUE(Manager().LookupInstanceID(4, identifier));
    EXPECT_EQ(identifier.localId, 1);
    EXPECT_FALSE(Manager().LookupInstanceID(6, identifier));
    EXPECT_EQ(identifier.fileIndex, -1);

    Manager().ReserveBuiltinInstanceIDRange();
    EXPECT_EQ(Manager().GetInstanceIDForPathAndLocalID("level0", 2), 10002);
    EXPECT_LE(GetInstanceIdCounter(), -10000);
    // A second reservation after IDs passed 10000 changes nothing.
    Manager().ReserveBuiltinInstanceIDRange();
    EXPECT_EQ(Manager().GetInstanceIDForPathAndLocalID("level0", 3), 10004);
}

// Once the positive instance IDs are used up (a damaged file's huge local IDs can take them),
// further objects get no ID (their references stay empty, said once) instead of the counter
// wrapping round into the run-time IDs; those already handed out still answer.
TEST(InstanceIDRemapperTest, UsedUpIDsGiveEmptyReferencesInsteadOfWrapping)
{
    LogCapture log;
    InstanceIDRemapper remapper;
    remapper.SetHighestInstanceID(INT32_MAX - 3);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({1, 7}), INT32_MAX - 1);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({1, 8}), 0);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({2, 1}), 0);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({1, 7}), INT32_MAX - 1);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "No instance ID is left for the objects of serialized files"));
}

TEST_F(PersistentManagerTest, PathRemapKeepsTheFirstReplacement)
{
    Manager().SetPathRemap("a", "b");
    Manager().SetPathRemap("A", "c");
    EXPECT_EQ(Manager().GetPathRemap("a"), "b");
    Manager().SetPathRemap("a", "");
    EXPECT_EQ(Manager().GetPathRemap("a"), "");

    // A replacement is used unchanged as the file's path.
    SerializedFileBuilder builder;
    builder.AddObject(1, ClassID(Mesh), ByteStreamBuilder().I32(1).I32(2).I32(3).Data());
    ASSERT_TRUE(builder.WriteToFile(DataPath("elsewhere.bin")));
    Manager().SetPathRemap("library/zemra default resources", DataPath("elsewhere.bin"));
    SerializedFile* file = Manager().GetSerializedFileForPath("Library/Zemra Default Resources");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->GetOptions() & kIsBuiltinResourcesFile, 0u);
    Object* object =
        PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("library/zemra default resources", 1));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetHideFlags(), 0xFu);
}

TEST_F(PersistentManagerTest, ReferencesMapThroughTheFilesExternals)
{
    SerializedFileBuilder level;
    level.AddExternal("sharedassets0.assets");
    level.AddExternal("mainData");
    // strong -> (1, 7) = sharedassets0.assets:7, weak -> (2, 9) = mainData:9.
    level.AddObject(1, ClassID(Material), MaterialBytes("m", 1, 7, 2, 9, 11));
    level.AddObject(2, ClassID(Material), MaterialBytes("self", 0, 1, 0, 0, 12));
    Write("level0", level);

    const int32_t materialId = Manager().GetInstanceIDForPathAndLocalID("level0", 1);
    TestMaterial* material = static_cast<TestMaterial*>(PPtrToObject(materialId));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_Value, 11);
    EXPECT_EQ(material->m_Strong.GetInstanceID(),
              Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 7));
    EXPECT_EQ(material->m_Weak.GetInstanceID(), Manager().GetInstanceIDForPathAndLocalID("mainData", 9));

    TestMaterial* self =
        static_cast<TestMaterial*>(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level0", 2)));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->m_Strong.GetInstanceID(), materialId); // (0, 1): this file
    EXPECT_EQ(self->m_Weak.GetInstanceID(), 0);            // (0, 0): null
    // The awake after an on-demand read has mode 1.
    ASSERT_FALSE(AwakeLog().empty());
    EXPECT_EQ(AwakeLog().back().mode, kDidLoadFromDisk);
}

// A reference naming a file the data does not list (past its externals, or negative) is damage:
// that object's read fails with the file named, and the file counts as damaged, as when an
// object's data runs past its stored range.
TEST_F(PersistentManagerTest, AReferenceToAFileTheDataDoesNotListFailsTheRead)
{
    for (const int32_t fileId : {2, -1})
    {
        SCOPED_TRACE(fileId);
        SerializedFileBuilder level;
        level.AddExternal("sharedassets0.assets");
        level.AddObject(1, ClassID(Material), MaterialBytes("m", 1, 7, fileId, 7, 11));
        Write("level0", level);
        LogCapture log;
        TestMaterial* material =
            static_cast<TestMaterial*>(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level0", 1)));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->m_Weak.GetInstanceID(), 0);
        EXPECT_NE(material->m_Value, 11); // nothing after the bad reference is taken from the data
        EXPECT_TRUE(log.Contains(LogModeError, "' is corrupted! A reference names file " +
                                                   std::to_string(fileId) + " of the 2 it may name."));
        EXPECT_TRUE(log.ContainsText("level0"));
        EXPECT_FALSE(Manager().FindDataFileDamage("level0").empty());
        DeleteObject(material);
        Manager().UnloadStream("level0");
    }
}

TEST_F(PersistentManagerTest, AbsoluteExternalNamesOpenOnlyInsideTheDataFolder)
{
    SerializedFileBuilder shared;
    shared.AddObject(7, ClassID(Texture2D), TextureBytes("wood", 8, 4, {1, 2, 3}));
    Write("sharedassets0.assets", shared);
    SerializedFileBuilder level;
    level.AddExternal("/etc/passwd");
    level.AddExternal(DataPath("sharedassets0.assets"));
    level.AddExternal(DataPath("../outside.assets"));
    // strong -> (1, 7): refused; weak -> (2, 7): inside the data folder.
    level.AddObject(1, ClassID(Material), MaterialBytes("m", 1, 7, 2, 7, 11));
    level.AddObject(2, ClassID(Material), MaterialBytes("n", 3, 7, 0, 0, 12));
    Write("level0", level);

    LogCapture log;
    TestMaterial* material =
        static_cast<TestMaterial*>(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level0", 1)));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_Strong.GetInstanceID(), 0);
    EXPECT_NE(material->m_Weak.GetInstanceID(), 0);
    TestMaterial* other =
        static_cast<TestMaterial*>(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level0", 2)));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->m_Strong.GetInstanceID(), 0);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(
        log.Contains(LogModeError, "refers to '/etc/passwd', which lies outside the data and built-in"));
    EXPECT_TRUE(log.Contains(LogModeError, "outside.assets', which lies outside the data and built-in"));
}

// Absolute names may also point into the built-in resources folder the application was
// started with and into the folder its built-in resource file is remapped into (both outside
// the data folder here); leaving them with ".." is still refused.
TEST_F(PersistentManagerTest, AbsoluteExternalNamesOpenInsideTheBuiltinResourcesFolders)
{
    const std::string builtin = m_DataFolder + "-builtin";
    const std::string bundle = m_DataFolder + "-bundle";
    std::filesystem::create_directory(builtin);
    std::filesystem::create_directory(bundle);
    struct RemoveFolders
    {
        std::vector<std::string> folders;
        ~RemoveFolders()
        {
            std::error_code ignored;
            for (const std::string& folder : folders)
                std::filesystem::remove_all(folder, ignored);
        }
    } removeFolders{{builtin, bundle}};
    SerializedFileBuilder extra;
    extra.AddObject(7, ClassID(Texture2D), TextureBytes("stone", 8, 4, {4, 5, 6}));
    ASSERT_TRUE(extra.WriteToFile(builtin + "/extra.assets"));
    ASSERT_TRUE(extra.WriteToFile(bundle + "/other.assets"));
    Manager().SetPathRemap("library/zemra default resources", bundle + "/zemra default resources");

    const auto levelReferringTo =
        [&](const char* levelName, const std::string& first, const std::string& second)
    {
        SerializedFileBuilder level;
        level.AddExternal(first);
        level.AddExternal(second);
        level.AddObject(1, ClassID(Material), MaterialBytes("m", 1, 7, 2, 7, 11));
        Write(levelName, level);
        return static_cast<TestMaterial*>(
            PPtrToObject(Manager().GetInstanceIDForPathAndLocalID(levelName, 1)));
    };
    {
        // Before start-up names the folder, only the remapped file's folder is open.
        LogCapture log;
        TestMaterial* material =
            levelReferringTo("level0", builtin + "/extra.assets", bundle + "/other.assets");
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->m_Strong.GetInstanceID(), 0);
        EXPECT_NE(PPtrToObject(material->m_Weak.GetInstanceID()), nullptr);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeError, "extra.assets', which lies outside the data and built-in"));
    }
    Manager().SetBuiltinResourcesFolder(builtin);
    LogCapture log;
    TestMaterial* material =
        levelReferringTo("level1", builtin + "/extra.assets", builtin + "/../outside.assets");
    ASSERT_NE(material, nullptr);
    TestTexture* texture = static_cast<TestTexture*>(PPtrToObject(material->m_Strong.GetInstanceID()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetName(), std::string("stone"));
    EXPECT_EQ(material->m_Weak.GetInstanceID(), 0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "outside.assets', which lies outside the data and built-in"));
}

TEST_F(PersistentManagerTest, FollowingAReferenceReadsTheObjectFromItsFile)
{
    SerializedFileBuilder shared;
    shared.AddObject(7, ClassID(Texture2D), TextureBytes("wood", 8, 4, {1, 2, 3}));
    Write("sharedassets0.assets", shared);
    SerializedFileBuilder level;
    level.AddExternal("sharedassets0.assets");
    level.AddObject(1, ClassID(Material), MaterialBytes("m", 1, 7, 0, 0, 1));
    Write("level0", level);

    TestMaterial* material =
        static_cast<TestMaterial*>(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level0", 1)));
    ASSERT_NE(material, nullptr);
    EXPECT_FALSE(Manager().IsStreamOpen("sharedassets0.assets")); // not opened until needed
    TestTexture* texture = static_cast<TestTexture*>(material->m_Strong.operator Object*());
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "wood");
    EXPECT_EQ(texture->m_Width, 8);
    EXPECT_EQ(texture->m_ImageData, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(Manager().IsStreamOpen("sharedassets0.assets"));
}

// Each format a data file may come in (versions 7 to 9 carry the engine version that files
// outside the built-in resources need; 64-bit object IDs keep their low word) loads and follows
// its references the same way.
TEST_F(PersistentManagerTest, EveryDataFileVersionLoadsAndFollowsItsReferences)
{
    int run = 0;
    for (uint32_t version : {7u, 8u, 9u})
    {
        for (bool longIds : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (longIds ? ", long IDs" : ""));
            const std::string sharedName = "sharedassets" + std::to_string(run) + ".assets";
            const std::string levelName = "level" + std::to_string(run++);
            SerializedFileBuilder shared;
            shared.SetVersion(version).SetLongObjectIds(longIds);
            shared.AddObject(longIds ? 0x0000000300000007LL : 7, ClassID(Texture2D),
                             TextureBytes("wood", 8, 4, {1, 2, 3}));
            Write(sharedName, shared);
            SerializedFileBuilder level;
            level.SetVersion(version).SetLongObjectIds(longIds);
            level.AddExternal(sharedName);
            level.AddObject(1, ClassID(Material), MaterialBytes("m", 1, 7, 0, 0, 1));
            Write(levelName, level);

            auto* material = static_cast<TestMaterial*>(
                PPtrToObject(Manager().GetInstanceIDForPathAndLocalID(levelName, 1)));
            ASSERT_NE(material, nullptr);
            EXPECT_STREQ(material->GetName(), "m");
            auto* texture = static_cast<TestTexture*>(material->m_Strong.operator Object*());
            ASSERT_NE(texture, nullptr);
            EXPECT_STREQ(texture->GetName(), "wood");
            EXPECT_EQ(texture->m_Height, 4);
            EXPECT_EQ(texture->m_ImageData, (std::vector<uint8_t>{1, 2, 3}));
        }
    }
}

// The built-in resources may come in the oldest layouts, which carry no engine version: read
// under their built-in name they load (hidden); the same bytes as a data file are refused.
TEST_F(PersistentManagerTest, BuiltinResourcesInTheOldestLayoutsLoadUnderTheirBuiltinName)
{
    const std::string builtin = DataPath("zemra default resources");
    Manager().SetPathRemap("library/zemra default resources", builtin);
    for (uint32_t version : {0u, 2u, 5u, 6u})
    {
        SCOPED_TRACE(version);
        SerializedFileBuilder resources;
        resources.SetVersion(version);
        resources.AddObject(3, ClassID(Texture2D), TextureBytes("white", 4, 4, {9}));
        Write("zemra default resources", resources);
        Write("sharedassets9.assets", resources);

        auto* texture = static_cast<TestTexture*>(
            PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("library/zemra default resources", 3)));
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "white");
        EXPECT_EQ(texture->m_ImageData, (std::vector<uint8_t>{9}));
        EXPECT_EQ(texture->GetHideFlags(), 0xFu);
        DeleteObject(texture);
        Manager().UnloadStream("library/zemra default resources");

        LogCapture log;
        EXPECT_EQ(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("sharedassets9.assets", 3)), nullptr);
        EXPECT_TRUE(log.Contains(LogModeError, "Expected version: 4.6.6f2. Actual version: ."));
        Manager().UnloadStream("sharedassets9.assets");
    }
}

TEST_F(PersistentManagerTest, UnloadedFilesReopenAndObjectsAreReadAgainUnderTheSameId)
{
    SerializedFileBuilder builder;
    builder.AddObject(3, ClassID(Texture2D), TextureBytes("t", 2, 2));
    Write("sharedassets0.assets", builder);
    const int32_t id = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 3);
    Object* first = PPtrToObject(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Manager().GetOpenStreamCount(), 1);

    {
        // A console note, not a log entry (scripts' log callbacks do not see it).
        LogCapture log;
        ConsoleCapture console;
        Manager().UnloadUnusedStreams();
        EXPECT_EQ(console.Get(), "Unloading 1 Unused Serialized files (Serialized files now loaded: 0 / "
                                 "Dirty serialized files: 0)\n");
        EXPECT_EQ(log.Count(), 0u);
    }
    EXPECT_FALSE(Manager().IsStreamOpen("sharedassets0.assets"));
    // Destroyed in memory (without marking the file), the object is read again.
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    SetPersistentManagerInterface(nullptr);
    DeleteObject(first);
    SetPersistentManagerInterface(manager);
    Object* second = PPtrToObject(id);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetInstanceID(), id);
    EXPECT_TRUE(Manager().IsStreamOpen("sharedassets0.assets"));
}

// A closed file is opened again only as the file it was: objects of a file put in its place
// while the player runs (a new installation) are not read among those already in memory, and
// that is said; a level, read whole at each load, and an explicit unload take the new file.
TEST_F(PersistentManagerTest, AFileReplacedWhileClosedIsNotReadUntilUnloaded)
{
    const auto readAfterReplacing = [this](const std::string& name, int32_t width)
    {
        SerializedFileBuilder builder;
        builder.AddObject(3, ClassID(Texture2D), TextureBytes("t", 2, 2));
        Write(name, builder);
        const int32_t id = Manager().GetInstanceIDForPathAndLocalID(name, 3);
        Object* first = PPtrToObject(id);
        EXPECT_NE(first, nullptr);
        Manager().UnloadUnusedStreams();
        PersistentManagerInterface* manager = GetPersistentManagerInterface();
        SetPersistentManagerInterface(nullptr);
        DeleteObject(first);
        SetPersistentManagerInterface(manager);
        SerializedFileBuilder newer;
        newer.AddObject(3, ClassID(Texture2D), TextureBytes("t", width, 7));
        newer.AddObject(4, ClassID(Texture2D), TextureBytes("u", 1, 1));
        EXPECT_TRUE(newer.WriteToFile(DataPath(name + ".new")));
        std::filesystem::rename(DataPath(name + ".new"), DataPath(name));
        return static_cast<TestTexture*>(PPtrToObject(id));
    };
    {
        LogCapture log;
        EXPECT_EQ(readAfterReplacing("sharedassets0.assets", 9), nullptr);
        EXPECT_EQ(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 4)), nullptr);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeError, "The data file 'sharedassets0.assets' was replaced while the "
                                               "player ran; its objects are not read from the new file, "
                                               "which takes effect at the next start"));
        EXPECT_EQ(Manager().FindDataFileDamage("sharedassets0.assets"),
                  "it was replaced while the player ran (the new file takes effect at the next start)");
    }
    Manager().UnloadStream("sharedassets0.assets");
    const TestTexture* taken = static_cast<TestTexture*>(
        PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 3)));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->m_Width, 9);

    LogCapture log;
    const TestTexture* level = readAfterReplacing("level3", 8);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_Width, 8);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PersistentManagerTest, ReloadFromDiskRereadsIntoTheSameObject)
{
    SerializedFileBuilder builder;
    builder.AddObject(3, ClassID(Texture2D), TextureBytes("t", 5, 6));
    Write("sharedassets0.assets", builder);
    TestTexture* texture = static_cast<TestTexture*>(
        PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 3)));
    ASSERT_NE(texture, nullptr);
    texture->m_Width = 99;
    EXPECT_TRUE(Manager().ReloadFromDisk(texture));
    EXPECT_EQ(texture->m_Width, 5);

    LogCapture log;
    Object* runtime = CreateObjectByClassId(ClassID(Texture2D), 0, kMemBaseObject, CreateDefault);
    EXPECT_FALSE(Manager().ReloadFromDisk(runtime));
    EXPECT_TRUE(log.Contains(LogModeError, "Trying to reload asset from disk that is not stored on disk"));
    DeleteObject(runtime);
    // An ID whose file does not hold the object.
    const int32_t missing = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 4);
    Object* stray =
        CreateObjectByClassId(ClassID(Texture2D), missing, kMemBaseObject, CreateDeferRegistration);
    EXPECT_FALSE(Manager().ReloadFromDisk(stray));
    EXPECT_TRUE(log.Contains(LogModeError, "Trying to reload asset but can't find object on disk"));
    DeleteObjectMemory(stray);
}

TEST_F(PersistentManagerTest, DetachWithMode1MarksTheObjectDestroyedInItsFile)
{
    SerializedFileBuilder builder;
    builder.AddObject(3, ClassID(Texture2D), TextureBytes("t", 1, 1));
    builder.AddObject(4, ClassID(Texture2D), TextureBytes("u", 1, 1));
    Write("sharedassets0.assets", builder);
    const int32_t id = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 3);
    EXPECT_TRUE(Manager().IsObjectAvailable(id));
    Object* object = PPtrToObject(id);
    ASSERT_NE(object, nullptr);
    DeleteObject(object); // persistent: the manager detaches it with mode 1
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
    InstanceIDRemapper::Identifier identifier;
    EXPECT_FALSE(Manager().LookupInstanceID(id, identifier));
    EXPECT_FALSE(Manager().GetSerializedFileForPath("sharedassets0.assets")->IsAvailable(3));
    EXPECT_EQ(PPtrToObject(id), nullptr);

    // An abstract or unknown class is not available either.
    EXPECT_FALSE(
        Manager().IsObjectAvailable(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 9)));
    EXPECT_TRUE(
        Manager().IsObjectAvailable(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 4)));
}

TEST_F(PersistentManagerTest, MissingAndCorruptFilesYieldNothing)
{
    LogCapture log;
    EXPECT_EQ(Manager().GetSerializedFileForPath("level9"), nullptr);
    EXPECT_EQ(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level9", 1)), nullptr);
    EXPECT_TRUE(log.Entries().empty()); // a missing file is not an error
    ASSERT_TRUE(WriteBytesToPath(DataPath("level8"), std::vector<uint8_t>(10, 0)));
    EXPECT_EQ(Manager().GetSerializedFileForPath("level8"), nullptr);
    // Names from data cannot climb out of the data folder.
    SerializedFileBuilder outside;
    ASSERT_TRUE(outside.WriteToFile(m_DataFolder + "-outside"));
    const std::string climbing = "../" + m_DataFolder.substr(m_DataFolder.rfind('/') + 1) + "-outside";
    EXPECT_EQ(Manager().GetSerializedFileForPath(climbing), nullptr);
    std::remove((m_DataFolder + "-outside").c_str());
}

TEST_F(PersistentManagerTest, ResourceImagesAreLoadedOncePerFileIndex)
{
    std::vector<uint8_t> whole(64);
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(WriteBytesToPath(DataPath("sharedassets0.assets.resG"), whole));
    ASSERT_TRUE(WriteBytesToPath(DataPath("sharedassets0.assets.resS"), std::vector<uint8_t>(4096, 7)));

    SerializedFileBuilder builder;
    // kind 0 (resG): 4 bytes at offset 10; kind 2 (resS): 1000 bytes at offset 2048.
    builder.AddObject(1, ClassID(Texture2D),
                      ByteStreamBuilder().String("g").I32(1).I32(1).I32(0).I32(4).U32(10).Data());
    builder.AddObject(2, ClassID(Texture2D),
                      ByteStreamBuilder().String("s").I32(1).I32(1).I32(2).U32(1000).U32(2048).Data());
    builder.AddObject(3, ClassID(Texture2D),
                      ByteStreamBuilder().String("bad").I32(1).I32(1).I32(0).I32(8).U32(60).Data());
    Write("sharedassets0.assets", builder);

    TestTexture* global = static_cast<TestTexture*>(
        PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 1)));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->m_ImageData, (std::vector<uint8_t>{10, 11, 12, 13}));
    TestTexture* streamed = static_cast<TestTexture*>(
        PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 2)));
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->m_Stream.offset, 2048u);
    EXPECT_EQ(streamed->m_Stream.size, 1000u);
    EXPECT_EQ(streamed->m_Stream.path, DataPath("sharedassets0.assets.resS"));
    {
        // A block the image does not hold (60 + 8 > 64) is refused.
        LogCapture log;
        TestTexture* bad = static_cast<TestTexture*>(
            PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 3)));
        ASSERT_NE(bad, nullptr);
        EXPECT_TRUE(bad->m_ImageData.empty());
        EXPECT_TRUE(log.Contains(LogModeError, "couldn't be loaded"));
    }

    const int32_t index =
        static_cast<PathNamePersistentManager&>(Manager()).InsertPathName("sharedassets0.assets", false);
    const ResourceImage* image = Manager().GetResourceImages(index).images[0];
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size, 64u);
    EXPECT_EQ(Manager().GetResourceImages(index).images[1], nullptr);
    EXPECT_EQ(Manager().GetResourceImages(index).images[2]->data, nullptr); // streamed: path only
    // Closing and reopening keeps the same image (objects may point into it) instead of
    // loading another copy.
    Manager().UnloadStream("sharedassets0.assets");
    ASSERT_NE(Manager().GetSerializedFileForPath("sharedassets0.assets"), nullptr);
    EXPECT_EQ(Manager().GetResourceImages(index).images[0], image);
}

TEST_F(PersistentManagerTest, FilesFromMemoryStayOpenUntilUnloaded)
{
    SerializedFileBuilder builder;
    builder.AddObject(1, ClassID(Mesh), ByteStreamBuilder().I32(4).I32(5).I32(6).Data());
    std::vector<uint8_t> block = builder.Build();
    block.resize(102400, 0);
    uint8_t* blocks[1] = {block.data()};
    ASSERT_TRUE(Manager().LoadStreamFromMemory("BuildPlayer-Level", blocks, 0, builder.Build().size()));
    EXPECT_TRUE(Manager().IsStreamLoaded("BuildPlayer-Level"));
    EXPECT_FALSE(Manager().IsStreamLoaded("buildplayer-level")); // the memory set keeps exact names
    {
        ConsoleCapture console;
        Manager().UnloadUnusedStreams();
        EXPECT_EQ(console.Get(), "Unloading 0 Unused Serialized files (Serialized files now loaded: 1 / "
                                 "Dirty serialized files: 0)\n");
    }
    EXPECT_TRUE(Manager().IsStreamOpen("BuildPlayer-Level"));
    TestMesh* mesh = static_cast<TestMesh*>(
        PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("BuildPlayer-Level", 1)));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_C, 6);
    Manager().UnloadStream("BuildPlayer-Level");
    EXPECT_FALSE(Manager().IsStreamOpen("BuildPlayer-Level"));
    EXPECT_FALSE(Manager().IsStreamLoaded("BuildPlayer-Level"));

    std::vector<uint8_t> garbage(102400, 0xAB);
    uint8_t* garbageBlocks[1] = {garbage.data()};
    EXPECT_FALSE(Manager().LoadStreamFromMemory("BuildPlayer-Bad", garbageBlocks, 0, 200));
    EXPECT_FALSE(Manager().IsStreamOpen("BuildPlayer-Bad"));
}

TEST_F(PersistentManagerTest, FileQueriesOfTheGameManagerLoader)
{
    SerializedFileBuilder builder;
    builder.AddObject(2, ClassID(Texture2D), TextureBytes("a", 1, 1));
    builder.AddObject(5, 999, {}); // no such class
    builder.AddObject(7, ClassID(Material), MaterialBytes("m", 0, 0, 0, 0, 0));
    builder.AddObject(8, ClassID(Material), MaterialBytes("gone", 0, 0, 0, 0, 0)).destroyed = 1;
    ASSERT_TRUE(builder.WriteToFile(DataPath("mainData")));
    PersistentManager* manager = &Manager();
    ASSERT_EQ(GetPersistentManagerInterface(), manager);
    manager->Lock();
    EXPECT_TRUE(manager->HasSerializedFileForPath("mainData"));
    EXPECT_FALSE(manager->HasSerializedFileForPath("level3"));
    std::vector<int64_t> ids;
    manager->ListObjectIDs("mainData", ids);
    EXPECT_EQ(ids, (std::vector<int64_t>{2, 7}));
    EXPECT_EQ(manager->GetClassIDInFile("mainData", 7), ClassID(Material));
    EXPECT_EQ(manager->GetClassIDInFile("mainData", 3), -1);
    EXPECT_EQ(manager->GetInstanceIDForPathAndLocalID("mainData", 7), 2);
    manager->Unlock();
}

// What the file's production query and the manager promise is what a read produces: objects
// whose data is in the other byte order are refused by the reader, so they are neither
// available to the manager nor listed; nor is an object of a class without a factory. The
// file's has-object query still answers for every live entry of its table.
TEST_F(PersistentManagerTest, FileQueriesAgreeWithWhatAReadProduces)
{
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string path = bigEndian ? "sharedassets1.assets" : "sharedassets0.assets";
        SerializedFileBuilder builder;
        builder.SetBigEndian(bigEndian);
        builder.AddObject(1, ClassID(Mesh), ByteStreamBuilder(bigEndian).I32(1).I32(2).I32(3).Data());
        builder.AddObject(2, ClassID(Mesh), ByteStreamBuilder(bigEndian).I32(4).I32(5).I32(6).Data());
        builder.AddObject(3, 999, ByteStreamBuilder(bigEndian).I32(7).Data());
        Write(path, builder);
        const int32_t first = Manager().GetInstanceIDForPathAndLocalID(path, 1);
        const int32_t second = Manager().GetInstanceIDForPathAndLocalID(path, 2);
        SerializedFile* file = Manager().GetSerializedFileForPath(path);
        ASSERT_NE(file, nullptr);
        for (const int32_t local : {1, 2, 3})
        {
            const bool expected = local != 3 && !bigEndian;
            EXPECT_TRUE(file->IsAvailable(local)) << local;
            EXPECT_EQ(file->CanProduceObject(local), expected) << local;
            EXPECT_EQ(Manager().IsObjectAvailable(Manager().GetInstanceIDForPathAndLocalID(path, local)),
                      expected)
                << local;
        }

        LogCapture log;
        std::vector<int64_t> listed;
        Manager().ListObjectIDs(path, listed);
        std::vector<int32_t> listedInFile;
        file->ListObjectIDs(listedInFile);
        const bool available = Manager().IsObjectAvailable(first);
        Object* read = PPtrToObject(first);
        Object* readAgain = PPtrToObject(second);

        EXPECT_EQ(available, read != nullptr);
        const std::vector<int64_t> expected = bigEndian ? std::vector<int64_t>() : std::vector<int64_t>{1, 2};
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(listedInFile.size(), listed.size());
        EXPECT_EQ(readAgain != nullptr, !bigEndian);
        EXPECT_EQ(available, !bigEndian);
        // One refusal per file, not one per object read.
        EXPECT_EQ(log.Count(), bigEndian ? 1u : 0u);
        EXPECT_EQ(log.Contains(LogModeError, "their data is big-endian"), bigEndian);
    }
}

// A file the reader refused is remembered: later reads of its IDs neither parse it nor
// report it again, until it is unloaded or a file for its path arrives from memory.
TEST_F(PersistentManagerTest, ARefusedFileIsParsedAndReportedOnce)
{
    SerializedFileBuilder refused;
    refused.SetBuildTarget(13);
    refused.AddObject(1, ClassID(Mesh), ByteStreamBuilder().I32(1).I32(2).I32(3).Data());
    refused.AddObject(2, ClassID(Mesh), ByteStreamBuilder().I32(4).I32(5).I32(6).Data());
    Write("level1", refused);
    Write("level2", refused);
    const int32_t first = Manager().GetInstanceIDForPathAndLocalID("level1", 1);
    const int32_t second = Manager().GetInstanceIDForPathAndLocalID("level1", 2);
    {
        LogCapture log;
        EXPECT_EQ(PPtrToObject(first), nullptr);
        EXPECT_EQ(PPtrToObject(second), nullptr);
        EXPECT_EQ(PPtrToObject(first), nullptr);
        EXPECT_FALSE(Manager().IsObjectAvailable(second));
        std::vector<int64_t> listed;
        Manager().ListObjectIDs("level1", listed);
        EXPECT_TRUE(listed.empty());
        EXPECT_EQ(log.Count(), 2u); // the build-target message and the corrupted-file message
        EXPECT_TRUE(log.Contains(LogModeError, "File's Build target is: 13"));
        EXPECT_TRUE(log.Contains(LogModeError, "because it is corrupted."));
    }

    // Unloading forgets the refusal: a repaired file is read.
    SerializedFileBuilder repaired;
    repaired.AddObject(1, ClassID(Mesh), ByteStreamBuilder().I32(7).I32(8).I32(9).Data());
    Write("level1", repaired);
    EXPECT_EQ(PPtrToObject(first), nullptr); // still remembered
    Manager().UnloadStream("level1");
    TestMesh* mesh = static_cast<TestMesh*>(PPtrToObject(first));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_C, 9);

    // So does a file for the same path taken from memory.
    {
        LogCapture log;
        EXPECT_EQ(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level2", 1)), nullptr);
        EXPECT_TRUE(log.Contains(LogModeError, "because it is corrupted."));
    }
    std::vector<uint8_t> block = repaired.Build();
    const size_t length = block.size();
    block.resize(102400, 0);
    uint8_t* blocks[1] = {block.data()};
    ASSERT_TRUE(Manager().LoadStreamFromMemory("level2", blocks, 0, length));
    EXPECT_NE(PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level2", 1)), nullptr);
}
// Loading a level and its shared file and unloading both again keeps nothing per cycle:
// the bytes the engine's allocators account for after warm-up cycles stay exactly the same
// over a hundred more. Two roads: a read on demand with the objects dropped from memory
// only, and a whole-file threaded load whose objects are destroyed through the object model
// (their instance-ID pairs go and new ones are handed out the next time).
TEST_F(PersistentManagerTest, LoadUnloadCyclesKeepNoMemory)
{
    SerializedFileBuilder shared;
    shared.AddObject(7, ClassID(Texture2D), TextureBytes("wood", 64, 64, std::vector<uint8_t>(4096, 0x5A)));
    Write("sharedassets0", shared);
    SerializedFileBuilder level;
    level.AddExternal("sharedassets0");
    level.AddObject(1, ClassID(Material), MaterialBytes("m", 1, 7, 0, 0, 11));
    Write("level0", level);

    const auto loadOnDemand = [&]
    { return PPtrToObject(Manager().GetInstanceIDForPathAndLocalID("level0", 1)); };
    const auto loadThreaded = [&]
    {
        EXPECT_TRUE(Manager().LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, false, nullptr));
        Manager().SetIntegrationAllowed(true);
        Manager().IntegrateAllThreadedObjects();
        Manager().SetIntegrationAllowed(false);
        return FindObjectNoLock(Manager().GetInstanceIDForPathAndLocalID("level0", 1));
    };
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded load, objects destroyed" : "read on demand, objects dropped");
        size_t loadedBytes = 0;
        const auto cycle = [&]
        {
            Object* material = threaded ? loadThreaded() : loadOnDemand();
            ASSERT_NE(material, nullptr);
            std::set<int32_t> referenced;
            CollectReferencedInstanceIDs(*material, referenced); // reads the texture
            loadedBytes = GetMemoryManager().GetAllocatedMemorySize();
            ASSERT_EQ(referenced.size(), 2u);
            if (threaded)
            {
                for (int32_t id : referenced)
                    DeleteObject(FindObjectNoLock(id));
            }
            else
            {
                DeleteAllObjects();
            }
            Manager().UnloadStream("level0");
            Manager().UnloadStream("sharedassets0");
            AwakeLog().clear(); // the test's own record of awakes
        };
        for (int i = 0; i < 10; ++i)
            cycle();
        const size_t before = GetMemoryManager().GetAllocatedMemorySize();
        for (int i = 0; i < 100; ++i)
            cycle();
        const size_t after = GetMemoryManager().GetAllocatedMemorySize();
        EXPECT_EQ(after, before) << "grew by " << int64_t(after - before) << " bytes over 100 cycles";
        // The accounting sees what a cycle holds: the objects and the open files.
        EXPECT_GT(loadedBytes, before + 4096);
    }
}

// A level whose chosen objects are none (a data file holding only the global managers, which the
// player reads apart) loads none of them: only a count of -1 means the whole file.
TEST_F(PersistentManagerTest, AnEmptyListOfObjectsLoadsNothingOfTheFile)
{
    SerializedFileBuilder level;
    level.AddObject(1, ClassID(Material), MaterialBytes("m", 1, 0, 0, 0, 11));
    Write("level0", level);
    std::vector<int32_t> none;
    ASSERT_TRUE(Manager().LoadFileCompletelyThreaded("level0", none.data(), none.data(), 0, true, nullptr));
    Manager().SetIntegrationAllowed(true);
    Manager().IntegrateAllThreadedObjects();
    Manager().SetIntegrationAllowed(false);
    std::vector<Object*> materials;
    FindObjectsOfClassId(ClassID(Material), &materials, false);
    EXPECT_TRUE(materials.empty());
}

} // namespace
