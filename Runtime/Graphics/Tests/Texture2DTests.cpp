#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/SerializedFile/SerializedFileStartup.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

#include <cstring>
#include <thread>

namespace
{
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}
} // namespace

TEST_F(GraphicsTest, InitTextureRefusesOutOfRangeSizesAndInvalidFormatsAndKeepsTheTexture)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    const uint8_t* before = texture->GetRawImageData();
    LogCapture log;
    struct Case
    {
        int32_t width, height, format, images;
        const char* reason;
    };
    const Case cases[] = {
        {10001, 4, kTexFormatRGBA32, 1, "Texture has out of range width / height"},
        {-1, 4, kTexFormatRGBA32, 1, "Texture has out of range width / height"}, // read as unsigned
        {4, 4, 15, 1, "TextureFormat is invalid!"},
        // 10000 x 10000 RGBA32 x 11 images overflows 32 bits.
        {10000, 10000, kTexFormatRGBA32, 11,
         "Texture of 10000 x 10000 pixels and 11 images needs more than 4 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texture->InitTexture(c.width, c.height, c.format, 0, c.images).Error(), c.reason)
            << c.reason;
    EXPECT_EQ(log.Count(), 0u) << "the caller decides whether to log";
    // A caller that logs gives the reason against the texture.
    EXPECT_FALSE(texture->SucceededOrLogged(texture->InitTexture(4, 4, 15)));
    EXPECT_TRUE(log.Contains(LogModeError, "TextureFormat is invalid!"));
    EXPECT_EQ(texture->GetRawImageData(), before);
    EXPECT_EQ(texture->GetDataWidth(), 4);
}

TEST_F(GraphicsTest, InitTextureWithMipsAndTwoImagesFillsThePaddedBuffer)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32, kTextureInitMipMaps, 2);
    EXPECT_EQ(texture->GetCompleteImageSize(), 84); // 64 + 16 + 4
    EXPECT_EQ(texture->GetImageCount(), 2);
    EXPECT_EQ(texture->GetDimension(), 2);
    const uint8_t* data = texture->GetRawImageData();
    for (int i = 0; i < 168 + 4; ++i)
        ASSERT_EQ(data[i], 0xCD) << i;
    EXPECT_EQ(texture->CountMipmaps(), 3);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 0.25f);
}

TEST_F(GraphicsTest, Texture2DTransferWritesTheDocumentedBytesAndReadsThemBack)
{
    Texture2D* texture = NewTexture2D(2, 1, kTexFormatRGBA32);
    texture->SetName("ab");
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(texture->GetRawImageData(), pixels, 8);
    const std::vector<uint8_t> golden = {
        2, 0, 0, 0, 'a', 'b', 0, 0, // m_Name, aligned
        2, 0, 0, 0,                 // m_Width
        1, 0, 0, 0,                 // m_Height
        8, 0, 0, 0,                 // m_CompleteImageSize
        4, 0, 0, 0,                 // m_TextureFormat
        0, 1, 1, 0,                 // m_MipMap, m_IsReadable, m_ReadAllowed, alignment
        1, 0, 0, 0,                 // m_ImageCount
        2, 0, 0, 0,                 // m_TextureDimension
        1, 0, 0, 0, 1,   0,   0, 0, // m_FilterMode, m_Aniso
        0, 0, 0, 0, 0,   0,   0, 0, // m_MipBias, m_WrapMode
        0, 0, 0, 0,                 // m_LightmapFormat
        0, 0, 0, 0,                 // m_ColorSpace
        8, 0, 0, 0,                 // image data byte count
        1, 2, 3, 4, 5,   6,   7, 8, // image data
    };
    EXPECT_EQ(WriteObject(*texture), golden);

    auto* loaded = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    ReadObject(*loaded, golden);
    EXPECT_STREQ(loaded->GetName(), "ab");
    EXPECT_EQ(loaded->GetDataWidth(), 2);
    EXPECT_EQ(loaded->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_EQ(loaded->GetGLWidth(), 2);
    ASSERT_NE(loaded->GetRawImageData(), nullptr);
    EXPECT_EQ(std::memcmp(loaded->GetRawImageData(), pixels, 8), 0);
    EXPECT_EQ(WriteObject(*loaded), golden);

    TypeTree tree;
    TypeTreeTransfer typeTree(0, tree, loaded, sizeof(Texture2D));
    typeTree.BeginNode("Base", "Texture2D", loaded, 0);
    loaded->TransferTypeTree(typeTree);
    typeTree.EndNode();
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name + ":" + child->m_Type);
    EXPECT_THAT(names, ::testing::ElementsAre("m_Name:string", "m_Width:int", "m_Height:int",
                                              "m_CompleteImageSize:int", "m_TextureFormat:int",
                                              "m_MipMap:bool", "m_IsReadable:bool", "m_ReadAllowed:bool",
                                              "m_ImageCount:int", "m_TextureDimension:int",
                                              "m_TextureSettings:GLTextureSettings", "m_LightmapFormat:int",
                                              "m_ColorSpace:int", "image data:TypelessData"));
}

// Stored fields are checked before any pixel is kept or any size arithmetic runs.
TEST_F(GraphicsTest, SerializedTextureDataIsValidatedBeforeUse)
{
    Texture2D* texture = NewTexture2D(2, 1, kTexFormatRGBA32);
    const std::vector<uint8_t> good = WriteObject(*texture);
    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
        const char* message;
    };
    const char* const mismatch = "Texture2D data does not match";
    const Case cases[] = {
        {"format out of range", 16, 99, "TextureFormat is invalid!"},
        {"format valid but another size", 16, kTexFormatRGB24, mismatch},
        {"complete size larger than the data", 12, 64, mismatch},
        {"two images but one image of bytes", 24, 2, mismatch},
        {"width beyond the limit", 4, 20000, "Texture has out of range width / height"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, c.offset, c.value);
        auto* loaded = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        LogCapture log;
        ReadObject(*loaded, bytes);
        EXPECT_TRUE(log.Contains(LogModeError, c.message)) << c.what;
        EXPECT_EQ(loaded->GetRawImageData(), nullptr) << c.what;
        EXPECT_EQ(loaded->GetDataWidth(), 0) << c.what;
        EXPECT_TRUE(IsValidTextureFormat(loaded->GetTextureFormat())) << c.what;
        ColorRGBA32 out[4];
        EXPECT_FALSE(loaded->GetPixels32(0, out)) << c.what;
    }
}

// A texture stored without pixels has its sizes checked as well; what it keeps reaches the
// device sizes and the upload without overflowing.
TEST_F(GraphicsTest, TextureStoredWithoutPixelsHasItsSizesChecked)
{
    const std::vector<uint8_t> empty = WriteObject(*Create(ClassID(Texture2D)));
    struct Case
    {
        const char* what;
        int32_t width, height, format, completeSize, imageCount;
        const char* message; // null: kept
    };
    const char* const range = "Texture has out of range width / height";
    const char* const mismatch = "Texture2D data does not match";
    const Case cases[] = {
        {"largest width, rounded to blocks", INT32_MAX, 4, kTexFormatDXT1, 0, 1, range},
        {"negative width", INT32_MIN, 4, kTexFormatRGBA32, 0, 1, range},
        {"invalid format", 4, 4, 99, 0, 1, "TextureFormat is invalid!"},
        {"image size its sizes do not make", 8, 8, kTexFormatRGBA32, 100, 1, mismatch},
        {"negative image size", 8, 8, kTexFormatRGBA32, -256, 1, mismatch},
        {"negative image count", 8, 8, kTexFormatRGBA32, 0, -1, mismatch},
        {"images past 32 bits", 10000, 10000, kTexFormatRGBA32, 400000000, 11, mismatch},
        {"pixels dropped after upload", 6, 6, kTexFormatDXT1, 0, 1, nullptr},
        {"on a native texture", 8, 8, kTexFormatRGBA32, 256, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = empty;
        PutInt(bytes, 4, c.width);
        PutInt(bytes, 8, c.height);
        PutInt(bytes, 12, c.completeSize);
        PutInt(bytes, 16, c.format);
        PutInt(bytes, 24, c.imageCount);
        auto* loaded = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        LogCapture log;
        ReadObject(*loaded, bytes);
        loaded->AwakeAfterLoad(kDidLoadFromDisk);
        if (c.message == nullptr)
        {
            EXPECT_FALSE(log.Contains(LogModeError, mismatch)) << c.what;
            EXPECT_EQ(loaded->GetDataWidth(), c.width) << c.what;
            EXPECT_EQ(loaded->GetGLWidth(), GetGLTextureSize(c.width, false, c.format)) << c.what;
            EXPECT_TRUE(log.Contains(LogModeError, "No Texture memory available to upload")) << c.what;
            continue;
        }
        EXPECT_TRUE(log.Contains(LogModeError, c.message)) << c.what;
        EXPECT_EQ(loaded->GetDataWidth(), 0) << c.what;
        EXPECT_EQ(loaded->GetDataHeight(), 0) << c.what;
        EXPECT_EQ(loaded->GetCompleteImageSize(), 0) << c.what;
        EXPECT_EQ(loaded->GetImageCount(), 0) << c.what;
        EXPECT_TRUE(loaded->IsPowerOfTwo()) << c.what;
    }
    // The largest int rounded up to whole blocks stays a positive size.
    EXPECT_GT(GetGLTextureSize(INT32_MAX, true, kTexFormatDXT1), 0);
}

namespace
{
// Records, for every 2D upload, whether another thread then saw the deferred queue locked.
class LockProbeDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                         int height, int format, int mipCount, int uploadFlags, int skipMipLevels,
                         int lightmapFormat, int colorSpace) override
    {
        bool locked = false;
        std::thread([&locked] { locked = Texture2D::IsDeferredUploadQueueLocked(); }).join();
        lockedDuringUpload.push_back(locked);
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, skipMipLevels, lightmapFormat, colorSpace);
    }
    std::vector<bool> lockedDuringUpload;
};
} // namespace

TEST_F(GraphicsTest, DeferredUploadsFromTheLoadingThreadHoldItOffOnlyForLargeBatches)
{
    SetGfxDevice(nullptr);
    delete device;
    auto* probe = new LockProbeDevice;
    device = probe;
    SetGfxDevice(device);

    for (int count : {3, 2})
    {
        std::vector<Texture2D*> textures;
        for (int i = 0; i < count; ++i)
            textures.push_back(NewTexture2D(256, 200, kTexFormatRGBA32)); // 200 KiB each
        std::thread loader(
            [&textures]
            {
                for (Texture2D* texture : textures)
                    texture->AwakeAfterLoadThreaded();
            });
        loader.join();
        probe->lockedDuringUpload.clear();
        Texture2D::ProcessDeferredUploads();
        ASSERT_EQ(probe->lockedDuringUpload.size(), size_t(count));
        for (bool locked : probe->lockedDuringUpload)
            EXPECT_EQ(locked, count == 3) << count << " textures";
        for (Texture2D* texture : textures)
            EXPECT_TRUE(texture->IsUploaded());
    }
    probe->lockedDuringUpload.clear();
    Texture2D::ProcessDeferredUploads();
    EXPECT_TRUE(probe->lockedDuringUpload.empty());
}

TEST_F(GraphicsTest, AQueuedTextureDeletedBeforeTheMainThreadTakesItIsNotUploaded)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    texture->AwakeAfterLoadThreaded();
    Delete(texture);
    device->ClearLog();
    Texture2D::ProcessDeferredUploads();
    EXPECT_TRUE(Calls("UploadTexture2D").empty());
}

namespace
{
// The textures with the loading layer started up to the game code, where the textures fill the
// preload queue's slot for their uploads.
class LoadedTexturesTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        RegisterSerializedFileStartup();
        GraphicsTest::SetUp();
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
};
} // namespace

// The preload queue's step uploads what the loading thread read before the textures are woken:
// the awake then finds the texture uploaded, and nothing is left for a later step.
TEST_F(LoadedTexturesTest, ThePreloadQueuesStepUploadsTheTexturesTheLoadingThreadReadBeforeTheyWake)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    std::thread([texture] { texture->AwakeAfterLoadThreaded(); }).join();
    device->ClearLog();
    GetPreloadManager().UpdatePreloadingSingleStep(false);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
    EXPECT_TRUE(texture->IsUploaded());

    texture->AwakeAfterLoad(kDidLoadFromDisk | kDidLoadThreaded);
    GetPreloadManager().UpdatePreloadingSingleStep(false);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
}

// Read while the step ran on (after its uploads, before its integration), a texture is woken
// before the step took it: the awake uploads it, and the next step does not upload it again.
TEST_F(LoadedTexturesTest, ATextureWokenBeforeTheStepTookItIsUploadedOnce)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    texture->DestroyGfxTextures(); // as its read leaves it
    std::thread([texture] { texture->AwakeAfterLoadThreaded(); }).join();
    device->ClearLog();
    texture->AwakeAfterLoad(kDidLoadFromDisk | kDidLoadThreaded);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
    EXPECT_TRUE(texture->IsUploaded());
    GetPreloadManager().UpdatePreloadingSingleStep(false);
    EXPECT_EQ(Calls("UploadTexture2D").size(), 1u);
}
