#include "Runtime/GfxDevice/GfxDevice.h"

#include <sparsehash/dense_hash_map>

#include <functional>
#include <vector>

namespace
{
GfxDevice* s_GfxDevice = nullptr;
GfxDevice* s_RealGfxDevice = nullptr;
int s_GfxThreadingMode = 0;
int s_GfxThreadingSetting = 0;
int s_SelectedRenderingAPI = 0;

GfxDeviceFactory s_Factories[kGfxRendererMetal + 1] = {};

std::vector<RenderPluginEventCallback> s_PluginCallbacks;
ReleaseAllRenderTexturesHook s_ReleaseAllRenderTextures = nullptr;

using TextureMap = google::dense_hash_map<uint64_t, int64_t>;
TextureMap* s_TextureMap = nullptr;
} // namespace

namespace TextureIdMap
{
void Init()
{
    if (s_TextureMap)
        return;
    s_TextureMap = new TextureMap;
    s_TextureMap->set_empty_key(static_cast<uint64_t>(-1));
    s_TextureMap->set_deleted_key(static_cast<uint64_t>(-2));
}

void Register(TextureID texture, intptr_t nativeHandle)
{
    Init();
    (*s_TextureMap)[texture] = nativeHandle;
}

void Unregister(TextureID texture)
{
    if (s_TextureMap)
        s_TextureMap->erase(texture);
}

intptr_t Query(TextureID texture)
{
    if (!s_TextureMap)
        return 0;
    auto found = s_TextureMap->find(texture);
    return found == s_TextureMap->end() ? 0 : static_cast<intptr_t>(found->second);
}

void Cleanup()
{
    delete s_TextureMap;
    s_TextureMap = nullptr;
}
} // namespace TextureIdMap

GfxDevice& GetGfxDevice()
{
    return *s_GfxDevice;
}
GfxDevice& GetGfxDeviceInternal()
{
    return *s_GfxDevice;
}
GfxDevice& GetRealGfxDevice()
{
    return s_RealGfxDevice ? *s_RealGfxDevice : *s_GfxDevice;
}
GfxDevice& GetRealGfxDeviceInternal()
{
    return GetRealGfxDevice();
}
bool IsGfxDevicePresent()
{
    return s_GfxDevice != nullptr;
}
void SetGfxDevice(GfxDevice* device)
{
    s_GfxDevice = device;
}
void SetRealGfxDevice(GfxDevice* device)
{
    s_RealGfxDevice = device;
}
void DestroyRealGfxDevice()
{
    if (!s_RealGfxDevice)
        return;
    delete s_RealGfxDevice;
    s_RealGfxDevice = nullptr;
}
void SetGfxThreadingMode(int mode)
{
    s_GfxThreadingMode = mode;
}
int GetGfxThreadingMode()
{
    return s_GfxThreadingMode;
}
void SetGfxThreadingSetting(int setting)
{
    s_GfxThreadingSetting = setting;
}
int GetGfxThreadingSetting()
{
    return s_GfxThreadingSetting;
}
void SetSelectedRenderingAPI(int api)
{
    s_SelectedRenderingAPI = api;
}
int GetSelectedRenderingAPI()
{
    return s_SelectedRenderingAPI;
}

void RegisterGfxDeviceFactory(int renderer, GfxDeviceFactory factory)
{
    if (renderer >= 0 && renderer <= kGfxRendererMetal)
        s_Factories[renderer] = factory;
}

bool HasGfxDeviceFactory(int renderer)
{
    return renderer >= 0 && renderer <= kGfxRendererMetal && s_Factories[renderer] != nullptr;
}

GfxDevice* CreateDeviceForRenderer(int renderer, bool forceReference)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES30:
    case kGfxRendererMetal:
        return s_Factories[renderer] ? s_Factories[renderer](renderer, forceReference) : nullptr;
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

bool InitializeGfxDevice()
{
    s_GfxThreadingSetting = 0;
    const int renderer = GetRendererForRenderingAPI(GetSelectedRenderingAPI());
    // The real device is always created directly here, whatever the threading setting
    // or processor count: no threaded client, worker or command queue exists.
    GfxDevice* device = CreateDeviceForRenderer(renderer, false);
    SetGfxDevice(device);
    GetGraphicsCaps().UpdateHighEndFlag();
    return device != nullptr;
}

void ShutdownGfxDevice()
{
    DestroyRealGfxDevice();
    delete s_GfxDevice;
    s_GfxDevice = nullptr;
    s_GfxThreadingMode = 0;
    for (GfxDeviceFactory& factory : s_Factories)
        factory = nullptr;
    ClearRenderPluginEventCallbacks();
}

void RegisterRenderPluginEventCallback(RenderPluginEventCallback callback)
{
    s_PluginCallbacks.push_back(callback);
}

bool HasRenderPluginEventCallbacks()
{
    return !s_PluginCallbacks.empty();
}

void ClearRenderPluginEventCallbacks()
{
    std::vector<RenderPluginEventCallback>().swap(s_PluginCallbacks);
}

void InvokeRenderPluginEvent(int eventID)
{
    if (!IsGfxDevicePresent())
        return;
    for (RenderPluginEventCallback callback : s_PluginCallbacks)
    {
        GetRealGfxDevice().BeforePluginEvent();
        callback(eventID);
        GetRealGfxDevice().AfterPluginEvent();
    }
}

void SetReleaseAllRenderTexturesHook(ReleaseAllRenderTexturesHook hook)
{
    s_ReleaseAllRenderTextures = hook;
}

ReleaseAllRenderTexturesHook GetReleaseAllRenderTexturesHook()
{
    return s_ReleaseAllRenderTextures;
}
