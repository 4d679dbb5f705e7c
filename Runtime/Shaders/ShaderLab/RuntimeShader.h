#pragma once
// The runtime form of a shader: subshaders of passes the device can run, their tags,
// queues and rendering paths, and the choice of the subshader that draws. Passes are
// shared between subshaders (fallback copies, UsePass) by a plain reference count.
// Main thread only.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TextureCombinersHandle;

namespace ShaderLab
{
class PropertySheet;

enum LightModeKind
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrepassBase = 6,
    kLightModePrepassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeCount = 10,
};
// "ALWAYS" ... "SHADOWCOLLECTOR".
const char* GetLightModeName(int kind);

enum RenderingPath
{
    kPathVertexLit = 0,
    kPathVertexLitLightmapped = 1,
    kPathForward = 2,
    kPathDeferred = 3,
    kRenderingPathCount = 4,
};

// "BACKGROUND" 1000, "GEOMETRY" 2000, "ALPHATEST" 2450, "TRANSPARENT" 3000, "OVERLAY"
// 4000, each optionally followed by a signed decimal offset ("Geometry-1" = 1999).
[[nodiscard]] bool ParseRenderQueue(const std::string& text, int& outValue);

// The tag IDs the runtime asks for, interned on first use.
int TagIDQueue();
int TagIDLightMode();

// Copies the current camera's target into a texture bound to the global property
// `grabTextureName` (-1: "_GrabTexture"); the camera layer installs it, null clears.
using GrabPassHook = void (*)(int grabTextureName);
void SetGrabPassHook(GrabPassHook hook);
[[nodiscard]] bool HasGrabPassHook();

class RuntimePass
{
public:
    enum Kind
    {
        kPassNormal = 0,
        kPassGrab = 2,
    };

    explicit RuntimePass(int kind);
    RuntimePass(const RuntimePass&) = delete;
    RuntimePass& operator=(const RuntimePass&) = delete;

    void Retain() { ++m_RefCount; }
    // The release that reaches 0 destroys the pass.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    int GetLightModeKind();
    [[nodiscard]] bool IsShadowPass() const;
    [[nodiscard]] bool IsSupported(const PropertySheet* defaultSheet);
    uint32_t ComputeUsedChannels(const PropertySheet* defaultSheet);
    // Keys the material's cached state of shadow passes by their program values.
    uint32_t ComputeStateHash(const void* value8, const PropertySheet* sheet);
    // Makes the pass current; the channel map to draw with, or null.
    const VertexChannelMap* ApplyPass(int stateKey, const PropertySheet* sheet, int shaderInstanceID);
    void ReleaseDeviceResources();

    ShaderState m_State;
    VertexChannelMap m_Channels;
    uint32_t m_ProgramChannels = 0;
    std::string m_Name;
    int m_Kind;
    std::vector<TextureStage> m_TextureStages;
    TextureCombinersHandle* m_TexCombiners = nullptr;
    int m_LightModeBits = 0;
    TagMap m_Tags;
    int m_GrabTextureName = -1;
    UsedPropertyList m_UsedProperties;

private:
    ~RuntimePass();
    int m_RefCount = 1;
};

class RuntimeSubShader
{
public:
    RuntimeSubShader() = default;
    RuntimeSubShader(const RuntimeSubShader&) = delete;
    RuntimeSubShader& operator=(const RuntimeSubShader&) = delete;
    ~RuntimeSubShader();
    // Shares every pass of `source` (one more reference each).
    static RuntimeSubShader* Clone(const RuntimeSubShader& source);

    // Takes over the caller's reference; counted.
    void AppendPass(RuntimePass* pass);
    // Inserts at the front with a new reference; counted.
    void AddPass(RuntimePass* pass);
    void FindPassesByName(const std::string& name, std::vector<RuntimePass*>& out) const;
    [[nodiscard]] bool IsSupported(const PropertySheet* defaultSheet);
    void ComputeFlags();
    int FindPassWithLightMode(int kind) const;
    void ComputeUsedChannels(const PropertySheet* defaultSheet);
    void ReleaseDeviceResources();

    int GetPassCount() const { return m_PassCount; }
    RuntimePass* GetPass(int index) const { return m_Passes[index]; }

    std::vector<RuntimePass*> m_Passes;
    int m_PassCount = 0; // leading entries the light-mode searches walk
    TagMap m_Tags;
    uint32_t m_UsedChannels = 0;
    std::vector<int> m_UsedPropertyIDs;
    int m_LOD = 0;
    uint32_t m_PathFlags = 0;
    bool m_HasForwardAdd = false;
    bool m_ForwardAddShadows = false;
    bool m_NeedsDefaultPass = false;
    bool m_CastShadows = true;
    int m_ShadowCasterPassIndex = -1;
    int m_ShadowCollectorPassIndex = -1;
    int m_RenderQueue = -1;
};

class RuntimeShader
{
public:
    RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;
    ~RuntimeShader();

    void RemoveUnsupportedSubShaders(std::vector<int>& dependencies, bool baked);
    void AppendFallbackSubShaders(std::vector<int>& dependencies, bool baked);
    void ChooseSubShaders();
    int GetTag(int keyID, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;
    const std::string* FindDependencyName(const std::string& key) const;
    // A new sheet copied from the declared defaults (reference count 1).
    PropertySheet* CreateDefaultPropertySheet() const;
    void CreateStateObjectsForKey(int key, const PropertySheet* sheet);
    void ReleaseDeviceResources();
    RuntimePass* FindFirstPassWithLightMode(int kind) const;

    int GetSubShaderCount() const { return static_cast<int>(m_SubShaders.size()); }
    RuntimeSubShader& GetSubShader(int index) const { return *m_SubShaders[index]; }
    RuntimeSubShader* GetActiveSubShader() const;
    // The first pass of the active subshader, or null.
    RuntimePass* GetFirstActivePass() const;
    // The state key of a sheet: the hash of the values the render state reads.
    uint32_t ComputeStateKey(const PropertySheet* sheet) const;

    std::vector<RuntimeSubShader*> m_SubShaders;
    int m_PathSubShaderIndex[kRenderingPathCount] = {-1, -1, -1, -1};
    int m_ActiveSubShaderIndex = 0;
    int m_RenderQueue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    std::vector<int> m_StatePropertyIDs;
    PropertySheet* m_DefaultProperties = nullptr; // one reference
    std::string m_CustomEditorName;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_DependencyNames;
};

// Where shader names resolve: the Shader asset layer installs it. It answers the runtime
// shader of the named shader (parsed if needed), appending its instance ID to
// `dependencies` when not baked, and restores the current shader name; null when none.
using ShaderLookupFunction = RuntimeShader* (*)(const std::string& name, std::vector<int>& dependencies,
                                                bool baked);
void SetShaderLookup(ShaderLookupFunction lookup);
[[nodiscard]] bool HasShaderLookup();
RuntimeShader* FindRuntimeShaderByName(const std::string& name, std::vector<int>& dependencies, bool baked);

// Prints a "WARNING: Shader " console line with the current shader name's message.
void PrintShaderWarning(const std::string& message);
} // namespace ShaderLab
