#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShadersState.h"
#include "base/Utilities/Hash.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ShaderLab
{
namespace
{
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",     "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

// Tag IDs asked for by name; the table may be emptied by the shader-system shutdown, so
// they are interned on every call (the table keeps the first spelling and its ID).
int Tag(const char* name)
{
    return GetShaderTagID(name);
}

int FindTag(const TagMap& tags, int key)
{
    auto it = tags.find(key);
    return it == tags.end() ? -1 : it->second;
}

// A "QUEUE" tag that names a queue sets `queue`; one that does not is an error and
// leaves it.
void ApplyQueueTag(const TagMap& tags, int& queue)
{
    const int value = FindTag(tags, GetShaderTagID("QUEUE"));
    if (value == -1)
        return;
    const std::string name = GetShaderTagName(value);
    if (!ParseRenderQueue(name, queue))
        ErrorString("Undefined Queue: '" + name + "'");
}

// Input 4 of a channel map stands for every texture coordinate of fixed-function stages.
constexpr int kInputAllTexCoords = 4;
constexpr int kInputFirstTexCoord = 5;

void BindTexGenChannel(VertexChannelMap& channels, int texGen, int unit)
{
    if (texGen == 1 || texGen == 4 || texGen == 5)
        channels.Bind(1, 3);
    else if (texGen != 2 && kInputFirstTexCoord + unit < kVertexChannelTargetCount)
        channels.Bind(3, kInputFirstTexCoord + unit);
}
} // namespace

const char* GetLightModeName(int kind)
{
    return kind >= 0 && kind < kLightModeCount ? kLightModeNames[kind] : "";
}

int TagIDQueue()
{
    return Tag("QUEUE");
}

int TagIDLightMode()
{
    return Tag("LIGHTMODE");
}

bool ParseRenderQueue(const std::string& text, int& outValue)
{
    static const struct
    {
        const char* name;
        int value;
    } kQueues[] = {{"BACKGROUND", 1000},
                   {"GEOMETRY", 2000},
                   {"ALPHATEST", 2450},
                   {"TRANSPARENT", 3000},
                   {"OVERLAY", 4000}};
    const std::string upper = ToUpperASCII(text);
    for (const auto& queue : kQueues)
    {
        const size_t length = std::strlen(queue.name);
        if (upper.compare(0, length, queue.name) != 0)
            continue;
        if (upper.size() == length)
        {
            outValue = queue.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // Offsets past the int range are not queue names.
        if (end != rest && errno == 0 && offset > -1000000000L && offset < 1000000000L)
        {
            outValue = queue.value + static_cast<int>(offset);
            return true;
        }
    }
    return false;
}

void PrintShaderWarning(const std::string& message)
{
    PrintConsole("WARNING: Shader %s", message.c_str());
}

namespace
{
// The slots live in the area's running state; outside a run they are empty. Filling one makes
// sure the state step runs; emptying one (a clean-up) never starts it again.
Zemra::ShadersState* StateForSlot(bool filling)
{
    return filling ? Zemra::EnsureShadersState() : Zemra::GetShadersState();
}

ShaderLookupFunction ShaderLookupOfRun()
{
    const Zemra::ShadersState* state = Zemra::GetShadersState();
    return state != nullptr ? state->shaderLookup : nullptr;
}

GrabPassHook GrabPassHookOfRun()
{
    const Zemra::ShadersState* state = Zemra::GetShadersState();
    return state != nullptr ? state->grabPassHook : nullptr;
}
} // namespace

void SetShaderLookup(ShaderLookupFunction lookup)
{
    if (Zemra::ShadersState* state = StateForSlot(lookup != nullptr))
        state->shaderLookup = lookup;
}

bool HasShaderLookup()
{
    return ShaderLookupOfRun() != nullptr;
}

RuntimeShader* FindRuntimeShaderByName(const std::string& name, std::vector<int>& dependencies, bool baked)
{
    const std::string savedName = g_CurrentShaderName();
    const ShaderLookupFunction lookup = ShaderLookupOfRun();
    RuntimeShader* found = lookup ? lookup(name, dependencies, baked) : nullptr;
    g_CurrentShaderName() = savedName;
    return found;
}

// ---------------------------------------------------------------------------------------
// RuntimePass

RuntimePass::RuntimePass(int kind) : m_Kind(kind)
{
    ClearChannelBindings(m_Channels);
}

RuntimePass::~RuntimePass()
{
    ReleaseDeviceResources();
}

void RuntimePass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

void RuntimePass::ReleaseDeviceResources()
{
    if (m_TexCombiners && IsGfxDevicePresent())
        GetGfxDevice().DeleteTextureCombiners(m_TexCombiners);
    m_TexCombiners = nullptr;
    m_State.ReleaseDeviceStates();
}

int RuntimePass::GetLightModeKind()
{
    int kind = m_State.m_Lighting ? kLightModeVertex : kLightModeAlways;
    const int value = FindTag(m_Tags, TagIDLightMode());
    if (value != -1)
    {
        const char* name = GetShaderTagName(value);
        kind = -1;
        for (int i = 0; i < kLightModeCount && kind == -1; ++i)
        {
            if (StrICmp(name, kLightModeNames[i]) == 0)
                kind = i;
        }
        if (kind == -1)
        {
            ErrorString(std::string("Invalid lightMode: ") + name);
            kind = kLightModeAlways;
        }
    }
    int softVegetation = 0;
    const int options = FindTag(m_Tags, Tag("REQUIREOPTIONS"));
    if (options != -1 && ToUpperASCII(GetShaderTagName(options)).find("SOFTVEGETATION") != std::string::npos)
        softVegetation = 1;
    m_LightModeBits = (kind << 16) | softVegetation;
    return kind;
}

bool RuntimePass::IsShadowPass() const
{
    const int value = FindTag(m_Tags, TagIDLightMode());
    return value != -1 && (value == Tag("SHADOWCASTER") || value == Tag("SHADOWCOLLECTOR"));
}

bool RuntimePass::IsSupported(const PropertySheet* defaultSheet)
{
    const ShaderCaps& caps = GetShaderCaps();
    if (m_Kind == kPassGrab)
        return caps.renderTexturesEnabled && caps.npotRenderTextureSupport > 0 && caps.hasGrabScreen;
    const bool hasVertex = m_State.m_Programs[kShaderVertex] != nullptr;
    const bool hasFragment = m_State.m_Programs[kShaderFragment] != nullptr;
    if (!caps.hasFixedFunction && (!hasVertex || !hasFragment))
    {
        PrintShaderWarning("Unsupported: '" + g_CurrentShaderName() + "' - Pass '" + m_Name +
                           "' has no shader programs (Fixed-Function not supported)\n");
        return false;
    }
    if (!m_State.IsSupported())
    {
        PrintShaderWarning("Unsupported: '" + g_CurrentShaderName() + "' - Pass '" + m_Name +
                           "' shader state not supported\n");
        return false;
    }
    if (m_TexCombiners)
        return true;
    if (!IsGfxDevicePresent())
        return false;
    const bool colorInput =
        m_State.m_Lighting || hasVertex || m_Channels.IsBound(2) || m_State.m_ColorMaterial != 0;
    m_TexCombiners = GetGfxDevice().CreateTextureCombiners(static_cast<int>(m_TextureStages.size()),
                                                           m_TextureStages.data(), defaultSheet, colorInput,
                                                           m_State.m_SeparateSpecular);
    // Combiners only stand in for a missing fragment program: a pass with both programs
    // draws on a device that makes none.
    if (m_TexCombiners || (hasVertex && hasFragment))
        return true;
    PrintShaderWarning("Unsupported: '" + g_CurrentShaderName() + "' - Invalid texture combiner\n");
    return false;
}

uint32_t RuntimePass::ComputeUsedChannels(const PropertySheet* defaultSheet)
{
    const bool hasVertex = m_State.m_Programs[kShaderVertex] != nullptr;
    if (m_Channels.m_TargetMap != 0)
    {
        if (!hasVertex)
        {
            if (m_Channels.IsBound(kInputAllTexCoords))
            {
                const int source = m_Channels.m_Channels[kInputAllTexCoords];
                for (size_t i = 0; i < m_TextureStages.size(); ++i)
                {
                    const PropertySheet::TexEnvProperty* entry =
                        defaultSheet ? defaultSheet->FindTexEnv(m_TextureStages[i].m_TextureID) : nullptr;
                    const int target = kInputFirstTexCoord + static_cast<int>(i);
                    if (entry && entry->texEnv && entry->texEnv->m_TexGen == 0 &&
                        target < kVertexChannelTargetCount)
                        m_Channels.Bind(source, target);
                }
            }
            m_Channels.Unbind(kInputAllTexCoords);
            m_Channels.Bind(0, 1);
        }
        else
            m_Channels.Unbind(kInputAllTexCoords);
    }
    else
    {
        m_Channels.Bind(0, 1);
        if (m_State.m_Lighting)
            m_Channels.Bind(1, 3);
        if (m_State.m_ColorMaterial != 0)
            m_Channels.Bind(2, 2);
        for (size_t i = 0; i < m_TextureStages.size(); ++i)
        {
            int dimension = -1, texGen = -1;
            PropertySheet::LookupTexEnvWithGlobals(defaultSheet, m_TextureStages[i].m_TextureID, &dimension,
                                                   &texGen);
            BindTexGenChannel(m_Channels, texGen, static_cast<int>(i));
        }
        if (!hasVertex && m_State.m_Programs[kShaderFragment])
            m_State.m_Programs[kShaderFragment]->AddTextureChannels(m_Channels, defaultSheet);
    }
    m_Channels.UpdateDirectMapping();
    return static_cast<uint32_t>(m_Channels.m_SourceMap) | m_ProgramChannels;
}

uint32_t RuntimePass::ComputeStateHash(const void* value8, const PropertySheet* sheet)
{
    const ShaderKeywordSet keywords = GetPassRenderContext().keywords;
    SubProgram* selected[kShaderTypeCount] = {};
    size_t length = 16;
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        if (!m_State.m_Programs[i])
            continue;
        selected[i] = m_State.m_Programs[i]->GetSubProgramForKeywords(keywords);
        if (selected[i])
            length += static_cast<size_t>(selected[i]->GetParams(0).GetValuesSize());
    }
    std::vector<uint8_t> buffer(length);
    const RuntimePass* self = this;
    std::memcpy(buffer.data(), &self, sizeof(self));
    std::memcpy(buffer.data() + 8, value8, 8);
    uint8_t* write = buffer.data() + 16;
    for (SubProgram* program : selected)
    {
        if (!program)
            continue;
        GpuProgramParameters& params = program->GetParams(0);
        params.MakeReadyIfDirty();
        bool unpatchable = false;
        write = params.PrepareValues(sheet, write, buffer.data(), nullptr, &unpatchable);
    }
    return MurmurHash2(buffer.data(), static_cast<int32_t>(length), kStateHashSeed);
}

void SetGrabPassHook(GrabPassHook hook)
{
    if (Zemra::ShadersState* state = StateForSlot(hook != nullptr))
        state->grabPassHook = hook;
}

bool HasGrabPassHook()
{
    return GrabPassHookOfRun() != nullptr;
}

const VertexChannelMap* RuntimePass::ApplyPass(int stateKey, const PropertySheet* sheet, int shaderInstanceID)
{
    // A grab pass copies the screen for the camera that draws (the camera layer's hook);
    // without it there is nothing to grab and the property keeps what it held.
    const GrabPassHook grabPassHook = GrabPassHookOfRun();
    if (m_Kind == kPassGrab && grabPassHook != nullptr && IsGfxDevicePresent())
        grabPassHook(m_GrabTextureName);
    if (m_Kind != kPassNormal || !IsGfxDevicePresent())
        return nullptr;
    const VertexChannelMap* channels = m_State.Apply(stateKey, sheet, shaderInstanceID);
    GfxDevice& device = GetGfxDevice();
    if (!device.IsShaderActive(kShaderFragment))
        device.SetTextureCombiners(m_TexCombiners, sheet);
    return channels ? channels : &m_Channels;
}

// ---------------------------------------------------------------------------------------
// RuntimeSubShader

RuntimeSubShader::~RuntimeSubShader()
{
    for (RuntimePass* pass : m_Passes)
        pass->Release();
}

RuntimeSubShader* RuntimeSubShader::Clone(const RuntimeSubShader& source)
{
    auto* clone = new RuntimeSubShader();
    clone->m_Passes = source.m_Passes;
    for (RuntimePass* pass : clone->m_Passes)
        pass->Retain();
    clone->m_PassCount = static_cast<int>(source.m_Passes.size());
    clone->m_Tags = source.m_Tags;
    clone->m_UsedChannels = source.m_UsedChannels;
    clone->m_LOD = source.m_LOD;
    clone->m_CastShadows = source.m_CastShadows;
    clone->m_ShadowCasterPassIndex = source.m_ShadowCasterPassIndex;
    clone->m_ShadowCollectorPassIndex = source.m_ShadowCollectorPassIndex;
    return clone;
}

void RuntimeSubShader::AppendPass(RuntimePass* pass)
{
    m_Passes.push_back(pass);
    ++m_PassCount;
}

void RuntimeSubShader::AddPass(RuntimePass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_PassCount;
}

void RuntimeSubShader::FindPassesByName(const std::string& name, std::vector<RuntimePass*>& out) const
{
    for (RuntimePass* pass : m_Passes)
    {
        if (pass->m_Name == name)
        {
            pass->Retain();
            out.push_back(pass);
        }
    }
}

bool RuntimeSubShader::IsSupported(const PropertySheet* defaultSheet)
{
    if (m_Passes.empty())
        return true;
    const bool fixedFunction = GetShaderCaps().hasFixedFunction;
    bool removed = false;
    for (size_t i = 0; i < m_Passes.size();)
    {
        RuntimePass* pass = m_Passes[i];
        if (pass->IsSupported(defaultSheet))
        {
            ++i;
            continue;
        }
        if (pass->IsShadowPass())
        {
            --m_PassCount;
            ++i;
            continue;
        }
        if (!fixedFunction)
        {
            PrintShaderWarning("Unsupported: '" + g_CurrentShaderName() + "' - Pass '" + pass->m_Name +
                               "' removed.\n");
            removed = true;
        }
        else if (FindTag(pass->m_Tags, TagIDLightMode()) != Tag("VertexLMRGBM"))
            return false;
        pass->Release();
        m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(i));
        --m_PassCount;
    }
    if (!removed)
        return true;
    if (m_Passes.empty())
    {
        PrintShaderWarning("Unsupported: '" + g_CurrentShaderName() + "' - All passes removed\n");
        return false;
    }
    if (std::all_of(m_Passes.begin(), m_Passes.end(), [](RuntimePass* p) { return p->IsShadowPass(); }))
    {
        m_NeedsDefaultPass = true;
        return true;
    }
    PrintShaderWarning("Unsupported: '" + g_CurrentShaderName() + "' - Has unsupported passes\n");
    return false;
}

void RuntimeSubShader::ComputeFlags()
{
    m_PathFlags = 0;
    m_ForwardAddShadows = false;
    bool always = false;
    for (RuntimePass* pass : m_Passes)
    {
        switch (pass->GetLightModeKind())
        {
        case kLightModeVertex:
            m_PathFlags |= 1u << kPathVertexLit;
            break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
            m_PathFlags |= 1u << kPathVertexLitLightmapped;
            break;
        case kLightModeForwardBase:
            m_PathFlags |= 1u << kPathForward;
            break;
        case kLightModeForwardAdd:
            m_HasForwardAdd = true;
            if (pass->m_State.UsesShadowKeywords() || FindTag(pass->m_Tags, Tag("SHADOWSUPPORT")) != -1)
                m_ForwardAddShadows = true;
            break;
        case kLightModePrepassBase:
        case kLightModePrepassFinal:
            m_PathFlags |= 1u << kPathDeferred;
            break;
        case kLightModeAlways:
            always = true;
            break;
        default:
            break;
        }
    }
    if (m_PathFlags == 0 && always)
        m_PathFlags = (1u << kPathVertexLit) | (1u << kPathForward);
    m_ShadowCasterPassIndex = FindPassWithLightMode(kLightModeShadowCaster);
    m_ShadowCollectorPassIndex = FindPassWithLightMode(kLightModeShadowCollector);
    if (FindTag(m_Tags, Tag("ForceNoShadowCasting")) == Tag("true"))
        m_CastShadows = false;
    m_RenderQueue = -1;
    ApplyQueueTag(m_Tags, m_RenderQueue);
}

int RuntimeSubShader::FindPassWithLightMode(int kind) const
{
    const int lightMode = TagIDLightMode();
    for (int i = 0; i < m_PassCount && i < static_cast<int>(m_Passes.size()); ++i)
    {
        const int value = FindTag(m_Passes[i]->m_Tags, lightMode);
        if (value != -1 && StrICmp(GetShaderTagName(value), GetLightModeName(kind)) == 0)
            return i;
    }
    return -1;
}

void RuntimeSubShader::ComputeUsedChannels(const PropertySheet* defaultSheet)
{
    m_UsedChannels = 0;
    for (RuntimePass* pass : m_Passes)
        m_UsedChannels |= pass->ComputeUsedChannels(defaultSheet);
}

void RuntimeSubShader::ReleaseDeviceResources()
{
    for (RuntimePass* pass : m_Passes)
        pass->ReleaseDeviceResources();
}

// ---------------------------------------------------------------------------------------
// RuntimeShader

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader()
{
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    for (RuntimeSubShader* subShader : m_SubShaders)
        delete subShader;
}

void RuntimeShader::AppendFallbackSubShaders(std::vector<int>& dependencies, bool baked)
{
    if (m_FallbackName.empty())
        return;
    RuntimeShader* fallback = FindRuntimeShaderByName(m_FallbackName, dependencies, baked);
    if (!fallback)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", g_CurrentShaderName().c_str(),
                     m_FallbackName.c_str());
        return;
    }
    m_SubShaders.reserve(m_SubShaders.size() + fallback->m_SubShaders.size());
    for (RuntimeSubShader* subShader : fallback->m_SubShaders)
        m_SubShaders.push_back(RuntimeSubShader::Clone(*subShader));
}

void RuntimeShader::RemoveUnsupportedSubShaders(std::vector<int>& dependencies, bool baked)
{
    for (const auto& dependency : m_DependencyNames)
    {
        if (!FindRuntimeShaderByName(dependency.second, dependencies, baked))
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n",
                         g_CurrentShaderName().c_str(), dependency.first.c_str(), dependency.second.c_str());
    }
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (!m_SubShaders[i]->IsSupported(m_DefaultProperties))
        {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (RuntimeSubShader* subShader : m_SubShaders)
    {
        subShader->ComputeUsedChannels(m_DefaultProperties);
        for (int p = 0; p < subShader->m_PassCount; ++p)
            subShader->m_Passes[p]->m_State.CollectDeviceStatePropertyIDs(m_DefaultProperties,
                                                                          m_StatePropertyIDs);
    }
}

void RuntimeShader::ChooseSubShaders()
{
    for (RuntimeSubShader* subShader : m_SubShaders)
        subShader->ComputeFlags();
    const int limit = m_MaximumLOD == -1 ? GetGlobalMaximumShaderLOD() : m_MaximumLOD;
    m_ActiveSubShaderIndex = -1;
    const int count = GetSubShaderCount();
    for (int path = 0; path < kRenderingPathCount; ++path)
    {
        m_PathSubShaderIndex[path] = -1;
        for (int i = 0; i < count; ++i)
        {
            const RuntimeSubShader& subShader = *m_SubShaders[i];
            if (subShader.m_LOD > limit)
                continue;
            if (m_ActiveSubShaderIndex < 0)
                m_ActiveSubShaderIndex = i;
            if (subShader.m_PathFlags & (1u << path))
            {
                m_PathSubShaderIndex[path] = i;
                break;
            }
        }
        if (path == kPathVertexLitLightmapped || m_PathSubShaderIndex[path] == -1)
            continue;
        for (int lower = 0; lower < path; ++lower)
        {
            if (m_PathSubShaderIndex[lower] != -1 && m_PathSubShaderIndex[lower] < m_PathSubShaderIndex[path])
            {
                m_PathSubShaderIndex[path] = -1;
                break;
            }
        }
    }
    if (m_ActiveSubShaderIndex < 0)
        m_ActiveSubShaderIndex = 0;

    m_RenderQueue = 2000;
    m_IgnoreProjector = false;
    const RuntimeSubShader* active = GetActiveSubShader();
    if (!active)
        return;
    ApplyQueueTag(active->m_Tags, m_RenderQueue);
    m_IgnoreProjector = FindTag(active->m_Tags, Tag("IGNOREPROJECTOR")) == Tag("true");
}

int RuntimeShader::GetTag(int keyID, bool activeOnly) const
{
    if (activeOnly)
    {
        const RuntimeSubShader* active = GetActiveSubShader();
        return active ? FindTag(active->m_Tags, keyID) : -1;
    }
    for (const RuntimeSubShader* subShader : m_SubShaders)
    {
        const int value = FindTag(subShader->m_Tags, keyID);
        if (value != -1)
            return value;
    }
    return -1;
}

int RuntimeShader::GetSubShaderQueue(int index) const
{
    if (index < 0 || index >= GetSubShaderCount())
        return m_RenderQueue;
    const int queue = m_SubShaders[index]->m_RenderQueue;
    return queue == -1 ? m_RenderQueue : queue;
}

const std::string* RuntimeShader::FindDependencyName(const std::string& key) const
{
    for (const auto& dependency : m_DependencyNames)
    {
        if (dependency.first == key)
            return &dependency.second;
    }
    return nullptr;
}

PropertySheet* RuntimeShader::CreateDefaultPropertySheet() const
{
    return m_DefaultProperties ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

void RuntimeShader::CreateStateObjectsForKey(int key, const PropertySheet* sheet)
{
    for (RuntimeSubShader* subShader : m_SubShaders)
    {
        for (RuntimePass* pass : subShader->m_Passes)
        {
            if (pass->m_Kind == RuntimePass::kPassNormal)
                pass->m_State.CreateDeviceStates(key, sheet);
        }
    }
}

void RuntimeShader::ReleaseDeviceResources()
{
    for (RuntimeSubShader* subShader : m_SubShaders)
        subShader->ReleaseDeviceResources();
}

RuntimePass* RuntimeShader::FindFirstPassWithLightMode(int kind) const
{
    for (const RuntimeSubShader* subShader : m_SubShaders)
    {
        const int index = subShader->FindPassWithLightMode(kind);
        if (index != -1)
            return subShader->m_Passes[index];
    }
    return nullptr;
}

RuntimeSubShader* RuntimeShader::GetActiveSubShader() const
{
    if (m_ActiveSubShaderIndex < 0 || m_ActiveSubShaderIndex >= GetSubShaderCount())
        return nullptr;
    return m_SubShaders[m_ActiveSubShaderIndex];
}

RuntimePass* RuntimeShader::GetFirstActivePass() const
{
    const RuntimeSubShader* active = GetActiveSubShader();
    return active && !active->m_Passes.empty() ? active->m_Passes.front() : nullptr;
}

uint32_t RuntimeShader::ComputeStateKey(const PropertySheet* sheet) const
{
    return HashFloatProperties(m_StatePropertyIDs, sheet);
}
} // namespace ShaderLab
