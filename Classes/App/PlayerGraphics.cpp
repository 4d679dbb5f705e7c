#include "Classes/App/PlayerGraphics.h"

#include "Classes/App/GameStartup.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Dynamics/DynamicsRegistration.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontInternalCalls.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "game/Demo/DemoSpinner.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/gles/GLApi.h"
#include "platform/shell/ShellWindow.h"
#include "scripting-api/ZemraEngine/EngineApi.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#ifndef ZEMRA_BUILTIN_RESOURCES_DIR
#define ZEMRA_BUILTIN_RESOURCES_DIR "builtin-resources"
#endif

namespace
{
struct GraphicsState
{
    PlayerGraphicsOptions options;
    std::unique_ptr<EGLSurfacelessContext> context;
    std::unique_ptr<ShellWindow> window;
    int64_t presents = 0;
};

GraphicsState& State()
{
    static GraphicsState state;
    return state;
}

bool IsGLES(PlayerDevice device)
{
    return device == PlayerDevice::GLES20 || device == PlayerDevice::GLES30;
}

// Graphics level, before the player's device step: the context whose framebuffer the
// device takes as its back buffer, and the interface the device is made for.
void StartDeviceContext()
{
    GraphicsState& state = State();
    if (!IsGLES(state.options.device))
        return;
    const int major = state.options.device == PlayerDevice::GLES30 ? 3 : 2;
    state.context = std::make_unique<EGLSurfacelessContext>();
    if (!state.context->Create(major, state.options.width, state.options.height))
    {
        PrintConsole("PlayerInitEngineGraphics: OpenGL ES %d.0 is unavailable: %s\n", major,
                     state.context->Error().c_str());
        state.context.reset();
        StartupDriver::Fail();
        return;
    }
    SetGLApi(&GetRealGLApi());
    RegisterGLESGfxDevices();
    SetGLESMainContext(state.context.get());
    SetSelectedRenderingAPI(major == 3 ? 3 : 2);
}

void StopDeviceContext()
{
    GraphicsState& state = State();
    if (!state.context)
        return;
    SetGLESMainContext(nullptr);
    SetSelectedRenderingAPI(0);
    state.context->Destroy();
    state.context.reset();
    SetGLApi(nullptr);
}

void WriteScreenshot(int64_t frame, const std::vector<uint8_t>& bottomUp, int width, int height)
{
    const GraphicsState& state = State();
    // The encoder writes the bottom row last, as the read-back delivers it first.
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, const_cast<uint8_t*>(bottomUp.data()));
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%04lld.png", static_cast<long long>(frame));
    const std::string path = (std::filesystem::path(state.options.screenshotDir) / name).string();
    if (!SaveImageAsPNG(image, path))
        ErrorString(("Could not write the screenshot " + path).c_str());
    else
        PrintConsole("Screenshot of frame %lld written to %s\n", static_cast<long long>(frame), path.c_str());
}

// The shell's present: the frame is complete in the app framebuffer.
void PresentFrame(const ZemraFrameStats*)
{
    GraphicsState& state = State();
    const int64_t frame = ++state.presents;
    const bool screenshot = state.options.screenshotFrames.count(frame) != 0;
    const bool show = state.window && state.window->IsOpen();
    if ((!screenshot && !show) || !IsGfxDevicePresent())
        return;
    const int width = state.options.width, height = state.options.height;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    if (!GetGfxDevice().CaptureScreenshot(0, 0, width, height, rgba.data()))
    {
        ErrorString("Could not read the frame back from the device");
        return;
    }
    if (screenshot)
        WriteScreenshot(frame, rgba, width, height);
    if (show)
        state.window->Present(rgba.data(), width, height);
}

// The saved material properties name their textures by instance ID (read on demand).
ShaderLab::TexEnvTexture* ResolveSavedTexture(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture)) ? static_cast<Texture*>(object)
                                                                               : nullptr;
}

void StartEngineApi()
{
    ZemraEngine::RegisterScriptingApiClasses();
    // A dynamic font that rebuilt its texture tells its script object.
    SetFontTextureRebuiltCallback(&Zemra::NotifyScriptFontTextureRebuilt);
}

void StopEngineApi()
{
    SetFontTextureRebuiltCallback(nullptr);
}

// The folder of the built-in shader files and the other built-in resources.
std::string BuiltinResourcesFolder()
{
    const std::string& chosen = State().options.builtinResources;
    return chosen.empty() ? std::string(ZEMRA_BUILTIN_RESOURCES_DIR) : chosen;
}

// Serialization level, before any file is read: files may name files of the built-in
// resources folder by absolute path (the loader takes absolute folders only).
void PermitBuiltinResourcesFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(BuiltinResourcesFolder(), error);
    if (!error)
        GetPersistentManager().SetBuiltinResourcesFolder(folder.lexically_normal().string());
}

// Graphics level, after the device and the global managers: the shader system, the
// built-in shaders and textures, the built-in resource table with its font, the screen.
void StartShadersAndResources()
{
    GraphicsState& state = State();
    ShaderLab::SetBuiltinResourcesFolder(BuiltinResourcesFolder());
    ShaderLab::InitializeShaderLab();
    if (!ShaderLab::LoadBuiltinShaders())
    {
        PrintConsole("PlayerInitEngineGraphics: the built-in shaders could not be loaded from %s\n",
                     ShaderLab::GetBuiltinResourcesFolder().c_str());
        StartupDriver::Fail();
        return;
    }
    SetSavedTextureResolver(&ResolveSavedTexture);
    BuiltinTextures::Create();
    // The table itself was made when the device started; the font joins it now.
    RegisterBuiltinFontResource();
    Zemra::GetRenderManager().SetWindowRect(
        Rectf{0.0f, 0.0f, static_cast<float>(state.options.width), static_cast<float>(state.options.height)});
}

void StopShadersAndResources()
{
    BuiltinTextures::Destroy();
    SetSavedTextureResolver(nullptr);
    ShaderLab::UnloadBuiltinShaders();
    ShaderLab::CleanupShaderLab();
}

void StartShell()
{
    GraphicsState& state = State();
    state.presents = 0;
    if (!state.options.screenshotFrames.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(state.options.screenshotDir, error);
        if (error)
        {
            PrintConsole("player: cannot make the screenshot folder %s: %s\n",
                         state.options.screenshotDir.c_str(), error.message().c_str());
            StartupDriver::Fail();
            return;
        }
    }
    if (state.options.window)
    {
        state.window = std::make_unique<ShellWindow>();
        if (!state.window->Open("Zemra player", state.options.width, state.options.height))
        {
            PrintConsole("player: no window (%s); running headless\n", state.window->Error().c_str());
            state.window.reset();
        }
        else if (!IsGLES(state.options.device))
            PrintConsole("player: the null device draws nothing; the window stays black\n");
    }
    PlayerShellHooks hooks = GetPlayerShellHooks();
    hooks.presentFrame = &PresentFrame;
    SetPlayerShellHooks(hooks);
}

void StopShell()
{
    PlayerShellHooks hooks = GetPlayerShellHooks();
    hooks.presentFrame = nullptr;
    SetPlayerShellHooks(hooks);
    State().window.reset();
}
} // namespace

bool ParsePlayerDevice(const std::string& text, PlayerDevice& device)
{
    if (text == "null")
        device = PlayerDevice::Null;
    else if (text == "gles2")
        device = PlayerDevice::GLES20;
    else if (text == "gles3")
        device = PlayerDevice::GLES30;
    else
        return false;
    return true;
}

bool ParseFrameList(const std::string& text, std::set<int64_t>& frames)
{
    std::set<int64_t> parsed;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || errno != 0 || value < 1 || item[0] == '+' || item[0] == ' ')
            return false;
        parsed.insert(value);
        start = comma + 1;
    }
    frames = std::move(parsed);
    return true;
}

void RegisterPlayerGraphics(const PlayerStartupOptions& startup, const PlayerGraphicsOptions& options)
{
    GraphicsState& state = State();
    state.options = options;
    // Before the player's own steps, so the context exists when its graphics step makes
    // the device, and goes after the device at shutdown.
    StartupDriver::Register(StartupLevel::Graphics, "player device context", &StartDeviceContext,
                            &StopDeviceContext);
    RegisterPlayerStartup(startup);
    StartupDriver::Register(StartupLevel::Serialization, "player built-in resources folder",
                            &PermitBuiltinResourcesFolder, nullptr);
    Zemra::RegisterShaderClasses();
    Zemra::RegisterCameraClasses();
    Zemra::RegisterFiltersClasses();
    RegisterGraphicsClasses();
    Zemra::RegisterFontClasses();
    Zemra::RegisterDynamicsStartup();
    if (startup.scripting)
    {
        StartupDriver::Register(StartupLevel::Scripting, "engine api classes", &StartEngineApi,
                                &StopEngineApi);
        RegisterGameStartup();
        RegisterDemoScriptsStartup();
    }
    StartupDriver::Register(StartupLevel::Graphics, "player shaders and resources", &StartShadersAndResources,
                            &StopShadersAndResources);
    StartupDriver::Register(StartupLevel::Shell, "player present", &StartShell, &StopShell);
}

bool PollPlayerWindow(ShellWindowInput& input)
{
    GraphicsState& state = State();
    return state.window && state.window->PollInput(input);
}

bool ResizePlayerSurface(int32_t width, int32_t height)
{
    GraphicsState& state = State();
    if (width < 1 || height < 1)
        return false;
    if (state.context)
    {
        if (!state.context->Resize(width, height))
            return false;
        if (GfxDeviceGLES* device = GetCurrentGLESDevice())
            device->SetBackBufferFramebuffer(state.context->Framebuffer(), width, height);
    }
    state.options.width = width;
    state.options.height = height;
    return true;
}
