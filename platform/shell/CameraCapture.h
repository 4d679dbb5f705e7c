#pragma once
// The device's video capture, as the shell offers it. The capture devices and their frames
// come from the source the setting "camera.source" names:
//   "v4l2"    the Video4Linux capture devices (/dev/video0 to /dev/video63 that capture and
//             stream), frames in YUYV converted to BGRA;
//   "pattern" generated test-pattern cameras, one per name in "camera.pattern_names"
//             (comma-separated, default "Test Pattern"): colour bars that move two pixels a
//             frame over a strip showing the frame number in binary;
//   "file"    one camera playing the video file "camera.video_file" names (VideoFile.h),
//             named after the file, looping;
//   "auto"    (the default) the V4L2 devices where one exists, else the pattern.
// A started, unpaused capture gets a new frame at each PumpCameraCaptures where its source
// has one (the pattern and the file: at every pump), and the frame handler the engine
// installed is told. Frames are 32-bit BGRA, bottom row first, and carry no device texture
// of their own. Main thread only.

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
// A capture of device `index` at the requested size (0: 640 x 480; a V4L2 device may choose
// another, a video file has its own) and rate; null (logged) for an index outside the device
// list or a device that cannot capture.
// Null, too, while the shell is not started: captures belong to its run (ShellState.h).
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
[[nodiscard]] bool ZemraCameraCaptureVerticallyMirrored(const CameraCaptureController* controller);
// Whether camera frames can reach the device as textures without a CPU copy: not here.
[[nodiscard]] bool ZemraTextureCacheSupported();

// Gives every started, unpaused capture its source's next frame, if any, and tells the frame
// handler. The shell calls it once per frame, before the player loop.
void PumpCameraCaptures();
[[nodiscard]] bool IsCameraCaptureRunning(const CameraCaptureController* controller);
// Frames delivered since the capture was made.
uint32_t GetCameraCaptureFrameCount(const CameraCaptureController* controller);

// One frame of the test pattern (width x height BGRA pixels, bottom row first).
void DrawCameraTestPattern(uint32_t frame, int32_t width, int32_t height, std::vector<uint32_t>& pixels);
