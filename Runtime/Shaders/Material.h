#pragma once
// The Material asset: a shader reference, keyword names, an optional render-queue override
// and saved property values; at run time a property sheet built from the shader's defaults
// overlaid with the saved values, a keyword mask and the hashes that select the device
// state objects of each pass. Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Shaders/SavedPropertySheet.h"

#include <memory>
#include <string>
#include <vector>

class Shader;
class ThreadSharedObject;
namespace ShaderLab
{
class PropertySheet;
class RuntimePass;
class TexEnvTexture;
} // namespace ShaderLab

class Material : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(Material, Material, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    static constexpr int kVersion = 3;

    Material(MemoryLabel label, ObjectCreationMode mode);
    ~Material() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    int32_t RuntimeMemorySize() const override;

    // A new material with an instance ID, reset and awoken with `mode`.
    static Material* CreateMaterialObject(int32_t mode, MemoryLabel label);
    // Named after the shader (which must not be null), its sheet built.
    static Material* CreateMaterial(Shader& shader, uint32_t hideFlags);
    // Named after the source, with its shader and its missing saved properties.
    static Material* CreateMaterialCopy(const Material& source, uint32_t hideFlags);
    // The shared material of shader "Diffuse" (or the error shader), made again when gone.
    static Material* GetDefault();
    // Deletes the shared default and scratch materials (shader-system shutdown).
    static void ForgetDefault();
    // The renderer's own copy, named "... (Instance)"; the material itself when it already
    // is that renderer's copy or there is no renderer (ID 0). Bit 0 of `flags` allows a
    // copy outside play mode without the error.
    static Material* GetInstantiatedMaterial(Material* material, int32_t rendererID, int flags);
    // The empty material a renderer's copy starts from; materials with state of their own that
    // the copy must share (generated textures) make it themselves.
    virtual Material* CreateInstanceCopy();

    // The resolved shader, or the error shader when none resolves.
    Shader* GetShader() const;
    void SetShader(Shader* shader);
    int GetRenderQueue() const;
    int GetPassCount() const;
    // The tag's value text, or `defaultValue` when absent or without a resolvable shader.
    std::string GetTag(const std::string& name, bool activeOnly, const std::string& defaultValue) const;
    // Applies a pass of the shader with the material's keywords added to the global set
    // for the time of the application; the channel map to draw with, or null.
    const VertexChannelMap* SetPass(int passIndex, int subShaderIndex = 0);
    // A pass of another shader (a replacement) drawn with this material's properties and
    // keywords; the material's own shader goes through SetPass. Null for no shader or a pass
    // outside it.
    const VertexChannelMap* SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex);
    // The shadow-caster (collector) pass of a subshader of `shader`, or of the material's own
    // shader, with this material's properties and keywords; null when the subshader has none.
    const VertexChannelMap* SetShadowCasterPass(Shader* shader, int subShaderIndex);
    const VertexChannelMap* SetShadowCasterPass(int subShaderIndex);
    const VertexChannelMap* SetShadowCollectorPass(Shader* shader, int subShaderIndex);
    const VertexChannelMap* SetShadowCollectorPass(int subShaderIndex);

    void SetFloat(int name, float value);
    float GetFloat(int name);
    void SetColor(int name, const float color[4]);
    void GetColor(int name, float outColor[4]);
    void SetColorComponent(int name, int component, float value);
    [[nodiscard]] bool HasProperty(int name);
    void CopyPropertiesFromMaterial(Material& other);
    // Textures by their slot interface and instance ID (null and 0 for none); the ID is
    // what the material saves and what GetTexture answers (0 when none was set).
    void SetTexture(int name, ShaderLab::TexEnvTexture* texture, int32_t textureID);
    int32_t GetTexture(int name) const;
    void SetTextureOffset(int name, float x, float y);
    void SetTextureScale(int name, float x, float y);
    // One placement value: component 0 and 1 the scale's x and y, 2 and 3 the offset's; a
    // saved entry is updated, never added. Other components change nothing.
    void SetTextureScaleOffsetComponent(int name, int component, float value);

    void SetShaderKeywords(const std::vector<std::string>& names);
    void EnableKeyword(const std::string& name);
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    ShaderKeywordSet GetKeywordMask() const { return m_KeywordMask; }

    void BuildPropertySheet();
    void ReleasePropertySheet();
    void InvalidateDisplayLists();
    void BuildShaderKeywordMask();
    void UpdateHashes();
    void UpdateHashesForProperty(int name);

    // Null until built (and while the shader has no runtime shader).
    ShaderLab::PropertySheet* GetPropertySheet() const { return m_Properties; }
    ShaderLab::PropertySheet& GetOrBuildPropertySheet();
    ZemraPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    int32_t GetOwnerRendererID() const { return m_OwnerRendererID; }
    [[nodiscard]] bool ArePropertiesChanged() const { return m_PropertiesChanged; }
    uint32_t GetStateKeyHash() const { return m_StateKeyHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }

private:
    // Recorded device state per pass; nothing records display lists, so records only hold
    // references to release.
    struct PassCacheRecord
    {
        std::vector<ThreadSharedObject*> entries;
        ThreadSharedObject* lists[2] = {nullptr, nullptr};
    };

    Shader* ResolveShader() const;
    // Applies one pass of `shader` with this material's sheet and keywords: the material's
    // own state key for its own shader, else the other shader's key of this sheet, whose
    // state objects the pass makes on first use.
    const VertexChannelMap* ApplyPassWithSheet(Shader& shader, ShaderLab::RuntimePass* pass);
    void SetProperties(ShaderLab::PropertySheet* sheet);
    void CompleteSavedProperties();
    [[nodiscard]] bool StoresLinearColor(int name) const;

    PPtr<Shader> m_Shader;
    ShaderLab::PropertySheet* m_Properties = nullptr;
    // What GetOrBuildPropertySheet hands out while no sheet could be built (made on first need).
    std::unique_ptr<ShaderLab::PropertySheet> m_EmptyProperties;
    bool m_PropertiesChanged = false;
    std::vector<PassCacheRecord> m_PassCache;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_OwnerRendererID = 0;
    ZemraPropertySheet m_SavedProperties;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_KeywordMask = 0;
    uint32_t m_ShadowCollectorHash = 0;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_StateKeyHash = 0;
};

// A material of no shader (the default shader draws it), hidden and never saved, for the
// rendering code's own passes; made on first use and again when it is gone.
Material* GetInternalScratchMaterial();

// Every live material recomputes its hashes (after all shaders were parsed again) or
// drops its cached pass state (after shaders were unloaded or switched).
void UpdateAllMaterialHashes();
void RebuildAllMaterials();
