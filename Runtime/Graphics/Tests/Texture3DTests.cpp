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
        EXPECT_EQ(volume->InitTexture3D(c.width, c.height, c.depth, c.format, false).Error(), c.message);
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

// Stored sizes and formats are checked with or without pixels; a refused volume is read as an
// empty one.
TEST_F(GraphicsTest, Texture3DStoredSizesAreCheckedWithOrWithoutPixels)
{
    auto* source = static_cast<Texture3D*>(Create(ClassID(Texture3D)));
    ASSERT_TRUE(source->InitTexture3D(2, 2, 2, kTexFormatAlpha8, false));
    const std::vector<uint8_t> withPixels = WriteObject(*source);
    const std::vector<uint8_t> without = WriteObject(*Create(ClassID(Texture3D)));
    struct Case
    {
        const char* what;
        bool pixels;
        int32_t width, height, depth, format;
        const char* message; // null: kept
    };
    const Case cases[] = {
        {"non-power-of-two edge", false, 3, 4, 4, kTexFormatAlpha8, "Texture3D has non-power of two size"},
        {"negative edge", false, INT32_MIN, 4, 4, kTexFormatAlpha8, "Texture3D has non-power of two size"},
        {"edge past 1024", false, 2048, 4, 4, kTexFormatAlpha8,
         "Texture3D has out of range width / height / depth"},
        {"compressed format", false, 4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
        {"no pixels", false, 1024, 1024, 1024, kTexFormatRGBA32, nullptr},
        {"pixels of other sizes", true, 4, 2, 2, kTexFormatAlpha8, "Texture3D data does not match"},
        {"pixels", true, 2, 2, 2, kTexFormatAlpha8, nullptr},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.pixels ? withPixels : without;
        const int32_t fields[] = {c.width, c.height, c.depth, c.format};
        std::memcpy(bytes.data() + 4, fields, sizeof(fields));
        auto* loaded = static_cast<Texture3D*>(Create(ClassID(Texture3D)));
        LogCapture log;
        ReadObject(*loaded, bytes);
        loaded->AwakeAfterLoad(kDidLoadFromDisk);
        if (c.message == nullptr)
        {
            EXPECT_EQ(log.Count(), 0u) << c.what;
            EXPECT_EQ(loaded->GetDataWidth(), c.width) << c.what;
            EXPECT_EQ(loaded->GetDataSize(), c.pixels ? 8u : 0u) << c.what;
            EXPECT_EQ(loaded->GetGLMipmapCount(), 1) << c.what;
            continue;
        }
        EXPECT_TRUE(log.Contains(LogModeError, c.message)) << c.what;
        EXPECT_EQ(loaded->GetDataWidth(), 0) << c.what;
        EXPECT_EQ(loaded->GetDepth(), 0) << c.what;
        EXPECT_EQ(loaded->GetImageData(), nullptr) << c.what;
        EXPECT_EQ(loaded->GetFormat(),
                  c.format == kTexFormatDXT1 ? uint32_t(kTexFormatARGB32) : uint32_t(c.format))
            << c.what;
    }
}

TEST_F(GraphicsTest, SparseTextureStoredOutOfRangeIsReadAsAnEmptyOne)
{
    const std::vector<uint8_t> good = {0,  0, 0, 0, // name
                                       64, 0, 0, 0, // width
                                       32, 0, 0, 0, // height
                                       7,  0, 0, 0, // mip count: the full chain of 64 x 32
                                       4,  0, 0, 0, // format
                                       0,  0, 0, 0, // colour space
                                       0,  0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    const Case cases[] = {
        {"width past the edge limit", 4, 20000}, {"negative height", 8, -32}, {"no mip level", 12, 0},
        {"more levels than the chain", 12, 8},   {"invalid format", 16, 99},
    };
    {
        auto* sparse = static_cast<SparseTexture*>(Create(ClassID(SparseTexture)));
        LogCapture log;
        ReadObject(*sparse, good);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(sparse->GetMipCount(), 7);
        EXPECT_TRUE(sparse->HasMipMap());
    }
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        auto* sparse = static_cast<SparseTexture*>(Create(ClassID(SparseTexture)));
        LogCapture log;
        ReadObject(*sparse, bytes);
        EXPECT_TRUE(log.Contains(LogModeError, "SparseTexture has out of range")) << c.what;
        EXPECT_EQ(sparse->GetDataWidth(), 0) << c.what;
        EXPECT_EQ(sparse->GetDataHeight(), 0) << c.what;
        EXPECT_EQ(sparse->GetMipCount(), 1) << c.what;
        EXPECT_EQ(sparse->GetFormat(), uint32_t(kTexFormatARGB32)) << c.what;
    }
}
