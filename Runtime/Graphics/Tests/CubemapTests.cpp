#include "Runtime/Graphics/Cubemap.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

TEST_F(GraphicsTest, CubemapFacesMustBeSquarePowersOfTwo)
{
    auto* cube = static_cast<Cubemap*>(Create(ClassID(Cubemap)));
    EXPECT_EQ(cube->GetSourceTextures().size(), 6u);
    LogCapture log;
    EXPECT_EQ(cube->InitTexture(64, 32, kTexFormatRGBA32).Error(), "Cubemap faces must be square");
    EXPECT_EQ(cube->InitTexture(48, 48, kTexFormatRGBA32).Error(), "Texture has non-power of two size");
    EXPECT_EQ(log.Count(), 0u) << "the caller decides whether to log";
    EXPECT_EQ(cube->GetRawImageData(), nullptr);

    ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatRGBA32, kTextureInitMipMaps, 1));
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetCompleteImageSize(), 21844);
    EXPECT_EQ(cube->GetGLMipmapCount(), 7);
    EXPECT_EQ(cube->GetDimension(), 4);
}

TEST_F(GraphicsTest, CubemapUploadsAllFacesAndClampsAfterward)
{
    auto* cube = static_cast<Cubemap*>(Create(ClassID(Cubemap)));
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipMaps));
    for (int face = 0; face < 6; ++face)
        std::memset(cube->GetRawImageData(face), 10 * (face + 1), 64);
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 0);
    device->ClearLog();
    cube->Apply(true, false);
    const std::string id = Id(cube->GetTextureID());
    EXPECT_THAT(device->Log(), ::testing::ElementsAre("UploadTextureCube(" + id + ",504,84,4,4,3,1,0)",
                                                      "SetTextureParams(" + id + ",4,1,1,1,true,0)"));
    const std::vector<uint8_t>& bytes = device->m_TextureData[cube->GetTextureID()];
    EXPECT_EQ(bytes[5 * 84 + 64], 60); // face 5's level 1 rebuilt
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 1);
}

TEST_F(GraphicsTest, CubemapReadWithFiveImagesLogsAndStillUploads)
{
    auto* cube = static_cast<Cubemap*>(Create(ClassID(Cubemap)));
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatAlpha8));
    std::vector<uint8_t> bytes = WriteObject(*cube);
    // Five images of four bytes: the image count at 24; the data's byte count sits before
    // the 24 bytes of faces and the 52 bytes of source references.
    const int32_t five = 5, twenty = 20;
    std::memcpy(bytes.data() + 24, &five, 4);
    const size_t countOffset = bytes.size() - (4 + 6 * 8) - 24 - 4;
    std::memcpy(bytes.data() + countOffset, &twenty, 4);
    bytes.erase(bytes.begin() + countOffset + 4 + 20, bytes.begin() + countOffset + 4 + 24);

    auto* loaded = static_cast<Cubemap*>(Create(ClassID(Cubemap)));
    ReadObject(*loaded, bytes);
    EXPECT_EQ(loaded->GetImageCount(), 5);
    EXPECT_EQ(loaded->GetSourceTextures().size(), 6u);
    LogCapture log;
    device->ClearLog();
    loaded->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(log.Contains(LogModeError, "GetGLWidth() != GetGLHeight() || m_ImageCount != 6"));
    // The missing face is uploaded as zeros rather than read from beyond the pixels.
    EXPECT_THAT(Calls("UploadTextureCube"), ::testing::ElementsAre(::testing::HasSubstr(",24,4,2,1,1,1,0)")));
    const std::vector<uint8_t>& uploaded = device->m_TextureData[loaded->GetTextureID()];
    ASSERT_EQ(uploaded.size(), 24u);
    EXPECT_EQ(uploaded[20], 0);
}

// A cube map stored without pixels whose six faces together pass what one device upload
// takes is read as an empty one; its wake-up then uploads nothing out of range.
TEST_F(GraphicsTest, CubemapStoredWithoutPixelsKeepsOnlyFacesTheDeviceTakes)
{
    const std::vector<uint8_t> empty = WriteObject(*Create(ClassID(Cubemap)));
    const auto stored = [&](int32_t edge, int32_t completeSize)
    {
        std::vector<uint8_t> bytes = empty;
        const int32_t fields[] = {edge, edge, completeSize, kTexFormatRGBA32};
        std::memcpy(bytes.data() + 4, fields, sizeof(fields));
        const int32_t six = 6;
        std::memcpy(bytes.data() + 24, &six, 4);
        auto* cube = static_cast<Cubemap*>(Create(ClassID(Cubemap)));
        ReadObject(*cube, bytes);
        return cube;
    };
    LogCapture log;
    // 10000 x 10000 RGBA32: 400000000 bytes a face, six of them past the int the device takes.
    Cubemap* large = stored(10000, 400000000);
    EXPECT_TRUE(log.Contains(LogModeError, "Cubemap faces hold more bytes than the device takes"));
    EXPECT_EQ(large->GetCompleteImageSize(), 0);
    EXPECT_EQ(large->GetDataWidth(), 0);
    EXPECT_EQ(large->GetSourceTextures().size(), 6u);
    device->ClearLog();
    large->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_THAT(Calls("UploadTextureCube"), ::testing::ElementsAre(::testing::HasSubstr(",0,0,")));

    log.Clear();
    Cubemap* small = stored(8, 256);
    EXPECT_FALSE(log.Contains(LogModeError, "Cubemap faces hold more bytes"));
    EXPECT_EQ(small->GetCompleteImageSize(), 256);
    device->ClearLog();
    small->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_THAT(Calls("UploadTextureCube"), ::testing::ElementsAre(::testing::HasSubstr(",1536,256,8,")));
}
