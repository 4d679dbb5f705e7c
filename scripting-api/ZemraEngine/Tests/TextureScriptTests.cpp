// Textures and sprites from script code: sizes, pixels and their upload, the refusals of a
// texture script code may not touch or cannot make, a sprite's rectangles, border and UV
// rectangles, and its renderer's sprite and colour.

#include "scripting-api/ZemraEngine/Downloads.h"
#include "scripting-api/ZemraEngine/GameCenterPlatform.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/script-player/MesaScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/iPhone/GameCenter.h"
#include "testing/LogCapture.h"
#include "testing/web-server/LoopbackWebServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

namespace TextureScriptTesting
{
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::Rect;
using ZemraEngine::Sprite;
using ZemraEngine::SpriteRenderer;
using ZemraEngine::Texture2D;
using ZemraEngine::TextureFormat;
using ZemraEngine::Vector2;
using ZemraEngine::Vector4;
using ZemraEngine::Sprites::DataUtility;

using TextureScriptTest = MesaScriptPlayerTest;

void ExpectVector(const Vector4& got, const Vector4& expected, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, expected.x) << what;
    EXPECT_FLOAT_EQ(got.y, expected.y) << what;
    EXPECT_FLOAT_EQ(got.z, expected.z) << what;
    EXPECT_FLOAT_EQ(got.w, expected.w) << what;
}

TEST_F(TextureScriptTest, ATextureMadeByScriptCodeKeepsItsSizeAndPixels)
{
    Texture2D* texture = Texture2D::New(4, 2, TextureFormat::ARGB32, false);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 2);
    for (int32_t y = 0; y < 2; ++y)
    {
        texture->SetPixel(0, y, Color(1, 0, 0, 1));
        texture->SetPixel(1, y, Color(0, 0, 1, 1));
    }
    texture->Apply();
    // A texel's corner samples it alone: halfway between the first two, half red, half blue.
    const Color mixed = texture->GetPixelBilinear(0.125f, 0.0f);
    EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.01f);
    EXPECT_TRUE(ScriptingWrapperToNative<::Texture2D>(texture)->IsUploaded());
    EXPECT_EQ(Texture2D::whiteTexture()->width(), 4) << "the built-in white texture";
}

// Without the service the local player is never signed in: each request makes a new blank
// image, kept by the binding as the user image.
TEST_F(TextureScriptTest, TheLocalGameCenterPlayersImageIsANewBlankImageWhileSignedOut)
{
    using ZemraEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
    Texture2D* first = GameCenterPlatform::localUserImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 76);
    EXPECT_EQ(first->height(), 76);
    const ::Texture2D* native = ScriptingWrapperToNative<::Texture2D>(first);
    EXPECT_EQ(native->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_FALSE(native->HasMipMap());
    Texture2D* second = GameCenterPlatform::localUserImage();
    EXPECT_NE(second, first);
    EXPECT_EQ(GameCenter::GetCachedUserImage(), ScriptingWrapperToNative<::Texture2D>(second));
}

// Script code names every format by the number the serialized textures and the devices use;
// the obsolete PVRTC names stand for the same formats.
TEST(TextureFormatScriptNames, NameTheEnginesFormatNumbers)
{
    const struct
    {
        TextureFormat script;
        int32_t engine;
    } names[] = {{TextureFormat::Alpha8, kTexFormatAlpha8},
                 {TextureFormat::ARGB4444, kTexFormatARGB4444},
                 {TextureFormat::RGB24, kTexFormatRGB24},
                 {TextureFormat::RGBA32, kTexFormatRGBA32},
                 {TextureFormat::ARGB32, kTexFormatARGB32},
                 {TextureFormat::RGB565, kTexFormatRGB565},
                 {TextureFormat::DXT1, kTexFormatDXT1},
                 {TextureFormat::DXT5, kTexFormatDXT5},
                 {TextureFormat::RGBA4444, kTexFormatRGBA4444},
                 {TextureFormat::BGRA32, kTexFormatBGRA32},
                 {TextureFormat::PVRTC_RGB2, kTexFormatPVRTC_RGB2},
                 {TextureFormat::PVRTC_RGBA2, kTexFormatPVRTC_RGBA2},
                 {TextureFormat::PVRTC_RGB4, kTexFormatPVRTC_RGB4},
                 {TextureFormat::PVRTC_RGBA4, kTexFormatPVRTC_RGBA4},
                 {TextureFormat::ETC_RGB4, kTexFormatETC_RGB4},
                 {TextureFormat::ATC_RGB4, kTexFormatATC_RGB4},
                 {TextureFormat::ATC_RGBA8, kTexFormatATC_RGBA8},
                 {TextureFormat::ATF_RGB_DXT1, kTexFormatATF_RGB_DXT1},
                 {TextureFormat::ATF_RGBA_JPG, kTexFormatATF_RGBA_JPG},
                 {TextureFormat::ATF_RGB_JPG, kTexFormatATF_RGB_JPG},
                 {TextureFormat::EAC_R, kTexFormatEAC_R},
                 {TextureFormat::EAC_R_SIGNED, kTexFormatEAC_R_SIGNED},
                 {TextureFormat::EAC_RG, kTexFormatEAC_RG},
                 {TextureFormat::EAC_RG_SIGNED, kTexFormatEAC_RG_SIGNED},
                 {TextureFormat::ETC2_RGB, kTexFormatETC2_RGB},
                 {TextureFormat::ETC2_RGBA1, kTexFormatETC2_RGBA1},
                 {TextureFormat::ETC2_RGBA8, kTexFormatETC2_RGBA8},
                 {TextureFormat::ASTC_RGB_4x4, kTexFormatASTC_RGB_4x4},
                 {TextureFormat::ASTC_RGB_5x5, kTexFormatASTC_RGB_5x5},
                 {TextureFormat::ASTC_RGB_6x6, kTexFormatASTC_RGB_6x6},
                 {TextureFormat::ASTC_RGB_8x8, kTexFormatASTC_RGB_8x8},
                 {TextureFormat::ASTC_RGB_10x10, kTexFormatASTC_RGB_10x10},
                 {TextureFormat::ASTC_RGB_12x12, kTexFormatASTC_RGB_12x12},
                 {TextureFormat::ASTC_RGBA_4x4, kTexFormatASTC_RGBA_4x4},
                 {TextureFormat::ASTC_RGBA_5x5, kTexFormatASTC_RGBA_5x5},
                 {TextureFormat::ASTC_RGBA_6x6, kTexFormatASTC_RGBA_6x6},
                 {TextureFormat::ASTC_RGBA_8x8, kTexFormatASTC_RGBA_8x8},
                 {TextureFormat::ASTC_RGBA_10x10, kTexFormatASTC_RGBA_10x10},
                 {TextureFormat::ASTC_RGBA_12x12, kTexFormatASTC_RGBA_12x12}};
    for (const auto& name : names)
    {
        EXPECT_EQ(int32_t(name.script), name.engine);
        EXPECT_TRUE(IsValidTextureFormat(int32_t(name.script))) << name.engine;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    EXPECT_EQ(TextureFormat::PVRTC_2BPP_RGB, TextureFormat::PVRTC_RGB2);
    EXPECT_EQ(TextureFormat::PVRTC_2BPP_RGBA, TextureFormat::PVRTC_RGBA2);
    EXPECT_EQ(TextureFormat::PVRTC_4BPP_RGB, TextureFormat::PVRTC_RGB4);
    EXPECT_EQ(TextureFormat::PVRTC_4BPP_RGBA, TextureFormat::PVRTC_RGBA4);
#pragma GCC diagnostic pop
}

TEST_F(TextureScriptTest, OutOfRangeSizesRaiseAndLeaveNoTextureBehind)
{
    const auto countTextures = []
    {
        std::vector<Object*> textures;
        FindObjectsOfClassId(ClassID(Texture2D), &textures, false);
        return textures.size();
    };
    const size_t before = countTextures();
    for (int32_t width : {10001, -1})
    {
        LogCapture log;
        EXPECT_EQ(RaisedBy([&] { Texture2D::New(width, 4, TextureFormat::ARGB32, false); }),
                  "ZemraEngine.ZemraException: Failed to create texture because of invalid parameters.")
            << width;
        EXPECT_TRUE(log.ContainsText("Texture has out of range width / height")) << width;
    }
    EXPECT_EQ(countTextures(), before);
    EXPECT_EQ(Texture2D::New(10000, 1, TextureFormat::Alpha8, false)->width(), 10000);
}

// A compressed texture whose sides are no whole blocks goes to the device through an RGBA32
// copy at the device size: the copy holds every level the device texture is given (the
// sanitizer build catches a read past it).
TEST_F(TextureScriptTest, ACompressedTextureOfPartBlocksUploadsEveryLevelFromItsCopy)
{
    const struct
    {
        TextureFormat format;
        int32_t width, height;
    } cases[] = {{TextureFormat::DXT1, 1, 1},
                 {TextureFormat::DXT1, 6, 6},
                 {TextureFormat::DXT5, 2, 7},
                 {TextureFormat::PVRTC_RGB4, 5, 5},
                 {TextureFormat::ETC_RGB4, 3, 5}};
    for (const auto& entry : cases)
    {
        // The software decoder takes only some formats; the others' levels are reported.
        LogCapture log;
        Texture2D* texture = Texture2D::New(entry.width, entry.height, entry.format, true, false);
        EXPECT_EQ(texture->width(), entry.width) << int32_t(entry.format);
        EXPECT_EQ(texture->height(), entry.height) << int32_t(entry.format);
        EXPECT_TRUE(ScriptingWrapperToNative<::Texture2D>(texture)->IsUploaded()) << int32_t(entry.format);
        EXPECT_EQ(log.ErrorsOtherThan({"A level of the texture could not be copied for its upload"}),
                  std::vector<std::string>{})
            << int32_t(entry.format);
    }
}

// A channel that is not a number is stored as 0, as a colour's bytes are made.
TEST_F(TextureScriptTest, AChannelThatIsNotANumberIsPaintedAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Texture2D* texture = Texture2D::New(1, 1, TextureFormat::RGBA32, false);
    texture->SetPixel(0, 0, Color(nan, 0.6f, nan, 1.0f));
    texture->Apply();
    const Color painted = texture->GetPixelBilinear(0.0f, 0.0f);
    EXPECT_EQ(painted.r, 0.0f);
    EXPECT_NEAR(painted.g, 0.6f, 0.01f);
    EXPECT_EQ(painted.b, 0.0f);
    EXPECT_EQ(painted.a, 1.0f);
}

TEST_F(TextureScriptTest, PixelsOfAnUnreadableTextureRaise)
{
    Texture2D* texture = Texture2D::New(2, 2, TextureFormat::ARGB32, false);
    texture->set_name("Atlas");
    ScriptingWrapperToNative<::Texture2D>(texture)->SetIsReadable(false);
    const std::string refusal =
        "ZemraEngine.ZemraException: Texture 'Atlas' is not readable, the texture memory "
        "can not be accessed from scripts. You can make the texture readable in the "
        "Texture Import Settings.";
    EXPECT_EQ(RaisedBy([&] { texture->SetPixel(0, 0, Color::red()); }), refusal);
    EXPECT_EQ(RaisedBy([&] { texture->GetPixelBilinear(0.5f, 0.5f); }), refusal);
    EXPECT_EQ(RaisedBy([&] { texture->Apply(); }), refusal);
}

// A sprite as the data holds it: a 40 x 30 rectangle trimmed to 30 x 20 at (5, 6), placed at
// (64, 32) of a 128 x 64 texture, with the border (2, 3, 4, 5).
Sprite* NewSprite(::Texture2D* texture, uint32_t settings)
{
    auto* sprite = CreateObjectFromCode<::Sprite>();
    sprite->SetRect(Rectf{0, 0, 40, 30});
    sprite->SetBorder(Vector4f(2, 3, 4, 5));
    sprite->SetPixelsToUnits(32.0f);
    SpriteMeshData& data = sprite->GetRenderData();
    data.texture = PPtr<::Texture2D>(texture);
    data.textureRect = Rectf{64, 32, 30, 20};
    data.textureRectOffset = Vector2f(5, 6);
    data.settingsRaw = settings;
    return zrt::Cast<Sprite>(ScriptingObjectFromNative(sprite));
}

TEST_F(TextureScriptTest, ASpriteAnswersItsRectanglesBorderAndUVs)
{
    auto* texture =
        ScriptingWrapperToNative<::Texture2D>(Texture2D::New(128, 64, TextureFormat::ARGB32, false));
    Sprite* sprite = NewSprite(texture, 2);
    EXPECT_FLOAT_EQ(sprite->rect().width(), 40.0f);
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 32.0f);
    EXPECT_EQ(sprite->texture()->GetInstanceID(), texture->GetInstanceID());
    EXPECT_FLOAT_EQ(sprite->textureRect().x(), 64.0f);
    EXPECT_FLOAT_EQ(sprite->textureRectOffset().y, 6.0f);
    ExpectVector(sprite->border(), Vector4(2, 3, 4, 5), "border");
    ExpectVector(DataUtility::GetOuterUV(sprite), Vector4(0.5f, 0.5f, 94.0f / 128, 52.0f / 64), "outer");
    // Inside the border, less what trimming took: left 2 - 5, bottom 3 - 6, right
    // 4 - (40 - 35), top 5 - (30 - 26).
    ExpectVector(DataUtility::GetInnerUV(sprite), Vector4(61.0f / 128, 29.0f / 64, 95.0f / 128, 51.0f / 64),
                 "inner");
    ExpectVector(DataUtility::GetPadding(sprite), Vector4(5, 6, 5, 4), "padding");
    const Vector2 minimum = DataUtility::GetMinSize(sprite);
    EXPECT_FLOAT_EQ(minimum.x, 6.0f);
    EXPECT_FLOAT_EQ(minimum.y, 8.0f);

    Sprite* bare = NewSprite(nullptr, 0);
    EXPECT_EQ(bare->texture(), nullptr);
    ExpectVector(DataUtility::GetOuterUV(bare), Vector4(0, 0, 1, 1), "outer without a texture");
    ExpectVector(DataUtility::GetInnerUV(bare), Vector4(0, 0, 1, 1), "inner without a texture");
}

TEST_F(TextureScriptTest, OnlyTightlyPackedSpritesRefuseTheirTextureRectangle)
{
    for (uint32_t settings : {0u, 1u, 2u, 3u, 5u})
    {
        Sprite* sprite = NewSprite(nullptr, settings);
        const bool tight = (settings & 3u) == 1u;
        EXPECT_EQ(RaisedBy([&] { sprite->textureRect(); }),
                  tight
                      ? "ZemraEngine.ZemraException: Sprite is not rectangle-packed. TextureRect is invalid."
                      : "")
            << settings;
        EXPECT_EQ(
            RaisedBy([&] { sprite->textureRectOffset(); }),
            tight
                ? "ZemraEngine.ZemraException: Sprite is not rectangle-packed. TextureRectOffset is invalid."
                : "")
            << settings;
    }
}

TEST_F(TextureScriptTest, ASpriteRendererKeepsItsSpriteAndColour)
{
    SpriteRenderer* renderer = GameObject::New("Sprite")->AddComponent<SpriteRenderer>();
    auto* native = ScriptingWrapperToNative<Zemra::SpriteRenderer>(renderer);
    ASSERT_NE(native, nullptr);
    Sprite* sprite = NewSprite(nullptr, 0);
    renderer->set_sprite(sprite);
    EXPECT_EQ(native->GetSprite().GetInstanceID(), sprite->GetInstanceID());
    renderer->set_sprite(nullptr);
    EXPECT_EQ(native->GetSprite().GetInstanceID(), 0);
    EXPECT_TRUE(renderer->color().Equals(Color(1, 1, 1, 1)));
    renderer->set_color(Color(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_TRUE(renderer->color().Equals(Color(0.25f, 0.5f, 0.75f, 0.5f)));
}
TEST_F(TextureScriptTest, ADownloadsTextureIsItsImageOrTheErrorPicture)
{
    Image image(3, 2, kTexFormatRGB24);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(image, png));
    Testing::LoopbackWebServer server;
    Testing::WebReply held(200, std::string(png.begin(), png.end()));
    held.held = true;
    server.SetReply("/image.png", held);
    server.SetReply("/page", Testing::WebReply(200, "<html>not an image</html>"));
    const auto finish = [](ZemraEngine::WWW* www)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!www->isDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };

    ZemraEngine::WWW* picture = ZemraEngine::WWW::New(server.Url("/image.png"));
    // Not done yet: the 8 x 8 error picture.
    Texture2D* early = picture->texture();
    EXPECT_EQ(early->width(), 8);
    EXPECT_EQ(early->height(), 8);
    server.ReleaseHeldReplies();
    finish(picture);
    Texture2D* decoded = picture->texture();
    EXPECT_EQ(decoded->width(), 3);
    EXPECT_EQ(decoded->height(), 2);
    EXPECT_TRUE(ScriptingWrapperToNative<::Texture2D>(decoded)->GetIsReadable());
    EXPECT_FALSE(ScriptingWrapperToNative<::Texture2D>(picture->textureNonReadable())->GetIsReadable());

    ZemraEngine::WWW* page = ZemraEngine::WWW::New(server.Url("/page"));
    finish(page);
    EXPECT_EQ(page->texture()->width(), 8);
    picture->Dispose();
    page->Dispose();
}
} // namespace TextureScriptTesting
