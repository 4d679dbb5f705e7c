#include "Runtime/Shaders/BuiltinShaders.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderBuilder.h"
#include "Runtime/Shaders/ShadersState.h"
#include "base/Utilities/Log.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace ShaderLab
{
namespace
{
// The folder while the area is not started.
const std::string kDefaultFolder = "builtin-resources";

// engineOwn: the engine's own shaders, which name look-ups find without the data listing them;
// the others the data stores (their text is read from here by the data writers).
// resourceName: the built-in resource entry the shader stands for when it is not the file's
// own name.
const BuiltinShaderFile kBuiltinShaders[] = {
    {"Hidden/InternalErrorShader", "Internal-ErrorShader.shader", false},
    {"Hidden/InternalClear", "Internal-Clear.shader", false},
    {"Hidden/BlitCopy", "Internal-BlitCopy.shader", true},
    {"Hidden/Internal-PrePassLighting", "Internal-PrePassLighting.shader", true},
    {"Hidden/Internal-PrePassCollectShadows", "Internal-PrePassCollectShadows.shader", true},
    {"Hidden/Internal-CombineDepthNormals", "Internal-CombineDepthNormals.shader", true},
    {"Hidden/Shadow-ScreenBlur", "Shadow-ScreenBlur.shader", true},
    {"Hidden/Shadow-ScreenBlurRotated", "Shadow-ScreenBlurRotated.shader", true},
    {"Hidden/Camera-DepthTexture", "Camera-DepthTexture.shader", true},
    {"Hidden/Camera-DepthNormalTexture", "Camera-DepthNormalTexture.shader", true},
    {"Hidden/Internal-Flare", "Internal-Flare.shader", true},
    {"Hidden/Internal-Halo", "Internal-Halo.shader", true},
    {"Hidden/Internal-GUITextureBlit", "Internal-GUITextureBlit.shader", true},
    {"Sprites/Default", "Sprites-Default.shader", true},
    {"UI/Default", "UI-Default.shader", true},
    {"UI/Default Font", "UI-DefaultFont.shader", true},
    {"Nature/Terrain/Diffuse", "TerrainSplatmap-FirstPass.shader", true},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "TerrainSplatmap-AddPass.shader", true},
    {"Hidden/TerrainEngine/Details/Vertexlit", "TerrainDetails-Vertexlit.shader", true},
    {"Hidden/TerrainEngine/Details/WavingDoublePass", "TerrainDetails-WavingGrass.shader", true},
    {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "TerrainDetails-BillboardWavingGrass.shader",
     true},
    {"Hidden/TerrainEngine/BillboardTree", "TerrainBillboardTree.shader", true},
    {"Nature/Soft Occlusion Leaves", "TreeSoftOcclusionLeaves.shader", true},
    {"Nature/Soft Occlusion Bark", "TreeSoftOcclusionBark.shader", true},
    {"Hidden/TerrainEngine/Soft Occlusion Leaves Imposter", "TreeSoftOcclusionLeavesImposter.shader", true},
    {"Hidden/TerrainEngine/Soft Occlusion Bark Imposter", "TreeSoftOcclusionBarkImposter.shader", true},
    {"Unlit/Transparent Colored", "Unlit-Transparent-Colored.shader", false},
    {"Hidden/Unlit/Transparent Colored 1", "Unlit-Transparent-Colored-1.shader", false},
    {"Hidden/Unlit/Transparent Colored 2", "Unlit-Transparent-Colored-2.shader", false},
    {"Hidden/Unlit/Transparent Colored 3", "Unlit-Transparent-Colored-3.shader", false},
    {"Unlit/Text", "Unlit-Text.shader", false},
    {"Hidden/Unlit/Text 1", "Unlit-Text-1.shader", false},
    {"Hidden/Unlit/Text 2", "Unlit-Text-2.shader", false},
    {"Hidden/Unlit/Text 3", "Unlit-Text-3.shader", false},
    {"GUI/Text Shader", "GUI-Text-Shader.shader", false, "Font.shader"},
    {"Diffuse", "Normal-Diffuse.shader", false},
    {"VertexLit", "Normal-VertexLit.shader", false},
};

Expected<RuntimeShader*> BuildBuiltin(const char* fileName)
{
    Expected<std::string> read = ReadBuiltinResourceText(fileName);
    if (!read)
        return Failure(read.Error());
    const std::string& text = *read;
    std::vector<int> dependencies;
    ShaderErrorSet errors;
    const int renderer = IsGfxDevicePresent() ? GetGfxDevice().GetRenderer() : kGfxRendererNone;
    RuntimeShader* shader =
        ParseShaderFromText(text.data(), text.size(), dependencies, true, nullptr, errors, renderer);
    if (!shader)
        return Failure(std::string("Built-in shader '") + fileName + "' cannot run on this device");
    shader->ChooseSubShaders();
    return shader;
}
} // namespace

void SetBuiltinResourcesFolder(const std::string& folder)
{
    if (Zemra::ShadersState* area = Zemra::GetShadersState())
        area->builtinResourcesFolder = folder;
}

const std::string& GetBuiltinResourcesFolder()
{
    const Zemra::ShadersState* area = Zemra::GetShadersState();
    return area != nullptr ? area->builtinResourcesFolder : kDefaultFolder;
}

const char* FindBuiltinShaderFileName(const std::string& shaderName)
{
    for (const auto& entry : kBuiltinShaders)
    {
        if (shaderName == entry.shaderName)
            return entry.fileName;
    }
    return nullptr;
}

const char* FindEngineShaderFileName(const std::string& shaderName)
{
    for (const auto& entry : kBuiltinShaders)
    {
        if (entry.engineOwn && shaderName == entry.shaderName)
            return entry.fileName;
    }
    return nullptr;
}

const BuiltinShaderFile* FindBuiltinShaderResource(const std::string& resourceName)
{
    for (const auto& entry : kBuiltinShaders)
    {
        if (resourceName == (entry.resourceName != nullptr ? entry.resourceName : entry.fileName))
            return &entry;
    }
    return nullptr;
}

Expected<std::string> ReadBuiltinResourceText(const std::string& fileName)
{
    // Only plain file names of the folder; nothing outside it is reachable by name.
    if (fileName.empty() || fileName.find('/') != std::string::npos ||
        fileName.find("..") != std::string::npos)
        return Failure("Invalid built-in resource name '" + fileName + "'");
    const std::string& folder = GetBuiltinResourcesFolder();
    std::ifstream file(folder + "/" + fileName, std::ios::binary);
    if (!file)
        return Failure("Built-in resource '" + fileName + "' not found in '" + folder + "'");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Status LoadBuiltinShaders()
{
    UnloadBuiltinShaders();
    Zemra::ShadersState* area = Zemra::GetShadersState();
    if (area == nullptr)
        return Failure("the shader system has not started");
    Expected<RuntimeShader*> error = BuildBuiltin("Internal-ErrorShader.shader");
    area->errorShader = error ? *error : nullptr;
    SetDefaultRuntimeShader(area->errorShader);
    // Without the clear shader the device clears by its own means: logged, not a failure.
    Expected<RuntimeShader*> clear = BuildBuiltin("Internal-Clear.shader");
    if (!clear)
        ErrorString(clear.Error());
    area->clearShader = clear ? *clear : nullptr;
    if (!error)
        return Failure(error.Error());
    return Done{};
}

RuntimeShader* GetClearShader()
{
    const Zemra::ShadersState* area = Zemra::GetShadersState();
    return area != nullptr ? area->clearShader : nullptr;
}

void UnloadBuiltinShaders()
{
    Zemra::ShadersState* area = Zemra::GetShadersState();
    if (area == nullptr)
        return;
    if (GetDefaultRuntimeShader() == area->errorShader)
        SetDefaultRuntimeShader(nullptr);
    delete area->errorShader;
    delete area->clearShader;
    area->errorShader = nullptr;
    area->clearShader = nullptr;
}
} // namespace ShaderLab
