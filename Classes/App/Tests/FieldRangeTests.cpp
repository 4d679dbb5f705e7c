// Stored values outside what their field can hold. The player started in-process over the demo
// data gives real objects of each class; each is written into a file of its own with one field
// set to a value it cannot hold, and read back through the persistent manager: the read fails with
// the corruption message naming the file and the field, and the file counts as damaged. Then the
// player executable on a copy of the demo data with one such value in a shared mesh ends with
// status 1 and the message.

#include "Classes/App/AppController.h"
#include "Classes/App/Tests/PlayerProcess.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "platform/audio-kit/AudioKit.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "testing/LogCapture.h"
#include "testing/ShellWord.h"
#include "testing/player/PreferenceFile.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"
#include "tools/demo-data/DemoData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The stream position of `target` in an object's stored bytes, walking its type tree over them
// (arrays by their stored counts, the first element of each); -1 when the bytes end first.
bool WalkTo(const TypeTree& node, const TypeTree& target, const std::vector<uint8_t>& bytes, size_t& position,
            int64_t& found)
{
    if (&node == &target)
    {
        found = static_cast<int64_t>(position);
        return true;
    }
    if (node.m_IsArray != 0 && node.m_Children.size() == 2)
    {
        int32_t count = 0;
        if (position + 4 > bytes.size())
            return false;
        std::memcpy(&count, bytes.data() + position, 4);
        position += 4;
        for (int32_t i = 0; i < count; ++i)
            if (WalkTo(*node.m_Children[1], target, bytes, position, found) || found >= 0 ||
                position > bytes.size())
                return found >= 0;
    }
    else if (node.m_Children.empty())
        position += static_cast<size_t>(std::max(node.m_ByteSize, 0));
    else
        for (const std::unique_ptr<TypeTree>& child : node.m_Children)
            if (WalkTo(*child, target, bytes, position, found))
                return true;
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        position = (position + 3) & ~size_t(3);
    return false;
}

// The node at a path of field names ("m_SubMeshes/Array/data/topology").
const TypeTree* FindNode(const TypeTree& root, const std::string& path)
{
    const TypeTree* node = &root;
    size_t begin = 0;
    while (node != nullptr && begin <= path.size())
    {
        const size_t end = std::min(path.find('/', begin), path.size());
        node = node->FindChild(path.substr(begin, end - begin).c_str());
        begin = end + 1;
    }
    return node;
}

// Writes `value` (the field's own width, or `width` bytes) over the field at `path` of the object's
// stored bytes; false when the field is not found.
bool Overwrite(Object& object, std::vector<uint8_t>& bytes, const std::string& path, int64_t value,
               int width = 0)
{
    TypeTree tree;
    BuildTypeTree(object, tree, kReadWriteFromSerializedFile);
    const TypeTree* node = FindNode(tree, path);
    if (node == nullptr)
        return false;
    size_t position = 0;
    int64_t found = -1;
    WalkTo(tree, *node, bytes, position, found);
    const size_t size = width > 0 ? static_cast<size_t>(width) : static_cast<size_t>(node->m_ByteSize);
    if (found < 0 || size == 0 || size > 8 || static_cast<size_t>(found) + size > bytes.size())
        return false;
    std::memcpy(bytes.data() + found, &value, size); // little-endian
    return true;
}

// A live object of exactly this class, from the running player, or a new one.
Object* SomeObjectOf(int32_t classId)
{
    std::vector<Object*> objects;
    FindObjectsOfClassId(classId, &objects, true);
    for (Object* object : objects)
        if (object->GetClassID() == classId && object->IsPersistent())
            return object;
    return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
}

std::string Lines(const LogCapture& log)
{
    std::string text;
    for (const CapturedLogEntry& entry : log.Entries())
        text += entry.text.substr(0, entry.text.find("\n", entry.text.find(']'))) + "\n";
    return text;
}

std::string MakeFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-ranges-XXXXXX";
    return mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

class FieldRangeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EGLSurfacelessContext probe;
        if (!probe.Create(2, 16, 16))
            return;
        Folder() = MakeFolder();
        ASSERT_FALSE(Folder().empty());
        PlayerTesting::UsePreferenceFile(Folder() + "/PlayerPrefs");
        AudioManager::SetOutput(AudioKit::kOutputNoSound, std::string());
        DemoDataOptions data;
        data.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        std::string error;
        ASSERT_TRUE(WriteDemoData(Folder() + "/Data", data, error)) << error;
        AppOptions options;
        options.dataFolder = Folder() + "/Data";
        options.frames = 1;
        options.manualClock = true;
        options.memoryManager = false;
        options.graphics.device = PlayerDevice::GLES20;
        options.graphics.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        App() = std::make_unique<AppController>(options);
        ASSERT_TRUE(App()->DidFinishLaunching());
    }
    static void TearDownTestSuite()
    {
        App().reset();
        PlayerTesting::ForgetPreferenceFile();
        std::error_code ignored;
        if (!Folder().empty())
            fs::remove_all(Folder(), ignored);
    }
    void SetUp() override
    {
        if (App() == nullptr)
            GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable";
    }
    static std::unique_ptr<AppController>& App()
    {
        static std::unique_ptr<AppController> app;
        return app;
    }
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }
};

struct RangeCase
{
    int32_t classId;
    const char* field; // its path in the type tree
    int64_t value;
    const char* message; // what the corruption message says after "[Value out of range! "
    int width = 0;       // bytes written, when not the field's own
};

TEST_F(FieldRangeTest, AValueItsFieldCannotHoldFailsTheObjectsReadWithTheFileNamed)
{
    const RangeCase cases[] = {
        {ClassID(Mesh), "m_SubMeshes/Array/data/topology", 9, "m_SubMeshes: topology is not one of 0..5"},
        {ClassID(Mesh), "m_SubMeshes/Array/data/indexCount", 1 << 20,
         "m_SubMeshes: submesh range outside the index buffer"},
        {ClassID(Mesh), "m_SubMeshes/Array/data/firstVertex", 70000,
         "m_SubMeshes: submesh range outside the vertices"},
        {ClassID(Mesh), "m_IndexBuffer/Array/data", 0xFFFF, "m_IndexBuffer: index out of range", 2},
        {ClassID(Texture2D), "m_TextureFormat", 999, "TextureFormat is invalid!"},
        {ClassID(Texture2D), "m_Width", 20000, "Texture has out of range width / height"},
        {ClassID(Texture2D), "m_TextureDimension", 4, "m_TextureDimension: 4 is not in 0..2"},
        {ClassID(Camera), "m_ClearFlags", 7, "m_ClearFlags: 7 is not in 1..4"},
        {ClassID(Light), "m_Type", 4, "m_Type: 4 is not in 0..3"},
        {ClassID(Light), "m_RenderMode", -1, "m_RenderMode: -1 is not in 0..2"},
        {ClassID(Light), "m_Lightmapping", 3, "m_Lightmapping: 3 is not in 0..2"},
        {ClassID(AudioClip), "m_Format", 6, "m_Format: 6 is not in 0..5"},
        {ClassID(AudioClip), "m_Type", -3, "m_Type: -3 is not in 0..24"},
        {ClassID(AudioClip), "m_Stream", 3, "m_Stream: 3 is not in 0..2"},
        {ClassID(Rigidbody), "m_Interpolate", 3, "m_Interpolate: 3 is not in 0..2"},
        {ClassID(Rigidbody), "m_CollisionDetection", 5, "m_CollisionDetection: 5 is not in 0..2"},
        {ClassID(PhysicMaterial), "frictionCombine", 4, "frictionCombine: 4 is not in 0..3"},
        {ClassID(PhysicMaterial), "bounceCombine", -1, "bounceCombine: -1 is not in 0..3"},
        {ClassID(ConfigurableJoint), "m_AngularZMotion", 3, "m_AngularZMotion: 3 is not in 0..2"},
        {ClassID(TerrainData), "m_Heightmap/m_Width", -4,
         "m_Heights: the samples do not match m_Width by m_Height"},
        {ClassID(Animator), "m_CullingMode", 2, "m_CullingMode: 2 is not in 0..1"},
        {ClassID(Animator), "m_UpdateMode", 3, "m_UpdateMode: 3 is not in 0..2"},
        {ClassID(Animation), "m_CullingType", 4, "m_CullingType: 4 is not in 0..3"},
    };
    int index = 0;
    for (const RangeCase& c : cases)
    {
        SCOPED_TRACE(std::string(ClassIdToString(c.classId)) + " " + c.field + " " + std::to_string(c.value));
        Object* source = SomeObjectOf(c.classId);
        ASSERT_NE(source, nullptr);
        SerializedFileBuilder file;
        SerializedFileBuilder::ObjectEntry& entry = file.AddObject(1, *source);
        ASSERT_TRUE(Overwrite(*source, entry.bytes, c.field, c.value, c.width));
        const std::string name = "ranges" + std::to_string(index++) + ".assets";
        const std::string path = Folder() + "/Data/" + name;
        ASSERT_TRUE(file.WriteToFile(path));

        LogCapture log;
        Object* object = PPtrToObject(GetPersistentManager().GetInstanceIDForPathAndLocalID(name, 1));
        EXPECT_TRUE(log.Contains(LogModeError, name + "' is corrupted! Remove it and launch zemra again!\n"
                                                      "[Value out of range! "))
            << Lines(log);
        EXPECT_TRUE(log.ContainsText(c.message)) << Lines(log);
        EXPECT_FALSE(GetPersistentManager().FindDataFileDamage(name).empty());
        if (object != nullptr)
            DeleteObject(object);
        GetPersistentManager().UnloadStream(name);
    }
}

// The player executable on the demo data with one shared mesh's topology out of range.
TEST_F(FieldRangeTest, ThePlayerEndsWithStatusOneOnAValueItsFieldCannotHold)
{
    const std::vector<std::string> files = {"sharedassets0.assets", "level0", "level1", "mainData"};
    const std::string copy = Folder() + "/Damaged";
    fs::copy(Folder() + "/Data", copy, fs::copy_options::recursive);
    std::string damaged;
    for (const std::string& name : files)
    {
        SerializedFile* file = GetPersistentManager().GetSerializedFileForPath(name);
        if (file == nullptr)
            continue;
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            if (entry.classId != ClassID(Mesh))
                continue;
            std::ifstream in(copy + "/" + name, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            ASSERT_LE(size_t(entry.byteStart) + entry.byteSize, bytes.size());
            std::vector<uint8_t> object(bytes.begin() + entry.byteStart,
                                        bytes.begin() + entry.byteStart + entry.byteSize);
            ASSERT_TRUE(
                Overwrite(*SomeObjectOf(ClassID(Mesh)), object, "m_SubMeshes/Array/data/topology", 9));
            std::copy(object.begin(), object.end(), bytes.begin() + entry.byteStart);
            std::ofstream(copy + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            damaged = name;
            break;
        }
        if (!damaged.empty())
            break;
    }
    ASSERT_FALSE(damaged.empty()) << "the demo data holds no mesh in its shared files";
    const PlayerRun run = RunPlayerIn(
        "", "--data " + ShellWord(copy) + " --frames 45 --headless --manual-clock --device null " +
                "--builtin-resources " + ShellWord(ZEMRA_BUILTIN_RESOURCES_DIR));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("The data file '" + damaged + "' cannot be used"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[Value out of range! m_SubMeshes: topology is not one of 0..5]"),
              std::string::npos)
        << run.output;
}
} // namespace
