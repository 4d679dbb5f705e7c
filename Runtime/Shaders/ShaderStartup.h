#pragma once
// Start-up of the shader system: the shader classes (Shader, ScriptMapper, Material,
// ComputeShader) with the script bridge's classes and the loading start-up below them; at the
// serialization level the built-in resources folder handed to the loader (files may name its
// files by absolute path), and at the graphics level the shader system's globals and the
// built-in shaders. A graphics device
// must have been chosen before (Runtime/GfxDevice/GfxDeviceStartup.h).

#include <string>

struct ShaderStartupOptions
{
    // The folder of the built-in shader files; empty: the folder set before (the working
    // folder's "builtin-resources" until set).
    std::string builtinResources;
    // Parse the error and clear shaders from that folder (tests of the parser may go without).
    bool builtinShaders = true;
};

namespace Zemra
{
// Registers the classes and "shader system" at StartupLevel::Graphics. Without a device, or
// when the built-in shaders cannot be read ("PlayerInitEngineGraphics: the built-in shaders
// could not be loaded from DIR"), the start-up fails.
void RegisterShaderStartup(const ShaderStartupOptions& options);
// The same with the options given before this start (the defaults when none were given);
// the areas above the shaders call this form. The options go back to the defaults at the
// step's clean-up.
void RegisterShaderStartup();
} // namespace Zemra
