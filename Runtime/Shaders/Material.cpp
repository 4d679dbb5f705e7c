#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShadersState.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
// The running area's slot for the material kept in `id`; null while the area is not started.
int32_t* MaterialSlot(int32_t Zemra::ShadersState::*id)
{
    Zemra::ShadersState* area = Zemra::GetShadersState();
    return area != nullptr ? &(area->*id) : nullptr;
}

Object* KeptObject(const int32_t* slot)
{
    return slot != nullptr && *slot != 0 ? PPtrToObject(*slot) : nullptr;
}

constexpr uint32_t kHideAndDontSave = 1 | 4 | 8;

// Restores the global keyword set however the pass application ends.
class KeywordScope
{
public:
    explicit KeywordScope(ShaderKeywordSet added) : m_Saved(ShaderLab::GetPassRenderContext().keywords)
    {
        ShaderLab::GetPassRenderContext().keywords |= added;
    }
    ~KeywordScope() { ShaderLab::GetPassRenderContext().keywords = m_Saved; }
    KeywordScope(const KeywordScope&) = delete;
    KeywordScope& operator=(const KeywordScope&) = delete;

private:
    ShaderKeywordSet m_Saved;
};

} // namespace

Material::Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material()
{
    SetProperties(nullptr);
    InvalidateDisplayLists();
    int32_t* kept = MaterialSlot(&Zemra::ShadersState::defaultMaterial);
    if (kept != nullptr && GetInstanceID() != 0 && GetInstanceID() == *kept)
        *kept = 0;
}

void Material::SetProperties(ShaderLab::PropertySheet* sheet)
{
    if (m_Properties)
        m_Properties->Release();
    m_Properties = sheet;
}

Material* Material::CreateMaterialObject(int32_t mode, MemoryLabel label)
{
    auto* material =
        static_cast<Material*>(CreateObjectByClassId(ClassID(Material), 0, label, CreateDefault));
    if (!material)
        return nullptr;
    material->Reset();
    material->AwakeAfterLoad(mode);
    return material;
}

Material* Material::CreateMaterial(Shader& shader, uint32_t hideFlags)
{
    Material* material = CreateMaterialObject(4, kMemShader);
    if (!material)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    material->m_Shader = PPtr<Shader>(&shader);
    material->BuildShaderKeywordMask();
    material->BuildPropertySheet();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, uint32_t hideFlags)
{
    Material* material = CreateMaterialObject(4, kMemShader);
    if (!material)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissingProperties(source.m_SavedProperties);
    material->BuildPropertySheet();
    return material;
}

Material* Material::GetDefault()
{
    int32_t* kept = MaterialSlot(&Zemra::ShadersState::defaultMaterial);
    if (kept == nullptr)
        return nullptr;
    if (Object* existing = KeptObject(kept))
        return static_cast<Material*>(existing);
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper ? mapper->FindShader("Diffuse") : nullptr;
    if (!shader)
        shader = Shader::GetDefault();
    if (!shader)
        return nullptr;
    Material* material = CreateMaterial(*shader, kHideAndDontSave);
    *kept = material ? material->GetInstanceID() : 0;
    return material;
}

void Material::ForgetDefault()
{
    for (int32_t* id : {MaterialSlot(&Zemra::ShadersState::defaultMaterial),
                        MaterialSlot(&Zemra::ShadersState::scratchMaterial)})
    {
        if (id == nullptr)
            continue;
        if (Object* existing = KeptObject(id))
            DeleteObject(existing);
        *id = 0;
    }
}

Material* GetInternalScratchMaterial()
{
    // Kept by instance ID: a deleted material is made again, never used after it is gone.
    int32_t* kept = MaterialSlot(&Zemra::ShadersState::scratchMaterial);
    if (kept == nullptr)
        return nullptr;
    if (Object* existing = KeptObject(kept))
        return static_cast<Material*>(existing);
    Material* material = Material::CreateMaterialObject(4, kMemShader);
    if (material)
        material->SetHideFlags(kHideAndDontSave);
    *kept = material ? material->GetInstanceID() : 0;
    return material;
}

Material* Material::CreateInstanceCopy()
{
    return CreateMaterialObject(4, kMemShader);
}

Material* Material::GetInstantiatedMaterial(Material* material, int32_t rendererID, int flags)
{
    if (!material)
        material = GetDefault();
    if (!material || material->m_OwnerRendererID == rendererID)
        return material;
    if ((flags & 1) == 0 && !IsWorldPlaying())
    {
        ErrorStringObject(
            "Instantiating material due to calling renderer.material during edit mode. This will "
            "leak materials into the scene. You most likely want to use renderer.sharedMaterial "
            "instead.",
            rendererID);
    }
    Material* copy = material->CreateInstanceCopy();
    if (!copy)
        return nullptr;
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerRendererID = rendererID;
    if (material->m_Properties)
        copy->SetProperties(new ShaderLab::PropertySheet(*material->m_Properties));
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    copy->m_KeywordMask = material->m_KeywordMask;
    copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
    copy->m_ShadowCollectorHash = material->m_ShadowCollectorHash;
    copy->m_StateKeyHash = material->m_StateKeyHash;
    copy->m_PropertiesChanged = true;
    return copy;
}

void Material::Reset()
{
    NamedObject::Reset();
    m_CustomRenderQueue = -1;
    SetProperties(nullptr);
    m_PropertiesChanged = true;
    m_SavedProperties = ZemraPropertySheet();
    if (ResolveShader() || Shader::GetDefault())
    {
        BuildShaderKeywordMask();
        BuildPropertySheet();
    }
}

void Material::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    BuildShaderKeywordMask();
    SetProperties(nullptr);
    m_PropertiesChanged = true;
    BuildPropertySheet();
}

int32_t Material::RuntimeMemorySize() const
{
    return NamedObject::RuntimeMemorySize() + (m_Properties ? m_Properties->GetMemoryUsage() : 0);
}

Shader* Material::ResolveShader() const
{
    Object* object = m_Shader.GetInstanceID() != 0 ? PPtrToObject(m_Shader.GetInstanceID()) : nullptr;
    return object && object->IsDerivedFromClassID(ClassID(Shader)) ? static_cast<Shader*>(object) : nullptr;
}

Shader* Material::GetShader() const
{
    Shader* shader = ResolveShader();
    return shader ? shader : Shader::GetDefault();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    if (!shader)
        return;
    BuildPropertySheet();
    InvalidateDisplayLists();
}

int Material::GetRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    return shader ? shader->GetRenderQueue() : 2000;
}

int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    return shader ? shader->GetPassCount() : 0;
}

std::string Material::GetTag(const std::string& name, bool activeOnly, const std::string& defaultValue) const
{
    const Shader* shader = ResolveShader();
    const int value = shader ? shader->GetTag(ShaderLab::GetShaderTagID(name.c_str()), activeOnly) : -1;
    return value == -1 ? defaultValue : ShaderLab::GetShaderTagName(value);
}

const VertexChannelMap* Material::SetPass(int passIndex, int subShaderIndex)
{
    KeywordScope keywords(m_KeywordMask);
    Shader* shader = GetShader();
    if (!m_Properties)
        BuildPropertySheet();
    if (m_PropertiesChanged)
        InvalidateDisplayLists();
    if (!m_Properties)
        BuildPropertySheet();
    if (!shader || !m_Properties)
        return nullptr;
    return shader->ApplyPass(subShaderIndex, passIndex, static_cast<int>(m_StateKeyHash), m_Properties);
}

const VertexChannelMap* Material::ApplyPassWithSheet(Shader& shader, ShaderLab::RuntimePass* pass)
{
    KeywordScope keywords(m_KeywordMask);
    if (!m_Properties)
        BuildPropertySheet();
    if (!pass || !m_Properties)
        return nullptr;
    if (&shader == ResolveShader())
        return pass->ApplyPass(static_cast<int>(m_StateKeyHash), m_Properties, shader.GetInstanceID());
    // The material's own key hashes its own shader's state properties: another shader's pass
    // would find no state objects of this material under it and draw with its defaults.
    ShaderLab::RuntimeShader* runtime = shader.GetRuntimeShader();
    const int key = runtime ? static_cast<int>(runtime->ComputeStateKey(m_Properties)) : 0;
    pass->m_State.CreateDeviceStates(key, m_Properties);
    return pass->ApplyPass(key, m_Properties, shader.GetInstanceID());
}

const VertexChannelMap* Material::SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex)
{
    if (!shader)
        return nullptr;
    if (shader == ResolveShader())
        return SetPass(passIndex, subShaderIndex);
    return ApplyPassWithSheet(*shader, shader->GetPass(subShaderIndex, passIndex));
}

const VertexChannelMap* Material::SetShadowCasterPass(Shader* shader, int subShaderIndex)
{
    if (!shader)
        return nullptr;
    return ApplyPassWithSheet(*shader, shader->GetShadowCasterPass(subShaderIndex));
}

const VertexChannelMap* Material::SetShadowCasterPass(int subShaderIndex)
{
    Shader* shader = GetShader();
    return shader ? ApplyPassWithSheet(*shader, shader->GetShadowCasterPass(subShaderIndex)) : nullptr;
}

const VertexChannelMap* Material::SetShadowCollectorPass(Shader* shader, int subShaderIndex)
{
    if (!shader)
        return nullptr;
    return ApplyPassWithSheet(*shader, shader->GetShadowCollectorPass(subShaderIndex));
}

const VertexChannelMap* Material::SetShadowCollectorPass(int subShaderIndex)
{
    Shader* shader = GetShader();
    return shader ? ApplyPassWithSheet(*shader, shader->GetShadowCollectorPass(subShaderIndex)) : nullptr;
}

ShaderLab::PropertySheet& Material::GetOrBuildPropertySheet()
{
    if (!m_Properties)
        BuildPropertySheet();
    if (m_Properties)
        return *m_Properties;
    if (!m_EmptyProperties)
        m_EmptyProperties = std::make_unique<ShaderLab::PropertySheet>();
    return *m_EmptyProperties;
}

void Material::BuildPropertySheet()
{
    SetProperties(nullptr);
    Shader* shader = GetShader();
    ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    if (!runtime)
        return;
    m_Properties = shader->CreateDefaultPropertySheet();
    if (runtime->m_DefaultProperties)
        (void)m_SavedProperties.AddNewShaderProperties(*runtime->m_DefaultProperties);
    m_SavedProperties.ApplyToPropertySheet(*m_Properties);
    UpdateHashes();
}

void Material::ReleasePropertySheet()
{
    SetProperties(nullptr);
    m_PropertiesChanged = true;
}

void Material::InvalidateDisplayLists()
{
    for (PassCacheRecord& record : m_PassCache)
    {
        for (ThreadSharedObject*& entry : record.entries)
        {
            if (entry)
                entry->Release();
            entry = nullptr;
        }
        for (ThreadSharedObject*& list : record.lists)
        {
            if (list)
                list->Release();
            list = nullptr;
        }
    }
    m_PropertiesChanged = false;
}

void Material::BuildShaderKeywordMask()
{
    m_KeywordMask = 0;
    for (const std::string& name : m_ShaderKeywords)
    {
        const int index = ShaderKeyword::Create(name);
        if (index >= 0 && index < kMaxShaderKeywords)
            m_KeywordMask |= ShaderKeywordSet(1) << index;
    }
}

void Material::UpdateHashes()
{
    m_ShadowCasterHash = m_ShadowCollectorHash = m_StateKeyHash = 0;
    Shader* shader = ResolveShader();
    ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    if (!runtime || !m_Properties)
        return;
    if (ShaderLab::RuntimePass* caster = shader->GetSharedShadowCasterPass())
        m_ShadowCasterHash = caster->ComputeStateHash(&m_KeywordMask, m_Properties);
    if (ShaderLab::RuntimePass* collector = shader->GetSharedShadowCollectorPass())
        m_ShadowCollectorHash = collector->ComputeStateHash(&m_KeywordMask, m_Properties);
    m_StateKeyHash = runtime->ComputeStateKey(m_Properties);
    runtime->CreateStateObjectsForKey(static_cast<int>(m_StateKeyHash), m_Properties);
}

void Material::UpdateHashesForProperty(int name)
{
    Shader* shader = ResolveShader();
    ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    if (!runtime || !m_Properties)
        return;
    auto reads = [name](const ShaderLab::RuntimePass* pass)
    {
        return pass &&
               std::binary_search(pass->m_UsedProperties.ids.begin(), pass->m_UsedProperties.ids.end(), name);
    };
    if (ShaderLab::RuntimePass* caster = shader->GetSharedShadowCasterPass(); reads(caster))
        m_ShadowCasterHash = caster->ComputeStateHash(&m_KeywordMask, m_Properties);
    if (ShaderLab::RuntimePass* collector = shader->GetSharedShadowCollectorPass(); reads(collector))
        m_ShadowCollectorHash = collector->ComputeStateHash(&m_KeywordMask, m_Properties);
    const std::vector<int>& stateIDs = runtime->m_StatePropertyIDs;
    if (std::find(stateIDs.begin(), stateIDs.end(), name) != stateIDs.end())
    {
        m_StateKeyHash = runtime->ComputeStateKey(m_Properties);
        runtime->CreateStateObjectsForKey(static_cast<int>(m_StateKeyHash), m_Properties);
    }
}

bool Material::StoresLinearColor(int name) const
{
    return m_Properties && m_Properties->IsColor(name) && GetActiveColorSpace() == 1;
}

void Material::SetFloat(int name, float value)
{
    if (auto it = m_SavedProperties.m_Floats.find(name); it != m_SavedProperties.m_Floats.end())
        it->second = value;
    if (!m_Properties)
        BuildPropertySheet();
    m_PropertiesChanged = true;
    if (!m_Properties)
        return;
    m_Properties->SetFloat(name, value);
    UpdateHashesForProperty(name);
}

float Material::GetFloat(int name)
{
    if (!m_Properties)
        BuildPropertySheet();
    if (!m_Properties)
        return 0.0f;
    const auto& floats = m_Properties->GetFloats();
    const auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

void Material::SetColor(int name, const float color[4])
{
    if (auto it = m_SavedProperties.m_Colors.find(name); it != m_SavedProperties.m_Colors.end())
        it->second = SavedColor{color[0], color[1], color[2], color[3]};
    if (!m_Properties)
        BuildPropertySheet();
    m_PropertiesChanged = true;
    if (!m_Properties)
        return;
    float value[4] = {color[0], color[1], color[2], color[3]};
    if (StoresLinearColor(name))
    {
        for (int i = 0; i < 3; ++i)
            value[i] = GammaToLinearSpace(value[i]);
    }
    m_Properties->SetVector(name, value);
    UpdateHashesForProperty(name);
}

void Material::GetColor(int name, float outColor[4])
{
    std::fill(outColor, outColor + 4, 0.0f);
    if (!m_Properties)
        BuildPropertySheet();
    if (!m_Properties)
        return;
    const auto& vectors = m_Properties->GetVectors();
    const auto it = vectors.find(name);
    if (it == vectors.end())
        return;
    std::copy(it->second.begin(), it->second.end(), outColor);
    if (StoresLinearColor(name))
    {
        for (int i = 0; i < 3; ++i)
            outColor[i] = LinearToGammaSpace(outColor[i]);
    }
}

void Material::SetColorComponent(int name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (auto it = m_SavedProperties.m_Colors.find(name); it != m_SavedProperties.m_Colors.end())
        (&it->second.r)[component] = value;
    if (!m_Properties)
        BuildPropertySheet();
    m_PropertiesChanged = true;
    if (!m_Properties)
        return;
    m_Properties->SetVectorComponent(
        name, component, component < 3 && StoresLinearColor(name) ? GammaToLinearSpace(value) : value);
    UpdateHashesForProperty(name);
}

bool Material::HasProperty(int name)
{
    if (!m_Properties)
        BuildPropertySheet();
    return m_Properties && m_Properties->HasProperty(name);
}

void Material::SetTexture(int name, ShaderLab::TexEnvTexture* texture, int32_t textureID)
{
    m_SavedProperties.m_TexEnvs[name].m_Texture = texture ? textureID : 0;
    if (!m_Properties)
        BuildPropertySheet();
    m_PropertiesChanged = true;
    if (!m_Properties)
        return;
    m_Properties->SetTexture(name, texture);
    UpdateHashesForProperty(name);
}

int32_t Material::GetTexture(int name) const
{
    const auto it = m_SavedProperties.m_TexEnvs.find(name);
    return it == m_SavedProperties.m_TexEnvs.end() ? 0 : it->second.m_Texture;
}

void Material::SetTextureOffset(int name, float x, float y)
{
    ZemraTexEnv& saved = m_SavedProperties.m_TexEnvs[name];
    saved.m_Offset[0] = x;
    saved.m_Offset[1] = y;
    if (!m_Properties)
        BuildPropertySheet();
    m_PropertiesChanged = true;
    if (m_Properties)
        m_Properties->SetTextureOffset(name, x, y);
}

void Material::SetTextureScale(int name, float x, float y)
{
    ZemraTexEnv& saved = m_SavedProperties.m_TexEnvs[name];
    saved.m_Scale[0] = x;
    saved.m_Scale[1] = y;
    if (!m_Properties)
        BuildPropertySheet();
    m_PropertiesChanged = true;
    if (m_Properties)
        m_Properties->SetTextureScale(name, x, y);
}

void Material::SetTextureScaleOffsetComponent(int name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
        (component < 2 ? it->second.m_Scale[component] : it->second.m_Offset[component - 2]) = value;
    if (!m_Properties)
        BuildPropertySheet();
    m_PropertiesChanged = true;
    if (!m_Properties)
        return;
    m_Properties->SetTexturePlacementComponent(name, component, value);
    UpdateHashesForProperty(name);
}

void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    SetProperties(nullptr);
    if (!other.m_Properties)
        other.BuildPropertySheet();
    if (other.m_Properties)
        m_Properties = new ShaderLab::PropertySheet(*other.m_Properties);
    m_PropertiesChanged = true;
    UpdateHashes();
}

void Material::SetShaderKeywords(const std::vector<std::string>& names)
{
    m_ShaderKeywords = names;
    BuildShaderKeywordMask();
    UpdateHashes();
}

void Material::EnableKeyword(const std::string& name)
{
    if (std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), name) != m_ShaderKeywords.end())
        return;
    m_ShaderKeywords.push_back(name);
    BuildShaderKeywordMask();
    UpdateHashes();
}

void Material::CompleteSavedProperties()
{
    if (m_Properties)
        return;
    Shader* shader = ResolveShader();
    ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    if (runtime && runtime->m_DefaultProperties)
        (void)m_SavedProperties.AddNewShaderProperties(*runtime->m_DefaultProperties);
}

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsWriting())
        CompleteSavedProperties();
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

ZEMRA_IMPLEMENT_SERIALIZE(Material)

void UpdateAllMaterialHashes()
{
    for (Material* material : FindObjectsOfType<Material>())
        material->UpdateHashes();
}

void RebuildAllMaterials()
{
    for (Material* material : FindObjectsOfType<Material>())
        material->InvalidateDisplayLists();
}
