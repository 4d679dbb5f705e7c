#pragma once
// A texture that keeps its pixels in memory: one or more images (six for a cube map) of
// one size and format, each with an optional full mip chain, read from serialized files,
// created by code or decoded from PNG and JPEG bytes, and uploaded to the device. Pixel
// rows are stored bottom row first.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/Image.h"
#include "base/Math/Color.h"
#include "base/Math/ColorRGBAf.h"

#include "base/Math/Rectf.h"

#include <cstdint>
#include <memory>
#include <vector>

// Bits of the flags InitTexture takes.
enum TextureInitFlags : int32_t
{
    kTextureInitMipMaps = 1,
    kTextureInitKeepOldData = 4, // the previous pixels and device textures stay alone
    kTextureInitDeviceFlag = 8,  // passed on to the device at every upload
};

// A rectangle of an atlas being packed (atlas pixels); a leaf unless split in two.
struct AtlasPackNode
{
    std::unique_ptr<AtlasPackNode> left, right;
    float x = 0, y = 0, width = 0, height = 0;
    bool occupied = false;

    // The leaf that takes a w x h rectangle plus padding, or null when none fits; align4 keeps
    // split positions on whole blocks of 4.
    AtlasPackNode* Insert(bool align4, float w, float h, float pad);
};

class Texture2D : public Texture
{
    ZEMRA_DECLARE_OBJECT(Texture2D, Texture2D, Texture, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    [[nodiscard]] bool ReleaseResources() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;
    int32_t RuntimeMemorySize() const override { return static_cast<int32_t>(sizeof(Texture2D)); }

    int GetDimension() const override { return m_TextureDimension; }
    [[nodiscard]] bool ExtractImage(ImageReference* image, int imageIndex) const override;
    TextureID GetTextureID() const override { return m_PaddedUploaded ? m_PaddedTexID : m_TexID; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    [[nodiscard]] bool IsNPOTUploadAllowed() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    [[nodiscard]] bool HasMipMap() const override { return m_MipMap; }
    int GetGLMipmapCount() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture(bool dontUseSubImage);
    // width and height up to kMaxTextureEdge; a failure saying why (texture unchanged, nothing
    // logged) otherwise, for an invalid format, or when the sizes overflow 32 bits.
    virtual Status InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags = 0,
                               int32_t imageCount = 1, intptr_t nativeTexture = 0);
    virtual void RebuildMipsAndUpload();
    virtual void UploadWithoutMipRebuild() { UploadTexture(false); }
    virtual void RebuildMipMap();

    // Pixel access (level 0 unless stated). Colours are 0..1 per channel.
    [[nodiscard]] bool CheckReadable() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    // False without pixel data or for a compressed format.
    [[nodiscard]] bool GetImageReferenceForMip(int imageIndex, int mipLevel, ImageReference* out) const;
    [[nodiscard]] bool GetWriteImageReference(int imageIndex, int mipLevel, ImageReference* out)
    {
        return GetImageReferenceForMip(imageIndex, mipLevel, out);
    }
    // Writes the level of image 0 as R, G, B, A bytes into destination, which holds
    // w x h x 4 bytes (compressed formats: the level's size, at least the minimum block edge).
    // False without pixel data or for a format that cannot be decoded on the CPU.
    [[nodiscard]] bool GetPixels32(int mipLevel, ColorRGBA32* destination) const;
    [[nodiscard]] bool Resize(int32_t width, int32_t height, int32_t format, bool hasMipMap);
    // Copies the textures into this texture as an atlas of at most maxAtlasSize (and the
    // device's largest) square; rects receive each input's place in 0..1 units ((0, 0, 0, 0)
    // for a null one). upload rebuilds the mips and hands the atlas to the device. False when
    // no layout was found.
    [[nodiscard]] bool PackTextures(int maxAtlasSize, const std::vector<Texture2D*>& textures,
                                    std::vector<Rectf>& rects, int padding, bool upload);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    // Copies (scaled, or top-left with repeated edges) a level of one image into destination.
    [[nodiscard]] bool ExtractImageInternal(const ImageReference& destination, bool scaled,
                                            int imageIndex) const;
    void DestroyGfxTextures();
    void UpdatePOTStatus();
    int CountMipmaps() const;

    uint8_t* GetRawImageData(int imageIndex = 0)
    {
        return m_TexData ? m_TexData + size_t(imageIndex) * m_CompleteImageSize : nullptr;
    }
    const uint8_t* GetRawImageData(int imageIndex = 0) const
    {
        return m_TexData ? m_TexData + size_t(imageIndex) * m_CompleteImageSize : nullptr;
    }
    int32_t GetTextureFormat() const { return m_TextureFormat; }
    int32_t GetCompleteImageSize() const { return m_CompleteImageSize; }
    int32_t GetImageCount() const { return m_ImageCount; }
    int32_t GetInitFlags() const { return m_InitFlags; }
    TextureID GetUnpaddedTextureID() const { return m_TexID; }
    TextureID GetPaddedTextureID() const { return m_PaddedTexID; }
    [[nodiscard]] bool IsUploaded() const { return m_Uploaded; }
    [[nodiscard]] bool IsPaddedUploaded() const { return m_PaddedUploaded; }
    [[nodiscard]] bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }
    [[nodiscard]] bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    [[nodiscard]] bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    [[nodiscard]] bool IsUnreloadable() const { return m_IsUnreloadable; }
    void SetIsUnreloadable(bool value) { m_IsUnreloadable = value; }

    // Main thread: uploads every texture the loading thread finished. Batches above 512 KiB
    // keep the queue locked until they are uploaded, so the loading thread waits.
    static void ProcessDeferredUploads();
    // True when a thread other than the caller holds the deferred-upload queue.
    [[nodiscard]] static bool IsDeferredUploadQueueLocked();
    // The built-in white texture (BuiltinTextures.h makes it); null before it is made.
    static Texture2D* GetWhiteTexture();

    // Pixel buffers: size plus one pixel of slack, 32-byte aligned, 0xCD-filled on request.
    uint8_t* AllocateTextureData(size_t size, int32_t format, bool fill) const;
    void FreeTextureData(uint8_t* data) const;

protected:
    struct TextureUploadData
    {
        uint8_t* data = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        int32_t imageSize = 0;
    };
    // False (logged) when a device-sized copy cannot be made; nothing is uploaded then.
    [[nodiscard]] bool PrepareUploadData(TextureUploadData& main, TextureUploadData& padded);
    [[nodiscard]] bool AllocateUploadBuffer(TextureUploadData& record, int32_t format) const;
    // Frees the records' buffers that are not the texture's own data.
    void FreeUploadBuffers(const TextureUploadData& main, const TextureUploadData& padded) const;
    void FillUploadMip(const TextureUploadData& record, int imageIndex, int level, bool padded) const;
    // The levels a record's buffer holds and is uploaded with: the device's, or fewer for an
    // RGBA32 copy of a compressed texture, whose size is not rounded to whole blocks.
    int UploadMipCount(const TextureUploadData& record) const;
    void CopyCompressedMipPadded(uint8_t* destination, int32_t width, int32_t height, int imageIndex) const;
    // Null when the stored sizes, format and image count are ones this class accepts, with
    // byteCount bytes of pixels (0: none); otherwise why the stored texture is refused.
    const char* CheckStoredSizes(uint32_t byteCount) const;
    // A refused stored texture: no pixels, sizes and image count 0, an invalid format the
    // default one.
    void ForgetStoredImages();
    // Device sizes, texel size and power-of-two status from the stored sizes.
    void UpdateStoredDeviceSizes();
    // After the pixels were handed to the device: drop them when the texture is not readable.
    void DropPixelsIfNotReadable();

    uint8_t* m_TexData = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = 5;
    int32_t m_CompleteImageSize = 0;
    TextureID m_PaddedTexID = 0;
    int32_t m_ImageCount = 0;
    int32_t m_TextureDimension = 0;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    int32_t m_InitFlags = 0;
    bool m_MipMap = false;
    bool m_IsPowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;

private:
    // Takes the texture out of the deferred uploads: it is gone, or its awake uploads it now.
    void ForgetDeferredUpload();
    void UploadRecord(TextureID texture, const TextureUploadData& record, int mipCount, int uploadFlags,
                      int baseLevel, int colorSpace);
};

// The device size of one axis: rounded to whole blocks, then to a power of two unless the
// device's non-power-of-two support covers the texture.
int32_t GetGLTextureSize(int32_t size, bool hasMipMap, int32_t format);
[[nodiscard]] bool IsNPOTTextureAllowed(bool hasMipMap);

// Image-level pixel work; clamp selects clamping over repeating for out-of-range positions.
void SetImagePixel(const ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& color);
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u,
                                 float v);

// The atlas layout and copy of PackTextures over distinct textures; initFlags go to the
// atlas's InitTexture.
[[nodiscard]] bool PackTexturesInternal(Texture2D& atlas, int maximum,
                                        const std::vector<Texture2D*>& textures, std::vector<Rectf>& rects,
                                        int padding, int initFlags);
