// Render textures (creation limits, description setters, memory estimates, binding, grab), the
// temporary pool and the cameras' target buffers, on the recording device with render
// textures switched on.

#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <limits>

using namespace Zemra;

namespace
{
class RenderTextureTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().maxRenderTextureSize = 1024;
    }
    void TearDown() override
    {
        RenderTest::TearDown();
        SetActiveColorSpaceProvider(nullptr);
    }
    RenderTexture* NewTexture(int width, int height, int dimension = kTexDim2D)
    {
        auto* texture = static_cast<RenderTexture*>(Create(ClassID(RenderTexture)));
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetDimension(dimension);
        return texture;
    }
    RenderTexture* NewCreatedTexture(int width, int height)
    {
        RenderTexture* texture = NewTexture(width, height);
        EXPECT_TRUE(texture->Create());
        return texture;
    }
    // A default grab and one named "_Named" before one program pass.
    Shader* NewGrabShader()
    {
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        EXPECT_TRUE(
            shader->SetScript("Shader \"Test/Grab\" { SubShader { GrabPass { } GrabPass { \"_Named\" } " +
                              RenderTesting::ProgramPass() + " } }"));
        return shader;
    }
    // Renders the cameras: the grabs they made, none of the pool's textures left taken, and
    // how many more of them are free than before.
    std::vector<std::string> RenderAndTakeGrabs(int& freed)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        const int free = pool->GetFreeCount();
        device->ClearLog();
        GetRenderManager().RenderCameras();
        EXPECT_EQ(pool->GetTakenCount(), 0);
        freed = pool->GetFreeCount() - free;
        return device->Calls("GrabIntoRenderTexture");
    }
};

int LinearColorSpace()
{
    return 1;
}
} // namespace

TEST_F(RenderTextureTest, CreateChecksSizeAndShapeInOrder)
{
    GetGraphicsCaps().hasRenderToCubemap = true;
    struct Case
    {
        int width, height, dimension;
        const char* error; // null: created
        int createdWidth, createdHeight;
    };
    const Case cases[] = {
        {0, 100, kTexDim2D, "RenderTexture.Create failed: width & height must be larger than 0", 0, 0},
        {2048, 1024, kTexDim2D, nullptr, 1024, 512},
        {1500, 1500, kTexDim2D, "RenderTexture.Create failed: requested size is too large.", 0, 0},
        {64, 32, kTexDimCUBE,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height", 0, 0},
        {300, 200, kTexDim2D, nullptr, 300, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RenderTexture* texture = NewTexture(c.width, c.height, c.dimension);
        LogCapture log;
        const Status created = texture->Create();
        EXPECT_EQ(created.HasValue(), c.error == nullptr);
        if (c.error != nullptr)
        {
            EXPECT_EQ(created.Error(), c.error);
            EXPECT_EQ(log.Count(), 0u) << "the caller decides whether to log";
            EXPECT_FALSE(texture->IsCreated());
            EXPECT_EQ(texture->GetGPUMemorySize(), 0);
            EXPECT_EQ(RenderTexture::GetCreatedOrNull(texture), nullptr);
            EXPECT_TRUE(log.Contains(LogModeError, c.error)) << "a pass that needs the texture logs why";
        }
        else
        {
            EXPECT_EQ(log.Count(), 0u);
            EXPECT_EQ(texture->GetWidth(), c.createdWidth);
            EXPECT_EQ(texture->GetHeight(), c.createdHeight);
            EXPECT_EQ(texture->GetColorSurface()->width, c.createdWidth);
        }
    }

    // After loading, a cube map is square and passes the shape check.
    RenderTexture* cube = NewTexture(64, 32, kTexDimCUBE);
    cube->AwakeAfterLoad(0);
    EXPECT_EQ(cube->GetHeight(), 64);
    EXPECT_TRUE(cube->Create());

    // Non-power-of-two sizes on a device without them, and an unsupported format.
    GetGraphicsCaps().hasNPOTRenderTexture = false;
    GetGraphicsCaps().unsupportedRenderTextureFormats = 1u << 2;
    RenderTexture* npot = NewTexture(300, 200);
    RenderTexture* half = NewTexture(64, 64);
    half->SetColorFormat(2);
    EXPECT_EQ(npot->Create().Error(), "RenderTexture.Create failed: non-power-of-two sizes not supported.");
    EXPECT_EQ(half->Create().Error(), "RenderTexture.Create failed: format unsupported.");
}

TEST_F(RenderTextureTest, DescriptionChangesOnlyWhileNotCreated)
{
    RenderTexture* texture = NewTexture(64, 64);
    texture->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(texture->GetColorFormat(), device->GetDefaultRenderTextureFormat());
    {
        LogCapture log;
        texture->SetAntiAliasing(3);
        EXPECT_TRUE(log.Contains(LogModeError, "Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
        EXPECT_EQ(texture->GetAntiAliasing(), 1);
    }
    ASSERT_TRUE(texture->Create());

    LogCapture log;
    texture->SetColorFormat(4);
    texture->SetWidth(32);
    texture->SetDepthFormat(0);
    texture->SetAntiAliasing(3);
    texture->SetAntiAliasing(2);
    texture->SetDimension(kTexDimCUBE);
    EXPECT_EQ(texture->GetColorFormat(), 0);
    EXPECT_EQ(texture->GetWidth(), 64);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetAntiAliasing(), 1);
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    for (const char* text : {"Changing format of render texture that is loaded not supported!",
                             "Resizing of render texture that is loaded not supported!",
                             "Setting depth of render texture that is loaded not supported!",
                             "Invalid antiAliasing value (must be 1, 2, 4 or 8)",
                             "Setting anti-aliasing of already created render texture is not supported!",
                             "Setting dimension of already created render texture is not supported!"})
        EXPECT_TRUE(log.Contains(LogModeError, text)) << text;

    // Released, the texture takes a new description and is created again on its next use.
    texture->Release();
    texture->SetWidth(32);
    EXPECT_EQ(RenderTexture::GetCreatedOrNull(texture), texture);
    EXPECT_EQ(texture->GetColorSurface()->width, 32);
}

TEST_F(RenderTextureTest, MemoryEstimatesAndTheDeviceTotal)
{
    // 512 x 512, 4 bytes of colour and 4 of depth per pixel.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(512, 512, 1, 0, 2, kTexDim2D, false), 2097152);
    // Cube maps count six faces, volumes their slices, mips a third more when the device has them.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(16, 16, 1, 0, 0, kTexDimCUBE, false), 16 * 16 * 4 * 6);
    EXPECT_EQ(RenderTexture::EstimateMemorySize(16, 16, 5, 4, 1, kTexDim3D, false),
              16 * 16 * 2 * 5 + 16 * 16 * 2);
    GetGraphicsCaps().hasMipMappedRenderTexture = true;
    EXPECT_EQ(RenderTexture::EstimateMemorySize(16, 16, 1, 0, 0, kTexDim2D, true), 1024 + 1024 / 3);
    // Beyond 2 GiB: an 8192 x 8192 half-float cube map with a 24-bit depth buffer.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(8192, 8192, 1, 2, 2, kTexDimCUBE, false),
              int64_t(8192) * 8192 * (8 * 6 + 4));

    GetGraphicsCaps().hasMultiSampleRenderTexture = true;
    RenderTexture* texture = NewTexture(512, 512);
    texture->SetAntiAliasing(4);
    EXPECT_EQ(texture->RuntimeMemorySize(), 4 * 2097152);
    int64_t& total = device->GetFrameStats().m_RenderTextureBytes;
    const int64_t before = total;
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(total - before, 4 * 2097152);
    // Without a device resolve, the multisampled colour goes into a single-sample resolve surface.
    ASSERT_NE(texture->GetResolveSurface(), nullptr);
    EXPECT_EQ(texture->GetColorSurface()->samples, 4);
    EXPECT_EQ(texture->GetResolveSurface()->textureID, texture->GetTextureID());
    texture->ReleaseSurfaces();
    EXPECT_EQ(total, before);
    EXPECT_EQ(texture->GetResolveSurface(), nullptr);
}

TEST_F(RenderTextureTest, DepthTextureWithoutDepthBufferGetsSixteenBits)
{
    GetGraphicsCaps().hasNativeDepthTexture = true;
    RenderTexture* texture = NewTexture(64, 64);
    texture->SetColorFormat(kRTFormatDepth);
    texture->SetDepthFormat(0);
    LogCapture log;
    ASSERT_TRUE(texture->Create());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, LogModeWarning);
    EXPECT_EQ(log.Entries()[0].instanceId, texture->GetInstanceID());
    EXPECT_EQ(texture->GetDepthFormat(), 1);
    // The depth buffer is the texture: no colour bytes, and the depth surface carries the ID.
    EXPECT_EQ(RenderTexture::EstimateMemorySize(64, 64, 1, kRTFormatDepth, 1, kTexDim2D, false), 64 * 64 * 2);
    EXPECT_EQ(texture->GetDepthSurface()->textureID, texture->GetTextureID());
    EXPECT_EQ(texture->GetColorSurface()->textureID, 0u);
}

TEST_F(RenderTextureTest, BindingTwiceReturnsFalseAndLeavesTheViewport)
{
    RenderTexture* texture = NewTexture(128, 64);
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    int viewport[4];
    device->GetViewport(viewport);
    EXPECT_THAT(viewport, ::testing::ElementsAre(0, 0, 128, 64));

    device->SetViewport(1, 2, 3, 4);
    EXPECT_FALSE(RenderTexture::SetActive(texture));
    device->GetViewport(viewport);
    EXPECT_THAT(viewport, ::testing::ElementsAre(1, 2, 3, 4));

    // Destroying the bound texture logs and leaves the back buffer as the active target.
    LogCapture log;
    Delete(texture);
    EXPECT_TRUE(
        log.Contains(LogModeError, "Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, GrabPixelsClipsTheRectangleToTheTexture)
{
    RenderTexture* texture = NewTexture(64, 64);
    device->ClearLog();
    texture->GrabPixels(-10, 0, 100, 50);
    EXPECT_THAT(device->Calls("GrabIntoRenderTexture"),
                ::testing::ElementsAre("GrabIntoRenderTexture(ptr,ptr,0,0,64,50)"));
    EXPECT_TRUE(texture->IsCreated());
}

TEST_F(RenderTextureTest, ReleaseAllDropsEverySurfaceAndBindsTheBackBuffer)
{
    RenderTexture* a = NewTexture(32, 32);
    RenderTexture* b = NewTexture(16, 16);
    a->AwakeAfterLoad(0);
    b->AwakeAfterLoad(0);
    ASSERT_TRUE(RenderTexture::SetActive(a));
    ASSERT_TRUE(b->Create());
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

// The stored form typed from its documented layout: name, four ints, three bools padded to
// four bytes, sampler settings.
TEST_F(RenderTextureTest, StoredFormReadsAndWritesTheDocumentedLayout)
{
    std::vector<uint8_t> bytes;
    auto putInt = [&](int32_t value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    };
    putInt(2);
    bytes.insert(bytes.end(), {'r', 't', 0, 0});
    for (int32_t value : {100, 50, 2, 1, 4})
        putInt(value);
    bytes.insert(bytes.end(), {1, 0, 1, 0});
    putInt(2); // filter
    putInt(3); // anisotropy
    const float bias = -0.5f;
    const auto* b = reinterpret_cast<const uint8_t*>(&bias);
    bytes.insert(bytes.end(), b, b + 4);
    putInt(0); // wrap

    auto* texture = static_cast<RenderTexture*>(Create(ClassID(RenderTexture)));
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.SetInput(&source, 0, bytes.size());
    texture->TransferRead(read);
    EXPECT_EQ(read.EndReading(), bytes.size());
    EXPECT_EQ(std::string(texture->GetName()), "rt");
    EXPECT_EQ(texture->GetWidth(), 100);
    EXPECT_EQ(texture->GetHeight(), 50);
    EXPECT_EQ(texture->GetAntiAliasing(), 2);
    EXPECT_EQ(texture->GetDepthFormat(), 1);
    EXPECT_EQ(texture->GetColorFormat(), 4);
    EXPECT_TRUE(texture->GetMipMap());
    EXPECT_FALSE(texture->GetGenerateMips());
    EXPECT_TRUE(texture->GetSRGBReadWrite());
    EXPECT_EQ(texture->GetSettings().m_Aniso, 3);
    EXPECT_FLOAT_EQ(texture->GetSettings().m_MipBias, -0.5f);

    std::vector<uint8_t> written;
    MemoryCacheWriter sink(written);
    WriteTransfer write(0);
    write.SetOutput(&sink);
    texture->TransferWrite(write);
    (void)write.CompleteWriting();
    EXPECT_EQ(written, bytes);

    // Awoken: a non-power-of-two texture with repeat wrapping is clamped; it joins the list.
    texture->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(RenderTexture::GetFirstInList(), texture);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 0.01f);
}

// The pool, with a 1024 x 768 camera current.
class TempRenderTexturePoolTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        GetRenderManager().SetCurrentCamera(NewCamera("main", 0));
        pool = GetTempRenderTexturePool();
        ASSERT_NE(pool, nullptr);
    }
    TempRenderTexturePool* pool = nullptr;
};

TEST_F(TempRenderTexturePoolTest, CameraRelativeSizesAndInvalidRequests)
{
    struct Case
    {
        int width, height, flags, antiAliasing;
        int expectedWidth, expectedHeight; // 0: no texture
    };
    const Case cases[] = {
        {-1, -1, 0, 1, 1024, 768}, {-2, -2, 0, 1, 512, 384}, {100, 0, 0, 1, 1024, 768}, {64, 64, 0, 3, 0, 0},
        {64, 32, 1, 1, 0, 0},      {-1, -1, 1, 1, 0, 0},     {64, 64, 1, 1, 64, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RenderTexture* texture =
            pool->Get(c.width, c.height, 1, kRTFormatDefault, c.flags, 1, c.antiAliasing);
        if (c.expectedWidth == 0)
        {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
        EXPECT_EQ(texture->GetDepthFormat(), 1);
        EXPECT_EQ(texture->GetColorFormat(), device->GetDefaultRenderTextureFormat());
        EXPECT_EQ(texture->GetHideFlags(), 4u);
        pool->Release(texture);
    }
    GetRenderManager().SetCurrentCamera(nullptr);
    EXPECT_EQ(pool->Get(-1, -1, 1, 0, 0, 1, 1), nullptr);
}

TEST_F(TempRenderTexturePoolTest, ReleasedTextureIsReusedNextFrameWithItsSurfaces)
{
    const int created = pool->GetCreatedCount();
    RenderTexture* first = pool->Get(256, 256, 2, 0, 0, 1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->GetName()), "TempBuffer " + std::to_string(created + 1));
    ASSERT_TRUE(first->Create());
    RenderSurfaceBase* surface = first->GetColorSurface();
    first->GetSettings().m_FilterMode = 0;
    pool->Release(first);
    pool->GarbageCollect(15);

    RenderTexture* again = pool->Get(256, 256, 2, 0, 0, 1, 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetColorSurface(), surface);
    // Handed out again with clamped, bilinear sampling.
    EXPECT_EQ(again->GetSettings().m_FilterMode, 1);
    EXPECT_EQ(again->GetSettings().m_WrapMode, 1);

    // A request that differs only in the sRGB choice gets a texture of its own.
    SetActiveColorSpaceProvider(&LinearColorSpace);
    pool->Release(again);
    RenderTexture* srgb = pool->Get(256, 256, 2, 0, 0, 2, 1);
    EXPECT_NE(srgb, first);
    EXPECT_TRUE(srgb->GetSRGBReadWrite());
    EXPECT_EQ(std::string(srgb->GetName()), "TempBuffer " + std::to_string(created + 2));
    pool->Release(srgb);
}

TEST_F(TempRenderTexturePoolTest, SRGBRequestInGammaSpaceIsReused)
{
    RenderTexture* first = pool->Get(32, 32, 0, 0, 0, 2, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->GetSRGBReadWrite());
    pool->Release(first);
    EXPECT_EQ(pool->Get(32, 32, 0, 0, 0, 2, 1), first);
    pool->Release(first);
}

TEST_F(TempRenderTexturePoolTest, UnusedTextureIsDestroyedBySixteenthCollection)
{
    RenderTexture* texture = pool->Get(64, 64, 0, 0, 0, 1, 1);
    const int32_t id = texture->GetInstanceID();
    pool->Release(texture);
    for (int frame = 0; frame < 15; ++frame)
        pool->GarbageCollect(15);
    EXPECT_NE(PPtrToObject(id), nullptr);
    pool->GarbageCollect(15);
    EXPECT_EQ(PPtrToObject(id), nullptr);
    EXPECT_EQ(pool->GetFreeCount(), 0);

    // With 0 every free texture goes at the next collection.
    RenderTexture* other = pool->Get(64, 64, 0, 0, 0, 1, 1);
    const int32_t otherID = other->GetInstanceID();
    pool->Release(other);
    pool->GarbageCollect(0);
    EXPECT_EQ(PPtrToObject(otherID), nullptr);
}

TEST_F(TempRenderTexturePoolTest, ReleaseChecksOwnershipAndReleaseAllKeepsNumbering)
{
    RenderTexture* own = NewTexture(16, 16);
    RenderTexture* taken = pool->Get(16, 16, 0, 0, 0, 1, 1);
    {
        LogCapture log;
        pool->Release(own);
        pool->Release(taken);
        pool->Release(taken);
        pool->Release(nullptr);
        ASSERT_EQ(log.Count(), 2u);
        for (const CapturedLogEntry& entry : log.Entries())
            EXPECT_NE(
                entry.text.find("Attempting to release RenderTexture that were not gotten as a temp buffer"),
                std::string::npos);
        EXPECT_EQ(log.Entries()[0].instanceId, own->GetInstanceID());
    }
    RenderTexture* held = pool->Get(8, 8, 0, 0, 0, 1, 1);
    const int32_t takenID = taken->GetInstanceID();
    const int32_t heldID = held->GetInstanceID();
    const int created = pool->GetCreatedCount();
    pool->ReleaseAll();
    EXPECT_EQ(PPtrToObject(takenID), nullptr);
    EXPECT_EQ(PPtrToObject(heldID), nullptr);
    EXPECT_EQ(pool->GetTakenCount(), 0);
    RenderTexture* next = pool->Get(8, 8, 0, 0, 0, 1, 1);
    EXPECT_EQ(std::string(next->GetName()), "TempBuffer " + std::to_string(created + 1));
    pool->Release(next);
}

TEST_F(RenderTextureTest, CameraWithTargetTextureDrawsIntoItsSurfaces)
{
    Camera* screen = NewCamera("screen", 0);
    Camera* offscreen = NewCamera("offscreen", 0);
    RenderTexture* target = NewTexture(128, 64);
    offscreen->SetTargetTexture(target->GetInstanceID());
    EXPECT_FLOAT_EQ(offscreen->GetAspect(), 2.0f);
    (void)screen;

    device->ClearLog();
    GetRenderManager().RenderOffscreenCameras();
    ASSERT_TRUE(target->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), target);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), target->GetColorSurface());
    EXPECT_EQ(device->GetActiveRenderDepthSurface(), target->GetDepthSurface());
    EXPECT_THAT(device->Calls("SetViewport"), ::testing::Contains("SetViewport(0,0,128,64)"));

    // The screen camera binds the back buffer again.
    GetRenderManager().RenderCameras();
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

namespace
{
bool Lists(const std::vector<int32_t>& ids, const Camera* camera)
{
    return std::find(ids.begin(), ids.end(), camera->GetInstanceID()) != ids.end();
}
} // namespace

TEST_F(RenderTextureTest, TargetBuffersOfATextureMoveTheCameraOffscreenAndBackToTheScreen)
{
    Camera* camera = NewCamera("c", 0);
    RenderTexture* texture = NewCreatedTexture(128, 64);
    camera->SetTargetBuffersFromTexture(texture);
    EXPECT_EQ(camera->GetTargetRenderTexture(), texture);
    EXPECT_EQ(camera->GetTargetColorSurface(0), texture->GetColorSurface());
    EXPECT_EQ(camera->GetTargetDepthSurface(), texture->GetDepthSurface());
    EXPECT_TRUE(Lists(GetRenderManager().GetOffscreenCameraIDs(), camera));
    EXPECT_FALSE(Lists(GetRenderManager().GetCameraIDs(), camera));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);

    camera->SetTargetBuffersFromTexture(nullptr);
    EXPECT_EQ(camera->GetTargetRenderTexture(), nullptr);
    EXPECT_EQ(camera->GetTargetColorSurface(0), device->GetBackBufferColorSurface());
    EXPECT_TRUE(Lists(GetRenderManager().GetCameraIDs(), camera));
    EXPECT_FALSE(Lists(GetRenderManager().GetOffscreenCameraIDs(), camera));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 4.0f / 3.0f);
}

TEST_F(RenderTextureTest, ACurrentCameraMovingFromOneTargetToAnotherStaysCurrent)
{
    NewCamera("screen", 0);
    Camera* camera = NewCamera("c", 1);
    camera->SetTargetBuffersFromTexture(NewCreatedTexture(32, 32));
    GetRenderManager().SetCurrentCamera(camera);
    camera->SetTargetBuffersFromTexture(NewCreatedTexture(64, 64));
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), camera);
    // Leaving the textures for the screen hands the current camera over.
    camera->SetTargetBuffersFromTexture(nullptr);
    EXPECT_NE(GetRenderManager().GetCurrentCamera(), camera);
}

// Surfaces set without a target texture: the camera draws into them, measures its rectangle on
// them, and falls back to the back buffer once their texture has let them go.
TEST_F(RenderTextureTest, RawTargetSurfacesAreDrawnIntoWhileTheirTextureOwnsThem)
{
    Camera* camera = NewCamera("c", 0);
    RenderTexture* texture = NewCreatedTexture(256, 128);
    RenderSurfaceBase* color = texture->GetColorSurface();
    camera->SetTargetBuffers(nullptr, 1, &color, texture->GetDepthSurface(), &texture);
    EXPECT_EQ(camera->GetTargetRenderTexture(), nullptr);
    EXPECT_TRUE(Lists(GetRenderManager().GetOffscreenCameraIDs(), camera));
    const Rectf rect = camera->GetRenderRectangle(true);
    EXPECT_FLOAT_EQ(rect.width, 256.0f);
    EXPECT_FLOAT_EQ(rect.height, 128.0f);

    GetRenderManager().RenderOffscreenCameras();
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device->GetActiveRenderDepthSurface(), texture->GetDepthSurface());

    texture->ReleaseSurfaces();
    EXPECT_FLOAT_EQ(camera->GetRenderRectangle(true).width, 1024.0f) << "the window again";
    GetRenderManager().RenderOffscreenCameras();
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());

    // A target texture set afterwards drops the buffers.
    camera->SetTargetBuffers(nullptr, 1, &color, nullptr, &texture);
    camera->SetTargetTexture(0);
    EXPECT_EQ(camera->GetTargetColorSurface(0), nullptr);
    EXPECT_TRUE(Lists(GetRenderManager().GetCameraIDs(), camera));
}

// A camera whose viewport rectangle is not a number (a stored file's, or a script's rect made of
// a division by zero) has no pixels: its grab passes copy an empty rectangle and give their
// textures back.
TEST_F(RenderTextureTest, AGrabPassOfACameraWithoutPixelsCopiesAnEmptyRectangle)
{
    Camera* camera = NewCamera("main", 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    camera->SetNormalizedViewportRect(Rectf{0, 0, nan, nan});
    NewQuad("first", NewMaterial(*NewGrabShader(), "a"), Vector3f(0, 0, 5));
    UpdatePendingRenderers();

    int freed = 0;
    EXPECT_THAT(RenderAndTakeGrabs(freed), ::testing::ElementsAre("GrabIntoRenderTexture(ptr,ptr,0,0,0,0)",
                                                                  "GrabIntoRenderTexture(ptr,ptr,0,0,0,0)"));
    EXPECT_EQ(freed, 2);
}

// A grab pass copies what the camera drew so far into a temporary texture bound to its
// global property; named grabs happen once per camera render; the textures go back to the
// pool when the camera has rendered.
TEST_F(RenderTextureTest, GrabPassesCopyIntoPoolTexturesBoundGlobally)
{
    NewCamera("main", 0);
    Shader* shader = NewGrabShader();
    Material* a = NewMaterial(*shader, "a");
    Material* b = NewMaterial(*shader, "b");
    NewQuad("first", a, Vector3f(0, 0, 5));
    NewQuad("second", b, Vector3f(0.5f, 0, 6));
    UpdatePendingRenderers();

    int freed = 0;
    // Two default grabs (one per object) and one named grab for the render.
    EXPECT_THAT(RenderAndTakeGrabs(freed),
                ::testing::ElementsAre("GrabIntoRenderTexture(ptr,ptr,0,0,1024,768)",
                                       "GrabIntoRenderTexture(ptr,ptr,0,0,1024,768)",
                                       "GrabIntoRenderTexture(ptr,ptr,0,0,1024,768)"));
    EXPECT_EQ(freed, 2);

    ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties();
    ASSERT_NE(global, nullptr);
    const ShaderLab::TexEnv* slot = global->FindTexEnvValue(FastPropertyName::Init("_Named"));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->m_TexGen, 3);
    EXPECT_FALSE(slot->m_IdentityMatrix);
    auto* texture = dynamic_cast<RenderTexture*>(slot->m_UserTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 1024);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);
}
