#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/Tests/SettingsFixture.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <cmath>
#include <limits>

using namespace Zemra;

namespace
{
class QualitySettingsTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Quality = static_cast<QualitySettings*>(Create(ClassID(QualitySettings)));
        SetGameManager(ManagerContext_QualitySettings, m_Quality);
    }
    QualitySettings* m_Quality = nullptr;
};

// One stored level, typed by hand from the layout.
void AppendLevel(ByteStreamBuilder& b, const char* name, int32_t cascades, int32_t antiAliasing,
                 float lodBias, bool softVegetation)
{
    b.String(name).I32(2).I32(1).I32(3).I32(0).I32(cascades).F32(25.0f).I32(2).I32(1).I32(2).I32(
        antiAliasing);
    b.Bool(true).Bool(softVegetation).Align4();
    b.I32(1).F32(lodBias).I32(3).I32(100);
}
} // namespace

TEST_F(QualitySettingsTest, NewLevelsAndTheDefaultList)
{
    EXPECT_TRUE(m_Quality->GetLevels().empty());
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 0);
    EXPECT_EQ(m_Quality->GetCurrentSetting(), nullptr);
    EXPECT_EQ(m_Quality->GetShadowDistance(), 0.0f);

    const QualitySetting level;
    EXPECT_EQ(level.name, "Fastest");
    EXPECT_EQ(level.shadowProjection, 1);
    EXPECT_EQ(level.shadowDistance, 15.0f);
    EXPECT_EQ(level.lodBias, 0.3f);
    EXPECT_EQ(level.particleRaycastBudget, 4);

    m_Quality->Reset();
    const std::vector<QualitySetting>& levels = m_Quality->GetLevels();
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(m_Quality->GetCurrentSetting()->name, "Good");
    const struct
    {
        const char* name;
        int32_t pixelLights, cascades, blendWeights, textureQuality, antiAliasing, vSync;
        float shadowDistance, lodBias;
        bool softParticles, softVegetation;
        int32_t budget;
    } expected[] = {
        {"Fastest", 0, 1, 1, 1, 0, 0, 15, 0.3f, false, false, 4},
        {"Fast", 0, 1, 2, 0, 0, 0, 20, 0.4f, false, false, 16},
        {"Simple", 1, 1, 2, 0, 0, 0, 20, 0.7f, false, false, 64},
        {"Good", 2, 2, 2, 0, 0, 1, 40, 1.0f, false, true, 256},
        {"Beautiful", 3, 2, 4, 0, 2, 1, 70, 1.5f, true, true, 1024},
        {"Fantastic", 4, 4, 4, 0, 2, 1, 150, 2.0f, true, true, 4096},
    };
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const QualitySetting& l = levels[i];
        const auto& e = expected[i];
        EXPECT_EQ(l.name, e.name);
        EXPECT_EQ(l.pixelLightCount, e.pixelLights) << e.name;
        EXPECT_EQ(l.shadowCascades, e.cascades) << e.name;
        EXPECT_EQ(l.blendWeights, e.blendWeights) << e.name;
        EXPECT_EQ(l.textureQuality, e.textureQuality) << e.name;
        EXPECT_EQ(l.antiAliasing, e.antiAliasing) << e.name;
        EXPECT_EQ(l.vSyncCount, e.vSync) << e.name;
        EXPECT_EQ(l.shadowDistance, e.shadowDistance) << e.name;
        EXPECT_EQ(l.lodBias, e.lodBias) << e.name;
        EXPECT_EQ(l.softParticles, e.softParticles) << e.name;
        EXPECT_EQ(l.softVegetation, e.softVegetation) << e.name;
        EXPECT_EQ(l.particleRaycastBudget, e.budget) << e.name;
        EXPECT_EQ(l.shadowProjection, 1) << e.name;
        EXPECT_EQ(l.maximumLODLevel, 0) << e.name;
    }
    EXPECT_EQ(levels[2].shadows, 1);
    EXPECT_EQ(levels[4].shadowResolution, 2);
    EXPECT_EQ(levels[3].anisotropicTextures, 1);
    EXPECT_EQ(m_Quality->GetShadowDistance(), 40.0f);
}

TEST_F(QualitySettingsTest, StoredLevelsReadAndWriteTheDocumentedBytes)
{
    ByteStreamBuilder stored;
    stored.I32(1).I32(2);
    AppendLevel(stored, "Low", 2, 0, 0.5f, false);
    AppendLevel(stored, "High", 4, 8, 1.25f, true);
    stored.I32(3);

    ReadObjectFromVector(*m_Quality, stored.Data(), 0);
    ASSERT_EQ(m_Quality->GetLevels().size(), 2u);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 1);
    EXPECT_EQ(m_Quality->GetStrippedMaximumLODLevel(), 3);
    const QualitySetting& high = m_Quality->GetLevels()[1];
    EXPECT_EQ(high.name, "High");
    EXPECT_EQ(high.pixelLightCount, 2);
    EXPECT_EQ(high.shadowResolution, 3);
    EXPECT_EQ(high.shadowProjection, 0);
    EXPECT_EQ(high.shadowDistance, 25.0f);
    EXPECT_EQ(high.antiAliasing, 8);
    EXPECT_TRUE(high.softVegetation);
    EXPECT_EQ(high.lodBias, 1.25f);
    EXPECT_EQ(high.maximumLODLevel, 3);
    EXPECT_EQ(high.particleRaycastBudget, 100);
    EXPECT_EQ(m_Quality->GetShadowDistance(), 25.0f);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Quality, bytes, 0);
    EXPECT_EQ(bytes, stored.Data());
}

TEST_F(QualitySettingsTest, LevelCountBeyondTheDataFailsTheReadWithoutAllocatingIt)
{
    ByteStreamBuilder stored;
    stored.I32(0).I32(0x10000000);
    AppendLevel(stored, "Only", 2, 0, 0.5f, false);
    stored.I32(0);
    LogCapture log;
    ReadObjectFromVector(*m_Quality, stored.Data(), 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Error while reading serialized data."));
    EXPECT_TRUE(m_Quality->GetLevels().empty());
}

TEST_F(QualitySettingsTest, ConsistencyCheckFillsAnEmptyListAndClampsEveryField)
{
    ByteStreamBuilder stored;
    stored.I32(9).I32(0).I32(0);
    ReadObjectFromVector(*m_Quality, stored.Data(), 0);
    m_Quality->CheckConsistency();
    EXPECT_EQ(m_Quality->GetLevels().size(), 6u);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 5);

    const struct
    {
        int32_t cascades, expectedCascades, antiAliasing, expectedAntiAliasing, blendWeights,
            expectedBlendWeights;
    } cases[] = {{3, 2, 6, 4, 3, 2}, {0, 1, 1, 0, -2, 1}, {9, 4, 3, 2, 7, 4},
                 {2, 2, 9, 8, 4, 4}, {4, 4, 2, 2, 1, 1},  {-5, 1, -1, 0, 2, 2}};
    for (const auto& c : cases)
    {
        QualitySetting level;
        level.shadowCascades = c.cascades;
        level.antiAliasing = c.antiAliasing;
        level.blendWeights = c.blendWeights;
        level.Clamp();
        EXPECT_EQ(level.shadowCascades, c.expectedCascades) << c.cascades;
        EXPECT_EQ(level.antiAliasing, c.expectedAntiAliasing) << c.antiAliasing;
        EXPECT_EQ(level.blendWeights, c.expectedBlendWeights) << c.blendWeights;
    }

    QualitySetting high;
    high.pixelLightCount = -1;
    high.shadows = 3;
    high.shadowResolution = 4;
    high.shadowProjection = 2;
    high.shadowDistance = -1.0f;
    high.textureQuality = 12;
    high.anisotropicTextures = 4;
    high.vSyncCount = 3;
    high.lodBias = -0.5f;
    high.maximumLODLevel = 8;
    high.particleRaycastBudget = -7;
    high.Clamp();
    EXPECT_EQ(high.pixelLightCount, 0);
    EXPECT_EQ(high.shadows, 2);
    EXPECT_EQ(high.shadowResolution, 3);
    EXPECT_EQ(high.shadowProjection, 1);
    EXPECT_EQ(high.shadowDistance, 0.0f);
    EXPECT_EQ(high.textureQuality, 10);
    EXPECT_EQ(high.anisotropicTextures, 3);
    EXPECT_EQ(high.vSyncCount, 2);
    EXPECT_EQ(high.lodBias, 0.0f);
    EXPECT_EQ(high.maximumLODLevel, 7);
    EXPECT_EQ(high.particleRaycastBudget, -7); // not touched

    QualitySetting low;
    low.shadows = -1;
    low.textureQuality = -1;
    low.lodBias = std::numeric_limits<float>::quiet_NaN();
    low.maximumLODLevel = -1;
    low.Clamp();
    EXPECT_EQ(low.shadows, 0);
    EXPECT_EQ(low.textureQuality, 0);
    EXPECT_EQ(low.lodBias, 0.0f);
    EXPECT_EQ(low.maximumLODLevel, 0);
}

TEST_F(QualitySettingsTest, StoredPreferencePicksTheLevelAtLoad)
{
    m_Quality->Reset();
    const struct
    {
        int stored; // INT32_MIN: nothing stored
        int32_t expected;
    } cases[] = {{1, 1}, {-3, 0}, {42, 5}, {std::numeric_limits<int>::min(), 4}};
    for (const auto& c : cases)
    {
        SettingsTesting::StoredIntegers().clear();
        if (c.stored != std::numeric_limits<int>::min())
            SettingsTesting::StoredIntegers()[kGraphicsQualityPreference] = c.stored;
        m_Quality->SetCurrentIndex(4);
        m_Quality->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(m_Quality->GetCurrentIndex(), c.expected) << c.stored;
    }
    SettingsTesting::StoredIntegers()[kGraphicsQualityPreference] = 1;
    m_Quality->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(m_Quality->GetCurrentSetting()->name, "Fast");

    // Without levels there is nothing to pick or apply.
    m_Quality->GetLevels().clear();
    GraphicsCalls().clear();
    m_Quality->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 0);
    EXPECT_TRUE(GraphicsCalls().empty());
}

TEST_F(QualitySettingsTest, ApplyingTheCurrentLevelSetsTexturesAndLOD)
{
    m_Quality->Reset();
    m_Quality->SetCurrentIndex(4);
    m_Quality->GetLevels()[4].textureQuality = 2;
    m_Quality->SetStrippedMaximumLODLevel(2);
    m_Quality->ApplySettings();
    const std::vector<std::string> expected = {"anisotropic 2", "texture limit 2 reload", "lod bias 1.500000",
                                               "maximum lod 2"};
    EXPECT_EQ(GraphicsCalls(), expected);

    GraphicsCalls().clear();
    m_Quality->GetLevels()[4].maximumLODLevel = 5;
    m_Quality->ApplySettings();
    EXPECT_EQ(GraphicsCalls().back(), "maximum lod 5");

    // Without the LOD group manager (and without any graphics) the rest still applies.
    SettingsGraphicsServices noLod = SettingsTesting::kFakeGraphicsServices;
    noLod.setLODBias = nullptr;
    noLod.setMaximumLODLevel = nullptr;
    SetSettingsGraphicsServices(&noLod);
    GraphicsCalls().clear();
    m_Quality->ApplySettings();
    EXPECT_EQ(GraphicsCalls().size(), 2u);
    SetSettingsGraphicsServices(nullptr);
    m_Quality->ApplySettings();
}

TEST_F(QualitySettingsTest, TypeTreeDescribesTheLevelList)
{
    m_Quality->Reset();
    TypeTree tree;
    BuildTypeTree(*m_Quality, tree, 0);
    EXPECT_EQ(tree.m_Type, "QualitySettings");
    EXPECT_EQ(tree.m_Version, 5);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_CurrentQuality");
    EXPECT_EQ(tree.m_Children[0]->m_MetaFlag, 0x800);
    EXPECT_EQ(tree.m_Children[1]->m_Name, "m_QualitySettings");
    EXPECT_EQ(tree.m_Children[1]->m_Type, "vector");
    EXPECT_EQ(tree.m_Children[2]->m_Name, "m_StrippedMaximumLODLevel");
    EXPECT_EQ(tree.m_Children[2]->m_MetaFlag, 0);

    const TypeTree* level = FindChildByPath(tree, "m_QualitySettings.Array.data");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_Type, "QualitySetting");
    EXPECT_EQ(level->m_Version, 2);
    const char* names[] = {"name",
                           "pixelLightCount",
                           "shadows",
                           "shadowResolution",
                           "shadowProjection",
                           "shadowCascades",
                           "shadowDistance",
                           "blendWeights",
                           "textureQuality",
                           "anisotropicTextures",
                           "antiAliasing",
                           "softParticles",
                           "softVegetation",
                           "vSyncCount",
                           "lodBias",
                           "maximumLODLevel",
                           "particleRaycastBudget"};
    ASSERT_EQ(level->m_Children.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(level->m_Children[i]->m_Name, names[i]);
    EXPECT_EQ(level->m_Children[12]->m_MetaFlag & 0x801, 0x801);
    EXPECT_EQ(level->m_Children[11]->m_MetaFlag & 0x1, 0);
    EXPECT_NE(level->m_Children[12]->m_MetaFlag & kAlignBytesFlag, 0);
}

TEST_F(QualitySettingsTest, RegisteredAndFoundInItsSlot)
{
    EXPECT_EQ(GetQualitySettingsPtr(), m_Quality);
    EXPECT_EQ(FindClassRecord(ClassID(QualitySettings))->name, "QualitySettings");
    EXPECT_EQ(GetSuperClassId(ClassID(PlayerSettings)), ClassID(GlobalGameManager));
    EXPECT_STREQ(m_Quality->GetName(), "QualitySettings");
}
