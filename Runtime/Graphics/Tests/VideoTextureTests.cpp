// Video and webcam textures: the device texture and CPU buffer sizes a frame needs, the
// camera list with unique names, a webcam's capture from play to stop with frames the
// shell's capture delivers, and the list's per-frame update, pause and stop.

#include "Runtime/Graphics/VideoTexture.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/shell/CameraCapture.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

namespace
{
// A readable video texture fed by the test.
class TestVideoTexture : public BaseVideoTexture
{
public:
    TestVideoTexture() : BaseVideoTexture(kMemTexture, CreateDefault) {}
    void Update() override { ++updates; }
    int32_t GetClassID() const override { return ClassID(Texture); }
    int updates = 0;
};
} // namespace

class VideoTextureTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        SetCameraCaptureFrameHandler(&BaseWebCamTexture::UpdateFromCaptureFrame);
    }
    void TearDown() override
    {
        SetVideoCaptureDevices({});
        SetCameraCaptureFrameHandler(nullptr);
        GraphicsTest::TearDown();
    }
};

TEST_F(VideoTextureTest, FramesGetADeviceSizedTextureWithOneSpareRowAndColumn)
{
    GetGraphicsCaps().npot = 0;
    TestVideoTexture padded;
    padded.InitVideoMemory(640, 480);
    EXPECT_EQ(padded.GetTextureWidth(), 1024);
    EXPECT_EQ(padded.GetTextureHeight(), 512);
    EXPECT_EQ(padded.GetBufferWidth(), 641);
    EXPECT_EQ(padded.GetBufferHeight(), 481);
    EXPECT_EQ(padded.GetUVScaleX(), 0.625f);
    EXPECT_EQ(padded.GetUVScaleY(), 0.9375f);
    EXPECT_EQ(padded.GetImageBuffer()[0], 255u);
    // A blank texture of the device size; the frame's region goes up separately.
    ASSERT_EQ(Calls("UploadTexture2D").size(), 1u);
    EXPECT_THAT(Calls("UploadTexture2D")[0], ::testing::HasSubstr(",1024,512,5,"));
    EXPECT_EQ(padded.RuntimeMemorySize(), 1024 * 512 * 4);

    GetGraphicsCaps().npot = 2;
    device->ClearLog();
    TestVideoTexture exact;
    exact.InitVideoMemory(640, 480);
    EXPECT_EQ(exact.GetTextureWidth(), 640);
    EXPECT_EQ(exact.GetBufferWidth(), 640) << "capped at the texture";
    EXPECT_EQ(exact.GetBufferHeight(), 480);
    ASSERT_EQ(Calls("UploadTexture2D").size(), 1u);
    EXPECT_THAT(Calls("UploadTexture2D")[0], ::testing::HasSubstr(",640,480,5,"));

    // Sizes whose buffer does not fit in 32 bits leave the texture without buffer or device texture.
    device->ClearLog();
    LogCapture log;
    TestVideoTexture huge;
    huge.InitVideoMemory(50000, 50000);
    EXPECT_TRUE(log.Contains(LogModeError, "integer overflow in multiplication"));
    EXPECT_EQ(huge.GetImageBuffer(), nullptr);
    EXPECT_TRUE(Calls("UploadTexture2D").empty());
}

TEST_F(VideoTextureTest, CamerasAreListedUnderUniqueNamesAndFoundByName)
{
    LogCapture log;
    EXPECT_EQ(FindWebCamDeviceIndex(""), -1);
    EXPECT_TRUE(log.Contains(LogModeError, "No available webcams are found."));
    SetVideoCaptureDevices({{"Cam", false}, {"Cam", true}, {"Cam", false}, {"Back", false}});
    const std::vector<WebCamDevice> devices = GetWebCamDevices();
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[1].name, "Cam 1");
    EXPECT_TRUE(devices[1].isFrontFacing);
    EXPECT_EQ(devices[2].name, "Cam 1 2");
    EXPECT_EQ(FindWebCamDeviceIndex(""), 0);
    EXPECT_EQ(FindWebCamDeviceIndex("Cam 1 2"), 2);
    EXPECT_EQ(FindWebCamDeviceIndex("Front"), -1);
    EXPECT_TRUE(log.Contains(LogModeError, "Cannot find webcam device Front."));
}

TEST_F(VideoTextureTest, AWebCamShowsTheFramesItsCaptureDeliversUntilItStops)
{
    SetVideoCaptureDevices({{"Cam", true}});
    auto* webcam = static_cast<WebCamTexture*>(Create(ClassID(WebCamTexture)));
    webcam->m_RequestedWidth = 4;
    webcam->m_RequestedHeight = 2;
    EXPECT_TRUE(webcam->CanSetReadable(true));
    webcam->Play();
    ASSERT_TRUE(webcam->IsCreated());
    EXPECT_FALSE(webcam->IsReadable()) << "frames reach the device, not a CPU copy";
    const CameraCaptureController* controller = webcam->GetCaptureRecord()->controller;
    EXPECT_TRUE(IsCameraCaptureRunning(controller));
    {
        LogCapture log;
        EXPECT_FALSE(webcam->CanSetReadable(false));
        EXPECT_TRUE(log.Contains(LogModeError, "Can't change readable state while already playing."));
    }

    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(DeliverCaptureFrame(webcam->GetCaptureRecord()->controller, 3, 2, pixels));
    EXPECT_TRUE(webcam->GetCaptureRecord()->hasNewFrame);
    device->ClearLog();
    BaseVideoTexture::UpdateAllTextures();
    EXPECT_TRUE(webcam->DidUpdateThisFrame());
    EXPECT_EQ(webcam->GetDataWidth(), 3);
    EXPECT_EQ(webcam->GetDataHeight(), 2);
    EXPECT_FALSE(webcam->GetCaptureRecord()->hasNewFrame);
    EXPECT_EQ(Calls("SetTexture").size(), 1u);
    const uint32_t* frame = webcam->GetImageBuffer();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[5], 6u);

    // Paused, the per-frame update only clears the flag; stopped, the capture is gone.
    BaseVideoTexture::PauseAllTextures();
    EXPECT_FALSE(IsCameraCaptureRunning(controller));
    BaseVideoTexture::UpdateAllTextures();
    EXPECT_FALSE(webcam->DidUpdateThisFrame());
    EXPECT_FALSE(DeliverCaptureFrame(webcam->GetCaptureRecord()->controller, 3, 2, pixels));
    BaseVideoTexture::StopAllTextures();
    EXPECT_FALSE(webcam->IsCreated());
    EXPECT_FALSE(webcam->IsPlaying());
    EXPECT_EQ(webcam->GetCaptureRecord(), nullptr);

    // Without the named camera the texture plays uncreated.
    LogCapture log;
    webcam->m_DeviceName = "Other";
    webcam->Play();
    EXPECT_FALSE(webcam->IsCreated());
    EXPECT_TRUE(webcam->IsPlaying());
    EXPECT_TRUE(log.Contains(LogModeError, "Cannot find webcam device Other."));
}
