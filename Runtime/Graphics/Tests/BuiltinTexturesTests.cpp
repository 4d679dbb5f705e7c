#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

#include <cstring>

class BuiltinTexturesTest : public GraphicsTest
{
protected:
    void TearDown() override
    {
        BuiltinTextures::Destroy();
        GraphicsTest::TearDown();
    }
    static uint8_t Alpha(Texture2D* texture, int x, int y)
    {
        return texture->GetRawImageData()[y * texture->GetDataWidth() + x];
    }
};

TEST(LightAttenuation, FadesToZeroBetweenTheFadeStartAndTheRange)
{
    EXPECT_FLOAT_EQ(ComputeLightAttenuation(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ComputeLightAttenuation(0.5f), 1.0f / 13.5f);
    EXPECT_NEAR(ComputeLightAttenuation(0.64f), 1.0f / 17.0f, 1e-6f);
    EXPECT_NEAR(ComputeLightAttenuation(1.0f), 0.0f, 1e-6f);
    EXPECT_EQ(ComputeLightAttenuation(1.2f), 0.0f);
    EXPECT_FLOAT_EQ(ComputeLightAttenuationCoefficient(5.0f), 1.0f);
}

TEST_F(BuiltinTexturesTest, CreatedOnceWithTheirTexelsAndPublished)
{
    BuiltinTextures::Create();
    const size_t objects = FindObjectIdsOfClassId(ClassID(Texture), nullptr, false);
    device->ClearLog();
    BuiltinTextures::Create();
    EXPECT_EQ(FindObjectIdsOfClassId(ClassID(Texture), nullptr, false), objects);
    EXPECT_TRUE(device->Log().empty());

    Texture2D* halo = GetBuiltinHaloFalloffTexture();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(halo->GetHideFlags(), 13u);
    EXPECT_EQ(halo->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(Alpha(halo, 0, 0), 0);
    EXPECT_EQ(Alpha(halo, 32, 32), 255);
    EXPECT_EQ(Alpha(halo, 0, 32), 0);
    EXPECT_EQ(Alpha(halo, 63, 32), 16);

    Texture2D* attenuation = GetBuiltinAttenuationTexture();
    ASSERT_EQ(attenuation->GetTextureFormat(), kTexFormatAlphaLum16);
    uint16_t first = 0, last = 0;
    std::memcpy(&first, attenuation->GetRawImageData(), 2);
    std::memcpy(&last, attenuation->GetRawImageData() + 1023 * 2, 2);
    EXPECT_EQ(first, 65535);
    EXPECT_EQ(last, 7);

    const uint8_t* ramp = GetBuiltinGreyRampTexture()->GetRawImageData();
    EXPECT_EQ(ramp[200 * 4], 200);
    EXPECT_EQ(ramp[(256 + 200) * 4 + 3], 200);

    // The white texture is published with its texel size.
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    EXPECT_EQ(values.textures[0].m_Texture, Texture2D::GetWhiteTexture()->GetTextureID());
    int texelIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("white_TexelSize", &texelIndex));
    EXPECT_EQ(values.GetVector(texelIndex)[2], 4.0f);
    EXPECT_EQ(values.textures[8].m_Texture, GetBuiltinBlackTextureID()); // "lightmap"
    EXPECT_EQ(values.textures[12].m_Texture, 0u);                        // no dither mask without 3D

    EXPECT_EQ(GetBuiltinTextureIDByIndex(3), 0u);
    EXPECT_EQ(GetBuiltinTextureIDByIndex(4), GetBuiltinDefaultCubemap()->GetTextureID());
    EXPECT_EQ(GetBuiltinTextureIDByIndex(5), GetBuiltinTextureIDByIndex(2));
    EXPECT_EQ(ShaderLab::GetDefaultTextureIDForDimension(2), GetBuiltinTextureIDByIndex(2));
    EXPECT_EQ(GetBuiltinDefaultCubemap()->GetSettings().m_WrapMode, 1);
}

TEST_F(BuiltinTexturesTest, RandomRotationIsTheSameEveryRun)
{
    BuiltinTextures::Create();
    const uint8_t* texels = GetBuiltinRandomRotationTexture()->GetRawImageData();
    // The generator's first draw from its fixed seed, as a rotation (cos, -sin, sin, cos).
    uint32_t x = 0, y = 1, z = 0x6c078966u, w = 0x714acb3fu;
    const uint32_t t = x ^ (x << 11);
    x = y, y = z, z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    const float angle = static_cast<float>(w & 0x7FFFFFu) * 1.192093e-7f * 6.2831855f;
    const auto expected = [](float v) { return static_cast<uint8_t>((v * 0.5f + 0.5f) * 255.0f + 0.5f); };
    EXPECT_EQ(texels[0], expected(std::cos(angle)));
    EXPECT_EQ(texels[1], expected(-std::sin(angle)));
    EXPECT_EQ(texels[2], expected(std::sin(angle)));
    EXPECT_EQ(texels[0], texels[3]);
}

TEST_F(BuiltinTexturesTest, DevicesWith3DTexturesGetTheVolumeDefaultsAndNoFormatNineGivesAlpha8)
{
    RecordingGfxDevice::Caps caps;
    caps.has3DTexture = true;
    caps.unsupportedTextureFormats = uint64_t(1) << kTexFormatAlphaLum16;
    MakeDevice(caps);
    BuiltinTextures::Create();
    Texture2D* attenuation = GetBuiltinAttenuationTexture();
    ASSERT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(attenuation->GetRawImageData()[0], 255);
    EXPECT_EQ(attenuation->GetRawImageData()[1023], 0);
    EXPECT_NE(GetBuiltinTextureIDByIndex(3), 0u);
    Texture3D* dither = GetBuiltinDitherMaskTexture();
    ASSERT_NE(dither, nullptr);
    EXPECT_EQ(dither->GetSettings().m_FilterMode, 0);
    const uint8_t* slices = dither->GetImageData();
    // Slice 0 is all off, slice 15 all on; slice 1 lights the pattern's zero.
    for (int j = 0; j < 16; ++j)
    {
        EXPECT_EQ(slices[j], 0);
        EXPECT_EQ(slices[15 * 16 + j], 255);
    }
    EXPECT_EQ(slices[16 + 0], 255);
    EXPECT_EQ(slices[16 + 1], 0);
    EXPECT_EQ(device->GetBuiltinParamValues().textures[12].m_Texture, dither->GetTextureID());
}
