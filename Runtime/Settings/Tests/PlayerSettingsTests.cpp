#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/Tests/SettingsFixture.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

using namespace Zemra;

namespace
{
class PlayerSettingsTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Settings = static_cast<PlayerSettings*>(Create(ClassID(PlayerSettings)));
    }
    PlayerSettings* m_Settings = nullptr;
};

// The stored form of a player settings object, typed by hand from the layout, with
// the values the caller may change.
struct StoredPlayerSettings
{
    int32_t targetIOSGraphics = -1;
    int32_t targetResolution = 0;
    std::string companyName;
    int32_t cursorID = 0;
    int32_t renderingPath = 1;
    int32_t activeColorSpace = 0;
    bool runInBackground = false;
    bool aspect5by4 = true;

    std::vector<uint8_t> Bytes() const
    {
        ByteStreamBuilder b;
        b.Bool(false).Align4();                                                      // AndroidProfiler
        b.I32(4).I32(2).I32(1).I32(targetIOSGraphics).I32(targetResolution).I32(60); // ... accelerometer
        b.String(companyName).String("");                                            // names
        b.I32(cursorID).I32(0).F32(0).F32(0);                                        // cursor, hotspot
        b.I32(1024).I32(768).I32(960).I32(600).I32(renderingPath).I32(1).I32(activeColorSpace);
        b.Bool(true).Bool(false).Bool(true).Bool(false).Align4(); // m_MTRendering ...
        b.I32(-1).I32(-1).I32(1);                                 // indicators, dialog
        b.Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Align4();
        b.Bool(true).Bool(true).Bool(runInBackground).Bool(false).Bool(false).Bool(false);  // ... recording
        b.Bool(true).Bool(true).Bool(false).Bool(false).Bool(false).Bool(false);            // ... gpuSkinning
        b.Bool(false).Bool(false).Bool(false).Bool(false).Bool(false).Bool(false).Align4(); // xbox, visible
        b.I32(2).I32(1).Bool(false).Align4();                                    // fullscreen modes
        b.U32(0).Bool(false).Bool(false).Align4();                               // xbox speech, guest
        b.I32(0);                                                                // vertex buffers
        b.Bool(true).Bool(aspect5by4).Bool(true).Bool(true).Bool(true).Align4(); // aspect ratios
        b.String("com.Company.ProductName");
        b.Bool(false).Bool(false).Align4();
        return b.Data();
    }
};
} // namespace

TEST_F(PlayerSettingsTest, DefaultsWriteTheDocumentedLayout)
{
    EXPECT_EQ(m_Settings->iPhoneBundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(m_Settings->defaultScreenOrientation, 4);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Settings, bytes, 0);
    EXPECT_EQ(bytes, StoredPlayerSettings().Bytes());
}

TEST_F(PlayerSettingsTest, StoredValuesReadAndWriteBack)
{
    auto* texture = Create(ClassID(Texture2D));
    ASSERT_NE(texture, nullptr);
    StoredPlayerSettings stored;
    stored.companyName = "Hall";
    stored.cursorID = texture->GetInstanceID();
    stored.runInBackground = true;
    stored.aspect5by4 = false;
    ReadObjectFromVector(*m_Settings, stored.Bytes(), 0);
    EXPECT_EQ(m_Settings->companyName, "Hall");
    EXPECT_EQ(m_Settings->defaultCursor.Resolve(), texture);
    EXPECT_TRUE(m_Settings->runInBackground);
    EXPECT_FALSE(m_Settings->m_SupportedAspectRatios.aspect5by4);
    EXPECT_TRUE(m_Settings->m_SupportedAspectRatios.aspect16by9);
    EXPECT_EQ(m_Settings->iPhoneBundleIdentifier, "com.Company.ProductName");

    std::vector<uint8_t> again;
    WriteObjectToVector(*m_Settings, again, 0);
    EXPECT_EQ(again, stored.Bytes());
}

TEST_F(PlayerSettingsTest, RetiredTargetValuesAreConvertedAfterEveryTransfer)
{
    const struct
    {
        int32_t iosGraphics, resolution, expectedIosGraphics, expectedResolution;
    } cases[] = {{9000, 1, 4, 6}, {3, 2, 3, 0}, {9001, 3, 9001, 3}, {-1, 0, -1, 0}};
    for (const auto& c : cases)
    {
        StoredPlayerSettings stored;
        stored.targetIOSGraphics = c.iosGraphics;
        stored.targetResolution = c.resolution;
        ReadObjectFromVector(*m_Settings, stored.Bytes(), 0);
        EXPECT_EQ(m_Settings->targetIOSGraphics, c.expectedIosGraphics) << c.iosGraphics;
        EXPECT_EQ(m_Settings->targetResolution, c.expectedResolution) << c.resolution;
    }

    // A write stores the value from before the conversion, then converts the object.
    m_Settings->targetIOSGraphics = 9000;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Settings, bytes, 0);
    StoredPlayerSettings expected;
    expected.targetIOSGraphics = 9000;
    EXPECT_EQ(bytes, expected.Bytes());
    EXPECT_EQ(m_Settings->targetIOSGraphics, 4);
}

TEST_F(PlayerSettingsTest, ConsistencyCheckClampsRenderingPathAndColorSpace)
{
    const struct
    {
        int32_t path, colorSpace, expectedPath, expectedColorSpace;
    } cases[] = {{5, 3, 2, 1}, {-1, -4, 0, 0}, {1, 1, 1, 1}};
    for (const auto& c : cases)
    {
        m_Settings->m_RenderingPath = c.path;
        m_Settings->m_ActiveColorSpace = c.colorSpace;
        m_Settings->CheckConsistency();
        EXPECT_EQ(m_Settings->m_RenderingPath, c.expectedPath);
        EXPECT_EQ(m_Settings->m_ActiveColorSpace, c.expectedColorSpace);
    }
}

TEST_F(PlayerSettingsTest, OrientationsMapToTheirFlagsOthersAreAnError)
{
    m_Settings->allowedAutorotateToPortraitUpsideDown = false;
    m_Settings->allowedAutorotateToLandscapeLeft = false;
    EXPECT_TRUE(m_Settings->IsOrientationAllowed(0));
    EXPECT_FALSE(m_Settings->IsOrientationAllowed(1));
    EXPECT_TRUE(m_Settings->IsOrientationAllowed(2));
    EXPECT_FALSE(m_Settings->IsOrientationAllowed(3));

    LogCapture log;
    EXPECT_FALSE(m_Settings->IsOrientationAllowed(4));
    EXPECT_FALSE(m_Settings->IsOrientationAllowed(-1));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeError, "orientation out of range"));
}

TEST_F(PlayerSettingsTest, ActiveColorSpaceNeedsTheDeviceAndTheManager)
{
    m_Settings->m_ActiveColorSpace = 1;
    EXPECT_EQ(GetActiveColorSpace(), -1); // not in its slot yet
    SetGameManager(ManagerContext_PlayerSettings, m_Settings);
    EXPECT_EQ(GetPlayerSettingsPtr(), m_Settings);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SettingsTesting::Graphics().colorSpaceSelection = false;
    EXPECT_EQ(GetActiveColorSpace(), 0);
    SetSettingsGraphicsServices(nullptr);
    EXPECT_EQ(m_Settings->GetActiveColorSpace(), 0);

    RunClassCleanUpCallbacks(); // the settings area stops: the provider is removed
    EXPECT_EQ(GetActiveColorSpace(), -1);
    EXPECT_EQ(m_Settings->GetMobileRenderingPath(), 1);
}

TEST_F(PlayerSettingsTest, DefaultCursorIsSetFromLoadedDataWhileADeviceExists)
{
    Object* texture = Create(ClassID(Texture2D));
    Object* notATexture = Create(ClassID(PlayerSettings));
    m_Settings->cursorHotspot = Vector2f(3.0f, 4.0f);

    m_Settings->defaultCursor.instanceID = notATexture->GetInstanceID();
    m_Settings->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(GetDefaultCursorState().has_value());

    m_Settings->defaultCursor.instanceID = texture->GetInstanceID();
    m_Settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SettingsTesting::Graphics().devicePresent = false;
    m_Settings->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(GetDefaultCursorState().has_value());

    SettingsTesting::Graphics().devicePresent = true;
    m_Settings->AwakeAfterLoad(kDidLoadThreaded);
    ASSERT_TRUE(GetDefaultCursorState().has_value());
    EXPECT_EQ(GetDefaultCursorState()->textureInstanceID, texture->GetInstanceID());
    EXPECT_EQ(GetDefaultCursorState()->hotspot, Vector2f(3.0f, 4.0f));

    // No texture leaves the state as it is.
    SetDefaultCursor(nullptr, 9.0f, 9.0f);
    EXPECT_EQ(GetDefaultCursorState()->hotspot, Vector2f(3.0f, 4.0f));
    // The class's post-start-up sets it from the manager in its slot.
    m_Settings->cursorHotspot = Vector2f(5.0f, 6.0f);
    SetGameManager(ManagerContext_PlayerSettings, m_Settings);
    RunClassPostStartUpCallbacks();
    ASSERT_TRUE(GetDefaultCursorState().has_value());
    EXPECT_EQ(GetDefaultCursorState()->textureInstanceID, texture->GetInstanceID());
    EXPECT_EQ(GetDefaultCursorState()->hotspot, Vector2f(5.0f, 6.0f));

    // The class clean-up forgets it, and until the next start nothing is kept.
    RunClassCleanUpCallbacks();
    EXPECT_FALSE(GetDefaultCursorState().has_value());
    SetDefaultCursor(texture, 1.0f, 1.0f);
    EXPECT_FALSE(GetDefaultCursorState().has_value());
}

TEST_F(PlayerSettingsTest, StartUpRegistersTheOldScreenSizeNames)
{
    const std::vector<const char*> width = GetFormerFieldNames("PlayerSettings", "defaultScreenWidthWeb");
    const std::vector<const char*> height = GetFormerFieldNames("PlayerSettings", "defaultScreenHeightWeb");
    ASSERT_EQ(width.size(), 1u);
    ASSERT_EQ(height.size(), 1u);
    EXPECT_STREQ(width[0], "defaultWebScreenWidth");
    EXPECT_STREQ(height[0], "defaultWebScreenHeight");
}

TEST_F(PlayerSettingsTest, TypeTreeNamesTheStoredFields)
{
    TypeTree tree;
    BuildTypeTree(*m_Settings, tree, 0);
    EXPECT_EQ(tree.m_Type, "PlayerSettings");
    EXPECT_EQ(tree.m_Version, 3);
    EXPECT_EQ(tree.m_Children.size(), 61u);
    EXPECT_EQ(tree.m_Children.front()->m_Name, "AndroidProfiler");
    EXPECT_NE(tree.m_Children.front()->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_EQ(tree.m_Children.back()->m_Name, "metroEnableLowLatencyPresentationAPI");

    const TypeTree* cursor = FindChildByPath(tree, "defaultCursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->m_Type, "PPtr<Texture2D>");
    ASSERT_NE(FindChildByPath(tree, "defaultCursor.m_PathID"), nullptr);
    const TypeTree* hotspot = FindChildByPath(tree, "cursorHotspot.y");
    ASSERT_NE(hotspot, nullptr);
    EXPECT_EQ(hotspot->m_Type, "float");
    EXPECT_EQ(FindChildByPath(tree, "cursorHotspot")->m_Type, "Vector2f");
    EXPECT_NE(FindChildByPath(tree, "Override IPod Music"), nullptr);
    EXPECT_EQ(FindChildByPath(tree, "xboxSpeechDB")->m_Type, "unsigned int");
    const TypeTree* ratios = FindChildByPath(tree, "m_SupportedAspectRatios");
    ASSERT_NE(ratios, nullptr);
    EXPECT_EQ(ratios->m_Type, "AspectRatios");
    ASSERT_EQ(ratios->m_Children.size(), 5u);
    EXPECT_EQ(ratios->m_Children[2]->m_Name, "16:10");
}
