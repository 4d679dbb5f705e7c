#include "Runtime/GfxDevice/GfxDeviceStartup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
void StartGfxDevice()
{
    if (IsGfxDevicePresent())
        return;
    const int32_t api = GetSelectedRenderingAPI();
    if (GetRendererForRenderingAPI(api) == kGfxRendererNone)
    {
        SetGfxDevice(new NullGfxDevice());
        GetGraphicsCaps().UpdateHighEndFlag();
    }
    else if (Status made = InitializeGfxDevice(); !made)
    {
        // The player's start-up says this in its own words, the interface named.
        PrintConsole(
            "PlayerInitEngineGraphics: no graphics device could be made for rendering interface %d\n", api);
        StartupDriver::Fail();
        return;
    }
    Zemra::GetGfxDeviceState()->madeDevice = true;
}

void StopGfxDevice()
{
    GfxDeviceState* state = Zemra::GetGfxDeviceState();
    if (!state || !state->madeDevice)
        return;
    state->madeDevice = false;
    if (IsGfxDevicePresent())
        GetGfxDevice().FinishRendering();
    ShutdownGfxDevice();
}

bool HasGLESGpuProgramFactory()
{
    return HasGpuProgramFactory(kGpuProgramGLES);
}

bool HasAnyGfxDeviceFactory()
{
    for (int renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES30, kGfxRendererMetal})
    {
        if (HasGfxDeviceFactory(renderer))
            return true;
    }
    return false;
}
bool HasReleaseAllRenderTexturesHook()
{
    return GetReleaseAllRenderTexturesHook() != nullptr;
}
} // namespace

void RegisterGfxDeviceStartup()
{
    Zemra::RegisterGfxDeviceStateStartup();
    ZEMRA_DECLARE_SEAM(SetGfxDevice, SeamKind::Required, StartupLevel::Graphics, &IsGfxDevicePresent,
                       "the graphics device step (the selected device, else the null one)");
    ZEMRA_DECLARE_SEAM(
        RegisterGfxDeviceFactory, SeamKind::Optional, StartupLevel::Graphics, &HasAnyGfxDeviceFactory,
        "the OpenGL ES devices' start-up (or a test's recording device); empty: the null device");
    ZEMRA_DECLARE_SEAM(RegisterGpuProgramFactory, SeamKind::Optional, StartupLevel::Graphics,
                       &HasGLESGpuProgramFactory,
                       "the OpenGL ES devices' GLSL programs; empty: every program text is refused");
    ZEMRA_DECLARE_SEAM(RegisterRenderPluginEventCallback, SeamKind::Unfilled, StartupLevel::Graphics,
                       &HasRenderPluginEventCallbacks, "no native rendering plug-ins exist on this platform");
    ZEMRA_DECLARE_SEAM(
        SetReleaseAllRenderTexturesHook, SeamKind::Optional, StartupLevel::Graphics,
        &HasReleaseAllRenderTexturesHook,
        "the render textures' class start-up (RenderTexture::ReleaseAll, for the threaded device "
        "when its state turns invalid); empty: no render texture is released then");
    StartupDriver::Register(StartupLevel::Graphics, "graphics device", &StartGfxDevice, &StopGfxDevice);
}
