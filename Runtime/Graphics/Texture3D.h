#pragma once
// Volume textures (width x height x depth pixels of a plain format, optional mip chain,
// uploaded when the device supports 3D textures) and sparse textures (registered and
// serialized; this system never gives them device storage).

#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <cstdint>

class Texture3D : public Texture
{
    ZEMRA_DECLARE_OBJECT(Texture3D, Texture3D, Texture, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Texture3D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture3D() override;

    [[nodiscard]] bool ReleaseResources() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    // The pixels may pass 2 GiB (at most 4 GiB): the estimate stops at the largest int.
    int32_t RuntimeMemorySize() const override
    {
        return static_cast<int32_t>(std::min<uint64_t>(m_DataSize, uint64_t(INT32_MAX)));
    }

    int GetDimension() const override { return kTexDim3D; }
    [[nodiscard]] bool ExtractImage(ImageReference* image, int imageIndex) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    [[nodiscard]] bool HasMipMap() const override { return m_MipMap; }
    int GetGLMipmapCount() const override;
    void UnloadFromGfxDevice(bool) override { DeleteGfxTexture(); }
    void UploadToGfxDevice() override { UploadTexture3D(true); }

    // Power-of-two sizes up to 1024, formats 1-9; a failure saying why (texture unchanged,
    // nothing logged) otherwise.
    Status InitTexture3D(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipMap);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();
    void UploadTexture3D(bool force);

    uint8_t* GetImageData() { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    int32_t GetDepth() const { return m_Depth; }
    uint32_t GetFormat() const { return m_Format; }
    [[nodiscard]] bool IsUploaded() const { return m_Uploaded; }

private:
    void DeleteGfxTexture();
    uint8_t* AllocateData(uint32_t size, uint32_t format, bool fill) const;
    void FreeData();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    uint32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_Uploaded = false;
};

class SparseTexture : public Texture
{
    ZEMRA_DECLARE_OBJECT(SparseTexture, SparseTexture, Texture, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SparseTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~SparseTexture() override;

    [[nodiscard]] bool ReleaseResources() override;
    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    [[nodiscard]] bool HasMipMap() const override { return m_MipCount > 1; }
    int GetGLMipmapCount() const override { return m_MipCount; }
    void UnloadFromGfxDevice(bool) override { DeleteGfxTexture(); }
    void UploadToGfxDevice() override {}

    int32_t GetMipCount() const { return m_MipCount; }
    uint32_t GetFormat() const { return m_Format; }

private:
    void DeleteGfxTexture();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_MipCount = 1;
    uint32_t m_Format = 5;
    bool m_DeviceStorageCreated = false;
};
