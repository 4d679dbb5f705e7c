#include "platform/shell/CameraCapture.h"

#include "base/Utilities/Seams.h"

#include <algorithm>
#include <cstring>

struct CameraCaptureController
{
    void* record = nullptr;
    int32_t width = 640;
    int32_t height = 480;
    bool running = false;
    std::vector<uint32_t> frame;
};

namespace
{
struct CaptureState
{
    std::vector<VideoCaptureDevice> devices;
    CameraCaptureFrameHandler frameHandler = nullptr;
};

CaptureState& Capture()
{
    static CaptureState state;
    return state;
}
} // namespace

void SetCameraCaptureFrameHandler(CameraCaptureFrameHandler handler)
{
    Capture().frameHandler = handler;
}

void DeclareCameraCaptureSeams()
{
    ZEMRA_DECLARE_SEAM(
        SetCameraCaptureFrameHandler, SeamKind::Optional, StartupLevel::Graphics,
        [] { return Capture().frameHandler != nullptr; },
        "the video textures' step (webcam textures take each captured frame); empty: frames "
        "reach no texture");
}

void SetVideoCaptureDevices(std::vector<VideoCaptureDevice> devices)
{
    Capture().devices = std::move(devices);
}

void ZemraEnumerateVideoCaptureDevices(VideoCaptureDeviceCallback callback, void* context)
{
    for (const VideoCaptureDevice& device : Capture().devices)
        callback(device.name.c_str(), device.frontFacing, context);
}

CameraCaptureController* ZemraCameraCaptureInit(int32_t index, int32_t width, int32_t height, int32_t,
                                                void* record)
{
    if (index < 0 || size_t(index) >= Capture().devices.size())
        return nullptr;
    auto* controller = new CameraCaptureController;
    controller->record = record;
    if (width > 0 && height > 0)
    {
        controller->width = width;
        controller->height = height;
    }
    controller->frame.assign(size_t(controller->width) * size_t(controller->height), 0);
    return controller;
}

void ZemraCameraCaptureStart(CameraCaptureController* controller)
{
    if (controller != nullptr)
        controller->running = true;
}

void ZemraCameraCapturePause(CameraCaptureController* controller)
{
    if (controller != nullptr)
        controller->running = false;
}

void ZemraCameraCaptureStop(CameraCaptureController* controller)
{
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

bool DeliverCaptureFrame(CameraCaptureController* controller, int32_t width, int32_t height,
                         const uint32_t* pixels)
{
    if (controller == nullptr || !controller->running || width <= 0 || height <= 0 || pixels == nullptr)
        return false;
    controller->width = width;
    controller->height = height;
    controller->frame.assign(pixels, pixels + size_t(width) * size_t(height));
    if (Capture().frameHandler != nullptr)
        Capture().frameHandler(controller->frame.data(), controller->record, 0);
    return true;
}

bool IsCameraCaptureRunning(const CameraCaptureController* controller)
{
    return controller != nullptr && controller->running;
}
