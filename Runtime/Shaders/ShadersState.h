#pragma once
// What the shader area keeps while it runs: the built-in resources folder and the engine's
// own runtime shaders built from it, the default and scratch materials, the default shader,
// the engine's built-in shader assets by name, the saved-texture resolver the texture area
// fills, the device's shader capabilities, the render loop's pass context, the error shader
// and the shaders drawn with it, the context of the parse under way and the tag table. One object that the
// area's first start-up step ("shaders state", before the object model's classes start) makes and its last
// clean-up ends, so a second start finds nothing of the first. Main thread only.

#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ShaderLab
{
class RuntimeShader;
} // namespace ShaderLab

namespace Zemra
{
struct ShadersState
{
    ShadersState();
    ~ShadersState();
    ShadersState(const ShadersState&) = delete;
    ShadersState& operator=(const ShadersState&) = delete;

    std::string builtinResourcesFolder = "builtin-resources";
    ShaderLab::RuntimeShader* errorShader = nullptr;
    ShaderLab::RuntimeShader* clearShader = nullptr;

    // Kept by instance ID: a deleted object is made again, never used after it is gone.
    int32_t defaultMaterial = 0;
    int32_t scratchMaterial = 0;
    int32_t defaultShader = 0;
    std::map<std::string, int32_t> engineBuiltinShaders;

    SavedTextureResolver textureResolver = nullptr;

    // The slots of the runtime shaders: the Shader class start-up's lookup by name (UsePass and
    // fallbacks) and the rendering area's grab-pass hook; each filler empties its slot in its
    // clean-up, before this state ends.
    ShaderLab::RuntimeShader* (*shaderLookup)(const std::string& name, std::vector<int>& dependencies,
                                              bool baked) = nullptr;
    void (*grabPassHook)(int grabTextureName) = nullptr;

    ShaderLab::ShaderCaps caps;
    ShaderLab::PassRenderContext passContext;
    // The error shader's runtime shader (the built-in shaders' own) and the instance IDs of the
    // shaders drawn with it.
    ShaderLab::RuntimeShader* defaultRuntimeShader = nullptr;
    std::vector<int> drawnWithErrorShader;
    ShaderLab::ParserContext parser;
    // ShaderLab::g_CurrentShaderName().
    std::string currentShaderName;
    // Shaders being parsed inside one another: a lookup (a fallback, a UsePass, a dependency)
    // parses the shader it finds.
    int nestedParses = 0;
    ShaderLab::ShaderTagTable tags;
};

// Null while the area is not started.
ShadersState* GetShadersState();
// Registers the step that makes and ends the state (the shader classes' registration does).
void RegisterShadersStateStartup();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area
// registers the state step here (it starts at once once the core level has run). Null when it
// has not.
ShadersState* EnsureShadersState();
} // namespace Zemra
