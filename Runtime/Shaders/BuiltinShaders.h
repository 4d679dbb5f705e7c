#pragma once
// The shaders the engine itself needs, read as text from the built-in resources folder:
// the error shader (drawn for anything that cannot run; its runtime shader is the shared
// default) and the clear shader, plus the file names of the other built-in shaders.

#include "base/Utilities/Expected.h"

#include <string>

namespace ShaderLab
{
class RuntimeShader;

// The folder holding the built-in resource files; "builtin-resources" (relative to the
// working folder) until set.
void SetBuiltinResourcesFolder(const std::string& folder);
const std::string& GetBuiltinResourcesFolder();

// The file of a built-in shader by its shader name ("Unlit/Text" -> "Unlit-Text.shader"),
// or null when the name is not built in.
const char* FindBuiltinShaderFileName(const std::string& shaderName);
// The same for the engine's own shaders only (those the data does not list: the image
// filters' copy, the deferred lights and shadow collection, the screen-space shadow blur, the
// camera's depth and depth-normals textures, lens flares, halos, GUI texture blits, sprites,
// the UI's default materials, the terrain's splat, detail and billboard shaders and the trees'
// soft-occlusion pair with their imposter forms); null for every other name.
const char* FindEngineShaderFileName(const std::string& shaderName);
// A built-in shader's names: its shader name, its file, whether it is one of the engine's
// own, and the built-in resource entry it stands for when that is not its file's name.
struct BuiltinShaderFile
{
    const char* shaderName;
    const char* fileName;
    bool engineOwn;
    const char* resourceName = nullptr;
};
// The built-in shader a built-in resource entry of class Shader names ("Font.shader",
// "Internal-Flare.shader"), or null.
const BuiltinShaderFile* FindBuiltinShaderResource(const std::string& resourceName);
// The text of a file of the folder; a failure naming the file (and the folder) when it cannot
// be read. Nothing is logged.
Expected<std::string> ReadBuiltinResourceText(const std::string& fileName);

// Graphics level, after the device and the shader system exist: parses
// "Internal-ErrorShader.shader" into the shared default runtime shader and
// "Internal-Clear.shader" (logged when it cannot be built). Fails, saying why, when the error
// shader cannot be built.
Status LoadBuiltinShaders();
RuntimeShader* GetClearShader();
// Graphics-level shutdown, before the shader system's clean-up.
void UnloadBuiltinShaders();
} // namespace ShaderLab
