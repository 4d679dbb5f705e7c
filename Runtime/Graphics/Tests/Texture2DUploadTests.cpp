#include "testing/LogCapture.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

#include <cstring>

namespace
{
RecordingGfxDevice::Caps WithNPOT(int npot)
{
    RecordingGfxDevice::Caps caps;
    caps.npot = npot;
    return caps;
}
} // namespace

TEST_F(GraphicsTest, RestrictedNPOTUploadsOnceWithoutMipsAndStretchesAndPadsWithMips)
{
    MakeDevice(WithNPOT(1));
    Texture2D* plain = NewTexture2D(100, 100, kTexFormatRGBA32);
    EXPECT_EQ(plain->GetSettings().m_WrapMode, 1); // clamp forced by the restriction
    device->ClearLog();
    plain->UploadTexture(false);
    EXPECT_THAT(Calls("UploadTexture2D"),
                ::testing::ElementsAre("UploadTexture2D(" + Id(plain->GetTextureID()) +
                                       ",2,40000,100,100,4,1,1,0,0,0)"));

    Texture2D* mipped = NewTexture2D(100, 100, kTexFormatRGBA32, kTextureInitMipMaps);
    EXPECT_EQ(mipped->GetGLWidth(), 128);
    EXPECT_EQ(mipped->GetSettings().m_WrapMode, 0);
    // A left-to-right ramp in red, so both copies can be checked.
    uint8_t* data = mipped->GetRawImageData();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = data + (y * 100 + x) * 4;
            p[0] = static_cast<uint8_t>(x * 2), p[1] = 0, p[2] = 0, p[3] = 255;
        }
    device->ClearLog();
    mipped->UploadTexture(false);
    const TextureID main = mipped->GetUnpaddedTextureID();
    const TextureID padded = mipped->GetPaddedTextureID();
    EXPECT_NE(main, padded);
    EXPECT_EQ(mipped->GetTextureID(), padded);
    const std::string size = std::to_string(CalculateImageMipMapSize(128, 128, kTexFormatRGBA32));
    EXPECT_THAT(
        Calls("UploadTexture2D"),
        ::testing::ElementsAre("UploadTexture2D(" + Id(main) + ",2," + size + ",128,128,4,8,1,0,0,0)",
                               "UploadTexture2D(" + Id(padded) + ",2," + size + ",128,128,4,8,1,0,0,0)"));
    // Padded: the picture at the top-left, its last column repeated to the right.
    const std::vector<uint8_t>& paddedBytes = device->m_TextureData[padded];
    EXPECT_EQ(paddedBytes[(5 * 128 + 99) * 4], 198);
    EXPECT_EQ(paddedBytes[(5 * 128 + 127) * 4], 198);
    EXPECT_EQ(paddedBytes[(127 * 128 + 10) * 4], 20); // last row repeated upwards
    // Stretched: the ramp spread over 128 columns, so the last column holds the last value.
    const std::vector<uint8_t>& mainBytes = device->m_TextureData[main];
    EXPECT_GT(mainBytes[(5 * 128 + 127) * 4], 190);
    EXPECT_LT(mainBytes[(5 * 128 + 64) * 4], 110);

    // Settings go to both IDs.
    device->ClearLog();
    mipped->SetFilterMode(0);
    EXPECT_EQ(Calls("SetTextureParams").size(), 2u);
    // Deleting the device copies deletes both.
    device->ClearLog();
    mipped->UnloadFromGfxDevice(false);
    EXPECT_THAT(Calls("DeleteTexture"), ::testing::ElementsAre("DeleteTexture(" + Id(main) + ")",
                                                               "DeleteTexture(" + Id(padded) + ")"));
}

TEST_F(GraphicsTest, DeviceSizesFollowBlocksAndPowerOfTwoSupport)
{
    struct Case
    {
        int npot;
        int width, height, format, flags;
        int glWidth, glHeight;
    };
    const Case cases[] = {
        {0, 64, 48, kTexFormatRGBA32, 0, 64, 64},
        {1, 64, 48, kTexFormatRGBA32, 0, 64, 48},
        {1, 64, 48, kTexFormatRGBA32, kTextureInitMipMaps, 64, 64},
        {2, 6, 6, kTexFormatDXT1, 0, 8, 8},
        {2, 100, 20, kTexFormatRGBA32, kTextureInitMipMaps, 100, 20},
    };
    for (const Case& c : cases)
    {
        MakeDevice(WithNPOT(c.npot));
        Texture2D* texture = NewTexture2D(c.width, c.height, c.format, c.flags);
        EXPECT_EQ(texture->GetGLWidth(), c.glWidth) << c.npot << " " << c.width;
        EXPECT_EQ(texture->GetGLHeight(), c.glHeight) << c.npot << " " << c.height;
    }
}

TEST_F(GraphicsTest, DXT1SixBySixIsUploadedStretchedInRGBA32AndPaddedInBlocks)
{
    Texture2D* texture = NewTexture2D(6, 6, kTexFormatDXT1);
    uint8_t* blocks = texture->GetRawImageData();
    for (int i = 0; i < 4 * 8; ++i)
        blocks[i] = static_cast<uint8_t>(i + 1);
    device->ClearLog();
    {
        // The CPU decodes no DXT format: the stretched RGBA32 copy is refused with an error.
        LogCapture log;
        texture->UploadTexture(false);
        EXPECT_TRUE(log.Contains(LogModeError, "A level of the texture could not be copied for its upload"));
    }
    const auto uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_THAT(uploads[0], ::testing::StartsWith("UploadTexture2D(" + Id(texture->GetUnpaddedTextureID()) +
                                                  ",2,144,6,6,4,"));
    EXPECT_EQ(uploads[1], "UploadTexture2D(" + Id(texture->GetPaddedTextureID()) + ",2,32,8,8,10,1,1,0,0,0)");
    // The 2 x 2 blocks of the 6 x 6 image fit the 8 x 8 grid exactly: copied unchanged.
    const std::vector<uint8_t>& padded = device->m_TextureData[texture->GetPaddedTextureID()];
    ASSERT_EQ(padded.size(), 32u);
    EXPECT_EQ(std::memcmp(padded.data(), blocks, 32), 0);
}

// With mips, a 6 x 6 DXT1 texture is 8 x 8 on the device with four levels, while its RGBA32 copy
// keeps 6 x 6 and so holds three (6, 3, 1): each copy is filled and uploaded with its own.
TEST_F(GraphicsTest, DXT1SixBySixWithMipsUploadsEachCopyWithTheLevelsItHolds)
{
    Texture2D* texture = NewTexture2D(6, 6, kTexFormatDXT1, kTextureInitMipMaps);
    device->ClearLog();
    LogCapture log;
    texture->UploadTexture(false);
    const auto uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0],
              "UploadTexture2D(" + Id(texture->GetUnpaddedTextureID()) + ",2,184,6,6,4,3,1,0,0,0)");
    EXPECT_EQ(uploads[1], "UploadTexture2D(" + Id(texture->GetPaddedTextureID()) + ",2,56,8,8,10,4,1,0,0,0)");
}

TEST_F(GraphicsTest, UploadWithoutPixelsLogsAndUnreadableTexturesDropTheirPixels)
{
    auto* empty = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    LogCapture log;
    empty->UploadTexture(false);
    EXPECT_TRUE(log.Contains(LogModeError, "No Texture memory available to upload"));

    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32, 0);
    texture->SetIsReadable(false);
    device->ClearLog();
    texture->UploadTexture(false);
    EXPECT_EQ(texture->GetRawImageData(), nullptr);
    EXPECT_EQ(texture->GetCompleteImageSize(), 0);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
    // A second upload creates nothing new: the flags say "replace".
    Texture2D* again = NewTexture2D(4, 4, kTexFormatRGBA32, kTextureInitDeviceFlag);
    again->UploadTexture(false);
    device->ClearLog();
    again->UploadTexture(false);
    EXPECT_THAT(Calls("UploadTexture2D"), ::testing::ElementsAre(::testing::EndsWith(",4,1,2,0,0,0)")));
}

TEST_F(GraphicsTest, ExtractImageScalesTheClosestLevel)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32, kTextureInitMipMaps);
    std::memset(texture->GetRawImageData(), 200, 64);
    texture->RebuildMipMap();
    Image small(2, 2, kTexFormatRGBA32);
    ASSERT_TRUE(texture->ExtractImage(&small, 0));
    EXPECT_EQ(small.GetImageData()[0], 200);
    auto* empty = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    LogCapture log;
    EXPECT_FALSE(empty->ExtractImage(&small, 0));
    EXPECT_TRUE(log.Contains(LogModeError, "Texture is not accessible."));
}
