#pragma once
// The base of every texture: sampler settings, the device texture ID, the stored colour
// space and the shader slots that show the texture; plus the process-wide texture
// settings (master texture limit, anisotropic filtering) and the reload after a device
// reset. Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "base/Utilities/Expected.h"

#include <cstdint>
#include <vector>

class ImageReference;

// Largest edge of a 2D texture (Texture2D's InitTexture and stored form, sparse textures).
constexpr int32_t kMaxTextureEdge = 10000;

// Sampler settings, serialized with every texture as "GLTextureSettings".
struct GLTextureSettings
{
    int32_t m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;      // 0 counts as 1
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = 0; // 0 repeat, 1 clamp

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
    void Reset() { *this = GLTextureSettings(); }
    void CheckConsistency();
    // Hands the settings to the device for one texture ID.
    void Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace) const;
};

class Texture : public NamedObject, public ShaderLab::TexEnvTexture
{
    ZEMRA_DECLARE_OBJECT(Texture, Texture, NamedObject, true)
public:
    // Whether a step of this texture (InitTexture, InitTexture3D) worked; its reason logged
    // against the texture when not, as the texture's other refusals are.
    [[nodiscard]] bool SucceededOrLogged(const Status& result) const;
    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    [[nodiscard]] bool ReleaseResources() override;
    void CheckConsistency() override;
    void Reset() override;

    // 2 (2D), 3 (3D) or 4 (cube).
    int GetDimension() const override = 0;
    // Copies the pixels, scaled to the image's size; false when there are none.
    [[nodiscard]] virtual bool ExtractImage(ImageReference* /*image*/, int /*imageIndex*/) const
    {
        return false;
    }
    TextureID GetTextureID() const override { return m_TexID; }
    [[nodiscard]] virtual bool IsNPOTUploadAllowed() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    [[nodiscard]] virtual bool HasMipMap() const = 0;
    virtual int GetGLMipmapCount() const = 0;
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;

    // TexEnvTexture.
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    float GetUVScaleX() const override { return m_UVScaleX; }
    float GetUVScaleY() const override { return m_UVScaleY; }
    float GetMipBias() const override { return m_TextureSettings.m_MipBias; }
    int AddTexEnvUser(ShaderLab::TexEnv* slot) override;
    void RemoveTexEnvUser(ShaderLab::TexEnv* slot, int index) override;
    const std::vector<ShaderLab::TexEnv*>& GetTexEnvUsers() const { return m_TexEnvUsers; }
    // Clears every slot's back-reference and empties the list.
    void DetachAllTexEnvUsers();
    void NotifyUVScaleChanged();

    // Each stores its value and applies the settings only when the value changed.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetMipMapBias(float bias);
    void SetStoredColorSpace(int colorSpace);
    void SetLightmapFormat(int value);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // m_ColorSpace when the project renders in linear space, else 0.
    int GetActiveTextureColorSpace() const;

    // Number of top mip levels every 2D upload skips.
    static void SetMasterTextureLimit(int limit, bool reloadTextures = true);
    static int GetMasterTextureLimit();
    // 0 disabled, 1 enabled, 2 forced; re-applies every texture's settings.
    static void SetAnisotropicFiltering(int mode);
    static int GetAnisotropicFiltering();
    static void SetAnisoLimits(int minimum, int maximum);
    static void GetAnisoLimits(int& minimum, int& maximum);
    // After the device was lost or reset.
    static void ReloadAllToGfxDevice(bool unload, bool load, bool forceUnloadAll);

protected:
    // The device texture this object was given at construction; 0 after release.
    TextureID m_TexID = 0;
    GLTextureSettings m_TextureSettings;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;

private:
    static void SetAnisotropicFilteringInternal(int mode, bool force);
    std::vector<ShaderLab::TexEnv*> m_TexEnvUsers;
};
