#include "Runtime/Graphics/Texture3D.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

TEST_F(GraphicsTest, Texture3DSizesFormatsAndLevels)
{
    auto* volume = static_cast<Texture3D*>(Create(ClassID(Texture3D)));
    ASSERT_TRUE(volume->InitTexture3D(16, 16, 16, kTexFormatRGBA32, true));
    EXPECT_EQ(volume->GetDataSize(), 18724u);
    EXPECT_EQ(volume->GetGLMipmapCount(), 5);
    EXPECT_EQ(volume->GetImageData()[18724 + 3], 0xCD); // the slack pixel is filled too

    struct Case
    {
        int width, height, depth, format;
        const char* message;
    };
    const Case refused[] = {
        {8, 8, 3, kTexFormatRGBA32, "Texture3D has non-power of two size"},
        {2048, 4, 4, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
        {8, 8, 8, kTexFormatDXT1, "Invalid texture format for Texture3D"},
    };
    for (const Case& c : refused)
    {
        LogCapture log;
        EXPECT_FALSE(volume->InitTexture3D(c.width, c.height, c.depth, c.format, false));
        EXPECT_TRUE(log.Contains(LogModeError, c.message)) << c.message;
        EXPECT_EQ(volume->GetDataSize(), 18724u);
    }
    EXPECT_TRUE(volume->InitTexture3D(4, 4, 4, kTexFormatAlphaLum16, false));
}

TEST_F(GraphicsTest, Texture3DUploadsOnlyOnDevicesWithVolumeTextures)
{
    auto* volume = static_cast<Texture3D*>(Create(ClassID(Texture3D)));
    ASSERT_TRUE(volume->InitTexture3D(2, 2, 2, kTexFormatAlpha8, false));
    device->ClearLog();
    volume->Apply(false);
    EXPECT_TRUE(device->Log().empty());

    RecordingGfxDevice::Caps caps;
    caps.has3DTexture = true;
    MakeDevice(caps);
    volume->Apply(false);
    EXPECT_THAT(Calls("UploadTexture3D"),
                ::testing::ElementsAre("UploadTexture3D(" + Id(volume->GetTextureID()) + ",8,2,2,2,1,1,1)"));
    EXPECT_NE(volume->GetImageData(), nullptr); // the pixels stay
}

TEST_F(GraphicsTest, SparseTextureRoundTripsItsFields)
{
    auto* sparse = static_cast<SparseTexture*>(Create(ClassID(SparseTexture)));
    EXPECT_FALSE(sparse->HasMipMap());
    std::vector<uint8_t> bytes = {0,  0, 0, 0, // name
                                  64, 0, 0, 0, // width
                                  32, 0, 0, 0, // height
                                  1,  0, 0, 0, // mip count
                                  4,  0, 0, 0, // format
                                  1,  0, 0, 0, // colour space
                                  0,  0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    ReadObject(*sparse, bytes);
    EXPECT_EQ(sparse->GetDataWidth(), 64);
    EXPECT_EQ(sparse->GetDataHeight(), 32);
    EXPECT_EQ(sparse->GetFormat(), 4u);
    EXPECT_EQ(sparse->GetStoredColorSpace(), 1);
    EXPECT_EQ(sparse->GetSettings().m_WrapMode, 1);
    EXPECT_FALSE(sparse->HasMipMap());
    EXPECT_EQ(sparse->GetDimension(), 2);
    EXPECT_FALSE(sparse->ExtractImage(nullptr, 0));
}
