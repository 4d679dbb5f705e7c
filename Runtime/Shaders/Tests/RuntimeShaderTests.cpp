#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

namespace
{
using namespace ShaderLab;
using ShaderTesting::RuntimeShaderTest;

std::string Shader(const std::string& body)
{
    return "Shader \"Test/S\" { " + body + " }";
}

std::string SubShader(const std::string& passes, const std::string& extra = "")
{
    return "SubShader { " + extra + " " + passes + " } ";
}

// A subshader of the given path flags and LOD, with flags preset (ChooseSubShaders is
// asked only about the choice).
RuntimeSubShader* PathSubShader(const char* lightMode, int lod)
{
    auto* subShader = new RuntimeSubShader();
    auto* pass = new RuntimePass(RuntimePass::kPassNormal);
    if (lightMode)
        pass->m_Tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID(lightMode);
    subShader->AppendPass(pass);
    subShader->m_LOD = lod;
    return subShader;
}

TEST(RenderQueueNames, ParseWithOffsetsAndRejectOthers)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {{"Transparent", true, 3000}, {"Geometry-1", true, 1999},
                          {"Overlay+5", true, 4005},   {"transparent-10", true, 2990},
                          {"Background", true, 1000},  {"AlphaTest", true, 2450},
                          {"Geometry+", false, 0},     {"Geometryx", false, 0},
                          {"Opaque", false, 0},        {"", false, 0}};
    for (const Case& c : cases)
    {
        int value = 0;
        EXPECT_EQ(ParseRenderQueue(c.text, value), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(RuntimeShaderTest, ActiveSubShaderFollowsTheLODLimit)
{
    RuntimeShader shader;
    for (int lod : {300, 200, 100})
        shader.m_SubShaders.push_back(PathSubShader(nullptr, lod));
    shader.m_MaximumLOD = 250;
    shader.ChooseSubShaders();
    EXPECT_EQ(shader.m_ActiveSubShaderIndex, 1);
    shader.m_MaximumLOD = 50;
    shader.ChooseSubShaders();
    EXPECT_EQ(shader.m_ActiveSubShaderIndex, 0);
}

TEST_F(RuntimeShaderTest, PathsPreferEarlierSubShadersOfLowerPaths)
{
    {
        RuntimeShader shader;
        shader.m_SubShaders.push_back(PathSubShader("ForwardBase", 0));
        RuntimeSubShader* second = PathSubShader("Vertex", 0);
        auto* forward = new RuntimePass(RuntimePass::kPassNormal);
        forward->m_Tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID("FORWARDBASE");
        second->AppendPass(forward);
        shader.m_SubShaders.push_back(second);
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.m_PathSubShaderIndex[kPathForward], 0);
        EXPECT_EQ(shader.m_PathSubShaderIndex[kPathVertexLit], 1);
    }
    {
        RuntimeShader shader;
        shader.m_SubShaders.push_back(PathSubShader("Vertex", 0));
        shader.m_SubShaders.push_back(PathSubShader("ForwardBase", 0));
        shader.m_SubShaders.push_back(PathSubShader("VertexLM", 0));
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.m_PathSubShaderIndex[kPathVertexLit], 0);
        EXPECT_EQ(shader.m_PathSubShaderIndex[kPathForward], -1);
        // The lightmapped path is never cleared by an earlier lower path.
        EXPECT_EQ(shader.m_PathSubShaderIndex[kPathVertexLitLightmapped], 2);
    }
    {
        RuntimeShader shader;
        shader.m_SubShaders.push_back(PathSubShader(nullptr, 0));
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.m_SubShaders[0]->m_PathFlags, 5u);
    }
}

TEST_F(RuntimeShaderTest, QueueTagsAndTheirErrors)
{
    RuntimeShader* geometry = Build(
        Shader(SubShader(ProgramPass(), "Tags { \"Queue\"=\"Geometry-1\" \"IgnoreProjector\"=\"TRUE\" }")));
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->m_RenderQueue, 1999);
    EXPECT_TRUE(geometry->m_IgnoreProjector);
    EXPECT_EQ(geometry->GetSubShaderQueue(0), 1999);

    RuntimeShader* overlay = Build(Shader(SubShader(ProgramPass(), "Tags { \"Queue\"=\"Overlay+5\" }")));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->m_RenderQueue, 4005);

    LogCapture log;
    RuntimeShader* bad = Build(Shader(SubShader(ProgramPass(), "Tags { \"Queue\"=\"Geometry+\" }")));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->m_RenderQueue, 2000);
    EXPECT_EQ(bad->m_SubShaders[0]->m_RenderQueue, -1);
    EXPECT_TRUE(log.Contains(LogModeError, "Undefined Queue: 'Geometry+'"));
}

TEST_F(RuntimeShaderTest, LightModesMatchIgnoringCase)
{
    RuntimePass* pass = new RuntimePass(RuntimePass::kPassNormal);
    pass->m_Tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID("forwardbase");
    EXPECT_EQ(pass->GetLightModeKind(), kLightModeForwardBase);
    EXPECT_EQ(pass->m_LightModeBits, kLightModeForwardBase << 16);

    pass->m_Tags[GetShaderTagID("REQUIREOPTIONS")] = GetShaderTagID("SoftVegetation");
    pass->m_Tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID("Deferred");
    LogCapture log;
    EXPECT_EQ(pass->GetLightModeKind(), kLightModeAlways);
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid lightMode: Deferred"));
    EXPECT_EQ(pass->m_LightModeBits, 1);

    pass->m_Tags.clear();
    pass->m_State.m_Lighting = true;
    EXPECT_EQ(pass->GetLightModeKind(), kLightModeVertex);
    pass->Release();
}

TEST_F(RuntimeShaderTest, UnsupportedSubShadersAreRemovedKeepingOrder)
{
    const std::string bad = ProgramPass("", "!!GLES unsupported");
    RuntimeShader* shader = Build(Shader(SubShader(ProgramPass(), "LOD 1") + SubShader(bad, "LOD 2") +
                                         SubShader(bad, "LOD 3") + SubShader(ProgramPass(), "LOD 4")));
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetSubShaderCount(), 2);
    EXPECT_EQ(shader->GetSubShader(0).m_LOD, 1);
    EXPECT_EQ(shader->GetSubShader(1).m_LOD, 4);
    EXPECT_TRUE(console->Contains("WARNING: Shader Unsupported: 'Test/S' - Pass '' removed."));
}

TEST_F(RuntimeShaderTest, NothingRunnableGivesNullWithTheWarningUnlessFallbackIsOff)
{
    EXPECT_EQ(Build(Shader(SubShader("Pass { }"))), nullptr);
    EXPECT_TRUE(console->Contains("has no shader programs (Fixed-Function not supported)"));
    EXPECT_TRUE(console->Contains("All passes removed"));
    ASSERT_EQ(errors.Size(), 1u);
    EXPECT_EQ(errors.begin()->message, "No subshaders can run on this graphics card");
    EXPECT_TRUE(errors.begin()->warning);
    EXPECT_EQ(errors.begin()->line, -1);

    EXPECT_EQ(Build(Shader(SubShader("Pass { }") + " Fallback Off")), nullptr);
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(RuntimeShaderTest, PassChecksWithoutFixedFunction)
{
    const std::string shadow = "Pass { Tags { \"LightMode\"=\"ShadowCaster\" } }";
    // A shadow pass that cannot run is tolerated: kept, not counted.
    RuntimeShader* tolerated = Build(Shader(SubShader(ProgramPass() + shadow)));
    ASSERT_NE(tolerated, nullptr);
    EXPECT_EQ(tolerated->GetSubShader(0).m_Passes.size(), 2u);
    EXPECT_EQ(tolerated->GetSubShader(0).GetPassCount(), 1);

    // One unsupported ordinary pass among supported ones rejects the subshader.
    EXPECT_EQ(Build(Shader(SubShader(ProgramPass() + "Pass { Name \"Plain\" }"))), nullptr);
    EXPECT_TRUE(console->Contains("Unsupported: 'Test/S' - Pass 'PLAIN' removed."));
    EXPECT_TRUE(console->Contains("Unsupported: 'Test/S' - Has unsupported passes"));

    // Only shadow passes left: the subshader survives and asks for the default pass.
    RuntimeShader* shadowsOnly =
        Build(Shader(SubShader("Pass { } " + ProgramPass("Tags { \"LightMode\"=\"ShadowCaster\" }"))));
    ASSERT_NE(shadowsOnly, nullptr);
    EXPECT_TRUE(shadowsOnly->GetSubShader(0).m_NeedsDefaultPass);
}

TEST_F(RuntimeShaderTest, PassChecksWithFixedFunction)
{
    GetShaderCaps().hasFixedFunction = true;
    const std::string rgbm = "Pass { Tags { \"LightMode\"=\"VertexLMRGBM\" } Program \"fp\" { SubProgram "
                             "\"gles \" { \"!!GLES unsupported\" } } }";
    RuntimeShader* shader = Build(Shader(SubShader(rgbm + rgbm)));
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->GetSubShader(0).m_Passes.empty());

    const std::string badOrdinary = ProgramPass("", "!!GLES unsupported");
    EXPECT_EQ(Build(Shader(SubShader(badOrdinary) + " Fallback Off")), nullptr);
    EXPECT_FALSE(console->Contains("removed."));
}

TEST_F(RuntimeShaderTest, ShadowCastingTagAndShadowPassLookup)
{
    RuntimeShader* shader =
        Build(Shader(SubShader(ProgramPass() + ProgramPass("Tags { \"LightMode\"=\"shadowcaster\" }"),
                               "Tags { \"ForceNoShadowCasting\"=\"yes\" }") +
                     SubShader(ProgramPass(), "Tags { \"ForceNoShadowCasting\"=\"true\" }")));
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->GetSubShader(0).m_CastShadows);
    EXPECT_EQ(shader->GetSubShader(0).m_ShadowCasterPassIndex, 1);
    EXPECT_FALSE(shader->GetSubShader(1).m_CastShadows);
    EXPECT_EQ(shader->FindFirstPassWithLightMode(kLightModeShadowCaster),
              shader->GetSubShader(0).m_Passes[1]);
}

TEST_F(RuntimeShaderTest, TextWithAByteOrderMarkBuildsTheSame)
{
    RuntimeShader* plain = Build(Shader(SubShader(ProgramPass())));
    RuntimeShader* marked = Build("\xEF\xBB\xBF" + Shader(SubShader(ProgramPass())));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->GetSubShaderCount(), plain->GetSubShaderCount());
}

TEST_F(RuntimeShaderTest, DefaultPropertiesComeFromTheDeclarations)
{
    RuntimeShader* shader =
        Build(Shader("Properties { _C (\"c\", Color) = (1,0.5,0,1) _R (\"r\", Range(0,2)) = "
                     "1.5 _T (\"t\", 2D) = \"white\" {} } " +
                     SubShader(ProgramPass())));
    ASSERT_NE(shader, nullptr);
    const int color = FastPropertyName::Init("_C");
    EXPECT_TRUE(shader->m_DefaultProperties->IsColor(color));
    EXPECT_FLOAT_EQ(shader->m_DefaultProperties->GetVectorOrDefault(color)[1], 0.5f);
    EXPECT_FLOAT_EQ(shader->m_DefaultProperties->GetFloatOrDefault(FastPropertyName::Init("_R")), 1.5f);
    EXPECT_NE(shader->m_DefaultProperties->FindTexEnv(FastPropertyName::Init("_T")), nullptr);

    PropertySheet* copy = shader->CreateDefaultPropertySheet();
    EXPECT_FLOAT_EQ(copy->GetFloatOrDefault(FastPropertyName::Init("_R")), 1.5f);
    copy->Release();
}
} // namespace
