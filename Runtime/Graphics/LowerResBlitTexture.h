#pragma once
// A texture that stands for a colour buffer the device already has (a render target made
// at a lower resolution than the display), so the full-screen texture drawing can copy it
// onto the back buffer. It owns no pixels and no device memory: uploads, unloads and
// sampler changes do nothing, and nothing can be read back from it. Made only by code at
// run time; no data file stores one. Main thread only.

#include "Runtime/Graphics/Texture.h"

#include <cstdint>

class LowerResBlitTexture : public Texture
{
    ZEMRA_DECLARE_OBJECT(LowerResBlitTexture, LowerResBlitTexture, Texture, false)
public:
    LowerResBlitTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

    int GetDimension() const override { return kTexDim2D; }
    [[nodiscard]] bool ExtractImage(ImageReference*, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    [[nodiscard]] bool HasMipMap() const override { return false; }
    int GetGLMipmapCount() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Pixels of the colour buffer the texture stands for.
    void SetSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// A new registered texture under the label, reset and woken with the awake mode; null when
// the class is not available.
LowerResBlitTexture* CreateLowerResBlitTexture(int32_t awakeMode, MemoryLabel label);
