#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "testing/graphics-fixture/GraphicsFixture.h"

namespace
{
std::string ParamsCall(TextureID id, int filter, int wrap, int aniso, bool mips)
{
    return "SetTextureParams(" + std::to_string(id) + ",2," + std::to_string(filter) + "," +
           std::to_string(wrap) + "," + std::to_string(aniso) + "," + (mips ? "true" : "false") + ",0)";
}
} // namespace

TEST_F(GraphicsTest, AnisotropyFollowsTheFilterAndTheGlobalMode)
{
    struct Case
    {
        int mode;
        int filter;
        int aniso;
        int expected;
    };
    const Case cases[] = {
        {1, 1, 0, 1}, {1, 0, 4, 1}, {2, 1, 4, 9}, {1, 1, 20, 16}, {0, 1, 8, 1}, {1, 2, 4, 4},
    };
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    for (const Case& c : cases)
    {
        Texture::SetAnisotropicFiltering(c.mode);
        texture->GetSettings().m_FilterMode = c.filter;
        texture->GetSettings().m_Aniso = c.aniso;
        device->ClearLog();
        texture->ApplySettings();
        EXPECT_THAT(device->Log(), ::testing::ElementsAre(
                                       ParamsCall(texture->GetTextureID(), c.filter, 0, c.expected, false)))
            << c.mode << " " << c.filter << " " << c.aniso;
    }
}

TEST_F(GraphicsTest, ChangingTheAnisotropicModeReappliesEveryTexture)
{
    Texture2D* a = NewTexture2D(4, 4, kTexFormatRGBA32);
    Texture2D* b = NewTexture2D(8, 8, kTexFormatRGBA32);
    a->GetSettings().m_Aniso = 8;
    device->ClearLog();
    Texture::SetAnisotropicFiltering(0);
    EXPECT_THAT(Calls("SetTextureParams"),
                ::testing::UnorderedElementsAre(ParamsCall(a->GetTextureID(), 1, 0, 1, false),
                                                ParamsCall(b->GetTextureID(), 1, 0, 1, false)));
    device->ClearLog();
    Texture::SetAnisotropicFiltering(0);
    EXPECT_TRUE(device->Log().empty());
}

TEST_F(GraphicsTest, SettersApplyOnlyOnChangeAndConsistencyClamps)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    device->ClearLog();
    texture->SetFilterMode(2);
    texture->SetFilterMode(2);
    EXPECT_EQ(Calls("SetTextureParams").size(), 1u);

    texture->GetSettings().m_FilterMode = 7;
    texture->GetSettings().m_WrapMode = -3;
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 0);
}

TEST_F(GraphicsTest, AnisoLimitsOutOfRangeAreLoggedAndKept)
{
    LogCapture log;
    Texture::SetAnisoLimits(0, 32);
    EXPECT_TRUE(log.Contains(LogModeError, "gUserMinAniso < 1"));
    EXPECT_TRUE(log.Contains(LogModeError, "gUserMaxAniso > 16"));
    int minimum = 0, maximum = 0;
    Texture::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 32);
}

TEST_F(GraphicsTest, RemovingATexelUserMovesTheLastIntoItsPlace)
{
    Texture2D* texture = NewTexture2D(4, 4, kTexFormatRGBA32);
    ShaderLab::TexEnv first, second, third;
    for (ShaderLab::TexEnv* slot : {&first, &second, &third})
        slot->AttachToTexture(texture);
    EXPECT_EQ(third.m_UserIndex, 2);
    first.DetachFromTexture();
    ASSERT_EQ(texture->GetTexEnvUsers().size(), 2u);
    EXPECT_EQ(texture->GetTexEnvUsers()[0], &third);
    EXPECT_EQ(third.m_UserIndex, 0);
    EXPECT_EQ(first.m_UserTexture, nullptr);

    texture->SetMipMapBias(0.5f);
    EXPECT_EQ(third.m_MipBias, 0.5f);
    // Deleting the texture detaches the remaining slots.
    Delete(texture);
    EXPECT_EQ(second.m_UserTexture, nullptr);
    EXPECT_EQ(third.m_UserTexture, nullptr);
}

TEST_F(GraphicsTest, MasterTextureLimitReuploadsEveryTextureOnceAndSetsTheBaseLevel)
{
    Texture2D* big = NewTexture2D(256, 256, kTexFormatRGBA32, kTextureInitMipMaps);
    Texture2D* small = NewTexture2D(2, 2, kTexFormatRGBA32, kTextureInitMipMaps);
    big->UploadTexture(false);
    small->UploadTexture(false);
    device->ClearLog();
    Texture::SetMasterTextureLimit(2, true);
    const auto uploads = Calls("UploadTexture2D");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_THAT(uploads, ::testing::UnorderedElementsAre(
                             "UploadTexture2D(" + Id(big->GetTextureID()) + ",2,349524,256,256,4,9,1,2,0,0)",
                             "UploadTexture2D(" + Id(small->GetTextureID()) + ",2,20,2,2,4,2,1,1,0,0)"));
    EXPECT_EQ(Calls("DeleteTexture").size(), 2u);
    device->ClearLog();
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_TRUE(device->Log().empty());
}

TEST_F(GraphicsTest, ReloadAfterDeviceResetLeavesUnreloadableTexturesAlone)
{
    Texture2D* normal = NewTexture2D(4, 4, kTexFormatRGBA32);
    Texture2D* dropped = NewTexture2D(4, 4, kTexFormatRGBA32);
    normal->UploadTexture(false);
    dropped->Apply(false, true);
    EXPECT_EQ(dropped->GetRawImageData(), nullptr);
    device->ClearLog();
    Texture::ReloadAllToGfxDevice(true, true, false);
    EXPECT_THAT(Calls("UploadTexture2D"), ::testing::ElementsAre(::testing::StartsWith(
                                              "UploadTexture2D(" + Id(normal->GetTextureID()) + ",")));
    EXPECT_THAT(Calls("DeleteTexture"),
                ::testing::ElementsAre("DeleteTexture(" + Id(normal->GetTextureID()) + ")"));
    EXPECT_TRUE(dropped->IsUploaded());
}
