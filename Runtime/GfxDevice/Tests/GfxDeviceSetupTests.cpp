#include "Runtime/GfxDevice/GfxDevice.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace
{
class GfxDeviceSetup : public ::testing::Test
{
protected:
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
        const bool created = InitializeGfxDevice();
        EXPECT_EQ(created, c.renderer != kGfxRendererNone) << c.api;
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
    EXPECT_FALSE(InitializeGfxDevice());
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
    const GraphicsCaps saved = GetGraphicsCaps();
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
    GetGraphicsCaps() = saved;
}
} // namespace
