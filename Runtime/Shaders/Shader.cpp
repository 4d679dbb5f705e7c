#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/GameCodeStartup.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderInternalCalls.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShadersState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>

using ShaderLab::RuntimePass;
using ShaderLab::RuntimeShader;

namespace
{
// The running area's slot for the default shader; null while the area is not started.
int32_t* DefaultShaderSlot()
{
    Zemra::ShadersState* area = Zemra::GetShadersState();
    return area != nullptr ? &area->defaultShader : nullptr;
}

bool IsSharedDefault(const RuntimeShader* shader)
{
    return shader != nullptr && shader == ShaderLab::GetDefaultRuntimeShader();
}

// The hide-and-don't-save flags (1, 4 and 8): such shaders never replace an earlier match.
constexpr uint32_t kShaderHideAndDontSave = 1 | 4 | 8;
} // namespace

Shader::Shader(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    if (!ShaderLab::GetDefaultRuntimeShader())
        ShaderLab::InitializeShaderLab();
}

Shader::~Shader()
{
    if (!IsSharedDefault(m_RuntimeShader))
        delete m_RuntimeShader;
    int32_t* kept = DefaultShaderSlot();
    if (kept != nullptr && GetInstanceID() != 0 && GetInstanceID() == *kept)
        *kept = 0;
}

bool Shader::ReleaseResources()
{
    if (m_RuntimeShader && !IsSharedDefault(m_RuntimeShader))
        m_RuntimeShader->ReleaseDeviceResources();
    return true;
}

void Shader::AwakeAfterLoad(int32_t mode)
{
    TextAsset::AwakeAfterLoad(mode);
    Parse(m_Script.data(), m_Script.size());
    PrepareRuntimeShader();
}

void Shader::AwakeAfterLoadThreaded()
{
    if (IsSharedDefault(m_RuntimeShader))
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

bool Shader::SetScript(const std::string& text)
{
    (void)TextAsset::AssignScript(text);
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    Parse(m_Script.data(), m_Script.size());
    PrepareRuntimeShader();
    return m_RuntimeShader != nullptr && !IsSharedDefault(m_RuntimeShader);
}

void Shader::Parse(const char* text, size_t length)
{
    m_NeedsParsing = false;
    if (!IsSharedDefault(m_RuntimeShader))
        delete m_RuntimeShader;
    m_RuntimeShader = nullptr;

    ShaderErrorSet errors;
    const int renderer = IsGfxDevicePresent() ? GetGfxDevice().GetRenderer() : kGfxRendererNone;
    Zemra::ShadersState* state = Zemra::GetShadersState();
    if (state != nullptr)
        ++state->nestedParses;
    m_RuntimeShader = ShaderLab::ParseShaderFromText(text, length, m_Dependencies, m_ShaderIsBaked, nullptr,
                                                     errors, renderer);
    if (state != nullptr)
        --state->nestedParses;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    m_ShaderName = ShaderLab::g_CurrentShaderName();

    RuntimeShader* shared = ShaderLab::GetDefaultRuntimeShader();
    const bool fixedFunction = ShaderLab::GetShaderCaps().hasFixedFunction;
    if (m_RuntimeShader && shared && !fixedFunction && m_RuntimeShader->GetSubShaderCount() > 0)
    {
        ShaderLab::RuntimeSubShader& subShader = m_RuntimeShader->GetSubShader(0);
        ShaderLab::RuntimeSubShader* defaultSubShader = shared->GetActiveSubShader();
        if (subShader.m_NeedsDefaultPass && defaultSubShader && defaultSubShader->GetPassCount() > 0)
        {
            ShaderLab::PrintShaderWarning("Unsupported: '" + m_ShaderName + "' - Inserting default pass.\n");
            subShader.AddPass(defaultSubShader->GetPass(0));
        }
    }
    if (!m_RuntimeShader)
    {
        ShaderLab::PrintShaderWarning("Unsupported: '" + m_ShaderName + "' - Setting to default shader.\n");
        m_RuntimeShader = shared;
    }
}

void Shader::PrepareRuntimeShader()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    if (!m_RuntimeShader)
        return;
    m_RuntimeShader->ChooseSubShaders();
    m_ShadowCasterPass = m_RuntimeShader->FindFirstPassWithLightMode(ShaderLab::kLightModeShadowCaster);
    m_ShadowCollectorPass = m_RuntimeShader->FindFirstPassWithLightMode(ShaderLab::kLightModeShadowCollector);
}

void Shader::EnsureParsed()
{
    if (!m_NeedsParsing)
        return;
    const std::string savedName = ShaderLab::g_CurrentShaderName();
    Parse(m_Script.data(), m_Script.size());
    PrepareRuntimeShader();
    ShaderLab::g_CurrentShaderName() = savedName;
}

bool Shader::IsSupported() const
{
    return m_RuntimeShader != nullptr && !IsSharedDefault(m_RuntimeShader);
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader ? m_RuntimeShader->m_ActiveSubShaderIndex : 0;
}

int Shader::GetRenderQueue() const
{
    return m_RuntimeShader ? m_RuntimeShader->m_RenderQueue : 2000;
}

int Shader::GetPassCount() const
{
    const ShaderLab::RuntimeSubShader* active =
        m_RuntimeShader ? m_RuntimeShader->GetActiveSubShader() : nullptr;
    return active ? active->GetPassCount() : 0;
}

int Shader::GetTag(int keyID, bool activeOnly) const
{
    return m_RuntimeShader ? m_RuntimeShader->GetTag(keyID, activeOnly) : -1;
}

ShaderLab::RuntimePass* Shader::GetPass(int subShaderIndex, int passIndex) const
{
    if (!m_RuntimeShader || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    ShaderLab::RuntimeSubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= static_cast<int>(subShader.m_Passes.size()))
        return nullptr;
    return subShader.GetPass(passIndex);
}

const VertexChannelMap* Shader::ApplyPass(int subShaderIndex, int passIndex, int stateKey,
                                          const ShaderLab::PropertySheet* sheet)
{
    ShaderLab::RuntimePass* pass = GetPass(subShaderIndex, passIndex);
    return pass ? pass->ApplyPass(stateKey, sheet, GetInstanceID()) : nullptr;
}

ShaderLab::PropertySheet* Shader::CreateDefaultPropertySheet() const
{
    return m_RuntimeShader ? m_RuntimeShader->CreateDefaultPropertySheet() : nullptr;
}

RuntimePass* Shader::GetShadowCasterPass(int subShaderIndex) const
{
    if (!m_RuntimeShader || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const ShaderLab::RuntimeSubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (!subShader.m_CastShadows)
        return nullptr;
    if (subShader.m_ShadowCasterPassIndex >= 0)
        return subShader.GetPass(subShader.m_ShadowCasterPassIndex);
    return m_ShadowCasterPass;
}

RuntimePass* Shader::GetShadowCollectorPass(int subShaderIndex) const
{
    if (!m_RuntimeShader || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const ShaderLab::RuntimeSubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (subShader.m_ShadowCollectorPassIndex >= 0)
        return subShader.GetPass(subShader.m_ShadowCollectorPassIndex);
    return m_ShadowCollectorPass;
}

int Shader::FindSubShaderWithTag(int keyID, int valueID) const
{
    if (!m_RuntimeShader)
        return -1;
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
    {
        const ShaderLab::TagMap& tags = m_RuntimeShader->GetSubShader(i).m_Tags;
        const auto it = tags.find(keyID);
        if (it != tags.end() && it->second == valueID)
            return i;
    }
    return -1;
}

Shader* Shader::GetDependency(const std::string& key)
{
    const std::string* name = m_RuntimeShader ? m_RuntimeShader->FindDependencyName(key) : nullptr;
    if (!name || name->empty())
        return nullptr;
    return ShaderLab::FindShaderByName(*name, m_Dependencies, m_ShaderIsBaked);
}

void Shader::UnloadRuntimeShader()
{
    if (!m_RuntimeShader || IsSharedDefault(m_RuntimeShader))
        return;
    delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    m_NeedsParsing = true;
}

void Shader::SwitchToDefaultRuntimeShader()
{
    RuntimeShader* shared = ShaderLab::GetDefaultRuntimeShader();
    if (!m_RuntimeShader || IsSharedDefault(m_RuntimeShader) || !shared)
        return;
    delete m_RuntimeShader;
    m_RuntimeShader = shared;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
}

Shader* Shader::GetDefault()
{
    int32_t* kept = DefaultShaderSlot();
    if (kept == nullptr)
        return nullptr;
    if (Object* existing = *kept != 0 ? PPtrToObject(*kept) : nullptr)
        return static_cast<Shader*>(existing);
    RuntimeShader* shared = ShaderLab::GetDefaultRuntimeShader();
    if (!shared)
        return nullptr;
    Expected<std::string> text = ShaderLab::ReadBuiltinResourceText("Internal-ErrorShader.shader");
    if (!text)
    {
        ErrorString(text.Error());
        return nullptr;
    }
    auto* shader = static_cast<Shader*>(CreateObjectByClassId(ClassID(Shader), 0, kMemShader, CreateDefault));
    if (!shader)
        return nullptr;
    shader->SetHideFlags(kShaderHideAndDontSave);
    shader->SetScriptString(*text);
    // The asset wraps the shared default rather than building a second copy of it.
    shader->m_RuntimeShader = shared;
    shader->m_ShaderName = "Hidden/InternalErrorShader";
    shader->m_ShaderIsBaked = true;
    *kept = shader->GetInstanceID();
    return shader;
}

void Shader::ForgetDefault()
{
    int32_t* kept = DefaultShaderSlot();
    if (kept == nullptr)
        return;
    if (Object* existing = *kept != 0 ? PPtrToObject(*kept) : nullptr)
        DeleteObject(existing);
    *kept = 0;
}

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<PPtr<Shader>> dependencies;
    for (int32_t id : m_Dependencies)
        dependencies.emplace_back(id);
    transfer.Transfer(dependencies, "m_Dependencies");
    bool storeBack = TransferFunction::IsReading();
    if constexpr (TransferFunction::IsRemapping())
        storeBack = transfer.IsWritingBack();
    if (storeBack)
    {
        m_Dependencies.clear();
        for (const PPtr<Shader>& dependency : dependencies)
            m_Dependencies.push_back(dependency.GetInstanceID());
    }
    // A saved shader's list is complete: it is written as baked whatever the field holds.
    bool baked = TransferFunction::IsWriting() ? true : m_ShaderIsBaked;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    if constexpr (TransferFunction::IsReading())
        m_ShaderIsBaked = baked;
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(Shader)

// ---------------------------------------------------------------------------------------
// ScriptMapper

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void ScriptMapper::AddShader(Shader& shader, const std::string& name)
{
    m_ObjectToName[PPtr<Shader>(&shader)] = name;
    RebuildNameToObject();
}

void ScriptMapper::RebuildNameToObject()
{
    m_NameToObject.clear();
    for (const auto& [shader, name] : m_ObjectToName)
        m_NameToObject.emplace(name, shader.GetInstanceID());
}

Shader* ScriptMapper::FindShaderInMap(const std::string& name)
{
    Shader* found = nullptr;
    const auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Object* object = PPtrToObject(it->second);
        if (!object || !object->IsDerivedFromClassID(ClassID(Shader)))
            continue;
        // Hide-and-don't-save shaders (the engine's own copies) never replace an earlier match.
        if (!found || (object->GetHideFlags() & kShaderHideAndDontSave) != kShaderHideAndDontSave)
            found = static_cast<Shader*>(object);
    }
    return found;
}

Shader* ScriptMapper::FindShader(const std::string& name)
{
    if (Shader* shader = FindShaderInMap(name))
        return shader;
    const char* current = ShaderLab::FindLegacyShaderReplacement(name);
    if (current != nullptr)
        if (Shader* shader = FindShaderInMap(current))
            return shader;
    return FindEngineBuiltinShader(name);
}

Shader* CreateBuiltinShaderFromText(const std::string& fileName)
{
    Expected<std::string> text = ShaderLab::ReadBuiltinResourceText(fileName);
    if (!text)
    {
        ErrorString(text.Error());
        return nullptr;
    }
    auto* shader = static_cast<Shader*>(CreateObjectByClassId(ClassID(Shader), 0, kMemShader, CreateDefault));
    if (shader == nullptr)
        return nullptr;
    shader->SetHideFlags(kShaderHideAndDontSave);
    (void)shader->SetScript(*text);
    return shader;
}

Shader* FindEngineBuiltinShader(const std::string& name)
{
    const char* fileName = ShaderLab::FindEngineShaderFileName(name);
    if (fileName == nullptr)
    {
        // An old name of one of them (the terrain's first splat pass) finds it under its new one.
        const char* current = ShaderLab::FindLegacyShaderReplacement(name);
        return current != nullptr && ShaderLab::FindEngineShaderFileName(current) != nullptr
                   ? FindEngineBuiltinShader(current)
                   : nullptr;
    }
    // Name to instance ID of the engine's own shaders made so far in this run.
    Zemra::ShadersState* area = Zemra::GetShadersState();
    if (area == nullptr)
        return nullptr;
    int32_t& id = area->engineBuiltinShaders[name];
    if (Object* kept = id != 0 ? PPtrToObject(id) : nullptr)
        if (kept->IsDerivedFromClassID(ClassID(Shader)))
            return static_cast<Shader*>(kept);
    Shader* shader = CreateBuiltinShaderFromText(fileName);
    id = shader != nullptr ? shader->GetInstanceID() : 0;
    return shader;
}

void ForgetEngineBuiltinShaders()
{
    if (Zemra::ShadersState* area = Zemra::GetShadersState())
        area->engineBuiltinShaders.clear();
}

namespace
{
// The stored form of the name map: "m_Shaders" of type "NameToObjectMap".
struct NameToObjectMapField
{
    std::map<PPtr<Shader>, std::string>* objectToName;
    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(*objectToName, "m_ObjectToName");
    }
};
} // namespace

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    NameToObjectMapField shaders{&m_ObjectToName};
    transfer.Transfer(shaders, "m_Shaders");
    if constexpr (TransferFunction::IsReading())
        RebuildNameToObject();
}

ZEMRA_IMPLEMENT_SERIALIZE(ScriptMapper)

ScriptMapper* GetScriptMapperPtr()
{
    return GetGameManagerOfClass<ScriptMapper>(ManagerContext_ScriptMapper);
}

// ---------------------------------------------------------------------------------------
// Name lookups and the whole-set operations

namespace ShaderLab
{
namespace
{
// Parses the shader a lookup found unless that nests too deep: each parse looks up what its shader
// names, so a chain of fallbacks in a file would otherwise take the stack one shader at a time.
bool ParseForLookup(Shader& shader, const std::string& name)
{
    const Zemra::ShadersState* state = Zemra::GetShadersState();
    if (shader.NeedsParsing() && state != nullptr && state->nestedParses >= kMaxNestedShaderParses)
    {
        ErrorString(FormatString("Shader '%s': shaders name one another more than %d deep; '%s' is not "
                                 "parsed for it",
                                 g_CurrentShaderName().c_str(), kMaxNestedShaderParses, name.c_str()));
        return false;
    }
    shader.EnsureParsed();
    return true;
}
} // namespace

Shader* FindShaderByName(const std::string& name, std::vector<int32_t>& dependencies, bool baked)
{
    const std::string savedName = g_CurrentShaderName();
    Shader* found = nullptr;
    if (baked)
    {
        const char* current = FindLegacyShaderReplacement(name);
        // A copy: parsing a dependency may append to a list that is being walked.
        const std::vector<int32_t> list = dependencies;
        for (int32_t id : list)
        {
            Object* object = PPtrToObject(id);
            if (!object || !object->IsDerivedFromClassID(ClassID(Shader)))
                continue;
            auto* shader = static_cast<Shader*>(object);
            if (!ParseForLookup(*shader, name))
                continue;
            if (shader->GetShaderName() == name || (current && shader->GetShaderName() == current))
            {
                found = shader;
                break;
            }
        }
        // The engine's own shaders are never stored with a shader that names them.
        if (!found)
            found = FindEngineBuiltinShader(name);
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
    {
        found = mapper->FindShader(name);
    }
    else
    {
        // The engine's own shaders need no data.
        found = FindEngineBuiltinShader(name);
    }
    g_CurrentShaderName() = savedName;
    if (!found || !ParseForLookup(*found, name))
        return nullptr;
    g_CurrentShaderName() = savedName;
    if (!baked &&
        std::find(dependencies.begin(), dependencies.end(), found->GetInstanceID()) == dependencies.end())
        dependencies.push_back(found->GetInstanceID());
    return found;
}
} // namespace ShaderLab

namespace
{
RuntimeShader* LookupRuntimeShader(const std::string& name, std::vector<int>& dependencies, bool baked)
{
    Shader* shader = ShaderLab::FindShaderByName(name, dependencies, baked);
    return shader ? shader->GetRuntimeShader() : nullptr;
}

} // namespace

void UnloadAllShaderLabShaders()
{
    for (Shader* shader : FindObjectsOfType<Shader>())
        shader->UnloadRuntimeShader();
    RebuildAllMaterials();
}

void ParseAllShaders(const std::vector<int32_t>& shaderIDs)
{
    const Shader* errorShader = Shader::GetDefault();
    for (int32_t id : shaderIDs)
    {
        Object* object = PPtrToObject(id);
        if (!object || object == errorShader || !object->IsDerivedFromClassID(ClassID(Shader)))
            continue;
        auto* shader = static_cast<Shader*>(object);
        shader->Parse(shader->GetScript().data(), shader->GetScript().size());
        shader->PrepareRuntimeShader();
    }
    UpdateAllMaterialHashes();
}

void ReloadAllShaders()
{
    std::vector<int32_t> ids;
    FindObjectIdsOfClassId(ClassID(Shader), &ids, true);
    UnloadAllShaderLabShaders();
    ParseAllShaders(ids);
}

void SwitchFailedShadersToErrorShader()
{
    std::vector<int>& failed = ShaderLab::GetShadersDrawnWithErrorShader();
    for (int id : failed)
    {
        Object* object = id != 0 ? PPtrToObject(id) : nullptr;
        if (object && object->IsDerivedFromClassID(ClassID(Shader)))
            static_cast<Shader*>(object)->SwitchToDefaultRuntimeShader();
    }
    failed.clear();
    RebuildAllMaterials();
}

namespace
{
// The built-in resource entries of class Shader by their entry names: the engine's own shader
// of that file (the one name look-ups find), else a hidden shader made from the file.
Object* MakeBuiltinShaderResource(const std::string& resourceName)
{
    const ShaderLab::BuiltinShaderFile* file = ShaderLab::FindBuiltinShaderResource(resourceName);
    if (file == nullptr)
        return nullptr;
    return file->engineOwn ? FindEngineBuiltinShader(file->shaderName)
                           : CreateBuiltinShaderFromText(file->fileName);
}

// "Sprites-Default.mat": the sprite renderers' default material, on "Sprites/Default".
Object* MakeDefaultSpriteMaterial()
{
    Shader* shader = FindEngineBuiltinShader("Sprites/Default");
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kShaderHideAndDontSave);
    material->SetName("Sprites-Default");
    return material;
}

void InstallShaderLookup()
{
    Zemra::EnsureShadersState();
    ShaderLab::SetShaderLookup(&LookupRuntimeShader);
    Zemra::BuiltinResourceManager& resources = Zemra::GetBuiltinResourceManager();
    resources.SetClassCreator(ClassID(Shader), &MakeBuiltinShaderResource);
    resources.SetCreator(ClassID(Material), "Sprites-Default.mat", &MakeDefaultSpriteMaterial);
}

// Materials keep their defaults in the area's state.
void StartMaterialClass()
{
    Zemra::EnsureShadersState();
}

void RemoveShaderLookup()
{
    ShaderLab::SetShaderLookup(nullptr);
    Zemra::GetBuiltinResourceManager().SetClassCreator(ClassID(Shader), nullptr);
    Material::ForgetDefault();
    Shader::ForgetDefault();
}
} // namespace

namespace Zemra
{
void RegisterShaderClasses()
{
    // The area's state lives from the first start-up step to the last clean-up. Materials name
    // their properties and keywords in the graphics device area's state; the game code's state
    // holds the built-in resources' table the Shader class start-up fills.
    RegisterGfxDeviceStateStartup();
    RegisterShadersStateStartup();
    RegisterGameCodeStateStartup();
    ProvideClassImplementation(ClassID(Shader), &Shader::RegisterClass, &InstallShaderLookup, nullptr,
                               &RemoveShaderLookup);
    ProvideClassImplementation(ClassID(ScriptMapper), &ScriptMapper::RegisterClass);
    ProvideClassImplementation(ClassID(Material), &Material::RegisterClass, &StartMaterialClass);
    ProvideClassImplementation(ClassID(ComputeShader), &ComputeShader::RegisterClass);
    ProvideClassImplementation(ClassID(CGProgram), &CGProgram::RegisterClass);
    StartupDriver::Register(StartupLevel::GameCode, "shader and material internal calls",
                            &AddShaderInternalCalls, nullptr);
}
} // namespace Zemra
