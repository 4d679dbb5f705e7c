#include "Runtime/Shaders/ShaderStartup.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StartupDriver.h"

namespace
{
ShaderStartupOptions& ShaderOptions()
{
    static ShaderStartupOptions options;
    return options;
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
    if (!options.builtinResources.empty())
        ShaderLab::SetBuiltinResourcesFolder(options.builtinResources);
    ShaderLab::InitializeShaderLab();
    if (!options.builtinShaders)
        return;
    if (!ShaderLab::LoadBuiltinShaders())
    {
        PrintConsole("PlayerInitEngineGraphics: the built-in shaders could not be loaded from %s\n",
                     ShaderLab::GetBuiltinResourcesFolder().c_str());
        StartupDriver::Fail();
    }
}

void StopShaderSystem()
{
    ShaderLab::UnloadBuiltinShaders();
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
    RegisterObjectModelStartup();
    RegisterMonoClasses();
    RegisterShaderClasses();
    StartupDriver::Register(StartupLevel::Graphics, "shader system", &StartShaderSystem, &StopShaderSystem);
}
} // namespace Zemra
