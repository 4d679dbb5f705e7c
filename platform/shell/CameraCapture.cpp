#include "platform/shell/CameraCapture.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/Settings.h"
#include "platform/shell/ShellState.h"
#include "platform/shell/VideoFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class SourceKind
{
    V4L2,
    Pattern,
    File,
};

struct CaptureDevice
{
    std::string name;
    bool frontFacing = false;
    SourceKind kind = SourceKind::Pattern;
    std::string path; // the V4L2 device node or the video file
};

int Ioctl(int fd, unsigned long request, void* argument)
{
    int result;
    do
        result = ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

// The V4L2 nodes that capture video and stream it, named by their card.
std::vector<CaptureDevice> FindV4L2Devices()
{
    std::vector<CaptureDevice> devices;
    for (int n = 0; n < 64; ++n)
    {
        const std::string path = "/dev/video" + std::to_string(n);
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
            continue;
        const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability capability{};
        if (Ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0)
        {
            const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0
                                      ? capability.device_caps
                                      : capability.capabilities;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) != 0 && (caps & V4L2_CAP_STREAMING) != 0)
                devices.push_back(
                    {reinterpret_cast<const char*>(capability.card), false, SourceKind::V4L2, path});
        }
        close(fd);
    }
    return devices;
}

std::vector<CaptureDevice> FindDevices()
{
    const std::string source = Settings::GetString("camera.source", "auto");
    std::vector<CaptureDevice> devices;
    if (source == "v4l2" || source == "auto")
        devices = FindV4L2Devices();
    if (source == "file")
    {
        const std::string path = Settings::GetString("camera.video_file", "");
        if (!path.empty())
            devices.push_back({path.substr(path.find_last_of('/') + 1), false, SourceKind::File, path});
    }
    if (source == "pattern" || (source == "auto" && devices.empty()))
    {
        for (std::string& name : Settings::GetList("camera.pattern_names", "Test Pattern"))
            devices.push_back({std::move(name), false, SourceKind::Pattern, ""});
    }
    return devices;
}

CameraCaptureFrameHandler FrameHandler()
{
    const ShellState* shell = GetShellState();
    return shell != nullptr ? shell->captureFrameHandler : nullptr;
}

uint8_t Clamp255(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

// BT.601 studio range YUV to BGRA.
uint32_t YuvToBgra(int y, int u, int v)
{
    const int c = 298 * (y - 16), d = u - 128, e = v - 128;
    const uint8_t r = Clamp255((c + 409 * e + 128) >> 8);
    const uint8_t g = Clamp255((c - 100 * d - 208 * e + 128) >> 8);
    const uint8_t b = Clamp255((c + 516 * d + 128) >> 8);
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | 0xFF000000u;
}

// A V4L2 device streaming YUYV frames into memory-mapped buffers.
class V4L2Stream
{
public:
    ~V4L2Stream()
    {
        if (m_Streaming)
        {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            Ioctl(m_Fd, VIDIOC_STREAMOFF, &type);
        }
        for (const Buffer& buffer : m_Buffers)
            munmap(buffer.start, buffer.length);
        if (m_Fd >= 0)
            close(m_Fd);
    }

    bool Open(const std::string& path, int32_t& width, int32_t& height, int32_t fps)
    {
        m_Fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_Fd < 0)
            return Fail("cannot be opened");
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = uint32_t(width);
        format.fmt.pix.height = uint32_t(height);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        if (Ioctl(m_Fd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV)
            return Fail("offers no YUYV frames");
        width = int32_t(format.fmt.pix.width);
        height = int32_t(format.fmt.pix.height);
        m_Width = width;
        m_Height = height;
        m_RowBytes = std::max<uint32_t>(format.fmt.pix.bytesperline, uint32_t(width) * 2);
        if (fps > 0)
        {
            v4l2_streamparm rate{};
            rate.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            rate.parm.capture.timeperframe = {1, uint32_t(fps)};
            Ioctl(m_Fd, VIDIOC_S_PARM, &rate); // a device that keeps its own rate still captures
        }
        v4l2_requestbuffers request{};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(m_Fd, VIDIOC_REQBUFS, &request) != 0 || request.count == 0)
            return Fail("gives no capture buffers");
        for (uint32_t i = 0; i < request.count; ++i)
        {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (Ioctl(m_Fd, VIDIOC_QUERYBUF, &buffer) != 0)
                return Fail("gives no capture buffers");
            void* start =
                mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_Fd, buffer.m.offset);
            if (start == MAP_FAILED)
                return Fail("gives no capture buffers");
            m_Buffers.push_back({start, buffer.length});
        }
        return true;
    }

    bool Start()
    {
        if (m_Streaming)
            return true;
        for (uint32_t i = 0; i < m_Buffers.size(); ++i)
        {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            Ioctl(m_Fd, VIDIOC_QBUF, &buffer);
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        m_Streaming = Ioctl(m_Fd, VIDIOC_STREAMON, &type) == 0;
        return m_Streaming;
    }

    void Pause()
    {
        if (!m_Streaming)
            return;
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Ioctl(m_Fd, VIDIOC_STREAMOFF, &type);
        m_Streaming = false;
    }

    // The next captured frame, when one is ready.
    bool Read(std::vector<uint32_t>& frame)
    {
        if (!m_Streaming)
            return false;
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(m_Fd, VIDIOC_DQBUF, &buffer) != 0)
            return false;
        bool read = false;
        if (buffer.index < m_Buffers.size() &&
            buffer.bytesused >= uint64_t(m_RowBytes) * uint64_t(m_Height - 1) + uint64_t(m_Width) * 2)
        {
            const auto* yuyv = static_cast<const uint8_t*>(m_Buffers[buffer.index].start);
            frame.resize(size_t(m_Width) * size_t(m_Height));
            // Cameras deliver the top row first; frames here go bottom row first.
            for (int32_t y = 0; y < m_Height; ++y)
            {
                const uint8_t* row = yuyv + size_t(y) * m_RowBytes;
                uint32_t* out = frame.data() + size_t(m_Height - 1 - y) * size_t(m_Width);
                for (int32_t x = 0; x + 1 < m_Width; x += 2)
                {
                    const uint8_t* p = row + size_t(x) * 2;
                    out[x] = YuvToBgra(p[0], p[1], p[3]);
                    out[x + 1] = YuvToBgra(p[2], p[1], p[3]);
                }
                if (m_Width % 2 != 0)
                {
                    const uint8_t* p = row + size_t(m_Width - 1) * 2;
                    out[m_Width - 1] = YuvToBgra(p[0], p[1], p[1]);
                }
            }
            read = true;
        }
        Ioctl(m_Fd, VIDIOC_QBUF, &buffer);
        return read;
    }

private:
    struct Buffer
    {
        void* start;
        size_t length;
    };
    bool Fail(const char* why)
    {
        ErrorString((std::string("The camera ") + why + ".").c_str());
        return false;
    }

    int m_Fd = -1;
    int32_t m_Width = 0, m_Height = 0;
    uint32_t m_RowBytes = 0;
    std::vector<Buffer> m_Buffers;
    bool m_Streaming = false;
};
} // namespace

struct CameraCaptureController
{
    void* record = nullptr;
    SourceKind kind = SourceKind::Pattern;
    int32_t width = 640;
    int32_t height = 480;
    bool running = false;
    uint32_t frameCount = 0;
    std::vector<uint32_t> frame;
    std::unique_ptr<V4L2Stream> stream;
    VideoFile video;
    // A video file plays at its own frame rate on the engine's clock: the time it has played
    // (kept over pauses), the clock reading it started from, and the file frame last delivered.
    uint64_t playedNanoseconds = 0;
    uint64_t startedAt = 0;
    int64_t deliveredFileFrame = -1;
};

void SetCameraCaptureFrameHandler(CameraCaptureFrameHandler handler)
{
    if (ShellState* shell = GetShellState())
        shell->captureFrameHandler = handler;
}

void DeclareCameraCaptureSeams()
{
    ZEMRA_DECLARE_SEAM(
        SetCameraCaptureFrameHandler, SeamKind::Optional, StartupLevel::Graphics,
        [] { return FrameHandler() != nullptr; },
        "the video textures' step (webcam textures take each captured frame); empty: frames "
        "reach no texture");
}

void ZemraEnumerateVideoCaptureDevices(VideoCaptureDeviceCallback callback, void* context)
{
    for (const CaptureDevice& device : FindDevices())
        callback(device.name.c_str(), device.frontFacing, context);
}

CameraCaptureController* ZemraCameraCaptureInit(int32_t index, int32_t width, int32_t height, int32_t fps,
                                                void* record)
{
    ShellState* shell = GetShellState();
    if (shell == nullptr)
        return nullptr;
    const std::vector<CaptureDevice> devices = FindDevices();
    if (index < 0 || size_t(index) >= devices.size())
        return nullptr;
    const CaptureDevice& device = devices[size_t(index)];
    auto controller = std::make_unique<CameraCaptureController>();
    controller->record = record;
    controller->kind = device.kind;
    if (width > 0 && height > 0 && width <= 4096 && height <= 4096)
    {
        controller->width = width;
        controller->height = height;
    }
    if (device.kind == SourceKind::V4L2)
    {
        controller->stream = std::make_unique<V4L2Stream>();
        if (!controller->stream->Open(device.path, controller->width, controller->height, fps))
            return nullptr;
    }
    else if (device.kind == SourceKind::File)
    {
        Expected<VideoFile> video = LoadVideoFile(device.path);
        if (!video)
        {
            ErrorString(("The camera's video file cannot be played: " + video.Error() + ".").c_str());
            return nullptr;
        }
        controller->video = std::move(*video);
        controller->width = controller->video.width;
        controller->height = controller->video.height;
    }
    controller->frame.assign(size_t(controller->width) * size_t(controller->height), 0);
    shell->captures.push_back(controller.get());
    return controller.release();
}

void ZemraCameraCaptureStart(CameraCaptureController* controller)
{
    if (controller == nullptr)
        return;
    if (!controller->running)
        controller->startedAt = GetMonotonicNanoseconds();
    controller->running = controller->stream == nullptr || controller->stream->Start();
}

void ZemraCameraCapturePause(CameraCaptureController* controller)
{
    if (controller == nullptr)
        return;
    if (controller->stream != nullptr)
        controller->stream->Pause();
    if (controller->running)
        controller->playedNanoseconds += GetMonotonicNanoseconds() - controller->startedAt;
    controller->running = false;
}

void ZemraCameraCaptureStop(CameraCaptureController* controller)
{
    if (ShellState* shell = GetShellState())
        std::erase(shell->captures, controller);
    delete controller;
}

void ZemraCameraCaptureExtents(const CameraCaptureController* controller, int32_t* width, int32_t* height)
{
    *width = controller != nullptr ? controller->width : 0;
    *height = controller != nullptr ? controller->height : 0;
}

void ZemraCameraCaptureReadToMemory(const CameraCaptureController* controller, void* destination,
                                    int32_t width, int32_t height)
{
    if (controller == nullptr || destination == nullptr || width != controller->width ||
        height != controller->height)
        return;
    std::memcpy(destination, controller->frame.data(), controller->frame.size() * 4);
}

int32_t ZemraCameraCaptureVideoRotationDeg(const CameraCaptureController*)
{
    return 0;
}

bool ZemraCameraCaptureVerticallyMirrored(const CameraCaptureController*)
{
    return false;
}

bool ZemraTextureCacheSupported()
{
    return false;
}

void DrawCameraTestPattern(uint32_t frame, int32_t width, int32_t height, std::vector<uint32_t>& pixels)
{
    static constexpr uint32_t kBars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                          0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    pixels.resize(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    const int32_t strip = std::max(1, height / 6);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint32_t color;
            if (y < strip)
            {
                // The frame number, sixteen bits from the left, white for 1.
                const int32_t bit = x * 16 / std::max(width, 1);
                color = ((frame >> (15 - bit)) & 1u) != 0 ? 0xFFFFFFFF : 0xFF202020;
            }
            else
            {
                const int64_t moved = (int64_t(x) + int64_t(frame) * 2) % std::max(width, 1);
                color = kBars[size_t(moved * 8 / std::max(width, 1))];
            }
            pixels[size_t(y) * size_t(width) + size_t(x)] = color;
        }
}

void PumpCameraCaptures()
{
    ShellState* shell = GetShellState();
    if (shell == nullptr)
        return;
    for (CameraCaptureController* controller : std::vector<CameraCaptureController*>(shell->captures))
    {
        if (!controller->running)
            continue;
        bool delivered = false;
        switch (controller->kind)
        {
        case SourceKind::V4L2:
            delivered = controller->stream->Read(controller->frame);
            break;
        case SourceKind::Pattern:
            DrawCameraTestPattern(controller->frameCount, controller->width, controller->height,
                                  controller->frame);
            delivered = true;
            break;
        case SourceKind::File:
        {
            // The file's frame for the time it has played; a frame is delivered once, when the
            // file reaches it (a 30 frames a second file delivers every other frame at 60).
            const VideoFile& video = controller->video;
            const uint64_t played =
                controller->playedNanoseconds + (GetMonotonicNanoseconds() - controller->startedAt);
            const auto due = int64_t(played * uint64_t(video.framesPerSecond) / 1000000000ull);
            if (due == controller->deliveredFileFrame)
                break;
            controller->deliveredFileFrame = due;
            const uint32_t* frame = video.Frame(int32_t(due % video.frameCount));
            controller->frame.assign(frame, frame + size_t(video.width) * size_t(video.height));
            delivered = true;
            break;
        }
        }
        if (!delivered)
            continue;
        ++controller->frameCount;
        if (const CameraCaptureFrameHandler handler = FrameHandler())
            handler(controller->frame.data(), controller->record, 0);
    }
}

bool IsCameraCaptureRunning(const CameraCaptureController* controller)
{
    return controller != nullptr && controller->running;
}

uint32_t GetCameraCaptureFrameCount(const CameraCaptureController* controller)
{
    return controller != nullptr ? controller->frameCount : 0;
}
