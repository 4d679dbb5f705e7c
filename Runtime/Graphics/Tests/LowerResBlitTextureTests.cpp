#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Image/Image.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

#include <vector>

TEST_F(GraphicsTest, LowerResBlitTextureAnswersItsSizeAndTouchesNoDeviceMemory)
{
    LowerResBlitTexture* texture =
        CreateLowerResBlitTexture(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetClassID(), 236);
    EXPECT_TRUE(texture->IsDerivedFromClassID(ClassID(Texture)));
    EXPECT_NE(texture->GetTextureID(), 0u);

    texture->SetSize(320, 568);
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    EXPECT_EQ(texture->GetDataWidth(), 320);
    EXPECT_EQ(texture->GetDataHeight(), 568);
    EXPECT_EQ(texture->GetGLWidth(), 320);
    EXPECT_EQ(texture->GetGLHeight(), 568);
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_EQ(texture->GetGLMipmapCount(), 1);

    std::vector<uint8_t> pixels(320 * 568 * 4, 0xAB);
    ImageReference image(320, 568, 320 * 4, kTexFormatRGBA32, pixels.data());
    EXPECT_FALSE(texture->ExtractImage(&image, 0));
    EXPECT_EQ(pixels.front(), 0xAB);

    // Sampler changes, uploads and unloads (also the process-wide re-apply and reload that
    // visit every texture) leave the colour buffer it stands for alone.
    device->ClearLog();
    texture->ApplySettings();
    texture->SetFilterMode(2);
    texture->UploadToGfxDevice();
    texture->UnloadFromGfxDevice(true);
    Texture::SetAnisotropicFiltering(2);
    Texture::ReloadAllToGfxDevice(true, true, true);
    EXPECT_TRUE(device->Log().empty()) << ::testing::PrintToString(device->Log());
    DeleteObject(texture);
}
