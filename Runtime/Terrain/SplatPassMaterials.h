#pragma once
// The materials a terrain's patches draw with: one base-map material for far patches and up to
// 32 splat pass materials (pass d blends splat layers 4d..4d+3 weighted by alphamap d, each pass
// drawn one render queue after the previous one). The user's material template is copied into
// them; a new template drops everything made for the old one.

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>

class Material;
class Shader;

namespace Zemra
{
class TerrainData;

class SplatPassMaterials
{
public:
    static constexpr int kMaxPasses = 32;

    explicit SplatPassMaterials(PPtr<TerrainData> terrainData) : m_TerrainData(terrainData) {}
    ~SplatPassMaterials() { Release(); }
    SplatPassMaterials(const SplatPassMaterials&) = delete;
    SplatPassMaterials& operator=(const SplatPassMaterials&) = delete;

    // Deletes every material made and forgets the shaders and the template.
    void Release();
    void ResolveShaders(Material* materialTemplate);
    Material* GetBaseMapMaterial(Material* materialTemplate);
    // The pass slots; the first outPassCount are valid. Null when the terrain data is gone.
    Material* const* GetPassMaterials(Material* materialTemplate, int32_t& outPassCount);
    void BindSplatTextures(Material& material, int32_t layerInPass, int32_t splatIndex, bool bindNormalMap);

    Shader* GetBaseMapShader() const { return m_BaseMapShader; }
    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }

private:
    PPtr<TerrainData> m_TerrainData;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_PassMaterials[kMaxPasses] = {};
    Material* m_BaseMapMaterial = nullptr;
    Material* m_LastTemplate = nullptr;
};
} // namespace Zemra
