// Video and webcam textures: the device texture and CPU buffer sizes a frame needs, the
// camera list with unique names, a webcam's capture from play to stop with frames the
// shell's capture delivers, and the list's per-frame update, pause and stop.

#include "Runtime/Graphics/VideoTexture.h"
#include "Runtime/Image/Image.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/shell/CameraCapture.h"
#include "platform/shell/VideoFile.h"
#include "testing/SettingOverrides.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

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
        SettingsTesting::Set("camera.source", "pattern");
        SetCameraCaptureFrameHandler(&BaseWebCamTexture::UpdateFromCaptureFrame);
    }
    void TearDown() override
    {
        SettingsTesting::Clear();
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
    SettingsTesting::Set("camera.pattern_names", "");
    EXPECT_EQ(FindWebCamDeviceIndex(""), -1);
    EXPECT_TRUE(log.Contains(LogModeError, "No available webcams are found."));
    SettingsTesting::Set("camera.pattern_names", "Cam,Cam,Cam,Back");
    const std::vector<WebCamDevice> devices = GetWebCamDevices();
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[1].name, "Cam 1");
    EXPECT_EQ(devices[2].name, "Cam 1 2");
    EXPECT_EQ(FindWebCamDeviceIndex(""), 0);
    EXPECT_EQ(FindWebCamDeviceIndex("Cam 1 2"), 2);
    EXPECT_EQ(FindWebCamDeviceIndex("Front"), -1);
    EXPECT_TRUE(log.Contains(LogModeError, "Cannot find webcam device Front."));
}

namespace
{
// The texture's CPU copy of the current frame, row by row without the spare column.
std::vector<uint32_t> FramePixels(WebCamTexture& webcam)
{
    std::vector<uint32_t> pixels;
    const uint32_t* buffer = webcam.GetImageBuffer();
    if (buffer == nullptr)
        return pixels;
    for (int32_t y = 0; y < webcam.GetDataHeight(); ++y)
        pixels.insert(pixels.end(), buffer + size_t(y) * size_t(webcam.GetBufferWidth()),
                      buffer + size_t(y) * size_t(webcam.GetBufferWidth()) + size_t(webcam.GetDataWidth()));
    return pixels;
}
} // namespace

TEST_F(VideoTextureTest, AWebCamUploadsEachFrameItsCaptureDeliversUntilItStops)
{
    SettingsTesting::Set("camera.pattern_names", "Cam");
    auto* webcam = static_cast<WebCamTexture*>(Create(ClassID(WebCamTexture)));
    webcam->m_RequestedWidth = 8;
    webcam->m_RequestedHeight = 4;
    EXPECT_TRUE(webcam->CanSetReadable(true));
    webcam->Play();
    ASSERT_TRUE(webcam->IsCreated());
    EXPECT_TRUE(webcam->IsReadable()) << "without a texture cache frames come as a CPU copy";
    const CameraCaptureController* controller = webcam->GetCaptureRecord()->controller;
    EXPECT_TRUE(IsCameraCaptureRunning(controller));
    {
        LogCapture log;
        EXPECT_FALSE(webcam->CanSetReadable(false));
        EXPECT_TRUE(log.Contains(LogModeError, "Can't change readable state while already playing."));
    }

    std::vector<std::vector<uint32_t>> shown;
    for (uint32_t frame = 0; frame < 2; ++frame)
    {
        PumpCameraCaptures();
        EXPECT_TRUE(webcam->GetCaptureRecord()->hasNewFrame);
        device->ClearLog();
        BaseVideoTexture::UpdateAllTextures();
        EXPECT_TRUE(webcam->DidUpdateThisFrame());
        EXPECT_FALSE(webcam->GetCaptureRecord()->hasNewFrame);
        EXPECT_EQ(webcam->GetDataWidth(), 8);
        EXPECT_EQ(webcam->GetDataHeight(), 4);
        // The first frame makes the device texture; every frame goes up as its region.
        EXPECT_EQ(Calls("UploadTexture2D").size(), frame == 0 ? 1u : 0u);
        ASSERT_EQ(Calls("UploadTextureSubData2D").size(), 1u);
        std::vector<uint32_t> expected;
        DrawCameraTestPattern(frame, 8, 4, expected);
        shown.push_back(FramePixels(*webcam));
        EXPECT_EQ(shown.back(), expected);
    }
    EXPECT_NE(shown[0], shown[1]);
    // The frame reads back through the texture's image (BGRA frames into RGBA pixels).
    Image image(8, 4, kTexFormatRGBA32);
    ASSERT_TRUE(webcam->ExtractImage(&image, 0));
    const uint8_t* rgba = image.GetImageData();
    const uint32_t bgra = shown[1][0];
    EXPECT_EQ(rgba[0], (bgra >> 16) & 0xFF);
    EXPECT_EQ(rgba[1], (bgra >> 8) & 0xFF);
    EXPECT_EQ(rgba[2], bgra & 0xFF);

    // Paused, the per-frame update only clears the flag; stopped, the capture is gone.
    BaseVideoTexture::PauseAllTextures();
    EXPECT_FALSE(IsCameraCaptureRunning(controller));
    PumpCameraCaptures();
    BaseVideoTexture::UpdateAllTextures();
    EXPECT_FALSE(webcam->DidUpdateThisFrame());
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

TEST_F(VideoTextureTest, AWebCamOnAVideoFileShowsTheFilesFramesInTurn)
{
    VideoFile video;
    video.width = 2;
    video.height = 2;
    video.framesPerSecond = 30;
    video.frameCount = 2;
    video.pixels = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF,
                    0xFF000000, 0xFF808080, 0xFF123456, 0xFF654321};
    const std::string path = ::testing::TempDir() + "webcam-" + std::to_string(getpid()) + ".zvid";
    const Expected<std::vector<uint8_t>> written = WriteVideoFile(video);
    ASSERT_TRUE(written) << written.Error();
    const std::vector<uint8_t>& bytes = *written;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    SettingsTesting::Set("camera.source", "file");
    SettingsTesting::Set("camera.video_file", path);

    // The engine's clock steps a file frame (1/30 s) between the player's frames.
    static uint64_t now = 1000000000ull;
    SetMonotonicClockSource([] { return now; });
    auto* webcam = static_cast<WebCamTexture*>(Create(ClassID(WebCamTexture)));
    webcam->Play();
    ASSERT_TRUE(webcam->IsCreated());
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        PumpCameraCaptures();
        BaseVideoTexture::UpdateAllTextures();
        const uint32_t* expected = video.Frame(frame % 2);
        EXPECT_EQ(FramePixels(*webcam), std::vector<uint32_t>(expected, expected + 4)) << frame;
        now += 1000000000ull / 30 + 1;
    }
    webcam->Stop();
    SetMonotonicClockSource(nullptr);
    std::remove(path.c_str());
}
