#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace
{
using namespace ShaderLab;
using ShaderTesting::RuntimeShaderTest;
using ::testing::ElementsAre;

std::string OnePassShader(const std::string& state, const std::string& properties = "")
{
    return "Shader \"Test/Apply\" { " + properties + " SubShader { " + RuntimeShaderTest::ProgramPass(state) +
           " } }";
}

// The operation names of the log, without arguments.
std::vector<std::string> Operations(const RecordingGfxDevice& device)
{
    std::vector<std::string> names;
    for (const std::string& line : device.Log())
        names.push_back(line.substr(0, line.find('(')));
    return names;
}

class ApplyPass : public RuntimeShaderTest
{
protected:
    RuntimePass& FirstPass(RuntimeShader& shader) { return *shader.GetSubShader(0).m_Passes[0]; }
};

TEST_F(ApplyPass, DrivesTheDeviceInOrder)
{
    RuntimeShader* shader = Build(OnePassShader("Fog { Mode Linear } Lighting On"));
    ASSERT_NE(shader, nullptr);
    device->ClearLog();
    const VertexChannelMap* channels = FirstPass(*shader).ApplyPass(0, nullptr, 0);
    EXPECT_NE(channels, nullptr);
    // Programs are bound for the linear fog just enabled (one fog variant per stage).
    EXPECT_THAT(Operations(*device),
                ElementsAre("EnableFog", "PrepareProgramForFog", "PrepareProgramForFog",
                            "SetShadersThreadable", "SetFFLighting", "SetMaterial", "SetColor",
                            "SetBlendState", "SetDepthState", "SetRasterState", "SetStencilState"));

    // Scene fog off and the pass leaving fog to the scene: fog is switched off. With
    // stencil use off no stencil state is set.
    RuntimeShader* sceneFog = Build(OnePassShader(""));
    ASSERT_NE(sceneFog, nullptr);
    GetPassRenderContext().sceneFogMode = 0;
    GetPassRenderContext().stencilEnabled = false;
    device->ClearLog();
    FirstPass(*sceneFog).ApplyPass(0, nullptr, 0);
    EXPECT_EQ(Operations(*device).front(), "DisableFog");
    EXPECT_TRUE(device->Calls("SetStencilState").empty());
}

TEST_F(ApplyPass, LiteralStateMakesOneEntryAtBuildTime)
{
    RuntimeShader* shader = Build(OnePassShader("Blend SrcAlpha OneMinusSrcAlpha"));
    ASSERT_NE(shader, nullptr);
    ShaderState& state = FirstPass(*shader).m_State;
    ASSERT_EQ(state.GetDeviceStates().size(), 1u);
    EXPECT_EQ(state.GetDeviceStates()[0].key, 0);
    FirstPass(*shader).ApplyPass(12345, nullptr, 0);
    EXPECT_EQ(state.GetDeviceStates().size(), 1u);
    EXPECT_TRUE(shader->m_StatePropertyIDs.empty());
}

TEST_F(ApplyPass, UndeclaredStatePropertiesAreHashedPerApply)
{
    RuntimeShader* shader = Build(OnePassShader("Blend [_SrcF] Zero"));
    ASSERT_NE(shader, nullptr);
    ShaderState& state = FirstPass(*shader).m_State;
    EXPECT_TRUE(state.HasUndeclaredStateProperty());
    const int src = FastPropertyName::Init("_SrcF");
    EXPECT_THAT(shader->m_StatePropertyIDs, ElementsAre(src));

    PropertySheet* sheet = new PropertySheet();
    sheet->SetFloat(src, 5);
    FirstPass(*shader).ApplyPass(0, sheet, 0);
    sheet->SetFloat(src, 10);
    FirstPass(*shader).ApplyPass(0, sheet, 0);
    FirstPass(*shader).ApplyPass(0, sheet, 0);
    EXPECT_EQ(state.GetDeviceStates().size(), 3u); // build-time entry plus one per value
    sheet->Release();
}

TEST_F(ApplyPass, DeclaredStatePropertiesUseTheMaterialKey)
{
    RuntimeShader* shader =
        Build(OnePassShader("Blend [_SrcF] Zero", "Properties { _SrcF (\"s\", Float) = 5 }"));
    ASSERT_NE(shader, nullptr);
    ShaderState& state = FirstPass(*shader).m_State;
    EXPECT_FALSE(state.HasUndeclaredStateProperty());
    PropertySheet* sheet = shader->CreateDefaultPropertySheet();
    const int key = static_cast<int>(shader->ComputeStateKey(sheet));
    shader->CreateStateObjectsForKey(key, sheet);
    ASSERT_EQ(state.GetDeviceStates().size(), 2u);
    device->ClearLog();
    FirstPass(*shader).ApplyPass(key, sheet, 0);
    ASSERT_EQ(device->Calls("SetBlendState").size(), 1u);
    EXPECT_EQ(device->Calls("CreateBlendState").size(), 0u);
    sheet->Release();
}

TEST_F(ApplyPass, FloatStateValuesAreClampedAndNaNRejected)
{
    RuntimeShader* shader = Build(OnePassShader("Blend [_V] [_V] ZTest [_V] Cull [_V] Offset [_F], [_U] "
                                                "Stencil { ReadMask [_M] WriteMask [_V] }"));
    ASSERT_NE(shader, nullptr);
    const ShaderState& state = FirstPass(*shader).m_State;
    PropertySheet* sheet = new PropertySheet();
    struct Case
    {
        float value, units, mask;
        int blend, zTest, cull, bias;
        uint8_t readMask;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {12.7f, -1.9f, 511, 10, 8, 2, -1, 255},
        {-3, 3e9f, 256 + 7, 0, 0, 0, 2147483647, 7},
        {nan, nan, nan, 0, 0, 0, 0, 0},
        {std::numeric_limits<float>::infinity(), -3e9f, -1, 10, 8, 2, -2147483647 - 1, 255},
    };
    for (const Case& c : cases)
    {
        sheet->SetFloat(FastPropertyName::Init("_V"), c.value);
        sheet->SetFloat(FastPropertyName::Init("_U"), c.units);
        sheet->SetFloat(FastPropertyName::Init("_M"), c.mask);
        BlendDescriptor blend;
        DepthDescriptor depth;
        RasterDescriptor raster;
        StencilDescriptor stencil;
        state.ResolveDescriptors(sheet, blend, depth, raster, stencil);
        EXPECT_EQ(blend.srcBlend, c.blend) << c.value;
        EXPECT_EQ(blend.dstBlend, c.blend) << c.value;
        EXPECT_EQ(depth.depthFunc, c.zTest) << c.value;
        EXPECT_EQ(raster.cullMode, c.cull) << c.value;
        EXPECT_EQ(raster.depthBias, c.bias) << c.units;
        EXPECT_EQ(stencil.readMask, c.readMask) << c.mask;
    }
    sheet->Release();
}

TEST_F(ApplyPass, StencilFaceChoiceFollowsCulling)
{
    struct Case
    {
        const char* state;
        bool enabled;
        int frontPass, backPass;
    };
    const Case cases[] = {
        {"Cull Off Stencil { Pass Replace }", true, 2, 2},
        {"Cull Front Stencil { Pass Replace }", true, 0, 2},
        {"Cull Back Stencil { Pass Replace }", true, 2, 0},
        {"Cull Off", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        RuntimeShader* shader = Build(OnePassShader(c.state));
        ASSERT_NE(shader, nullptr) << c.state;
        BlendDescriptor blend;
        DepthDescriptor depth;
        RasterDescriptor raster;
        StencilDescriptor stencil;
        FirstPass(*shader).m_State.ResolveDescriptors(nullptr, blend, depth, raster, stencil);
        EXPECT_EQ(stencil.stencilEnable, c.enabled) << c.state;
        EXPECT_EQ(stencil.stencilPassOpFront, c.frontPass) << c.state;
        EXPECT_EQ(stencil.stencilPassOpBack, c.backPass) << c.state;
        EXPECT_EQ(stencil.stencilFuncFront, 8) << c.state;
    }
}

TEST_F(ApplyPass, PerPassStateCacheIsBounded)
{
    RuntimeShader* shader = Build(OnePassShader("Blend [_SrcF] Zero"));
    ASSERT_NE(shader, nullptr);
    ShaderState& state = FirstPass(*shader).m_State;
    PropertySheet* sheet = new PropertySheet();
    for (int i = 0; i < 200; ++i)
    {
        sheet->SetFloat(FastPropertyName::Init("_SrcF"), static_cast<float>(i) * 0.01f);
        FirstPass(*shader).ApplyPass(0, sheet, 0);
    }
    EXPECT_EQ(state.GetDeviceStates().size(), ShaderState::kMaxDeviceStateEntries);
    EXPECT_EQ(state.GetDeviceStates()[0].key, 0);
    sheet->Release();
}

TEST_F(ApplyPass, FragmentProgramNeedingAVertexProgramDrawsWithTheErrorShader)
{
    RuntimeShader* errorShader = Build("Shader \"Hidden/Error\" { SubShader { " + ProgramPass() + " } }");
    ASSERT_NE(errorShader, nullptr);
    SetDefaultRuntimeShader(errorShader);
    RuntimeShader* shader =
        Build("Shader \"Test/FragmentOnly\" { SubShader { Pass { Program \"fp\" { SubProgram "
              "\"gles \" { \"!!GLES needs-vertex\" } } } } }");
    // Without fixed function such a pass does not run at all.
    EXPECT_EQ(shader, nullptr);
    EXPECT_TRUE(console->Contains("has no shader programs"));

    GetShaderCaps().hasFixedFunction = true;
    shader = Build("Shader \"Test/FragmentOnly\" { SubShader { Pass { Program \"fp\" { SubProgram "
                   "\"gles \" { \"!!GLES needs-vertex\" } } } } }");
    ASSERT_NE(shader, nullptr);
    device->ClearLog();
    shader->GetSubShader(0).m_Passes[0]->ApplyPass(0, nullptr, 42);
    EXPECT_THAT(GetShadersDrawnWithErrorShader(), ElementsAre(42));
    const RuntimePass& errorPass = *errorShader->GetSubShader(0).m_Passes[0];
    EXPECT_EQ(device->m_LastPrograms[kShaderVertex],
              errorPass.m_State.GetProgram(kShaderVertex)->GetVariant(0)->GetGpuProgram());
}

TEST_F(ApplyPass, FixedFunctionPassesSetTextureCombinersWhenNoFragmentProgramIsBound)
{
    GetShaderCaps().hasFixedFunction = true;
    RuntimeShader* shader = Build("Shader \"Test/FF\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                                  "SubShader { Pass { SetTexture [_MainTex] { Combine texture } } } }");
    ASSERT_NE(shader, nullptr);
    RuntimePass& pass = FirstPass(*shader);
    EXPECT_NE(pass.m_TexCombiners, nullptr);
    device->ClearLog();
    const VertexChannelMap* channels = pass.ApplyPass(0, nullptr, 0);
    EXPECT_EQ(channels, &pass.m_Channels);
    EXPECT_EQ(device->Calls("SetTextureCombiners").size(), 1u);
    // Position and the first texture coordinate of stage 0.
    EXPECT_TRUE(pass.m_Channels.IsBound(1));
    EXPECT_TRUE(pass.m_Channels.IsBound(5));
}

TEST(StateHashes, EmptyIdListHashesToZero)
{
    EXPECT_EQ(HashFloatProperties({}, nullptr), 0u);
}

TEST_F(ApplyPass, StateHashesTellPassesAndKeywordSetsApart)
{
    RuntimeShader* shader =
        Build("Shader \"Test/Hash\" { SubShader { " + ProgramPass() + ProgramPass() + " } }");
    ASSERT_NE(shader, nullptr);
    RuntimePass& first = *shader->GetSubShader(0).m_Passes[0];
    RuntimePass& second = *shader->GetSubShader(0).m_Passes[1];
    const uint64_t keywordsA = 1, keywordsB = 2;
    EXPECT_EQ(first.ComputeStateHash(&keywordsA, nullptr), first.ComputeStateHash(&keywordsA, nullptr));
    EXPECT_NE(first.ComputeStateHash(&keywordsA, nullptr), first.ComputeStateHash(&keywordsB, nullptr));
    EXPECT_NE(first.ComputeStateHash(&keywordsA, nullptr), second.ComputeStateHash(&keywordsA, nullptr));
}
} // namespace

namespace
{
// A device that records display lists: the recording forms say what they were given.
class DisplayListDevice : public RecordingGfxDevice
{
public:
    void Record(bool on) { m_IsRecording = on; }
    void RecordSetBlendState(const DeviceBlendState*, const FloatVal& alphaRef, const PropertySheet*) override
    {
        recorded.push_back("blend " + std::to_string(alphaRef.m_PropertyID));
    }
    void RecordSetMaterial(const VectorVal&, const VectorVal& diffuse, const VectorVal&, const VectorVal&,
                           const FloatVal&, const PropertySheet*) override
    {
        recorded.push_back("material " + std::to_string(diffuse.m_PropertyID));
    }
    void RecordSetColor(const VectorVal& color, const PropertySheet*) override
    {
        recorded.push_back("color " + std::to_string(color.m_Components[1].m_PropertyID));
    }
    void RecordEnableFog(int mode, const VectorVal&, float density, const FloatVal& start, const FloatVal&,
                         const PropertySheet*) override
    {
        recorded.push_back("fog " + std::to_string(mode) + " " + std::to_string(int(density)) + " " +
                           std::to_string(start.m_PropertyID));
    }
    std::vector<std::string> recorded;
};
} // namespace

TEST_F(ApplyPass, FixedFunctionValuesResolveAtEveryCallOrPassUnresolvedToARecording)
{
    DisplayListDevice displayList;
    GfxDevice& previous = GetGfxDevice();
    SetGfxDevice(&displayList);
    const int tint = FastPropertyName::Init("_Tint");
    const int green = FastPropertyName::Init("_Green");
    const int density = FastPropertyName::Init("_Density");
    PropertySheet* sheet = new PropertySheet();
    sheet->SetVector4(tint, 0.1f, 0.2f, 0.3f, 0.4f);
    sheet->SetFloat(green, 0.75f);
    sheet->SetFloat(density, 2.0f);

    // The whole-vector property wins over the components; per-component properties mix with
    // literals; a property density follows the sheet, a literal one passes unchanged.
    VectorVal whole = MakeVectorVal(9, 9, 9, 9, tint);
    VectorVal mixed = MakeVectorVal(1, 0, 0, 1);
    mixed.m_Components[1] = MakeFloatVal(0, green);
    ApplyColorState(whole, sheet);
    ApplyColorState(mixed, sheet);
    ApplyFogState(1, MakeFloatVal(3), MakeFloatVal(8), MakeFloatVal(0, density), mixed, sheet);
    sheet->SetFloat(density, 4.0f);
    ApplyFogState(1, MakeFloatVal(3), MakeFloatVal(8), MakeFloatVal(0, density), mixed, sheet);
    ApplyFogState(1, MakeFloatVal(3), MakeFloatVal(8), MakeFloatVal(0.5f), mixed, sheet);
    EXPECT_THAT(displayList.Calls("SetColor"),
                ElementsAre("SetColor([0.1 0.2 0.3 0.4])", "SetColor([1 0.75 0 1])"));
    ASSERT_EQ(displayList.Calls("EnableFog").size(), 3u);
    EXPECT_EQ(displayList.GetFogParams().density, 0.5f);
    EXPECT_THAT(displayList.Calls("EnableFog")[1], ::testing::HasSubstr("4"));
    ApplyMaterialState(whole, mixed, whole, whole, MakeFloatVal(0.25f), sheet);
    ASSERT_EQ(displayList.Calls("SetMaterial").size(), 1u);
    EXPECT_TRUE(displayList.recorded.empty());

    displayList.Record(true);
    displayList.ClearLog();
    ApplyColorState(mixed, sheet);
    ApplyMaterialState(whole, whole, whole, whole, MakeFloatVal(0.25f), sheet);
    ApplyAlphaTestState(nullptr, MakeFloatVal(0, green), sheet);
    ApplyFogState(2, MakeFloatVal(0, green), MakeFloatVal(8), MakeFloatVal(0, density), mixed, sheet);
    EXPECT_THAT(displayList.recorded,
                ElementsAre("color " + std::to_string(green), "material " + std::to_string(tint),
                            "blend " + std::to_string(green), "fog 2 4 " + std::to_string(green)));
    EXPECT_TRUE(displayList.Log().empty());
    sheet->Release();
    SetGfxDevice(&previous);
}
