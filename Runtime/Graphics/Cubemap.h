#pragma once
// A Texture2D whose six images are the faces of a cube: square power-of-two faces, uploaded
// through the device's cube-map upload, always sampled with clamp.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"

#include <vector>

class Cubemap : public Texture2D
{
    ZEMRA_DECLARE_OBJECT(Cubemap, Cubemap, Texture2D, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode);
    ~Cubemap() override;

    int GetDimension() const override { return kTexDimCUBE; }
    // imageCount is ignored: a cube map always has six faces.
    Status InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags = 0,
                       int32_t imageCount = 6, intptr_t nativeTexture = 0) override;
    void UploadTexture(bool dontUseSubImage) override;
    void RebuildMipMap() override;

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    // True when six faces of m_CompleteImageSize bytes exceed what one device upload takes.
    [[nodiscard]] bool FaceBytesOutOfRange() const;

    std::vector<PPtr<Texture2D>> m_SourceTextures;
};
