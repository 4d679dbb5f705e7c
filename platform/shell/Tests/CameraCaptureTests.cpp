// The capture's sources (the generated pattern and our video files) as the engine's webcam
// texture sees them: the device list, frames at each pump while started, and the video file
// reader.

#include "base/Utilities/PlatformClock.h"
#include "platform/shell/CameraCapture.h"
#include "platform/shell/ShellState.h"
#include "platform/shell/VideoFile.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/StateStepRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace
{
struct Delivered
{
    std::vector<std::vector<uint32_t>> frames;
    std::vector<void*> records;
};
Delivered g_Delivered;
int32_t g_Width = 0, g_Height = 0;

void OnFrame(const void* frame, void* record, intptr_t nativeTexture)
{
    EXPECT_EQ(nativeTexture, 0);
    const auto* pixels = static_cast<const uint32_t*>(frame);
    g_Delivered.frames.emplace_back(pixels, pixels + size_t(g_Width) * size_t(g_Height));
    g_Delivered.records.push_back(record);
}

void CollectName(const char* name, bool, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(name);
}

std::vector<std::string> DeviceNames()
{
    std::vector<std::string> names;
    ZemraEnumerateVideoCaptureDevices(&CollectName, &names);
    return names;
}

VideoFile TwoFrameVideo()
{
    VideoFile video;
    video.width = 3;
    video.height = 2;
    video.framesPerSecond = 30;
    video.frameCount = 2;
    video.pixels = {1, 2, 3, 4, 5, 6, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 7, 8, 9};
    return video;
}

// The engine's clock as the video file cameras read it, stepped by the tests.
uint64_t g_Now = 0;
uint64_t TestClock()
{
    return g_Now;
}

class CameraCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Delivered = Delivered();
        SetCameraCaptureFrameHandler(&OnFrame);
    }
    void TearDown() override
    {
        SetMonotonicClockSource(nullptr);
        SettingsTesting::Clear();
        if (!m_File.empty())
            std::remove(m_File.c_str());
    }
    std::string WriteFile(const std::vector<uint8_t>& bytes)
    {
        m_File = ::testing::TempDir() + "capture-" + std::to_string(getpid()) + ".zvid";
        std::ofstream(m_File, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return m_File;
    }
    std::string m_File;
    StateStepRun m_Shell{&RegisterShellStartup};
};
} // namespace

TEST_F(CameraCaptureTest, ThePatternCamerasDeliverAMovingFrameAtEachPumpWhileStarted)
{
    SettingsTesting::Set("camera.source", "pattern");
    // Spaces around the commas are no part of a name; an empty piece is no camera.
    SettingsTesting::Set("camera.pattern_names", " Front , Back Camera ,,");
    EXPECT_THAT(DeviceNames(), ::testing::ElementsAre("Front", "Back Camera"));
    SettingsTesting::Set("camera.pattern_names", "Front,Front");
    EXPECT_THAT(DeviceNames(), ::testing::ElementsAre("Front", "Front"));
    EXPECT_EQ(ZemraCameraCaptureInit(2, 0, 0, 30, nullptr), nullptr);

    int record = 0;
    CameraCaptureController* capture = ZemraCameraCaptureInit(1, 32, 24, 30, &record);
    ASSERT_NE(capture, nullptr);
    ZemraCameraCaptureExtents(capture, &g_Width, &g_Height);
    EXPECT_EQ(g_Width, 32);
    EXPECT_EQ(g_Height, 24);
    PumpCameraCaptures();
    EXPECT_TRUE(g_Delivered.frames.empty()) << "not started";

    ZemraCameraCaptureStart(capture);
    PumpCameraCaptures();
    PumpCameraCaptures();
    ASSERT_EQ(g_Delivered.frames.size(), 2u);
    EXPECT_EQ(g_Delivered.records[0], &record);
    std::vector<uint32_t> expected;
    DrawCameraTestPattern(0, 32, 24, expected);
    EXPECT_EQ(g_Delivered.frames[0], expected);
    DrawCameraTestPattern(1, 32, 24, expected);
    EXPECT_EQ(g_Delivered.frames[1], expected);
    EXPECT_NE(g_Delivered.frames[0], g_Delivered.frames[1]);
    // The bars moved two pixels to the left; the frame number strip counts.
    EXPECT_EQ(g_Delivered.frames[1][size_t(23) * 32], g_Delivered.frames[0][size_t(23) * 32 + 2]);
    EXPECT_NE(g_Delivered.frames[0][31], g_Delivered.frames[1][31]);

    std::vector<uint32_t> copy(size_t(32) * 24);
    ZemraCameraCaptureReadToMemory(capture, copy.data(), 32, 24);
    EXPECT_EQ(copy, g_Delivered.frames[1]);

    ZemraCameraCapturePause(capture);
    PumpCameraCaptures();
    EXPECT_EQ(g_Delivered.frames.size(), 2u);
    ZemraCameraCaptureStart(capture);
    PumpCameraCaptures();
    EXPECT_EQ(GetCameraCaptureFrameCount(capture), 3u);
    ZemraCameraCaptureStop(capture);
    PumpCameraCaptures(); // a stopped capture is no longer reached
    EXPECT_EQ(g_Delivered.frames.size(), 3u);
}

TEST_F(CameraCaptureTest, AVideoFileCameraPlaysItsFramesInALoopAtTheFilesSizeAndRate)
{
    const Expected<std::vector<uint8_t>> written = WriteVideoFile(TwoFrameVideo());
    ASSERT_TRUE(written) << written.Error();
    const std::string path = WriteFile(*written);
    SettingsTesting::Set("camera.source", "file");
    SettingsTesting::Set("camera.video_file", path);
    EXPECT_THAT(DeviceNames(), ::testing::ElementsAre(path.substr(path.find_last_of('/') + 1)));
    CameraCaptureController* capture = ZemraCameraCaptureInit(0, 640, 480, 60, nullptr);
    ASSERT_NE(capture, nullptr);
    ZemraCameraCaptureExtents(capture, &g_Width, &g_Height);
    EXPECT_EQ(g_Width, 3);
    EXPECT_EQ(g_Height, 2);
    // Pumped at 60 frames a second, the 30 frames a second file gives a new frame at every
    // other pump; paused, it keeps its place.
    g_Now = 5000000000ull;
    SetMonotonicClockSource(&TestClock);
    ZemraCameraCaptureStart(capture);
    const uint64_t sixtieth = 1000000000ull / 60;
    for (int i = 0; i < 4; ++i)
    {
        PumpCameraCaptures();
        g_Now += sixtieth;
    }
    EXPECT_EQ(g_Delivered.frames.size(), 2u);
    ZemraCameraCapturePause(capture);
    g_Now += 1000000000ull;
    ZemraCameraCaptureStart(capture);
    PumpCameraCaptures();
    EXPECT_EQ(g_Delivered.frames.size(), 2u) << "the second paused was not played";
    g_Now += sixtieth;
    PumpCameraCaptures();
    ZemraCameraCaptureStop(capture);
    const VideoFile video = TwoFrameVideo();
    ASSERT_EQ(g_Delivered.frames.size(), 3u);
    EXPECT_EQ(g_Delivered.frames[0], std::vector<uint32_t>(video.Frame(0), video.Frame(0) + 6));
    EXPECT_EQ(g_Delivered.frames[1], std::vector<uint32_t>(video.Frame(1), video.Frame(1) + 6));
    EXPECT_EQ(g_Delivered.frames[2], g_Delivered.frames[0]) << "the third file frame, round to the first";

    // A file that is not a video gives no capture, with the reason.
    WriteFile({'Z', 'V', 'I', 'D'});
    LogCapture log;
    EXPECT_EQ(ZemraCameraCaptureInit(0, 0, 0, 30, nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "The camera's video file cannot be played: not a video file."));
}

TEST_F(CameraCaptureTest, WithoutCaptureDevicesTheV4L2SourceListsNone)
{
    SettingsTesting::Set("camera.source", "v4l2");
    for (int n = 0; n < 64; ++n)
        if (access(("/dev/video" + std::to_string(n)).c_str(), F_OK) == 0)
            GTEST_SKIP() << "this machine has video devices";
    EXPECT_TRUE(DeviceNames().empty());
    EXPECT_EQ(ZemraCameraCaptureInit(0, 0, 0, 30, nullptr), nullptr);
    // "auto" falls back to the pattern.
    SettingsTesting::Set("camera.source", "auto");
    EXPECT_THAT(DeviceNames(), ::testing::ElementsAre("Test Pattern"));
}

TEST(VideoFileTest, OnlyWholeVideoFilesAreRead)
{
    const Expected<std::vector<uint8_t>> written = WriteVideoFile(TwoFrameVideo());
    ASSERT_TRUE(written) << written.Error();
    const std::vector<uint8_t>& bytes = *written;
    const Expected<VideoFile> video = ReadVideoFile(bytes.data(), bytes.size());
    ASSERT_TRUE(video) << video.Error();
    EXPECT_EQ(video->pixels, TwoFrameVideo().pixels);
    EXPECT_EQ(video->framesPerSecond, 30);
    // Each refusal says why.
    const auto refusal = [](const std::vector<uint8_t>& changed, size_t length)
    { return ReadVideoFile(changed.data(), length).Error(); };
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(refusal(bytes, length).empty()) << length;
    EXPECT_EQ(refusal(bytes, 3), "not a video file");
    EXPECT_EQ(refusal(bytes, bytes.size() - 4), "the frames do not fill the video file");
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(refusal(longer, longer.size()), "the frames do not fill the video file");
    // Header fields: version, width, height, rate and frame count out of range.
    const struct
    {
        size_t offset;
        uint8_t value;
        const char* why;
    } bad[] = {{4, 2, "unknown video file version 2"},
               {8, 0, "bad video size, rate or frame count"},
               {10, 0, "bad video size, rate or frame count"},
               {12, 0, "bad video size, rate or frame count"},
               {14, 0, "bad video size, rate or frame count"}};
    for (const auto& b : bad)
    {
        std::vector<uint8_t> changed = bytes;
        changed[b.offset] = b.value;
        if (b.offset >= 8)
            changed[b.offset + 1] = 0;
        EXPECT_EQ(refusal(changed, changed.size()), b.why) << b.offset;
    }
    EXPECT_EQ(LoadVideoFile("/nonexistent/video.zvid").Error(), "cannot open the video file");
}

// The header's fields at the ends of their ranges, in both bytes: a video at a bound is written
// and read back as it was, one past it is refused either way.
TEST(VideoFileTest, HeaderFieldsAreReadWholeUpToTheirBounds)
{
    const struct
    {
        int32_t width, height, fps, frames;
        bool valid;
    } cases[] = {
        {4096, 1, 240, 1, true}, {1, 4096, 1, 1, true},   {300, 2, 25, 1, true}, {2, 1, 60, 513, true},
        {4097, 1, 30, 1, false}, {1, 4097, 30, 1, false}, {1, 1, 241, 1, false}, {1, 1, 0, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " at " << c.fps << " fps, " << c.frames << " frames");
        VideoFile video;
        video.width = c.width;
        video.height = c.height;
        video.framesPerSecond = c.fps;
        video.frameCount = c.frames;
        video.pixels.resize(size_t(c.width) * size_t(c.height) * size_t(c.frames));
        for (size_t i = 0; i < video.pixels.size(); ++i)
            video.pixels[i] = uint32_t(i * 2654435761u);
        const Expected<std::vector<uint8_t>> written = WriteVideoFile(video);
        ASSERT_EQ(bool(written), c.valid);
        if (!c.valid)
        {
            // The same fields in a file's header are refused as well.
            std::vector<uint8_t> bytes = *WriteVideoFile(TwoFrameVideo());
            const uint16_t fields[] = {uint16_t(c.width), uint16_t(c.height), uint16_t(c.fps),
                                       uint16_t(c.frames)};
            std::memcpy(bytes.data() + 8, fields, sizeof(fields));
            bytes.resize(16 + video.pixels.size() * 4);
            EXPECT_EQ(ReadVideoFile(bytes.data(), bytes.size()).Error(),
                      "bad video size, rate or frame count");
            continue;
        }
        const Expected<VideoFile> read = ReadVideoFile(written->data(), written->size());
        ASSERT_TRUE(read) << read.Error();
        EXPECT_EQ(read->width, c.width);
        EXPECT_EQ(read->height, c.height);
        EXPECT_EQ(read->framesPerSecond, c.fps);
        EXPECT_EQ(read->frameCount, c.frames);
        EXPECT_EQ(read->pixels, video.pixels);
        // A whole pixel after the last frame is no part of the video.
        std::vector<uint8_t> longer = *written;
        longer.insert(longer.end(), 4, 0);
        EXPECT_EQ(ReadVideoFile(longer.data(), longer.size()).Error(),
                  "the frames do not fill the video file");
    }
}

TEST(VideoFileTest, OnlyWholeVideosAreWritten)
{
    // Each refusal says why, and no bytes come out: a short or overlong file is never written.
    const struct
    {
        const char* name;
        void (*change)(VideoFile&);
        const char* reason;
    } cases[] = {
        {"a pixel missing", [](VideoFile& v) { v.pixels.pop_back(); },
         "the pixels do not fill the frames (11 of 12)"},
        {"a pixel too many", [](VideoFile& v) { v.pixels.push_back(0); },
         "the pixels do not fill the frames (13 of 12)"},
        {"a frame more than the pixels", [](VideoFile& v) { v.frameCount = 3; },
         "do not fill the frames (12 of 18)"},
        {"no frames", [](VideoFile& v) { v.frameCount = 0; }, "bad video size, rate or frame count"},
        {"too wide", [](VideoFile& v) { v.width = 4097; }, "bad video size, rate or frame count"},
        {"no rate", [](VideoFile& v) { v.framesPerSecond = 0; }, "bad video size, rate or frame count"},
        {"more frames than the count holds", [](VideoFile& v) { v.frameCount = 0x10000; }, "bad video size"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VideoFile video = TwoFrameVideo();
        c.change(video);
        const Expected<std::vector<uint8_t>> written = WriteVideoFile(video);
        ASSERT_FALSE(written);
        EXPECT_THAT(written.Error(), ::testing::HasSubstr(c.reason));
    }
}
