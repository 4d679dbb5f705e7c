#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Tests/StoredBytes.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/VersionString.h"
#include "testing/object-model/ObjectModelFixture.h"

using namespace Zemra;

class BuildSettingsTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override { RegisterGameCodeStartup(); }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_Settings = static_cast<BuildSettings*>(Create(ClassID(BuildSettings)));
    }
    void TearDown() override { ObjectModelTest::TearDown(); }
    void Read(const std::vector<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer(0);
        transfer.SetInput(&source, 0, bytes.size());
        m_Settings->TransferRead(transfer);
        EXPECT_EQ(transfer.EndReading(), bytes.size());
        m_Settings->AwakeAfterLoad(kDidLoadFromDisk);
    }

    BuildSettings* m_Settings = nullptr;
};

TEST_F(BuildSettingsTest, ConstructedWithTheDefaults)
{
    EXPECT_EQ(m_Settings->GetClassID(), 141);
    EXPECT_TRUE(m_Settings->IsDerivedFromClassID(ClassID(GlobalGameManager)));
    EXPECT_EQ(m_Settings->m_Version, "1.6.0");
    EXPECT_EQ(m_Settings->m_VersionNumber, PackVersionString("1.6.0"));
    for (bool flag : {m_Settings->hasRenderTexture, m_Settings->hasShadows, m_Settings->hasSoftShadows,
                      m_Settings->hasLocalLightShadows, m_Settings->enableDynamicBatching,
                      m_Settings->isDebugBuild, m_Settings->usesOnMouseEvents})
        EXPECT_TRUE(flag);
    EXPECT_FALSE(m_Settings->hasOculusPlugin);
    EXPECT_TRUE(m_Settings->levels.empty());

    EXPECT_EQ(GetBuildSettingsPtr(), nullptr);
    SetGameManager(ManagerContext_BuildSettings, m_Settings);
    EXPECT_EQ(&GetBuildSettings(), m_Settings);
}

TEST_F(BuildSettingsTest, ReadsTheDocumentedLayoutAndNamesTheLevelFiles)
{
    // Hand-typed: levels, eight flag bytes, version string, class hashes.
    std::vector<uint8_t> bytes;
    PutInt(bytes, 3);
    PutString(bytes, "Assets/Start.scene");
    PutString(bytes, "Assets/Menu.scene");
    PutString(bytes, "Assets/Levels/Game.scene");
    bytes.insert(bytes.end(), {1, 0, 1, 0, 1, 0, 0, 1});
    PutString(bytes, "2.6.1f3");
    PutInt(bytes, 1);
    PutInt(bytes, 4);
    PutInt(bytes, static_cast<int32_t>(0xDEADBEEF));
    Read(bytes);

    EXPECT_EQ(m_Settings->m_LevelFileNames, (std::vector<std::string>{"mainData", "level0", "level1"}));
    EXPECT_EQ(m_Settings->GetLevelFileName(1), "level0");
    EXPECT_EQ(m_Settings->GetLevelFileName(3), "");
    EXPECT_EQ(m_Settings->GetLevelFileName(-1), "");
    EXPECT_EQ(m_Settings->GetLevelName(2), "Game");
    EXPECT_EQ(m_Settings->GetLevelName(3), "");
    EXPECT_EQ(m_Settings->GetLevelIndex("menu"), 1);
    EXPECT_EQ(m_Settings->GetLevelIndex("GAME"), 2);
    EXPECT_EQ(m_Settings->GetLevelIndex("Menu.scene"), -1);
    EXPECT_EQ(m_Settings->GetLevelIndex("Missing"), -1);
    EXPECT_FALSE(m_Settings->hasShadows);
    EXPECT_FALSE(m_Settings->isDebugBuild);
    EXPECT_TRUE(m_Settings->hasOculusPlugin);
    EXPECT_EQ(m_Settings->m_VersionNumber, PackVersionString("2.6.1f3"));
    EXPECT_EQ(m_Settings->runtimeClassHashes.at(4), 0xDEADBEEFu);

    std::vector<uint8_t> written;
    MemoryCacheWriter sink(written);
    WriteTransfer transfer(0);
    transfer.SetOutput(&sink);
    m_Settings->TransferWrite(transfer);
    (void)transfer.CompleteWriting();
    EXPECT_EQ(written, bytes);
}

TEST_F(BuildSettingsTest, EmptyLevelListBecomesTheMainDataLevel)
{
    std::vector<uint8_t> bytes;
    PutInt(bytes, 0);
    bytes.insert(bytes.end(), {1, 1, 1, 1, 1, 1, 1, 0});
    PutString(bytes, "1.6.0");
    PutInt(bytes, 0);
    Read(bytes);
    EXPECT_EQ(m_Settings->levels, std::vector<std::string>{""});
    EXPECT_EQ(m_Settings->m_LevelFileNames, std::vector<std::string>{"mainData"});
    EXPECT_EQ(m_Settings->GetLevelName(0), "");
    EXPECT_EQ(m_Settings->GetLevelIndex(""), 0);
}

TEST_F(BuildSettingsTest, TypeTreeListsTheFieldsAtVersionTwo)
{
    TypeTree tree;
    TypeTreeTransfer transfer(0, tree, m_Settings, sizeof(BuildSettings));
    transfer.BeginNode("Base", "BuildSettings", m_Settings, 0);
    m_Settings->TransferTypeTree(transfer);
    transfer.EndNode();
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name + ":" + child->m_Type);
    EXPECT_EQ(names, (std::vector<std::string>{"levels:vector", "hasRenderTexture:bool", "hasShadows:bool",
                                               "hasSoftShadows:bool", "hasLocalLightShadows:bool",
                                               "enableDynamicBatching:bool", "isDebugBuild:bool",
                                               "usesOnMouseEvents:bool", "hasOculusPlugin:bool",
                                               "m_Version:string", "runtimeClassHashes:map"}));
    const TypeTree* pair = tree.m_Children.back()->FindChild("Array")->FindChild("data");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_Type, "pair");
    EXPECT_EQ(pair->m_Children[0]->m_Type, "int");
    EXPECT_EQ(pair->m_Children[1]->m_Type, "unsigned int");
}
