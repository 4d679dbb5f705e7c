#include "Runtime/BaseClasses/ClassIDs.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Tests/StoredBytes.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/SmallStack.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <iterator>
#include <utility>
#include <vector>

using namespace Zemra;

namespace
{
std::vector<std::string> KeysOf(const ResourceManager::Container& container)
{
    std::vector<std::string> keys;
    for (const auto& entry : container)
        keys.push_back(entry.first);
    return keys;
}
// Stands for the files while it lives: notes each object asked to be read, in order, and
// reads none.
class ReadRecorder : public PersistentManagerInterface
{
public:
    ReadRecorder() : m_Before(GetPersistentManagerInterface()) { SetPersistentManagerInterface(this); }
    ~ReadRecorder() override { SetPersistentManagerInterface(m_Before); }
    ReadRecorder(const ReadRecorder&) = delete;
    ReadRecorder& operator=(const ReadRecorder&) = delete;

    Object* ReadObject(int32_t instanceId) override
    {
        m_Read.push_back(instanceId);
        return nullptr;
    }
    Object* LoadObject(int32_t instanceId) override { return ReadObject(instanceId); }
    bool IsObjectAvailable(int32_t) override { return false; }
    void DetachObject(int32_t, int32_t) override {}
    void InstanceIdToSerializedId(int32_t, SerializedObjectIdentifier&) override {}
    void SerializedIdToInstanceId(const SerializedObjectIdentifier&, int32_t& outInstanceId) override
    {
        outInstanceId = 0;
    }
    std::vector<int32_t> TakeReads() { return std::exchange(m_Read, {}); }

private:
    PersistentManagerInterface* m_Before;
    std::vector<int32_t> m_Read;
};
} // namespace

class ResourceManagerTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override { RegisterGameCodeStartup(); }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_Manager = static_cast<ResourceManager*>(Create(ClassID(ResourceManager)));
    }
    void TearDown() override
    {
        GetBuiltinResourceManager().Clear();
        ObjectModelTest::TearDown();
    }
    ResourceManager* m_Manager = nullptr;
};

TEST(ResourcePathTest, ToLowerChangesOnlyAsciiCapitals)
{
    EXPECT_EQ(ToLower("UI/Atlas_1.PNG"), "ui/atlas_1.png");
    // UTF-8 bytes (here "Ä" and "É") and punctuation next to the letter range stay as they are.
    EXPECT_EQ(ToLower("\xC3\x84@[Z\xC3\x89"), "\xC3\x84@[z\xC3\x89");
}

TEST_F(ResourceManagerTest, ReadsTheLayoutAndFindsOnlyTheExactLowerCasedKey)
{
    EXPECT_EQ(m_Manager->GetClassID(), 147);
    std::vector<uint8_t> bytes;
    PutInt(bytes, 3);
    for (const char* key : {"ui/atlas", "Ui/Capital", "ui/atlas"})
    {
        PutString(bytes, key);
        PutInt(bytes, 0);
        PutInt(bytes, 0);
    }
    PutInt(bytes, 0);
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(0);
    transfer.SetInput(&source, 0, bytes.size());
    m_Manager->TransferRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    // Byte-wise order: capitals sort before lower case.
    EXPECT_EQ(KeysOf(m_Manager->GetContainer()),
              (std::vector<std::string>{"Ui/Capital", "ui/atlas", "ui/atlas"}));

    struct Case
    {
        const char* query;
        ptrdiff_t found;
    };
    for (const Case& c : {Case{"UI/Atlas", 2}, Case{"ui/atlas", 2}, Case{"ui/atlas.prefab", 0},
                          Case{"Ui/Capital", 0}, Case{" ui/atlas", 0}, Case{"ui\\atlas", 0}})
    {
        const ResourceManager::Range range = m_Manager->FindResources(c.query);
        EXPECT_EQ(std::distance(range.first, range.second), c.found) << c.query;
    }

    SetGameManager(ManagerContext_ResourceManager, m_Manager);
    EXPECT_EQ(GetResourceManagerPtr(), m_Manager);
}

TEST_F(ResourceManagerTest, EqualKeysKeepTheirOrderAndDependencyCyclesEnd)
{
    Object* texture = Create(ClassID(GameObject));
    Object* prefab = Create(ClassID(GameObject));
    m_Manager->AddResource("a", prefab);
    m_Manager->AddResource("a", texture);
    const ResourceManager::Range range = m_Manager->FindResources("A");
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second.GetInstanceID(), prefab->GetInstanceID());
    EXPECT_EQ(std::next(range.first)->second.GetInstanceID(), texture->GetInstanceID());

    // Registered out of order on purpose: the list is kept sorted by instance ID.
    m_Manager->SetDependencies(texture, {PPtr<Object>(prefab), PPtr<Object>(123456)});
    m_Manager->SetDependencies(prefab, {PPtr<Object>(texture)});
    const auto& records = m_Manager->GetDependentAssets();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_LT(records[0].m_Object.GetInstanceID(), records[1].m_Object.GetInstanceID());
    // A cycle and an unreadable dependency: each visited once, and the call returns.
    ReadRecorder files;
    m_Manager->PreloadDependencies(texture->GetInstanceID());
    EXPECT_EQ(files.TakeReads(), std::vector<int32_t>{123456});
    m_Manager->PreloadDependencies(999);
    EXPECT_EQ(files.TakeReads(), std::vector<int32_t>{});
}

// The index may list a chain of dependencies longer than a thread's stack has room for one call
// per link: the walk keeps its own stack, and still reads each object once, in depth-first order.
TEST_F(ResourceManagerTest, ALongChainOfDependenciesIsWalkedOnASmallStack)
{
    constexpr int kChain = 2500;
    std::vector<Object*> chain;
    for (int i = 0; i < kChain; ++i)
        chain.push_back(Create(ClassID(GameObject)));
    // Each link also lists an object of the files (an even positive ID of its own), before the
    // next link: read as the walk reaches that link.
    const auto stored = [](int link) { return 2 * (link + 1); };
    for (int i = 0; i + 1 < kChain; ++i)
        m_Manager->SetDependencies(chain[i], {PPtr<Object>(stored(i)), PPtr<Object>(chain[i + 1])});
    // The last link leads back to the first: the walk ends there.
    m_Manager->SetDependencies(chain.back(), {PPtr<Object>(stored(kChain - 1)), PPtr<Object>(chain.front())});
    std::vector<int32_t> inOrder;
    for (int i = 0; i < kChain; ++i)
        inOrder.push_back(stored(i));
    ReadRecorder files;
    bool returned = false;
    StackTesting::RunAsMainThreadWithStack(128 * 1024,
                                           [&]
                                           {
                                               m_Manager->PreloadDependencies(chain.front()->GetInstanceID());
                                               returned = true;
                                           });
    EXPECT_TRUE(returned);
    EXPECT_EQ(files.TakeReads(), inOrder);
}

namespace
{
Object* s_Made = nullptr;
int s_MakeCount = 0;
Object* MakeFont()
{
    ++s_MakeCount;
    return s_Made;
}
} // namespace

TEST_F(ResourceManagerTest, BuiltinTableLooksUpExactNameAndClass)
{
    BuiltinResourceManager& builtins = GetBuiltinResourceManager();
    s_MakeCount = 0;
    s_Made = Create(ClassID(GameObject));
    // A creator installed before the table is filled is kept for its entry.
    builtins.SetCreator(ClassID(GameObject), "Unknown", &MakeFont);
    builtins.InitBuiltinResources();
    builtins.InitBuiltinResources();
    EXPECT_EQ(builtins.GetResourcePath(), "Library/zemra default resources");
    const auto& entries = builtins.GetEntries();
    ASSERT_EQ(entries.size(), 70u);
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_TRUE(entries[i - 1].name < entries[i].name ||
                    (entries[i - 1].name == entries[i].name && entries[i - 1].classId < entries[i].classId));

    // Arial.ttf stands under three classes; only the exact one answers.
    builtins.SetCreator(ClassID(GameObject), "Arial.ttf", &MakeFont);
    EXPECT_EQ(builtins.GetResource(ClassID(Texture), "Soft.psd"), nullptr);
    EXPECT_EQ(builtins.GetResource(ClassID(Font), "NoSuchName"), nullptr);

    // An entry whose object cannot be had logs the error.
    LogCapture log;
    builtins.SetCreator(ClassID(Font), "Arial.ttf", &MakeFont);
    EXPECT_EQ(builtins.GetResource(ClassID(Font), "Arial.ttf"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogModeError, "The resource Arial.ttf could not be loaded from the resource file!"));
    EXPECT_EQ(s_MakeCount, 1);

    log.Clear();
    EXPECT_EQ(builtins.GetResource(ClassID(Texture2D), "Soft.psd"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogModeError, "The resource Soft.psd could not be loaded from the resource file!"));
}

// The built-in table belongs to the area's run: filled in one run, the next starts empty.
TEST(BuiltinResourcesRestartTest, ASecondRunStartsWithAnEmptyTable)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterGameCodeStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        BuiltinResourceManager& builtins = GetBuiltinResourceManager();
        EXPECT_FALSE(builtins.IsInitialized());
        EXPECT_TRUE(builtins.GetEntries().empty());
        builtins.InitBuiltinResources();
        EXPECT_FALSE(builtins.GetEntries().empty());
        StartupDriver::Shutdown();
    }
}
