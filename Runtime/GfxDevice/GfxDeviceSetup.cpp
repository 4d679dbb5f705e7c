#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <vector>

using Zemra::GetGfxDeviceState;

namespace TextureIdMap
{
void Register(TextureID texture, intptr_t nativeHandle)
{
    if (GfxDeviceState* state = GetGfxDeviceState())
        state->textureMap[texture] = nativeHandle;
}

void Unregister(TextureID texture)
{
    if (GfxDeviceState* state = GetGfxDeviceState())
        state->textureMap.erase(texture);
}

intptr_t Query(TextureID texture)
{
    GfxDeviceState* state = GetGfxDeviceState();
    if (!state)
        return 0;
    auto found = state->textureMap.find(texture);
    return found == state->textureMap.end() ? 0 : static_cast<intptr_t>(found->second);
}
} // namespace TextureIdMap

GfxDevice& GetGfxDevice()
{
    return *GetGfxDeviceState()->device;
}
GfxDevice& GetGfxDeviceInternal()
{
    return GetGfxDevice();
}
GfxDevice& GetRealGfxDevice()
{
    GfxDeviceState& state = *GetGfxDeviceState();
    return state.realDevice ? *state.realDevice : *state.device;
}
GfxDevice& GetRealGfxDeviceInternal()
{
    return GetRealGfxDevice();
}
bool IsGfxDevicePresent()
{
    const GfxDeviceState* state = GetGfxDeviceState();
    return state != nullptr && state->device != nullptr;
}
// The setters below need the area started; clearing a slot of an ended area does nothing.
void SetGfxDevice(GfxDevice* device)
{
    if (GfxDeviceState* state = GetGfxDeviceState())
        state->device = device;
    else if (device != nullptr)
        ErrorString("SetGfxDevice: the graphics device area is not started");
}
void SetRealGfxDevice(GfxDevice* device)
{
    if (GfxDeviceState* state = GetGfxDeviceState())
        state->realDevice = device;
}
void DestroyRealGfxDevice()
{
    GfxDeviceState* state = GetGfxDeviceState();
    if (!state || !state->realDevice)
        return;
    delete state->realDevice;
    state->realDevice = nullptr;
}
void SetGfxThreadingMode(int mode)
{
    if (GfxDeviceState* state = GetGfxDeviceState())
        state->threadingMode = mode;
}
int GetGfxThreadingMode()
{
    const GfxDeviceState* state = GetGfxDeviceState();
    return state ? state->threadingMode : 0;
}
void SetGfxThreadingSetting(int setting)
{
    if (GfxDeviceState* state = GetGfxDeviceState())
        state->threadingSetting = setting;
}
int GetGfxThreadingSetting()
{
    const GfxDeviceState* state = GetGfxDeviceState();
    return state ? state->threadingSetting : 0;
}
void SetSelectedRenderingAPI(int api)
{
    if (GfxDeviceState* state = GetGfxDeviceState())
        state->selectedRenderingAPI = api;
}
int GetSelectedRenderingAPI()
{
    const GfxDeviceState* state = GetGfxDeviceState();
    return state ? state->selectedRenderingAPI : 0;
}

void RegisterGfxDeviceFactory(int renderer, GfxDeviceFactory factory)
{
    GfxDeviceState* state = GetGfxDeviceState();
    if (state && renderer >= 0 && renderer <= kGfxRendererMetal)
        state->factories[renderer] = factory;
}

bool HasGfxDeviceFactory(int renderer)
{
    const GfxDeviceState* state = GetGfxDeviceState();
    return state && renderer >= 0 && renderer <= kGfxRendererMetal && state->factories[renderer] != nullptr;
}

GfxDevice* CreateDeviceForRenderer(int renderer, bool forceReference)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES30:
    case kGfxRendererMetal:
        return HasGfxDeviceFactory(renderer)
                   ? GetGfxDeviceState()->factories[renderer](renderer, forceReference)
                   : nullptr;
    default:
        return nullptr;
    }
}

int GetRendererForRenderingAPI(int api)
{
    switch (api)
    {
    case 2:
        return kGfxRendererOpenGLES20;
    case 3:
        return kGfxRendererOpenGLES30;
    case 4:
        return kGfxRendererMetal;
    default:
        return kGfxRendererNone;
    }
}

Status InitializeGfxDevice()
{
    SetGfxThreadingSetting(0);
    const int api = GetSelectedRenderingAPI();
    const int renderer = GetRendererForRenderingAPI(api);
    // The real device is always created directly here, whatever the threading setting
    // or processor count: no threaded client, worker or command queue exists.
    GfxDevice* device = CreateDeviceForRenderer(renderer, false);
    SetGfxDevice(device);
    GetGraphicsCaps().UpdateHighEndFlag();
    if (device != nullptr)
        return Done{};
    if (renderer == kGfxRendererNone)
        return Failure(FormatString("rendering interface %d names no device", api));
    if (!HasGfxDeviceFactory(renderer))
        return Failure(FormatString("no device is registered for renderer %d", renderer));
    return Failure(FormatString("the device for renderer %d could not be made", renderer));
}

void ShutdownGfxDevice()
{
    GfxDeviceState* state = GetGfxDeviceState();
    if (!state)
        return;
    DestroyRealGfxDevice();
    delete state->device;
    state->device = nullptr;
    state->threadingMode = 0;
    for (GfxDeviceFactory& factory : state->factories)
        factory = nullptr;
    std::vector<RenderPluginEventCallback>().swap(state->pluginCallbacks);
}

void RegisterRenderPluginEventCallback(RenderPluginEventCallback callback)
{
    if (GfxDeviceState* state = GetGfxDeviceState())
        state->pluginCallbacks.push_back(callback);
}

bool HasRenderPluginEventCallbacks()
{
    const GfxDeviceState* state = GetGfxDeviceState();
    return state && !state->pluginCallbacks.empty();
}

void InvokeRenderPluginEvent(int eventID)
{
    if (!IsGfxDevicePresent())
        return;
    for (RenderPluginEventCallback callback : GetGfxDeviceState()->pluginCallbacks)
    {
        GetRealGfxDevice().BeforePluginEvent();
        callback(eventID);
        GetRealGfxDevice().AfterPluginEvent();
    }
}

void SetReleaseAllRenderTexturesHook(ReleaseAllRenderTexturesHook hook)
{
    // Filled by a class start-up, which may run without the device area.
    GfxDeviceState* state = hook != nullptr ? Zemra::EnsureGfxDeviceState() : GetGfxDeviceState();
    if (state)
        state->releaseAllRenderTextures = hook;
}

ReleaseAllRenderTexturesHook GetReleaseAllRenderTexturesHook()
{
    const GfxDeviceState* state = GetGfxDeviceState();
    return state ? state->releaseAllRenderTextures : nullptr;
}
