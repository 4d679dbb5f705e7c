#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace
{
class GfxDeviceSetup : public ::testing::Test
{
protected:
    // The device area's state, for the device the test sets.
    GfxDeviceAreaScope m_DeviceArea;
    void SetUp() override { RegisterRecordingGfxDeviceFactories(); }
    void TearDown() override
    {
        ShutdownGfxDevice();
        SetSelectedRenderingAPI(0);
    }
};

TEST_F(GfxDeviceSetup, RenderingInterfaceSelectsTheRenderer)
{
    struct Case
    {
        int api;
        int renderer; // 4: no device
    };
    const Case cases[] = {{2, 8}, {3, 11}, {4, 16}, {0, 4}, {1, 4}, {5, 4}, {-1, 4}};
    for (const Case& c : cases)
    {
        RegisterRecordingGfxDeviceFactories();
        SetSelectedRenderingAPI(c.api);
        const Status made = InitializeGfxDevice();
        const bool created = made.HasValue();
        EXPECT_EQ(created, c.renderer != kGfxRendererNone) << c.api;
        if (!created)
            EXPECT_EQ(made.Error(), "rendering interface " + std::to_string(c.api) + " names no device");
        EXPECT_EQ(IsGfxDevicePresent(), created) << c.api;
        if (created)
        {
            EXPECT_EQ(GetGfxDevice().GetRenderer(), c.renderer);
            EXPECT_EQ(&GetRealGfxDevice(), &GetGfxDevice());
        }
        ShutdownGfxDevice();
    }
}

TEST_F(GfxDeviceSetup, ThreadingSettingIsForcedToZeroAndTheDeviceIsMadeDirectly)
{
    SetGfxThreadingSetting(2);
    SetSelectedRenderingAPI(3);
    ASSERT_TRUE(InitializeGfxDevice());
    EXPECT_EQ(GetGfxThreadingSetting(), 0);
    EXPECT_EQ(GetGfxThreadingMode(), 0);
    EXPECT_NE(dynamic_cast<RecordingGfxDevice*>(&GetGfxDevice()), nullptr);
}

TEST_F(GfxDeviceSetup, ARealDeviceBehindAClientIsReachedSeparately)
{
    RecordingGfxDevice* front = new RecordingGfxDevice;
    RecordingGfxDevice* real = new RecordingGfxDevice;
    SetGfxDevice(front);
    EXPECT_EQ(&GetRealGfxDevice(), front);
    SetRealGfxDevice(real);
    EXPECT_EQ(&GetRealGfxDevice(), real);
    EXPECT_EQ(&GetGfxDevice(), front);
    DestroyRealGfxDevice();
    EXPECT_EQ(&GetRealGfxDevice(), front);
}

TEST_F(GfxDeviceSetup, NoFactoryMeansNoDevice)
{
    ShutdownGfxDevice(); // clears the factories
    SetSelectedRenderingAPI(2);
    EXPECT_EQ(InitializeGfxDevice().Error(), "no device is registered for renderer 8");
    EXPECT_EQ(CreateDeviceForRenderer(10, false), nullptr);
}

TEST_F(GfxDeviceSetup, HighEndFlagNeedsShaderLevelRenderTexturesAndMemory)
{
    struct Case
    {
        int shaderLevel;
        bool renderToTexture;
        float memoryMB;
        bool highEnd;
    };
    const Case cases[] = {{30, true, 512, true},  {30, true, 0, true},   {30, true, 449, false},
                          {20, true, 512, false}, {35, false, 0, false}, {30, true, 450, true}};
    for (const Case& c : cases)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderLevel = c.shaderLevel;
        caps.hasRenderToTexture = c.renderToTexture;
        caps.videoMemoryMB = c.memoryMB;
        caps.hasHighEndGfx = !c.highEnd;
        // Device creation updates the flag from what the device reported.
        RegisterRecordingGfxDeviceFactories();
        SetSelectedRenderingAPI(3);
        ASSERT_TRUE(InitializeGfxDevice());
        EXPECT_EQ(caps.hasHighEndGfx, c.highEnd) << c.shaderLevel << " " << c.memoryMB;
        ShutdownGfxDevice();
    }
}
} // namespace

namespace
{
void NoPluginEvent(int) {}
void NoRelease() {}
GpuProgram* NoProgram(const std::string&, GpuProgramCreationOutput&)
{
    return nullptr;
}
} // namespace

// What one run of the device area fills (its device, the caps, the selected interface,
// threading mode, factories, plug-in callbacks, release hook, texture IDs and their native
// names, default textures and default texture slots, property names, keywords, the maximum
// shader LOD) is gone with its clean-up: the second start finds the area as the first did.
TEST(GfxDeviceArea, StartingAgainFindsNothingOfTheFirstRun)
{
    const GraphicsCaps defaults;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterRecordingGfxDeviceStartup(kGfxRendererOpenGLES30);
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Graphics));
        ASSERT_NE(Zemra::GetGfxDeviceState(), nullptr);
        ASSERT_NE(GetStartedRecordingGfxDevice(), nullptr);
        EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES30);
        EXPECT_EQ(GetSelectedRenderingAPI(), 3);
        EXPECT_EQ(GetGfxThreadingMode(), 0);
        EXPECT_FALSE(HasRenderPluginEventCallbacks());
        EXPECT_EQ(GetReleaseAllRenderTexturesHook(), nullptr);
        EXPECT_FALSE(HasGpuProgramFactory(kGpuProgramGLES));
        EXPECT_EQ(ShaderLab::GetDefaultTextureIDForDimension(kTexDim2D), 0u);
        const TextureID texture = GetGfxDevice().CreateTextureID();
        EXPECT_EQ(texture, 11u);
        EXPECT_EQ(TextureIdMap::Query(texture), 0);
        EXPECT_EQ(FindPropertyIDByNameHash(HashPropertyName("_NamedInARun")), -1);
        EXPECT_EQ(ShaderLab::GetGlobalMaximumShaderLOD(), INT_MAX);
        // Caps the recording device does not report keep their defaults.
        EXPECT_EQ(GetGraphicsCaps().maxTextureSize, defaults.maxTextureSize);
        EXPECT_EQ(GetGraphicsCaps().shaderLevel, defaults.shaderLevel);
        EXPECT_EQ(GetGraphicsCaps().rendererString, "");
        // Without the shader system a lookup answers the area's own slot of the dimension.
        ShaderLab::TexEnv* slot = ShaderLab::GetDefaultTexEnv(kTexDim2D);
        EXPECT_EQ(slot->m_TexDim, kTexDim2D);
        EXPECT_EQ(slot->m_Texture, 0u);
        // The first keyword after the 19 built-in ones, whatever the run before added.
        EXPECT_EQ(ShaderKeyword::Create("RUN_" + std::to_string(run)), 19);

        const int name = FastPropertyName::Init("_NamedInARun");
        EXPECT_EQ(FindPropertyIDByNameHash(HashPropertyName("_NamedInARun")), name);
        ShaderLab::SetGlobalMaximumShaderLOD(100);
        SetGfxThreadingMode(2);
        RegisterRenderPluginEventCallback(&NoPluginEvent);
        SetReleaseAllRenderTexturesHook(&NoRelease);
        RegisterGpuProgramFactory(kGpuProgramGLES, &NoProgram);
        ShaderLab::SetDefaultTextureIDForDimension(kTexDim2D, texture);
        TextureIdMap::Register(texture, 7);
        GetGraphicsCaps().maxTextureSize = 77;
        GetGraphicsCaps().shaderLevel = 35;
        GetGraphicsCaps().rendererString = "first run";
        slot->m_Texture = texture;
        StartupDriver::Shutdown();

        EXPECT_EQ(Zemra::GetGfxDeviceState(), nullptr);
        EXPECT_FALSE(IsGfxDevicePresent());
        EXPECT_EQ(GetSelectedRenderingAPI(), 0);
        EXPECT_EQ(GetGfxThreadingMode(), 0);
        EXPECT_EQ(TextureIdMap::Query(texture), 0);
    }
}

// Without a device the built-in shader values are the running area's: what one run writes
// there is gone in the next.
TEST(GfxDeviceArea, BuiltinValuesWithoutADeviceEndWithTheRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        StateStepRun area(&Zemra::RegisterGfxDeviceStateStartup, StartupLevel::Core);
        ASSERT_FALSE(IsGfxDevicePresent());
        BuiltinShaderParamValues& values = ShaderLab::GetBuiltinShaderValues();
        const BuiltinShaderParamValues fresh;
        EXPECT_EQ(std::memcmp(values.vectors, fresh.vectors, sizeof(fresh.vectors)), 0);
        EXPECT_EQ(values.GetTexEnv(0).m_Texture, 0u);
        values.SetVector(0, 5, 6, 7, 8);
        values.GetTexEnv(0).m_Texture = 9;
    }
}

// Outside a run a device has nowhere to go: setting one says so instead of being lost silently.
TEST(GfxDeviceArea, ADeviceSetOutsideARunIsRefused)
{
    ASSERT_EQ(Zemra::GetGfxDeviceState(), nullptr);
    LogCapture log;
    NullGfxDevice device;
    SetGfxDevice(&device);
    EXPECT_FALSE(IsGfxDevicePresent());
    EXPECT_TRUE(log.Contains(LogModeError, "SetGfxDevice: the graphics device area is not started"));
}

// What has no answer outside a run is a fault in the caller: the process stops naming the call.
TEST(GfxDeviceArea, AskingOutsideARunStopsTheProcessNamingTheCall)
{
    ASSERT_EQ(Zemra::GetGfxDeviceState(), nullptr);
    EXPECT_DEATH((void)GetGraphicsCaps(), "GetGraphicsCaps: the graphics device area is not started");
    EXPECT_DEATH((void)ShaderLab::GetBuiltinShaderValues(),
                 "GetBuiltinShaderValues: the graphics device area");
    EXPECT_DEATH((void)ShaderLab::GetDefaultTexEnv(kTexDim2D), "GetDefaultTexEnv: the graphics device area");
}
