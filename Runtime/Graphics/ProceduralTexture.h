#pragma once
// One output of a procedural material: a 2D texture whose pixels come from the generator,
// from pixels baked into the asset, or, until either arrives, from a one-pixel placeholder.

#include "Runtime/Graphics/Texture.h"
#include "platform/texgen-kit/TexGenKit.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;

// A generated output as the kit hands it over and as the disk cache stores it.
using SubstanceOutputDesc = SubstanceTexture;

struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 60;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// Requested output format (0-3) to the texture format it is stored in.
int32_t SubstanceFormatToTextureFormat(int32_t format);

class ProceduralTexture : public Texture
{
    ZEMRA_DECLARE_OBJECT(ProceduralTexture, ProceduralTexture, Texture, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    enum UploadState
    {
        kUploadNone = 0,
        kUploadPlaceholder = 1,
        kUploadBaked = 3,
        kUploadGenerated = 4,
    };
    enum TextureFlags : uint32_t
    {
        kFlagDeviceTexture = 0x2,
        kFlagCloneReplacesSource = 0x4,
    };
    static constexpr int32_t kNoFormat = 60;

    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    void AwakeAfterLoad(int32_t mode) override;
    void AwakeAfterLoadThreaded() override;

    int GetDimension() const override { return kTexDim2D; }
    [[nodiscard]] bool ExtractImage(ImageReference*, int) const override { return false; }
    int GetDataWidth() const override { return m_UploadedWidth; }
    int GetDataHeight() const override { return m_UploadedHeight; }
    [[nodiscard]] bool HasMipMap() const override { return m_UploadedMipCount != 1; }
    int GetGLMipmapCount() const override { return m_UploadedMipCount; }
    void UnloadFromGfxDevice(bool) override { UnloadFromGfxDevice(); }
    void UploadToGfxDevice() override;

    void ComputeTextureFormat();
    // Main thread: uploads one generated output (its mip count is completed in place when 0).
    void UploadSubstanceOutput(SubstanceOutputDesc& output);
    void UploadBakedData();
    void UploadPlaceholder();
    void UnloadFromGfxDevice();
    static ProceduralTexture* Clone(ProceduralTexture& source, ProceduralMaterial* material);
    void ReplaceSourceInMaterial();
    void ResetUploadState();

    ProceduralMaterial* GetSubstanceMaterial();
    ProceduralMaterial* GetOwnerMaterial() const { return m_OwnerMaterial; }
    void SetOwnerMaterial(ProceduralMaterial* material);
    // Called by a material being destroyed.
    void ForgetOwnerMaterial(const ProceduralMaterial* material)
    {
        if (m_OwnerMaterial == material)
            m_OwnerMaterial = nullptr;
    }
    int32_t GetSubstanceMaterialID() const { return m_SubstanceMaterial; }
    void SetSubstanceMaterialID(int32_t id) { m_SubstanceMaterial = id; }

    uint64_t GetSubstanceTextureUID() const { return m_SubstanceTextureUID; }
    void SetSubstanceTextureUIDFull(uint64_t uid) { m_SubstanceTextureUID = uid; }
    void SetSubstanceTextureUID(uint32_t identifier);
    uint32_t GetPackageUID() const { return static_cast<uint32_t>(m_SubstanceTextureUID >> 32); }
    uint32_t GetLinkedUID() const { return static_cast<uint32_t>(m_SubstanceTextureUID); }
    uint32_t GetLinkTimeUID() const { return m_LinkTimeUID; }
    void SetLinkTimeUID(uint32_t uid) { m_LinkTimeUID = uid; }
    uint64_t GetAlphaSourceUID() const { return m_AlphaSourceUID; }
    void SetAlphaSourceUID(uint64_t uid) { m_AlphaSourceUID = uid; }
    int32_t GetType() const { return m_Type; }
    void SetType(int32_t type) { m_Type = type; }
    int32_t GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int32_t source) { m_AlphaSource = source; }
    [[nodiscard]] bool GetAlphaSourceIsGrayscale() const { return m_AlphaSourceIsGrayscale; }
    void SetAlphaSourceIsGrayscale(bool value) { m_AlphaSourceIsGrayscale = value; }
    int32_t GetMipmaps() const { return m_Mipmaps; }
    void SetMipmaps(int32_t mips) { m_Mipmaps = mips; }
    int32_t GetFormat() const { return m_Format; }
    void SetFormat(int32_t format) { m_Format = format; }
    int32_t GetTextureFormat() const { return m_TextureFormat; }
    uint32_t GetTextureFlags() const { return m_TextureFlags; }
    int32_t GetUploadState() const { return m_UploadState; }
    int32_t GetUploadedFormat() const { return m_UploadedFormat; }
    TextureID GetSourceTextureID() const { return m_SourceTextureID; }
    std::vector<uint8_t>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }

private:
    void Upload(const uint8_t* data, int32_t size, int32_t width, int32_t height, int32_t format,
                int32_t mips, bool create, int32_t skip, int32_t colorSpace, bool hasMips);

    int32_t m_SubstanceMaterial = 0;
    ProceduralMaterial* m_OwnerMaterial = nullptr;
    uint64_t m_SubstanceTextureUID = 0;
    uint32_t m_LinkTimeUID = 0;
    int32_t m_Type = 0;
    int32_t m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    int32_t m_Mipmaps = 0;
    uint32_t m_TextureFlags = 0;
    int32_t m_UploadState = kUploadNone;
    int32_t m_Format = 0;
    int32_t m_TextureFormat = 0;
    int32_t m_UploadedWidth = 0;
    int32_t m_UploadedHeight = 0;
    int32_t m_UploadedMipCount = 0;
    int32_t m_UploadedFormat = kNoFormat;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    TextureID m_SourceTextureID = 0;
};
