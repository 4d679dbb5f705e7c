#pragma once
// The device's video capture, as the shell offers it. No camera is reached here: the list of
// capture devices is what SetVideoCaptureDevices gave (none by default), and a capture's
// frames are the ones DeliverCaptureFrame hands it (tests, tools). Frames are 32-bit BGRA
// pixels and carry no device texture of their own. Main thread only, except where noted.

#include <cstdint>
#include <string>
#include <vector>

struct CameraCaptureController;

// What the engine's texture code is told for every frame a started capture receives: the
// frame, the record given at Init and the frame's device texture (0: none).
using CameraCaptureFrameHandler = void (*)(const void* frame, void* record, intptr_t nativeTexture);
void SetCameraCaptureFrameHandler(CameraCaptureFrameHandler handler);
// Declares the frame handler's slot; the engine's video textures declare it as they register.
void DeclareCameraCaptureSeams();

using VideoCaptureDeviceCallback = void (*)(const char* name, bool frontFacing, void* context);
// Calls back once per capture device, in device order.
void ZemraEnumerateVideoCaptureDevices(VideoCaptureDeviceCallback callback, void* context);
// A capture of device `index` at the requested size (0: 640 x 480) and rate; null for an
// index outside the device list.
CameraCaptureController* ZemraCameraCaptureInit(int32_t index, int32_t width, int32_t height, int32_t fps,
                                                void* record);
void ZemraCameraCaptureStart(CameraCaptureController* controller);
void ZemraCameraCapturePause(CameraCaptureController* controller);
// Stops and releases the controller.
void ZemraCameraCaptureStop(CameraCaptureController* controller);
void ZemraCameraCaptureExtents(const CameraCaptureController* controller, int32_t* width, int32_t* height);
// Copies the latest frame into `destination` when width and height are the capture's.
void ZemraCameraCaptureReadToMemory(const CameraCaptureController* controller, void* destination,
                                    int32_t width, int32_t height);
int32_t ZemraCameraCaptureVideoRotationDeg(const CameraCaptureController* controller);
bool ZemraCameraCaptureVerticallyMirrored(const CameraCaptureController* controller);
// Whether camera frames can reach the device as textures without a CPU copy: not here.
bool ZemraTextureCacheSupported();

struct VideoCaptureDevice
{
    std::string name;
    bool frontFacing = false;
};
void SetVideoCaptureDevices(std::vector<VideoCaptureDevice> devices);
// Gives a started, unpaused capture a frame of width x height pixels (the capture then has
// that size) and tells the frame handler; false otherwise.
bool DeliverCaptureFrame(CameraCaptureController* controller, int32_t width, int32_t height,
                         const uint32_t* pixels);
bool IsCameraCaptureRunning(const CameraCaptureController* controller);
