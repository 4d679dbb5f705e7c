#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

namespace
{
using namespace ShaderLab;
using ShaderTesting::RuntimeShaderTest;

class BuiltinShaders : public RuntimeShaderTest
{
protected:
    void SetUp() override
    {
        RuntimeShaderTest::SetUp();
        SetBuiltinResourcesFolder(BUILTIN_RESOURCES_DIR);
    }
    void TearDown() override
    {
        UnloadBuiltinShaders();
        RuntimeShaderTest::TearDown();
    }
};

TEST_F(BuiltinShaders, EveryBuiltinShaderBuildsUnderItsName)
{
    struct Case
    {
        const char* name;
        int queue;
    };
    const Case cases[] = {{"Hidden/InternalErrorShader", 2000},
                          {"Hidden/InternalClear", 2000},
                          {"Hidden/BlitCopy", 2000},
                          {"Hidden/Internal-PrePassLighting", 2000},
                          {"Hidden/Internal-PrePassCollectShadows", 2000},
                          {"Hidden/Shadow-ScreenBlur", 2000},
                          {"UI/Default", 3000},
                          {"UI/Default Font", 3000},
                          {"Unlit/Transparent Colored", 3000},
                          {"Hidden/Unlit/Transparent Colored 1", 3000},
                          {"Hidden/Unlit/Transparent Colored 2", 3000},
                          {"Hidden/Unlit/Transparent Colored 3", 3000},
                          {"Unlit/Text", 3000},
                          {"Hidden/Unlit/Text 1", 3000},
                          {"Hidden/Unlit/Text 2", 3000},
                          {"Hidden/Unlit/Text 3", 3000},
                          {"GUI/Text Shader", 3000},
                          {"VertexLit", 2000},
                          {"Diffuse", 2000}};
    for (const Case& c : cases)
    {
        const char* fileName = FindBuiltinShaderFileName(c.name);
        ASSERT_NE(fileName, nullptr) << c.name;
        Expected<std::string> text = ReadBuiltinResourceText(fileName);
        ASSERT_TRUE(text) << c.name << ": " << text.Error();
        RuntimeShader* shader = Build(*text);
        ASSERT_NE(shader, nullptr) << c.name;
        EXPECT_TRUE(errors.IsEmpty()) << c.name;
        EXPECT_EQ(g_CurrentShaderName(), c.name);
        EXPECT_EQ(shader->m_RenderQueue, c.queue) << c.name;
        EXPECT_NE(shader->GetFirstActivePass()->m_State.GetProgram(kShaderVertex), nullptr) << c.name;
        // Found by name by the shaders built after it ("Diffuse" falls back on "VertexLit").
        Register(c.name, shader);
    }
    EXPECT_TRUE(console->Lines().empty());
}

// "Diffuse" draws forward with its own subshader and takes its shadow caster and its vertex-lit
// passes (unlightmapped and lightmapped) from "VertexLit", appended after it.
TEST_F(BuiltinShaders, DiffuseFallsBackOnVertexLitForItsCastersAndVertexLitPasses)
{
    Expected<std::string> text = ReadBuiltinResourceText(FindBuiltinShaderFileName("VertexLit"));
    ASSERT_TRUE(text) << text.Error();
    RuntimeShader* vertexLit = Build(*text);
    ASSERT_NE(vertexLit, nullptr);
    Register("VertexLit", vertexLit);
    text = ReadBuiltinResourceText(FindBuiltinShaderFileName("Diffuse"));
    ASSERT_TRUE(text) << text.Error();
    RuntimeShader* diffuse = Build(*text);
    ASSERT_NE(diffuse, nullptr);
    ASSERT_EQ(diffuse->GetSubShaderCount(), 2);
    EXPECT_EQ(diffuse->m_PathSubShaderIndex[kPathForward], 0);
    EXPECT_EQ(diffuse->m_PathSubShaderIndex[kPathVertexLit], 1);
    EXPECT_EQ(diffuse->m_PathSubShaderIndex[kPathVertexLitLightmapped], 1);
    EXPECT_TRUE(diffuse->GetSubShader(0).m_HasForwardAdd);
    EXPECT_TRUE(diffuse->GetSubShader(0).m_ForwardAddShadows);
    EXPECT_GE(diffuse->GetSubShader(1).m_ShadowCasterPassIndex, 0);
    EXPECT_TRUE(console->Lines().empty());
}

TEST_F(BuiltinShaders, StartUpMakesTheErrorShaderTheDefault)
{
    ASSERT_TRUE(LoadBuiltinShaders());
    ASSERT_NE(GetDefaultRuntimeShader(), nullptr);
    ASSERT_NE(GetClearShader(), nullptr);
    device->ClearLog();
    GetDefaultRuntimeShader()->GetFirstActivePass()->ApplyPass(0, nullptr, 0);
    EXPECT_EQ(device->Calls("SetShadersThreadable").size(), 1u);
    UnloadBuiltinShaders();
    EXPECT_EQ(GetDefaultRuntimeShader(), nullptr);
}

// Pass k of the clear shader writes what clear flags k name: colour (1), depth (2) and
// stencil (4, replaced by 0), always on top.
TEST_F(BuiltinShaders, ClearShaderPassesFollowTheClearFlags)
{
    ASSERT_TRUE(LoadBuiltinShaders());
    RuntimeShader* clear = GetClearShader();
    ASSERT_NE(clear, nullptr);
    const RuntimeSubShader* subShader = clear->GetActiveSubShader();
    ASSERT_NE(subShader, nullptr);
    ASSERT_EQ(subShader->m_Passes.size(), 8u);
    for (int flags = 0; flags < 8; ++flags)
    {
        SCOPED_TRACE(flags);
        BlendDescriptor blend;
        DepthDescriptor depth;
        RasterDescriptor raster;
        StencilDescriptor stencil;
        subShader->GetPass(flags)->m_State.ResolveDescriptors(clear->m_DefaultProperties, blend, depth,
                                                              raster, stencil);
        EXPECT_EQ(blend.renderTargetWriteMask, (flags & 1) ? 15 : 0);
        EXPECT_EQ(depth.depthWrite, (flags & 2) ? 1 : 0);
        EXPECT_EQ(depth.depthFunc, 8) << "always";
        EXPECT_EQ(stencil.stencilEnable, (flags & 4) ? 1 : 0);
        if (flags & 4)
        {
            EXPECT_EQ(stencil.stencilFuncFront, 8);
            EXPECT_EQ(stencil.stencilPassOpFront, 2) << "replace";
            EXPECT_EQ(stencil.stencilPassOpBack, 2);
        }
        EXPECT_EQ(raster.cullMode, 0);
        EXPECT_NE(subShader->GetPass(flags)->m_State.GetProgram(kShaderVertex), nullptr);
    }
}

TEST_F(BuiltinShaders, MissingOrOutsideFilesAreRefused)
{
    LogCapture log;
    EXPECT_EQ(ReadBuiltinResourceText("../CMakeLists.txt").Error(),
              "Invalid built-in resource name '../CMakeLists.txt'");
    EXPECT_NE(ReadBuiltinResourceText("Absent.shader")
                  .Error()
                  .find("Built-in resource 'Absent.shader' not found in"),
              std::string::npos);
    EXPECT_EQ(log.Count(), 0u) << "reading logs nothing; its callers decide";
    SetBuiltinResourcesFolder("/nonexistent-folder");
    const Status loaded = LoadBuiltinShaders();
    EXPECT_EQ(loaded.Error(),
              "Built-in resource 'Internal-ErrorShader.shader' not found in '/nonexistent-folder'");
    EXPECT_EQ(GetDefaultRuntimeShader(), nullptr);
    // The clear shader is optional: its failure is logged and fails nothing.
    EXPECT_TRUE(log.Contains(LogModeError, "Built-in resource 'Internal-Clear.shader' not found"));
}
} // namespace
