#pragma once
// What the graphics device area keeps while it runs: the current and the real device, the
// caps the device reports, the threading mode and setting, the selected rendering interface,
// the built-in shader values and default texture slots that answer while no device or shader
// system is there, the device and GPU program factories the device areas register, the
// plug-in event callbacks, the render textures' release hook, the texture-ID map, the texture
// and resource ID counters and the default texture of each dimension. One object that the
// area's first step ("graphics device state", at the core level, before any device area
// starts) makes and its last clean-up ends, so a second start finds nothing of the first.
//
// Main thread, except: the ID counters are atomic (textures are made on the loading thread);
// the real device is set by the device worker when it starts and ends; the texture-ID map is
// touched only by the thread that drives the device; the caps are filled while the device is
// made and then only read, from any thread.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <sparsehash/dense_hash_map>

#include <atomic>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ShaderLab
{
class PropertySheet;
class TexEnv;
} // namespace ShaderLab

struct GfxDeviceState
{
    GfxDeviceState();
    ~GfxDeviceState();

    GfxDevice* device = nullptr;
    GfxDevice* realDevice = nullptr;
    // The "graphics device" step made the device (it destroys only what it made).
    bool madeDevice = false;
    int threadingMode = 0;
    int threadingSetting = 0;
    int selectedRenderingAPI = 0;

    // What the device reported of itself (defaults until a device fills them).
    GraphicsCaps caps;
    // The built-in shader values while no device is present (a device keeps its own).
    BuiltinShaderParamValues noDeviceValues;
    // A slot of each dimension code for lookups while the shader system's are not there.
    ShaderLab::TexEnv fallbackTexEnvs[6];

    GfxDeviceFactory factories[kGfxRendererMetal + 1] = {};
    GpuProgramFactory programFactories[kGpuProgramKindCount] = {};
    std::vector<RenderPluginEventCallback> pluginCallbacks;
    ReleaseAllRenderTexturesHook releaseAllRenderTextures = nullptr;

    google::dense_hash_map<uint64_t, int64_t> textureMap;

    // The first texture ID handed out is 11; resource IDs start at 1.
    std::atomic<uint32_t> textureIDCounter{10};
    std::atomic<int32_t> resourceIDCounter{0};

    // The default texture of each dimension code (Runtime/Graphics' built-in textures).
    TextureID defaultTextureIDs[6] = {};

    // What the device and the shader system share: the property names with their IDs (ordered
    // by byte comparison, case-sensitive) and the next ordinary ID, the shader keywords (the
    // built-in ones at their fixed indices), and, while the shader system runs, the global
    // property sheet, a default texture slot per dimension code and the global maximum LOD.
    std::map<std::string, int> propertyNames;
    int nextOrdinaryPropertyID = 0;
    std::map<std::string, int> shaderKeywords;
    ShaderLab::PropertySheet* globalSheet = nullptr;
    ShaderLab::TexEnv* defaultTexEnvs = nullptr;
    int globalMaximumLOD = INT_MAX;
};

namespace Zemra
{
// Null while the area is not started.
GfxDeviceState* GetGfxDeviceState();
// For what has no answer outside a run: the running state, or, when the area is not started,
// an error naming `asker` and an abort (a programming error).
GfxDeviceState& RunningGfxDeviceState(const char* asker);
// For class start-ups that fill a slot of the area or name properties: registers the state step
// when a run provides the classes without the area (it starts at once once the core level has
// run). Null when it has not, and outside a run (nothing is registered then).
GfxDeviceState* EnsureGfxDeviceState();
} // namespace Zemra
