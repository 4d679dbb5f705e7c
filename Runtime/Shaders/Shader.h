#pragma once
// The Shader asset: a shader's text and the runtime shader built from it, what materials
// reference and what scripts find by name; the ScriptMapper (names to shader assets) and
// the name lookup that fallbacks, UsePass and dependencies use. Main thread only.
//
// A shader whose runtime shader is missing (between UnloadAllShaderLabShaders and the next
// parse, or before the error shader exists) answers every query with its default: no
// passes, queue 2000, no tags, unsupported.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Mono/TextAsset.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ShaderLab
{
class PropertySheet;
class RuntimePass;
class RuntimeShader;
} // namespace ShaderLab

class Shader : public TextAsset
{
    ZEMRA_DECLARE_OBJECT(Shader, Shader, TextAsset, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;

    [[nodiscard]] bool ReleaseResources() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AwakeAfterLoadThreaded() override;
    const char* GetName() const override { return m_ShaderName.c_str(); }
    // Parses the text; true when the result is not the shared default.
    [[nodiscard]] bool SetScript(const std::string& text) override;
    const std::string& GetScriptClassName() const override { return m_ShaderName; }

    void Parse(const char* text, size_t length);
    void PrepareRuntimeShader();
    // Rebuilds a dropped runtime shader, keeping the parser's current shader name.
    void EnsureParsed();

    [[nodiscard]] bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    // The render queue of the active subshader; 2000 without a runtime shader.
    int GetRenderQueue() const;
    // Passes of the active subshader; 0 without a runtime shader.
    int GetPassCount() const;
    // The tag's value ID, -1 when absent or without a runtime shader.
    int GetTag(int keyID, bool activeOnly) const;
    const VertexChannelMap* ApplyPass(int subShaderIndex, int passIndex, int stateKey,
                                      const ShaderLab::PropertySheet* sheet);
    // Pass `passIndex` of a subshader; null outside them or without a runtime shader.
    ShaderLab::RuntimePass* GetPass(int subShaderIndex, int passIndex) const;
    // A new sheet (one reference for the caller) or null without a runtime shader.
    ShaderLab::PropertySheet* CreateDefaultPropertySheet() const;
    ShaderLab::RuntimePass* GetShadowCasterPass(int subShaderIndex) const;
    ShaderLab::RuntimePass* GetShadowCollectorPass(int subShaderIndex) const;
    // Shader-wide shadow passes (null when none).
    ShaderLab::RuntimePass* GetSharedShadowCasterPass() const { return m_ShadowCasterPass; }
    ShaderLab::RuntimePass* GetSharedShadowCollectorPass() const { return m_ShadowCollectorPass; }
    int FindSubShaderWithTag(int keyID, int valueID) const;
    Shader* GetDependency(const std::string& key);

    ShaderLab::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    const std::string& GetShaderName() const { return m_ShaderName; }
    std::vector<int32_t>& GetDependencies() { return m_Dependencies; }
    [[nodiscard]] bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    [[nodiscard]] bool NeedsParsing() const { return m_NeedsParsing; }

    // Drops the runtime shader (unless it is the shared default) and marks it for parsing.
    void UnloadRuntimeShader();
    // Gives this shader the shared default runtime shader (after its programs failed).
    void SwitchToDefaultRuntimeShader();

    // The error shader asset, made once from "Internal-ErrorShader.shader"; its runtime
    // shader is the shared default. Null while the built-in shaders are not loaded.
    static Shader* GetDefault();
    // Called by the built-in shader clean-up: forgets the error shader asset.
    static void ForgetDefault();

private:
    ShaderLab::RuntimeShader* m_RuntimeShader = nullptr;
    ShaderLab::RuntimePass* m_ShadowCasterPass = nullptr;
    ShaderLab::RuntimePass* m_ShadowCollectorPass = nullptr;
    std::string m_ShaderName;
    std::vector<int32_t> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParsing = false;
};

// The shader-name map, slot 4 of the game managers.
class ScriptMapper : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(ScriptMapper, ScriptMapper, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);

    // Registers (or renames) a shader; the name list is rebuilt.
    void AddShader(Shader& shader, const std::string& name);
    Shader* FindShader(const std::string& name);
    Shader* FindShaderInMap(const std::string& name);
    const std::map<PPtr<Shader>, std::string>& GetObjectToName() const { return m_ObjectToName; }

private:
    void RebuildNameToObject();

    // Shader to name, in instance-ID order; the stored half (on reading, the first pair
    // of a shader wins).
    std::map<PPtr<Shader>, std::string> m_ObjectToName;
    // Name to instance ID; equal names keep the order of m_ObjectToName.
    std::multimap<std::string, int32_t> m_NameToObject;
};

ScriptMapper* GetScriptMapperPtr();

// A new Shader with hide flags 13 (hidden, never saved) parsed from a file of the built-in
// resources folder; null (with the reader's error) when the file cannot be read.
Shader* CreateBuiltinShaderFromText(const std::string& fileName);
// The engine's own shader of that name (ShaderLab::FindEngineShaderFileName), made from its
// built-in text on the first request and kept until the shader system stops (a legacy name
// finds it under its current one); null for any other name or when its text cannot be read. The mapper
// answers with it when its map has no shader of the name, so data never needs to list these.
Shader* FindEngineBuiltinShader(const std::string& name);
// Forgets the kept ones (the shader system's clean-up; the objects go with the others).
void ForgetEngineBuiltinShaders();

namespace ShaderLab
{
// The shader a fallback, UsePass or dependency names: baked shaders search their dependency
// list (legacy names match their current names), then the engine's own shaders; others ask the mapper
// (without one, only the engine's own shaders are found) and add what they find to the list. The parser's
// current shader name is kept. A found shader that still needs parsing is parsed, inside the parse
// that looks it up; deeper than kMaxNestedShaderParses it is left unparsed and not found, with an
// error (a long chain of fallbacks would otherwise use the stack up).
inline constexpr int kMaxNestedShaderParses = 16;
Shader* FindShaderByName(const std::string& name, std::vector<int32_t>& dependencies, bool baked);
} // namespace ShaderLab

// Every live shader drops its runtime shader / is parsed again; every material rebuilds.
void UnloadAllShaderLabShaders();
void ParseAllShaders(const std::vector<int32_t>& shaderIDs);
void ReloadAllShaders();
// Shaders drawn with the error shader's programs switch to the shared default.
void SwitchFailedShadersToErrorShader();

// Every live material drops its cached pass state (defined with Material).
void RebuildAllMaterials();

namespace Zemra
{
// Shader (48), ScriptMapper (94), Material (21), ComputeShader (72) and CGProgram (109); call
// after RegisterMonoClasses(), before RegisterAllClasses(). Their class start-up installs the
// shader-name lookup.
void RegisterShaderClasses();
} // namespace Zemra
