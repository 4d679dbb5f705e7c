// Lightmap binding (keywords, built-in textures and values), quality pass options, and the
// occlusion area and portal components.

#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Lighting/LightmapBinding.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace Zemra;

namespace
{
bool KeywordOn(const char* name)
{
    return (ShaderLab::GetPassRenderContext().keywords >> ShaderKeyword::Create(name)) & 1;
}

std::vector<std::string> KeywordsOn()
{
    std::vector<std::string> on;
    for (const char* name : {"LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON"})
        if (KeywordOn(name))
            on.push_back(name);
    return on;
}

TextureID BoundBuiltinTexture(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinTexEnvParam(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinParamValues().GetTexEnv(index).m_Texture : 0;
}

const float* BuiltinVectorData(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return device.GetBuiltinParamValues().GetVector(index);
}
} // namespace

// A material whose shader's first pass requires the soft-vegetation option.
static Material* NewVegetationMaterial(Shader* shader)
{
    EXPECT_TRUE(
        shader->SetScript("Shader \"Test/Vegetation\" { SubShader { " +
                          RenderTesting::ProgramPass("Tags { \"RequireOptions\"=\"SoftVegetation\" }") +
                          RenderTesting::ProgramPass() + " } }"));
    return Material::CreateMaterial(*shader, 0);
}

TEST_F(RenderTest, LightmapBindingSetsKeywordsTexturesAndScaleOffset)
{
    LightmapBindingData settings;
    settings.entries.resize(2);
    settings.entries[0].lightmap = 101;
    settings.entries[1] = {201, 202, 203};
    const Vector4f scaleOffset(0.5f, 0.25f, 0.1f, 0.2f);

    // Single mode without a second map: the black texture stands in.
    EXPECT_TRUE(SetupLightmaps(settings, 0, scaleOffset, true));
    EXPECT_THAT(KeywordsOn(), ::testing::ElementsAre("LIGHTMAP_ON", "DIRLIGHTMAP_OFF"));
    EXPECT_EQ(BoundBuiltinTexture(*device, "zemra_Lightmap"), 101u);
    EXPECT_EQ(BoundBuiltinTexture(*device, "zemra_LightmapInd"), GetBuiltinBlackTextureID());
    EXPECT_THAT(std::vector<float>(BuiltinVectorData(*device, "zemra_LightmapST"),
                                   BuiltinVectorData(*device, "zemra_LightmapST") + 4),
                ::testing::ElementsAre(0.5f, 0.25f, 0.1f, 0.2f));
    int matrixIndex = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("zemra_LightmapMatrix", &matrixIndex));
    const float* m = device->GetBuiltinParamValues().GetMatrix(matrixIndex);
    EXPECT_FLOAT_EQ(m[0], 0.5f);  // (0,0)
    EXPECT_FLOAT_EQ(m[5], 0.25f); // (1,1)
    EXPECT_FLOAT_EQ(m[12], 0.1f); // (0,3)
    EXPECT_FLOAT_EQ(m[13], 0.2f); // (1,3)
    EXPECT_FLOAT_EQ(m[10], 1.0f);

    settings.mode = 2;
    EXPECT_TRUE(SetupLightmaps(settings, 1, scaleOffset, false));
    EXPECT_THAT(KeywordsOn(), ::testing::ElementsAre("LIGHTMAP_ON", "DIRLIGHTMAP_ON"));
    EXPECT_EQ(BoundBuiltinTexture(*device, "zemra_LightmapThird"), 203u);

    // No lightmap: the off keywords, the built-in values kept.
    for (int index : {255, 2, -1})
    {
        EXPECT_FALSE(SetupLightmaps(settings, index, Vector4f(9, 9, 9, 9), true));
        EXPECT_THAT(KeywordsOn(), ::testing::ElementsAre("LIGHTMAP_OFF", "DIRLIGHTMAP_OFF"));
        EXPECT_FLOAT_EQ(BuiltinVectorData(*device, "zemra_LightmapST")[0], 0.5f);
        EXPECT_EQ(BoundBuiltinTexture(*device, "zemra_Lightmap"), 201u);
    }
}

TEST_F(RenderTest, SoftVegetationPassesNeedTheQualityOption)
{
    // Without quality settings no option is active.
    EXPECT_EQ(GetActivePassOptions(), 0);
    Material* material = NewVegetationMaterial(NewShader("Test/Vegetation"));
    m_Created.push_back(material);
    EXPECT_FALSE(ShaderPassAllowedByQuality(0, *material));
    EXPECT_TRUE(ShaderPassAllowedByQuality(1, *material));
    EXPECT_FALSE(ShaderPassAllowedByQuality(5, *material));
}

TEST_F(RenderTest, OcclusionAreaDefaultsAndStoredForm)
{
    auto* area = static_cast<OcclusionArea*>(Create(ClassID(OcclusionArea)));
    area->Reset();
    EXPECT_FLOAT_EQ(area->GetSize().y, 1.0f);
    EXPECT_FLOAT_EQ(area->GetCenter().x, 0.0f);
    EXPECT_TRUE(area->GetIsViewVolume());

    area->SetSize(Vector3f(2, 3, 4));
    area->SetIsViewVolume(false);
    std::vector<uint8_t> written;
    MemoryCacheWriter sink(written);
    WriteTransfer write(0);
    write.SetOutput(&sink);
    area->TransferWrite(write);
    (void)write.CompleteWriting();
    // After the component part: size, centre, the bool padded to four bytes.
    ASSERT_GE(written.size(), 28u);
    const std::vector<uint8_t> tail(written.end() - 28, written.end());
    float size[3];
    std::memcpy(size, tail.data(), 12);
    EXPECT_EQ(size[2], 4.0f);
    EXPECT_THAT(std::vector<uint8_t>(tail.end() - 4, tail.end()), ::testing::ElementsAre(0, 0, 0, 0));

    auto* copy = static_cast<OcclusionArea*>(Create(ClassID(OcclusionArea)));
    MemoryCacheReader source(written);
    ReadTransfer read(0);
    read.SetInput(&source, 0, written.size());
    copy->TransferRead(read);
    EXPECT_EQ(read.EndReading(), written.size());
    EXPECT_FLOAT_EQ(copy->GetSize().y, 3.0f);
    EXPECT_FALSE(copy->GetIsViewVolume());
}

TEST(ForwardPassUsability, LightModesOptionsAndLightmaps)
{
    using namespace ShaderLab;
    struct Case
    {
        uint32_t options, passOptions;
        int lightMode;
        bool lightmapped, rgbm, vertexLit, pixelLights;
        bool usable;
    };
    const Case cases[] = {
        {0, 0, kLightModeForwardBase, false, false, false, false, true},
        {0, 1, kLightModeForwardBase, false, false, false, false, false}, // needs soft vegetation
        {1, 1, kLightModeAlways, false, false, false, false, true},
        {0, 0, kLightModeForwardAdd, false, false, false, false, false},
        {0, 0, kLightModeForwardAdd, false, false, false, true, true},
        {0, 0, kLightModeVertex, false, false, false, false, false},
        {0, 0, kLightModeVertex, false, false, true, false, true},
        {0, 0, kLightModeVertex, true, false, true, false, false},
        {0, 0, kLightModeVertexLM, true, false, true, false, true},
        {0, 0, kLightModeVertexLM, true, true, true, false, false},
        {0, 0, kLightModeVertexLMRGBM, true, true, true, false, true},
        {0, 0, kLightModeForwardBase, false, false, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPassUsableForward(c.options, c.passOptions, c.lightMode, c.lightmapped, c.rgbm,
                                      c.vertexLit, c.pixelLights),
                  c.usable)
            << "mode " << c.lightMode << " options " << c.options << "/" << c.passOptions << " vertex-lit "
            << c.vertexLit;
}

TEST_F(RenderTest, ForwardLoopSkipsPassesNeedingInactiveOptions)
{
    Material* material = NewVegetationMaterial(NewShader("Test/Vegetation"));
    m_Created.push_back(material);
    Shader* shader = material->GetShader();
    RenderRecord record;
    record.material = material;
    record.shader = shader;
    record.lightmapIndex = 255;
    const std::vector<ForwardPassRecord> passes = SelectAndSortForwardPasses({record}, true);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ((passes[0] >> 32) & 0xFF, 1u) << "only the second pass runs";
    EXPECT_NE((passes[0] >> 32) & (1u << 24), 0u) << "and it is the object's first";
}

// A shader without a forward subshader draws through its vertex-lit one: the plain pass for
// an object without a lightmap, the lightmapped pass of the device's lightmap kind for one
// with (RGBM only where the device decodes it and has three texture units); a shader with no
// subshader for the object's lightmap state does not draw it.
TEST_F(RenderTest, ForwardLoopDrawsVertexLitSubshadersByTheirLightmapPasses)
{
    auto passWithMode = [](const char* mode)
    { return RenderTesting::ProgramPass(std::string("Tags { \"LightMode\"=\"") + mode + "\" }"); };
    Shader* vertexLit = NewShader("Test/VertexLit");
    EXPECT_TRUE(vertexLit->SetScript("Shader \"Test/VertexLit\" { SubShader { " + passWithMode("Vertex") +
                                     passWithMode("VertexLM") + passWithMode("VertexLMRGBM") + " } }"));
    Shader* unlitOnly = NewShader("Test/VertexOnly");
    EXPECT_TRUE(
        unlitOnly->SetScript("Shader \"Test/VertexOnly\" { SubShader { " + passWithMode("Vertex") + " } }"));
    struct Case
    {
        Shader* shader;
        uint16_t lightmapIndex;
        bool rgbmCaps;
        int textureUnits;
        std::vector<int> passes;
    };
    for (const Case& c : {Case{vertexLit, 255, false, 8, {0}}, Case{vertexLit, 0, false, 8, {1}},
                          Case{vertexLit, 0, true, 8, {2}}, Case{vertexLit, 0, true, 2, {1}},
                          Case{unlitOnly, 255, true, 8, {0}}, Case{unlitOnly, 3, true, 8, {}}})
    {
        GetGraphicsCaps().hasRGBMLightmaps = c.rgbmCaps;
        GetGraphicsCaps().maxTexUnits = c.textureUnits;
        Material* material = NewMaterial(*c.shader, "m");
        RenderRecord record;
        record.material = material;
        record.shader = c.shader;
        record.lightmapIndex = c.lightmapIndex;
        std::vector<int> passes;
        for (ForwardPassRecord pass : SelectAndSortForwardPasses({record}, true))
            passes.push_back(int((pass >> 32) & 0xFF));
        EXPECT_EQ(passes, c.passes) << c.shader->GetName() << " lightmap " << c.lightmapIndex << " rgbm "
                                    << c.rgbmCaps << " units " << c.textureUnits;
    }
}
