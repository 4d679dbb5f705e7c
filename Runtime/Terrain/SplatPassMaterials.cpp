#include "Runtime/Terrain/SplatPassMaterials.h"

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <string>

namespace Zemra
{
namespace
{
constexpr uint32_t kSplatHideAndDontSave = 13;
const char kMissingTerrainShaders[] = "Unable to find shaders used for the terrain engine. Please include "
                                      "Nature/Terrain/Diffuse shader in Graphics settings.";

struct SplatPropertyIds
{
    int mainTex = FastPropertyName::Init("_MainTex");
    int control = FastPropertyName::Init("_Control");
    int splat[4] = {FastPropertyName::Init("_Splat0"), FastPropertyName::Init("_Splat1"),
                    FastPropertyName::Init("_Splat2"), FastPropertyName::Init("_Splat3")};
    int normal[4] = {FastPropertyName::Init("_Normal0"), FastPropertyName::Init("_Normal1"),
                     FastPropertyName::Init("_Normal2"), FastPropertyName::Init("_Normal3")};
};

// Looked up at each use: the name table starts afresh with every start of the shader system.
SplatPropertyIds SplatIds()
{
    return SplatPropertyIds();
}

Shader* FindSplatShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

void SetSplatTexture(Material& material, int name, Texture* texture)
{
    material.SetTexture(name, texture, texture != nullptr ? texture->GetInstanceID() : 0);
}

void DeleteSplatMaterial(Material*& material)
{
    if (material != nullptr)
        DestroyObjectHighLevel(material, true);
    material = nullptr;
}

void CopySplatTemplate(Material& material, Material& materialTemplate)
{
    material.CopyPropertiesFromMaterial(materialTemplate);
    material.SetShaderKeywords(materialTemplate.GetShaderKeywords());
}
} // namespace

void SplatPassMaterials::Release()
{
    m_BaseMapShader = nullptr;
    m_FirstPassShader = nullptr;
    m_AddPassShader = nullptr;
    for (Material*& material : m_PassMaterials)
        DeleteSplatMaterial(material);
    DeleteSplatMaterial(m_BaseMapMaterial);
    m_LastTemplate = nullptr;
}

void SplatPassMaterials::ResolveShaders(Material* materialTemplate)
{
    if (m_BaseMapShader != nullptr && materialTemplate == m_LastTemplate)
        return;
    if (materialTemplate != m_LastTemplate)
    {
        Release();
        m_LastTemplate = materialTemplate;
    }
    if (materialTemplate != nullptr)
    {
        Shader* shader = materialTemplate->GetShader();
        if (shader == nullptr)
            shader = Shader::GetDefault();
        m_FirstPassShader = shader;
        if (shader != nullptr)
        {
            m_AddPassShader = shader->GetDependency("AddPassShader");
            m_BaseMapShader = shader->GetDependency("BaseMapShader");
        }
    }
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindSplatShader("Diffuse");
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindSplatShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindSplatShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    bool fellBack = false;
    if (m_FirstPassShader == nullptr)
    {
        m_FirstPassShader = FindSplatShader("Diffuse");
        fellBack = true;
    }
    if (m_AddPassShader == nullptr)
    {
        m_AddPassShader = FindSplatShader("Diffuse");
        fellBack = true;
    }
    if (fellBack)
        ErrorString(kMissingTerrainShaders);
}

Material* SplatPassMaterials::GetBaseMapMaterial(Material* materialTemplate)
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return nullptr;
    ResolveShaders(materialTemplate);
    const SplatPropertyIds ids = SplatIds();
    Texture2D* baseMap = data->GetSplatDatabase().GetBaseMap();
    // A material whose base map went away is made again (once there is a base map to bind).
    if (m_BaseMapMaterial != nullptr && baseMap != nullptr &&
        static_cast<Texture*>(PPtr<Texture>(m_BaseMapMaterial->GetTexture(ids.mainTex))) == nullptr)
        DeleteSplatMaterial(m_BaseMapMaterial);
    if (m_BaseMapMaterial == nullptr && m_BaseMapShader != nullptr)
    {
        m_BaseMapMaterial = Material::CreateMaterial(*m_BaseMapShader, kSplatHideAndDontSave);
        if (m_BaseMapMaterial != nullptr)
            SetSplatTexture(*m_BaseMapMaterial, ids.mainTex, baseMap);
    }
    if (m_BaseMapMaterial != nullptr && materialTemplate != nullptr)
    {
        CopySplatTemplate(*m_BaseMapMaterial, *materialTemplate);
        SetSplatTexture(*m_BaseMapMaterial, ids.mainTex, baseMap);
    }
    return m_BaseMapMaterial;
}

Material* const* SplatPassMaterials::GetPassMaterials(Material* materialTemplate, int32_t& outPassCount)
{
    outPassCount = 0;
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return nullptr;
    ResolveShaders(materialTemplate);
    const SplatPropertyIds ids = SplatIds();
    SplatDatabase& splats = data->GetSplatDatabase();
    const int32_t splatCount = int32_t(splats.m_Splats.size());
    // More layers than the pass slots hold are not drawn.
    const int32_t layerCount = std::min(std::max(splatCount, 1), kMaxPasses * 4);
    int32_t previousPass = -1;
    Material* material = nullptr;
    for (int32_t i = 0; i < layerCount; ++i)
    {
        const int32_t pass = i / 4;
        if (pass != previousPass)
        {
            previousPass = pass;
            Material*& slot = m_PassMaterials[pass];
            if (slot == nullptr)
            {
                Shader* shader = i < 4 ? m_FirstPassShader : m_AddPassShader;
                if (shader == nullptr)
                    break;
                slot = Material::CreateMaterial(*shader, kSplatHideAndDontSave);
                if (slot == nullptr)
                    break;
                const int32_t queue = slot->GetRenderQueue() + pass;
                if (slot->GetCustomRenderQueue() != queue)
                    slot->SetCustomRenderQueue(queue);
            }
            material = slot;
            if (materialTemplate != nullptr)
                CopySplatTemplate(*material, *materialTemplate);
            if (material->HasProperty(ids.mainTex))
                SetSplatTexture(*material, ids.mainTex, splats.GetBaseMap());
            outPassCount = pass + 1;
            if (material->GetTag("SplatCount", false, "") != "4")
                return m_PassMaterials;
        }
        // Alphamap d weighs pass d; a shorter alphamap list leaves the pass without one.
        Texture2D* control = nullptr;
        if (pass < splatCount && size_t(pass) < splats.m_AlphaTextures.size())
            control = splats.m_AlphaTextures[size_t(pass)];
        SetSplatTexture(*material, ids.control, control);
        BindSplatTextures(*material, i % 4, i, true);
    }
    return m_PassMaterials;
}

void SplatPassMaterials::BindSplatTextures(Material& material, int32_t layerInPass, int32_t splatIndex,
                                           bool bindNormalMap)
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr || layerInPass < 0 || layerInPass > 3)
        return;
    const SplatPropertyIds ids = SplatIds();
    const int splatName = ids.splat[layerInPass];
    const int normalName = ids.normal[layerInPass];
    const bool hasSplat = material.HasProperty(splatName);
    const bool hasNormal = bindNormalMap && material.HasProperty(normalName);
    const std::vector<SplatPrototype>& splats = data->GetSplatDatabase().m_Splats;
    if (splatIndex < 0 || size_t(splatIndex) >= splats.size())
    {
        if (hasSplat)
            SetSplatTexture(material, splatName, nullptr);
        if (hasNormal)
            SetSplatTexture(material, normalName, nullptr);
        return;
    }
    const SplatPrototype& splat = splats[size_t(splatIndex)];
    const Vector3f size = data->GetHeightmap().GetTerrainSize();
    const float scaleX = size.x / splat.tileSize.x;
    const float scaleY = size.z / splat.tileSize.y;
    const float offsetX = (splat.tileOffset.x / size.x) * scaleX;
    const float offsetY = scaleY * (splat.tileOffset.y / size.z);
    if (hasSplat)
    {
        SetSplatTexture(material, splatName, static_cast<Texture2D*>(splat.texture));
        material.SetTextureScale(splatName, scaleX, scaleY);
        material.SetTextureOffset(splatName, offsetX, offsetY);
    }
    if (hasNormal)
        SetSplatTexture(material, normalName, static_cast<Texture2D*>(splat.normalMap));
}
} // namespace Zemra
