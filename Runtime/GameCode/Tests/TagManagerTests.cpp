#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <cstring>

using namespace Zemra;

namespace
{
// The stored form: int32 counts and lengths, strings padded to 4 bytes.
class Bytes
{
public:
    Bytes& Int(int32_t value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        data.insert(data.end(), p, p + 4);
        return *this;
    }
    Bytes& String(const std::string& text)
    {
        Int(static_cast<int32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    Bytes& Strings(const std::vector<std::string>& texts)
    {
        Int(static_cast<int32_t>(texts.size()));
        for (const std::string& text : texts)
            String(text);
        return *this;
    }
    // 32 layer names, empty unless given.
    Bytes& Layers(const std::map<int, std::string>& names)
    {
        for (int layer = 0; layer < 32; ++layer)
            String(names.count(layer) ? names.at(layer) : "");
        return *this;
    }
    Bytes& Sorting(const std::vector<SortingLayerEntry>& entries)
    {
        Int(static_cast<int32_t>(entries.size()));
        for (const SortingLayerEntry& entry : entries)
            String(entry.name)
                .Int(static_cast<int32_t>(entry.userID))
                .Int(static_cast<int32_t>(entry.uniqueID));
        return *this;
    }
    std::vector<uint8_t> data;
};

const std::map<int, std::string> kBuiltinLayers = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
} // namespace

class TagManagerTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override { RegisterGameCodeStartup(); }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_Manager = static_cast<TagManager*>(Create(ClassID(TagManager)));
        SetGameManager(ManagerContext_TagManager, m_Manager);
    }
    void TearDown() override { ObjectModelTest::TearDown(); }
    void Read(const Bytes& bytes)
    {
        MemoryCacheReader source(bytes.data);
        ReadTransfer transfer(0);
        transfer.SetInput(&source, 0, bytes.data.size());
        m_Manager->TransferRead(transfer);
        EXPECT_EQ(transfer.EndReading(), bytes.data.size());
    }
    std::vector<uint8_t> Write()
    {
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer(0);
        transfer.SetOutput(&sink);
        m_Manager->TransferWrite(transfer);
        (void)transfer.CompleteWriting();
        return bytes;
    }

    TagManager* m_Manager = nullptr;
};

TEST_F(TagManagerTest, ClassIsRegisteredAsAGlobalManager)
{
    EXPECT_EQ(m_Manager->GetClassID(), 78);
    EXPECT_TRUE(m_Manager->IsDerivedFromClassID(ClassID(GlobalGameManager)));
    EXPECT_TRUE(m_Manager->SkipInAssetCollector());
    EXPECT_TRUE(m_Manager->GetSortingLayers().empty());
    EXPECT_EQ(GetTagManagerPtr(), m_Manager);
}

TEST_F(TagManagerTest, EmptyFileGivesTheBuiltinsAndWritesOneEmptyUserTag)
{
    EXPECT_EQ(TagManager::StringToTag("Player"), -1);
    EXPECT_EQ(TagManager::StringToLayer(""), -1);
    Read(Bytes().Strings({}).Layers({}).Sorting({}));

    const std::pair<uint32_t, const char*> builtins[] = {
        {0, "Untagged"},   {1, "Respawn"}, {2, "Finish"},        {3, "EditorOnly"},
        {5, "MainCamera"}, {6, "Player"},  {7, "GameController"}};
    for (const auto& [tag, name] : builtins)
    {
        EXPECT_EQ(TagManager::TagToString(tag), name);
        EXPECT_EQ(TagManager::StringToTag(name), static_cast<int32_t>(tag));
    }
    EXPECT_EQ(TagManager::TagToString(4), "");
    EXPECT_EQ(TagManager::TagToString(20000), "");
    EXPECT_EQ(TagManager::StringToTag("Nope"), -1);
    for (const auto& [layer, name] : kBuiltinLayers)
    {
        EXPECT_EQ(TagManager::LayerToString(layer), name);
        EXPECT_EQ(TagManager::StringToLayer(name), layer);
    }
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].name, "Default");

    EXPECT_EQ(Write(), Bytes().Strings({""}).Layers(kBuiltinLayers).Sorting({{"Default", 0, 0}}).data);
}

TEST_F(TagManagerTest, WrittenTagListEndsWithExactlyOneEmptyName)
{
    Read(Bytes().Strings({"Enemy", ""}).Layers({}).Sorting({}));
    EXPECT_EQ(TagManager::StringToTag("Enemy"), 20000);
    EXPECT_EQ(TagManager::StringToTag(""), 20001);
    EXPECT_EQ(Write(),
              Bytes().Strings({"Enemy", ""}).Layers(kBuiltinLayers).Sorting({{"Default", 0, 0}}).data);

    Read(Bytes().Strings({"Enemy"}).Layers({}).Sorting({}));
    EXPECT_EQ(TagManager::StringToTag(""), -1);
    EXPECT_EQ(Write(),
              Bytes().Strings({"Enemy", ""}).Layers(kBuiltinLayers).Sorting({{"Default", 0, 0}}).data);
}

TEST_F(TagManagerTest, BuiltinsWinOverUserNames)
{
    LogCapture log;
    Read(Bytes()
             .Strings({"Player"})
             .Layers({{0, "Zero"}, {3, "Three"}, {8, "Water"}, {10, "Ten"}})
             .Sorting({}));
    EXPECT_EQ(TagManager::StringToTag("Player"), 6);
    EXPECT_EQ(TagManager::TagToString(20000), "Player");
    EXPECT_EQ(TagManager::LayerToString(0), "Default");
    EXPECT_EQ(TagManager::LayerToString(3), "");
    EXPECT_EQ(TagManager::StringToLayer("Three"), -1);
    EXPECT_EQ(TagManager::StringToLayer("Water"), 4);
    EXPECT_EQ(TagManager::LayerToString(8), "Water");
    EXPECT_EQ(TagManager::LayerToString(10), "Ten");
    // The first user layer read without a name answers for the empty name.
    EXPECT_EQ(TagManager::StringToLayer(""), 9);
    EXPECT_TRUE(log.Contains(LogModeLog, "Default GameObject Tag: Player already registered"));
    EXPECT_TRUE(log.Contains(LogModeLog, "Default GameObject BitMask: Water already registered"));
    EXPECT_EQ(log.Count(), 2u);

    // A second read rebuilds the tables from scratch.
    Read(Bytes().Strings({}).Layers({}).Sorting({}));
    EXPECT_EQ(TagManager::StringToTag(""), -1);
    EXPECT_EQ(TagManager::LayerToString(10), "");
    EXPECT_EQ(TagManager::StringToLayer(""), 8);
}

TEST_F(TagManagerTest, DuplicateNumbersAndNamesKeepTheFirst)
{
    LogCapture log;
    TagManager::RegisterDefaultTagsAndLayers();
    TagManager::RegisterTag(1, "Again");
    TagManager::RegisterTag(30, "");
    TagManager::RegisterTag(31, "");
    TagManager::RegisterLayer(4, "Lake");
    EXPECT_EQ(TagManager::TagToString(1), "Respawn");
    EXPECT_EQ(TagManager::StringToTag("Again"), 1);
    EXPECT_EQ(TagManager::StringToTag(""), 30);
    EXPECT_EQ(TagManager::LayerToString(4), "Water");
    EXPECT_EQ(TagManager::StringToLayer("Lake"), 4);
    EXPECT_TRUE(log.Contains(LogModeLog, "Default GameObject Tag for name: Again already registered"));
    EXPECT_TRUE(log.Contains(LogModeLog, "Default GameObject BitMask for name: Lake already registered"));
    // An empty duplicate name is not reported as a name clash.
    EXPECT_FALSE(log.ContainsText("Default GameObject Tag:  already"));
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(TagManagerTest, TagsAboveTheWrittenRangeAreReadButNotWritten)
{
    std::vector<std::string> tags;
    for (int i = 0; i < 10003; ++i)
        tags.push_back("t" + std::to_string(i));
    Read(Bytes().Strings(tags).Layers({}).Sorting({}));
    EXPECT_EQ(TagManager::TagToString(30002), "t10002");
    tags.resize(10001);
    tags.emplace_back();
    EXPECT_EQ(Write(), Bytes().Strings(tags).Layers(kBuiltinLayers).Sorting({{"Default", 0, 0}}).data);
}

TEST_F(TagManagerTest, LayerOutOfBoundsLogsAnError)
{
    LogCapture log;
    EXPECT_EQ(TagManager::LayerToString(32), "");
    EXPECT_EQ(TagManager::LayerToString(static_cast<uint32_t>(-1)), "");
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeError, "Layer index out of bounds"));
}

TEST_F(TagManagerTest, SortingLayerIndexesAreRelativeToTheDefaultLayer)
{
    Read(Bytes().Strings({}).Layers({}).Sorting({{"Back", 11, 101}, {"Mid", 12, 0}, {"Front", 13, 103}}));
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 4u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromId(103), 3);

    Read(Bytes().Strings({}).Layers({}).Sorting(
        {{"Back", 11, 101}, {"Mid", 12, 0}, {"Default", 0, 7}, {"Front", 13, 103}}));
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 2);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromId(101), -2);
    EXPECT_EQ(TagManager::GetSortingLayerIdFromIndex(-2), 11);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromId(103), 1);
    EXPECT_EQ(TagManager::GetSortingLayerIdFromIndex(1), 13);
    EXPECT_EQ(TagManager::GetSortingLayerIdFromIndex(2), 0);
    EXPECT_EQ(TagManager::GetSortingLayerIdFromIndex(-3), 0);
    // 0 never searches, though "Mid" holds it.
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromId(0), 0);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromId(999), 0);

    SetGameManager(ManagerContext_TagManager, nullptr);
    EXPECT_EQ(TagManager::GetSortingLayerIndexFromId(101), 0);
    EXPECT_EQ(TagManager::GetSortingLayerIdFromIndex(-2), 0);
}

TEST_F(TagManagerTest, TypeTreeNamesEveryField)
{
    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, m_Manager, sizeof(TagManager));
    transfer.BeginNode("Base", "TagManager", m_Manager, 0);
    m_Manager->TransferTypeTree(transfer);
    transfer.EndNode();
    ASSERT_EQ(tree.m_Children.size(), 34u);
    const TypeTree& tags = *tree.m_Children[0];
    EXPECT_EQ(tags.m_Name, "tags");
    EXPECT_EQ(tags.m_Type, "vector");
    EXPECT_EQ(tags.m_MetaFlag & 2048, 2048);
    ASSERT_NE(tags.FindChild("Array"), nullptr);
    EXPECT_EQ(tags.FindChild("Array")->FindChild("data")->m_Type, "string");
    EXPECT_EQ(tree.m_Children[1]->m_Name, "Builtin Layer 0");
    EXPECT_EQ(tree.m_Children[1]->m_MetaFlag & 16, 16);
    EXPECT_EQ(tree.m_Children[9]->m_Name, "User Layer 8");
    EXPECT_EQ(tree.m_Children[9]->m_MetaFlag & 16, 0);
    const TypeTree& sorting = *tree.m_Children[33];
    EXPECT_EQ(sorting.m_Name, "m_SortingLayers");
    const TypeTree* entry = sorting.FindChild("Array")->FindChild("data");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Type, "SortingLayerEntry");
    ASSERT_EQ(entry->m_Children.size(), 3u);
    EXPECT_EQ(entry->m_Children[1]->m_Name, "userID");
    EXPECT_EQ(entry->m_Children[1]->m_Type, "unsigned int");
    EXPECT_EQ(entry->m_Children[2]->m_ByteSize, 4);
}

TEST_F(TagManagerTest, TheTablesAreAStepOfTheGameCodeLevel)
{
    // The fixture's start-up made the tables through the driver; its shutdown frees them.
    EXPECT_TRUE(StartupDriver::IsRegistered("tag and layer tables"));
    Read(Bytes().Strings({"Enemy"}).Layers({}).Sorting({}));
    EXPECT_EQ(TagManager::StringToTag("Enemy"), 20000);
}

TEST_F(TagManagerTest, TruncatedDataKeepsTheBuiltinsAndADefaultSortingLayer)
{
    Bytes bytes;
    bytes.Int(0x7FFFFFFF).String("Enemy");
    MemoryCacheReader source(bytes.data);
    ReadTransfer transfer(0);
    transfer.SetInput(&source, 0, bytes.data.size());
    {
        LogCapture log;
        m_Manager->TransferRead(transfer);
        EXPECT_TRUE(log.Contains(LogModeError, "is corrupted"));
    }
    EXPECT_EQ(TagManager::StringToTag("MainCamera"), 5);
    EXPECT_EQ(TagManager::StringToTag("Enemy"), -1);
    EXPECT_EQ(TagManager::LayerToString(5), "UI");
    ASSERT_FALSE(m_Manager->GetSortingLayers().empty());
    EXPECT_EQ(TagManager::GetSortingLayerIdFromIndex(0), 0);
}
