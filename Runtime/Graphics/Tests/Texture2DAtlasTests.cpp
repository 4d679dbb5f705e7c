#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

#include <cstring>

namespace
{
// An RGBA32 texture of one colour.
Texture2D* Filled(Texture2D* texture, uint8_t r, uint8_t g, uint8_t b)
{
    uint8_t* pixels = texture->GetRawImageData();
    for (int i = 0; i < texture->GetDataWidth() * texture->GetDataHeight(); ++i)
    {
        pixels[i * 4] = r;
        pixels[i * 4 + 1] = g;
        pixels[i * 4 + 2] = b;
        pixels[i * 4 + 3] = 255;
    }
    return texture;
}

bool Overlap(const Rectf& a, const Rectf& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

TEST_F(GraphicsTest, AtlasNodesSplitAlongTheLongerLeftoverAndKeepBlocksWhole)
{
    AtlasPackNode root{nullptr, nullptr, 0, 0, 16, 16};
    AtlasPackNode* first = root.Insert(true, 5, 16, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::make_tuple(first->x, first->y, first->width, first->height),
              std::make_tuple(0.f, 0.f, 5.f, 16.f));
    // The next one starts on the next multiple of 4.
    AtlasPackNode* second = root.Insert(true, 4, 4, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->x, 8.0f);
    EXPECT_EQ(root.Insert(true, 9, 4, 0), nullptr);

    AtlasPackNode padded{nullptr, nullptr, 0, 0, 16, 16};
    AtlasPackNode* node = padded.Insert(false, 6, 6, 2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::make_tuple(node->width, node->height), std::make_tuple(8.f, 8.f));
    // Padding counts against the room: 7 no longer fits the 8 x 8 leaves left, 6 does.
    EXPECT_EQ(padded.Insert(false, 7, 7, 2), nullptr);
    AtlasPackNode* next = padded.Insert(false, 6, 6, 2);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(std::make_tuple(next->x, next->y), std::make_tuple(8.f, 0.f));
}

TEST_F(GraphicsTest, PackedTexturesLandInTheirRectanglesOfTheAtlas)
{
    Texture2D* red = Filled(NewTexture2D(32, 32, kTexFormatRGBA32), 255, 0, 0);
    Texture2D* green = Filled(NewTexture2D(32, 16, kTexFormatRGBA32), 0, 255, 0);
    Texture2D* blue = Filled(NewTexture2D(16, 16, kTexFormatRGBA32), 0, 0, 255);
    Texture2D* atlas = NewTexture2D(4, 4, kTexFormatRGBA32);
    std::vector<Rectf> rects;
    ASSERT_TRUE(atlas->PackTextures(2048, {red, nullptr, green, blue, red}, rects, 0, false));
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[1], (Rectf{0, 0, 0, 0}));
    EXPECT_EQ(rects[4], rects[0]);
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    EXPECT_EQ(atlas->GetDataHeight(), 32);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    const std::pair<Texture2D*, int> inputs[] = {{red, 0}, {green, 2}, {blue, 3}};
    for (const auto& [texture, index] : inputs)
    {
        const Rectf& r = rects[index];
        EXPECT_FLOAT_EQ(r.width * 64, float(texture->GetDataWidth())) << index;
        EXPECT_FLOAT_EQ(r.height * 32, float(texture->GetDataHeight())) << index;
        for (const auto& [other, otherIndex] : inputs)
            EXPECT_TRUE(otherIndex == index || !Overlap(r, rects[otherIndex])) << index << " " << otherIndex;
        // The centre of the rectangle has the texture's colour.
        const ColorRGBAf expected = texture->GetPixel(0, 0, 0);
        const ColorRGBAf got =
            atlas->GetPixel(0, int((r.x + r.width / 2) * 64), int((r.y + r.height / 2) * 32));
        EXPECT_EQ(std::make_tuple(got.r, got.g, got.b), std::make_tuple(expected.r, expected.g, expected.b))
            << index;
    }
}

TEST_F(GraphicsTest, TexturesTooLargeForTheMaximumAreShrunkUntilTheyFit)
{
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 3; ++i)
        textures.push_back(Filled(NewTexture2D(64, 64, kTexFormatRGBA32), 10, 20, 30));
    Texture2D* atlas = NewTexture2D(4, 4, kTexFormatRGBA32);
    std::vector<Rectf> rects;
    // 64 -> 48 -> 36 -> 27: two of 27 fit side by side in 64. A maximum that is no power of
    // two counts as the power of two below it.
    for (int maximum : {64, 100})
    {
        ASSERT_TRUE(atlas->PackTextures(maximum, textures, rects, 0, false)) << maximum;
        EXPECT_EQ(atlas->GetDataWidth(), 64) << maximum;
        for (const Rectf& r : rects)
            EXPECT_FLOAT_EQ(r.width, 27.0f / 64) << maximum;
    }
    // An input larger than the maximum is halved first.
    textures.assign(1, Filled(NewTexture2D(256, 16, kTexFormatRGBA32), 1, 2, 3));
    ASSERT_TRUE(atlas->PackTextures(64, textures, rects, 0, false));
    EXPECT_EQ(std::make_tuple(atlas->GetDataWidth(), atlas->GetDataHeight()), std::make_tuple(64, 64));
    EXPECT_EQ(rects[0], (Rectf{0, 0, 1, 0.25f}));
}

TEST_F(GraphicsTest, AtlasFormatFollowsTheInputs)
{
    struct Case
    {
        std::vector<int> formats;
        int atlas;
    };
    const Case cases[] = {
        {{kTexFormatDXT1, kTexFormatDXT1}, kTexFormatDXT1},
        {{kTexFormatDXT1, kTexFormatDXT5}, kTexFormatDXT5},
        {{kTexFormatDXT1, kTexFormatRGBA32}, kTexFormatARGB32},
        {{kTexFormatARGB4444, kTexFormatRGBA4444}, kTexFormatARGB4444},
    };
    for (const Case& c : cases)
    {
        std::vector<Texture2D*> textures;
        for (int format : c.formats)
            textures.push_back(NewTexture2D(8, 8, format));
        Texture2D* atlas = NewTexture2D(4, 4, kTexFormatRGBA32);
        std::vector<Rectf> rects;
        ASSERT_TRUE(atlas->PackTextures(2048, textures, rects, 0, false));
        EXPECT_EQ(atlas->GetTextureFormat(), c.atlas) << c.formats[0] << " " << c.formats[1];
    }

    // A compressed input without its pixels is named and left blank.
    Texture2D* kept = NewTexture2D(8, 8, kTexFormatDXT1);
    std::memset(kept->GetRawImageData(), 0x5a, size_t(kept->GetCompleteImageSize()));
    Texture2D* dropped = NewTexture2D(8, 8, kTexFormatDXT1);
    dropped->SetName("gone");
    dropped->SetIsReadable(false);
    dropped->UploadTexture(false);
    Texture2D* atlas = NewTexture2D(4, 4, kTexFormatRGBA32);
    std::vector<Rectf> rects;
    LogCapture log;
    ASSERT_TRUE(atlas->PackTextures(2048, {kept, dropped}, rects, 0, false));
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Could not read texture data for texture 'gone'. Make sure that Read/Write "
                             "access is enabled in the texture importer advanced settings"));
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatDXT1);
    // The kept texture's first block row is in the atlas where its rectangle says.
    const int x = int(rects[0].x * atlas->GetDataWidth()), y = int(rects[0].y * atlas->GetDataHeight());
    const uint8_t* block = atlas->GetRawImageData() + ((y / 4) * (atlas->GetDataWidth() / 4) + x / 4) * 8;
    EXPECT_EQ(block[0], 0x5a);
    const int dx = int(rects[1].x * atlas->GetDataWidth()), dy = int(rects[1].y * atlas->GetDataHeight());
    EXPECT_EQ(atlas->GetRawImageData()[((dy / 4) * (atlas->GetDataWidth() / 4) + dx / 4) * 8], 0);
}
