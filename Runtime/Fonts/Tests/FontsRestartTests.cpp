#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontEngine.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/Fonts/FontsState.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
int32_t FrameForty()
{
    return 40;
}

// The font area as the player starts it, with the areas it draws and builds on.
void RegisterFontAreas()
{
    RegisterObjectModelStartup();
    Zemra::RegisterFontStartup();
}
} // namespace

// What one run of the font area leaves (cached generators, its frame source, the configured
// built-in font file and system fonts, FreeType's library) is gone when it starts again.
TEST(FontsRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterFontAreas();
        Zemra::RegisterGfxDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        // Made in the run: the device reports its caps into the running area.
        RecordingGfxDevice device;
        SetGfxDevice(&device);
        Zemra::FontsState* area = Zemra::GetFontsState();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(IsFontEngineStarted());
        EXPECT_TRUE(HasApplyAllTextMeshesHook());
        EXPECT_EQ(GetBuiltinFontFile(), Zemra::kDefaultBuiltinFontFile);
        EXPECT_EQ(TextMeshGeneratorCache::Count(), 0u);
        EXPECT_EQ(GetFontFrameCount(), 0);

        ASSERT_TRUE(SetBuiltinFontFile("/nowhere/font.ttf"));
        ASSERT_TRUE(SetSystemFontFolders({}));
        area->frameCountSource = &FrameForty;
        TextMeshGenerator* generator = GetTextMeshGenerator(
            u"run", nullptr, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0.0f, 4.0f, 1.0f, 0);
        ASSERT_NE(generator, nullptr);
        EXPECT_EQ(generator->GetLastUsedFrame(), 0);
        EXPECT_EQ(TextMeshGeneratorCache::Count(), 1u);
        StartupDriver::Shutdown();

        EXPECT_EQ(Zemra::GetFontsState(), nullptr);
        EXPECT_FALSE(IsFontEngineStarted());
        EXPECT_EQ(GetBuiltinFontFile(), Zemra::kDefaultBuiltinFontFile);
        EXPECT_EQ(TextMeshGeneratorCache::Count(), 0u);
    }
}

// Outside a run the settings have nowhere to go: they say so instead of being lost silently.
TEST(FontsRestartTest, SettingsOutsideARunAreRefused)
{
    ASSERT_EQ(Zemra::GetFontsState(), nullptr);
    LogCapture log;
    EXPECT_FALSE(SetSystemFontFolders({}));
    EXPECT_FALSE(SetBuiltinSystemFontList({}));
    EXPECT_FALSE(SetBuiltinFontFile("/nowhere/font.ttf"));
    EXPECT_TRUE(log.Contains(LogModeError, "The built-in font file is set while the font area runs"));
}

// Text meshes are the main thread's: the cache's entry points say so in debug builds.
TEST(FontsRestartTest, TheGeneratorCacheReportsAnotherThread)
{
#if !ZEMRA_DEBUG_CHECKS
    GTEST_SKIP() << "the thread check is a debug build's";
#endif
    CurrentThread::RecordMainThread();
    RegisterFontAreas();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Objects));
    LogCapture log;
    TextMeshGeneratorCache::GarbageCollect();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_DEATH(std::thread(&TextMeshGeneratorCache::GarbageCollect).join(),
                 "TextMeshGeneratorCache::GarbageCollect is for the main thread only");
    StartupDriver::Shutdown();
}
