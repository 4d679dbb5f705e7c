#include "Runtime/Shaders/ShaderStartup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializedFileStartup.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
constexpr const char* kShaderSystemStep = "shader system";
constexpr const char* kFailedShadersHook = "failed shaders to the error shader";

// The registration's options, kept with the run (the driver's steps take no arguments).
ShaderStartupOptions& ShaderOptions()
{
    return StartupDriver::RunValue<ShaderStartupOptions>(kShaderSystemStep);
}

// The folder of the built-in shader files and the other built-in resources.
std::string BuiltinResourcesFolder()
{
    const ShaderStartupOptions& options = ShaderOptions();
    return options.builtinResources.empty() ? ShaderLab::GetBuiltinResourcesFolder()
                                            : options.builtinResources;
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

void StartShaderSystem()
{
    const ShaderStartupOptions& options = ShaderOptions();
    if (!IsGfxDevicePresent())
    {
        PrintConsole("PlayerInitEngineGraphics: the shader system needs a graphics device\n");
        StartupDriver::Fail();
        return;
    }
    ShaderLab::SetBuiltinResourcesFolder(BuiltinResourcesFolder());
    // Programs that compare with native shadow maps are kept only where the device makes them.
    ShaderLab::GetShaderCaps().hasNativeShadowMap = GetGraphicsCaps().hasNativeShadowMap;
    ShaderLab::InitializeShaderLab();
    // A pass that could only draw with the error shader's programs leaves its shader listed;
    // once a frame the listed shaders take the error shader for good, which empties the list.
    if (!FrameHooks::Add(FrameStage::ShaderReload, kFailedShadersHook, &SwitchFailedShadersToErrorShader))
    {
        StartupDriver::Fail();
        return;
    }
    if (!options.builtinShaders)
        return;
    if (Status loaded = ShaderLab::LoadBuiltinShaders(); !loaded)
    {
        ErrorString(loaded.Error());
        PrintConsole("PlayerInitEngineGraphics: the built-in shaders could not be loaded from %s\n",
                     ShaderLab::GetBuiltinResourcesFolder().c_str());
        StartupDriver::Fail();
    }
}

bool HasDefaultRuntimeShader()
{
    return ShaderLab::GetDefaultRuntimeShader() != nullptr;
}

void DeclareShaderSeams()
{
    ZEMRA_DECLARE_SEAM(ShaderLab::SetShaderLookup, SeamKind::Required, StartupLevel::Objects,
                       &ShaderLab::HasShaderLookup,
                       "the Shader class start-up (UsePass and fallbacks by name)");
    ZEMRA_DECLARE_SEAM(SetSavedTextureResolver, SeamKind::Optional, StartupLevel::Graphics,
                       &HasSavedTextureResolver,
                       "the texture area's start-up (materials' saved textures); empty: they apply as none");
    ZEMRA_DECLARE_SEAM(ShaderLab::SetGrabPassHook, SeamKind::Optional, StartupLevel::Objects,
                       &ShaderLab::HasGrabPassHook,
                       "the rendering area's scene settings (grab passes); empty: skipped");
    ZEMRA_DECLARE_SEAM(ShaderLab::SetScannerAllocationHook, SeamKind::Unfilled, StartupLevel::Graphics,
                       &ShaderLab::HasScannerAllocationHook,
                       "the player lets the shader heap answer every scanner allocation");
    ZEMRA_DECLARE_SEAM(
        ShaderLab::SetDefaultRuntimeShader, SeamKind::Optional, StartupLevel::Graphics,
        &HasDefaultRuntimeShader,
        "the built-in error shader (when the built-in shaders load); empty: a failed shader draws "
        "nothing");
}

void StopShaderSystem()
{
    (void)FrameHooks::Remove(FrameStage::ShaderReload, kFailedShadersHook);
    // The default material and shader share the built-in error shader: they go before it.
    Material::ForgetDefault();
    Shader::ForgetDefault();
    ForgetEngineBuiltinShaders();
    ShaderLab::UnloadBuiltinShaders();
    ShaderLab::GetShadersDrawnWithErrorShader().clear();
    ShaderLab::GetShaderCaps() = ShaderLab::ShaderCaps();
    ShaderLab::GetPassRenderContext() = ShaderLab::PassRenderContext();
    ShaderLab::CleanupShaderLab();
    ShaderOptions() = ShaderStartupOptions();
}
} // namespace

namespace Zemra
{
void RegisterShaderStartup(const ShaderStartupOptions& options)
{
    ShaderOptions() = options;
    RegisterShaderStartup();
}

void RegisterShaderStartup()
{
    DeclareShaderSeams();
    RegisterSerializedFileStartup();
    RegisterMonoClasses();
    RegisterShaderClasses();
    StartupDriver::Register(StartupLevel::Serialization, "built-in resources folder",
                            &PermitBuiltinResourcesFolder, nullptr);
    StartupDriver::Register(StartupLevel::Graphics, kShaderSystemStep, &StartShaderSystem, &StopShaderSystem);
}
} // namespace Zemra
