// The splat database's alphamaps and base map: missing alphamaps made, alphamaps checked and read
// as weights, and the splat textures blended into the base map at the matching mip, tiled, in
// fixed point.

#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/Tests/TerrainRenderSupport.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using Zemra::SplatDatabase;
using Zemra::SplatPrototype;

ColorRGBA32 BaseTexel(const SplatDatabase& splats, int32_t x, int32_t y)
{
    const Texture2D& map = *splats.GetBaseMap();
    return reinterpret_cast<const ColorRGBA32*>(map.GetRawImageData())[y * map.GetDataWidth() + x];
}
} // namespace

class TerrainBaseMapTest : public TerrainRenderTest
{
protected:
    // A splat layer of the texture repeating once across the 16-unit terrain.
    static SplatPrototype Layer(Texture2D* texture)
    {
        SplatPrototype splat;
        splat.texture = texture;
        splat.tileSize = Vector2f(16, 16);
        return splat;
    }
};

TEST_F(TerrainBaseMapTest, WithoutSplatsTheBaseMapIsOpaqueWhiteAndRegisteredOnUpload)
{
    SplatDatabase& splats = NewFlatTerrain(0).GetSplatDatabase();
    splats.m_BaseMapResolution = 8;
    EXPECT_TRUE(splats.IsBaseMapDirty());
    EXPECT_TRUE(splats.UpdateBaseMapIfDirty());
    EXPECT_FALSE(splats.UpdateBaseMapIfDirty());
    Texture2D* map = splats.GetBaseMap();
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->GetInstanceID(), 0);
    EXPECT_EQ(map->GetHideFlags(), 13u);
    EXPECT_EQ(map->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(map->GetDataWidth(), 8);
    EXPECT_TRUE(map->HasMipMap());
    EXPECT_EQ(BaseTexel(splats, 3, 5), ColorRGBA32(255, 255, 255, 255));

    // An edge no texture can have is refused.
    splats.m_BaseMapResolution = 0;
    LogCapture log;
    splats.RebuildBaseMap(true);
    EXPECT_TRUE(log.Contains(LogModeError, "Terrain base map resolution 0 is out of range (1..4096)"));
    EXPECT_EQ(splats.GetBaseMap(), map);
}

TEST_F(TerrainBaseMapTest, EachSplatAddsItsTexelTimesItsWeightFourSplatsAnAlphamap)
{
    SplatDatabase& splats = NewFlatTerrain(0).GetSplatDatabase();
    splats.m_BaseMapResolution = 4;
    splats.m_AlphamapResolution = 4;
    Texture2D* black = NewSolidTexture(2, 2, ColorRGBAf(0, 0, 0, 1));
    Texture2D* white = NewSolidTexture(2, 2, ColorRGBAf(1, 1, 1, 1));
    // Five splats: the fifth, white, is weighed by the red channel of the second alphamap.
    splats.m_Splats = {Layer(black), Layer(black), Layer(black), Layer(black), Layer(white)};
    splats.m_AlphaTextures = {NewSolidTexture(4, 4, ColorRGBAf(0, 0, 0, 0)),
                              NewSolidTexture(4, 4, ColorRGBAf(1, 0, 0, 0))};
    std::vector<uint8_t> weights;
    splats.ReadAlphamapWeights(weights);
    ASSERT_EQ(weights.size(), 5u * 16);
    EXPECT_EQ(weights[4], 255);
    EXPECT_EQ(weights[0], 0);
    splats.RebuildBaseMap(false);
    // 255 x 255 >> 8 is 254; the fourth byte is always 0.
    EXPECT_EQ(BaseTexel(splats, 1, 2), ColorRGBA32(254, 254, 254, 0));
    // Not uploaded: made without an instance ID until the upload.
    EXPECT_EQ(splats.GetBaseMap()->GetInstanceID(), 0);
    splats.UploadBaseMap();
    EXPECT_NE(splats.GetBaseMap()->GetInstanceID(), 0);
}

TEST_F(TerrainBaseMapTest, SplatsAreReadAtTheMipOfTheBaseMapsDensityAndTiled)
{
    SplatDatabase& splats = NewFlatTerrain(0).GetSplatDatabase();
    splats.m_AlphamapResolution = 1;
    splats.m_AlphaTextures = {NewSolidTexture(1, 1, ColorRGBAf(1, 0, 0, 0))};
    // A 1024 x 1024 texture across a 512 base map: 4 texels a base-map texel, mip 1.
    Texture2D* layered = NewSolidTexture(1024, 1024, ColorRGBAf(1, 0, 0, 1), true);
    ImageReference mip1;
    ASSERT_TRUE(layered->GetWriteImageReference(0, 1, &mip1));
    for (int32_t y = 0; y < mip1.GetHeight(); ++y)
        for (int32_t x = 0; x < mip1.GetWidth(); ++x)
            SetImagePixel(mip1, x, y, true, ColorRGBAf(0, 1, 0, 1));
    splats.m_Splats = {Layer(layered)};
    splats.m_BaseMapResolution = 512;
    splats.RebuildBaseMap(false);
    EXPECT_EQ(BaseTexel(splats, 100, 300), ColorRGBA32(0, 254, 0, 0));

    // Half-terrain tiles of a black-white texture: each texel covers two base-map texels.
    Texture2D* stripes = NewSolidTexture(2, 1, ColorRGBAf(0, 0, 0, 1));
    stripes->SetPixel(0, 1, 0, ColorRGBAf(1, 1, 1, 1));
    splats.m_Splats = {Layer(stripes)};
    splats.m_Splats[0].tileSize = Vector2f(8, 8);
    splats.m_BaseMapResolution = 8;
    splats.RebuildBaseMap(false);
    std::vector<int> row;
    for (int32_t x = 0; x < 8; ++x)
        row.push_back(BaseTexel(splats, x, 3).r);
    EXPECT_EQ(row, (std::vector<int>{0, 0, 254, 254, 0, 0, 254, 254}));
}

TEST_F(TerrainBaseMapTest, MissingAlphamapsAreMadeAndBadOnesReportedAndWeighNothing)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.m_AlphamapResolution = 4;
    splats.m_BaseMapResolution = 4;
    splats.m_Splats.resize(5);
    // Loaded on the loading thread: nothing is made, nothing marked.
    {
        LogCapture nullSplats;
        splats.RebuildBaseMap(false);
    }
    splats.CreateMissingAlphaTextures(2);
    EXPECT_TRUE(splats.m_AlphaTextures.empty());
    EXPECT_FALSE(splats.IsBaseMapDirty());

    splats.CreateMissingAlphaTextures(0);
    EXPECT_TRUE(splats.IsBaseMapDirty());
    ASSERT_EQ(splats.m_AlphaTextures.size(), 2u);
    Texture2D* first = splats.GetAlphaTexture(0);
    Texture2D* second = splats.GetAlphaTexture(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetDataWidth(), 4);
    EXPECT_EQ(first->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(first->GetPixel(0, 2, 2), ColorRGBAf(1, 0, 0, 0));
    EXPECT_EQ(second->GetPixel(0, 2, 2), ColorRGBAf(0, 0, 0, 0));
    EXPECT_STREQ(first->GetName(), "SplatAlpha 2");
    for (Texture2D* made : {first, second})
        m_Created.push_back(made);

    // The first alphamap of another width sets the resolution; later ones must match it.
    splats.m_AlphaTextures = {NewSolidTexture(2, 2, ColorRGBAf(1, 0, 0, 0)),
                              NewSolidTexture(4, 4, ColorRGBAf()), PPtr<Texture2D>()};
    std::vector<uint8_t> weights;
    {
        LogCapture log;
        splats.ReadAlphamapWeights(weights);
        EXPECT_TRUE(log.Contains(LogModeWarning,
                                 "splatdatabase alphamap 0 texture size doesn't match alphamap "
                                 "resolution setting: please resave the terrain asset."));
        EXPECT_TRUE(log.Contains(
            LogModeError, "splatdatabase alphamap 1 texture size doesn't match to other alphamap textures."));
        EXPECT_TRUE(log.Contains(LogModeError, "splatdatabase alphamap 1 is invalid"));
        EXPECT_TRUE(log.Contains(LogModeError, "splatdatabase alphamap 2 is null"));
        EXPECT_TRUE(log.Contains(LogModeError, "splatdatabase alphamap 2 is invalid"));
    }
    EXPECT_EQ(splats.m_AlphamapResolution, 2);
    ASSERT_EQ(weights.size(), 5u * 4);
    EXPECT_EQ(weights[0], 255);
    EXPECT_EQ(weights[4], 0);

    // A splat without its texture blends as white.
    LogCapture log;
    splats.RebuildBaseMap(false);
    EXPECT_TRUE(log.Contains(LogModeError, "Terrain splat 0 is null."));
    EXPECT_EQ(BaseTexel(splats, 0, 0), ColorRGBA32(254, 254, 254, 0));
}

TEST_F(TerrainBaseMapTest, AThreadedLoadMakesThePixelsThereAndOnlyUploadsAfterwards)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.m_BaseMapResolution = 4;
    splats.m_AlphamapResolution = 4;
    splats.m_Splats = {Layer(NewSolidTexture(2, 2, ColorRGBAf(1, 1, 1, 1)))};
    // No alphamap yet: its one splat weighs nothing.
    data.AwakeAfterLoadThreaded();
    ASSERT_NE(splats.GetBaseMap(), nullptr);
    EXPECT_EQ(splats.GetBaseMap()->GetInstanceID(), 0);
    EXPECT_EQ(BaseTexel(splats, 0, 0), ColorRGBA32(0, 0, 0, 0));
    data.AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_TRUE(splats.m_AlphaTextures.empty());
    EXPECT_NE(splats.GetBaseMap()->GetInstanceID(), 0);
    EXPECT_FALSE(splats.IsBaseMapDirty());

    // Loaded on the main thread: the missing alphamap is made and the base map blended anew.
    data.AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(splats.m_AlphaTextures.size(), 1u);
    m_Created.push_back(splats.GetAlphaTexture(0));
    EXPECT_EQ(BaseTexel(splats, 0, 0), ColorRGBA32(254, 254, 254, 0));
}
