// The stand-in's libraries and the Metal device's programs: compiling, entry functions,
// fog variants, writing values into the constant section and binding textures.

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDeviceMetal/MetalShared.h"
#include "Runtime/GfxDeviceMetal/Tests/MetalDeviceTest.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace MetalTesting;

TEST(MetalStandInLibrary, ListsQualifiedFunctionsAndRefusesWhatNoCompilerWould)
{
    const int live = MetalLiveObjectCount();
    auto* device = new MetalDevice();
    struct Case
    {
        const char* source;
        const char* functions; // "kind:name" in source order
        const char* reason;    // the failure reason, or null
    };
    const Case cases[] = {
        {"vertex Out vmain(In i [[stage_in]]) { return Out(); }\n"
         "fragment half4 fmain () { return half4(0); }\n"
         "kernel void k(uint id [[thread_position_in_grid]]) {}\n"
         "float4 helper(float4 v) { return v; }\n",
         "1:vmain 2:fmain 3:k", nullptr},
        {"// vertex Out commented()\n"
         "/* fragment Out alsoCommented() */\n"
         "constant char text[] = \"vertex Out quoted()\";\n"
         "struct S { float4 p [[position]]; uint v [[vertex_id]]; };\n"
         "vertex metal::vec<float, 4> qualified (uint v [[vertex_id]]) { return 0; }\n",
         "1:qualified", nullptr},
        {"vertex Out f() {\n  return Out();\n", "", "program_source:1:16: error: expected '}' to match this"},
        {"fragment half4 f() { return half4(0]; }", "", "program_source:1:36: error: expected ')'"},
        {"}\n", "", "program_source:1:1: error: extraneous closing '}'"},
        {"#include <metal_stdlib>\n  #error no Metal here  \n", "",
         "program_source:2:3: error: no Metal here"},
        {"vertex A f() {}\nfragment B f() {}\n", "", "program_source:2:1: error: redefinition of 'f'"},
        {"/* open", "", "program_source:1:1: error: unterminated /* comment"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        std::string description;
        std::string reason;
        MetalLibrary* library = device->NewLibraryWithSource(c.source, &description, &reason);
        if (c.reason != nullptr)
        {
            EXPECT_EQ(library, nullptr);
            EXPECT_EQ(description, "Compilation failed");
            EXPECT_EQ(reason, c.reason);
            continue;
        }
        ASSERT_NE(library, nullptr);
        std::string listed;
        for (const MetalLibrary::Entry& entry : library->functions)
            listed += (listed.empty() ? "" : " ") + std::to_string(entry.functionType) + ":" + entry.name;
        EXPECT_EQ(listed, c.functions);
        EXPECT_EQ(library->source, c.source);
        MetalRelease(library);
    }
    EXPECT_EQ(device->librariesCompiled, 8);
    MetalRelease(device);
    EXPECT_EQ(MetalLiveObjectCount(), live);
}

TEST(MetalStandInLibrary, FunctionsKeepTheirLibraryAndPipelinesCheckTheirKinds)
{
    const int live = MetalLiveObjectCount();
    auto* device = new MetalDevice();
    MetalLibrary* library =
        device->NewLibraryWithSource("vertex A v() {}\nfragment B f() {}\n", nullptr, nullptr);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->NewFunctionWithName("missing"), nullptr);
    MetalFunction* vertex = library->NewFunctionWithName("v");
    MetalFunction* fragment = library->NewFunctionWithName("f");
    MetalRelease(library);
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->library->source.rfind("vertex A v()", 0), 0u) << "the function keeps its library";
    EXPECT_EQ(fragment->functionType, kMetalFunctionFragment);

    MetalRenderPipelineDescriptor desc;
    desc.vertexFunction = fragment;
    desc.fragmentFunction = vertex;
    std::string error;
    EXPECT_EQ(device->NewRenderPipelineState(desc, &error), nullptr);
    EXPECT_EQ(error, "the vertex function is not a vertex function");
    desc.vertexFunction = vertex;
    EXPECT_EQ(device->NewRenderPipelineState(desc, &error), nullptr);
    EXPECT_EQ(error, "the fragment function is not a fragment function");
    desc.fragmentFunction = fragment;
    MetalRenderPipelineState* state = device->NewRenderPipelineState(desc, &error);
    EXPECT_NE(state, nullptr);
    MetalRelease(state);
    MetalRelease(vertex);
    MetalRelease(fragment);
    MetalRelease(device);
    EXPECT_EQ(MetalLiveObjectCount(), live);
}

TEST_F(MetalDeviceTest, ProgramTextsGiveTheirStageAndFailuresLeaveThemUnsupported)
{
    const std::string vertex = TranslatedVertexText();
    std::string otherPrefix = TranslatedFragmentText();
    otherPrefix.replace(0, 8, "metal_xx");
    std::string broken = vertex;
    broken.insert(broken.find("  return _mtl_o;"), "{");
    std::string noEntry = vertex;
    noEntry.replace(noEntry.find("xlatMtlMain"), 11, "otherMain");
    struct Case
    {
        std::string text;
        int stage;
        bool supported;
        std::vector<std::string> console;
    };
    const Case cases[] = {
        {vertex, 1, true, {}},
        {TranslatedFragmentText(), 2, true, {}},
        {otherPrefix, 2, true, {}},
        {broken,
         1,
         false,
         {"Compilation failed\nprogram_source:13:1: error: expected '}' to match this\n\n",
          "struct xlatMtlShaderInput {\n", "Metal: Failed to get shader entry point 'xlatMtlMain'\n"}},
        {noEntry, 1, false, {"Metal: Failed to get shader entry point 'xlatMtlMain'\n"}},
        {"metal_vs", 1, false, {"Metal: Failed to get shader entry point 'xlatMtlMain'\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 8));
        ConsoleCapture console;
        std::unique_ptr<GpuProgramMetal> program(CreateGpuProgramMetal(c.text));
        ASSERT_NE(program, nullptr) << "a failed program is kept";
        EXPECT_EQ(program->GetStage(), c.stage);
        EXPECT_EQ(program->GetProgramType(), c.stage);
        EXPECT_EQ(program->IsSupported(), c.supported);
        EXPECT_EQ(program->GetVariant(0) != nullptr, c.supported);
        EXPECT_EQ(program->GetSourceText(), c.text);
        for (const std::string& line : c.console)
            EXPECT_TRUE(console.Contains(line)) << line << " in\n" << console.Get();
        if (c.console.empty())
            EXPECT_EQ(console.Get(), "");
    }
}

TEST_F(MetalDeviceTest, FogVariantsArePatchedOnceAndAFailedPatchFallsBackForItsModeOnly)
{
    std::unique_ptr<GpuProgramMetal> vertex(CreateGpuProgramMetal(TranslatedVertexText()));
    const int compiled = m_Metal->librariesCompiled;
    EXPECT_EQ(vertex->GetFunctionForFog(0), vertex->GetVariant(0));
    EXPECT_EQ(vertex->GetFunctionForFog(-1), vertex->GetVariant(0));
    EXPECT_EQ(m_Metal->librariesCompiled, compiled) << "no fog, no patch";

    MetalFunction* exponential = vertex->GetFunctionForFog(2);
    ASSERT_NE(exponential, nullptr);
    EXPECT_NE(exponential, vertex->GetVariant(0));
    EXPECT_EQ(vertex->GetFunctionForFog(2), exponential);
    EXPECT_EQ(m_Metal->librariesCompiled, compiled + 1) << "mode 2 twice compiles once";
    EXPECT_NE(
        exponential->library->source.find("float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;"),
        std::string::npos);
    EXPECT_EQ(exponential->library->source.rfind("#include <metal_stdlib>", 0), 0u)
        << "compiled without the prefix";

    ConsoleCapture quiet;
    std::unique_ptr<GpuProgramMetal> noPosition(CreateGpuProgramMetal(TranslatedVertexText(false)));
    const int before = m_Metal->librariesCompiled;
    EXPECT_EQ(noPosition->GetFunctionForFog(1), noPosition->GetVariant(0));
    EXPECT_EQ(noPosition->GetFunctionForFog(1), noPosition->GetVariant(0));
    EXPECT_EQ(noPosition->GetFailedVariants(), 1u << 1) << "only the mode asked for failed";
    EXPECT_EQ(m_Metal->librariesCompiled, before) << "a failed patch compiles nothing and is not retried";
    EXPECT_EQ(quiet.Get(), "");
}

TEST(MetalFogPatches, InsertTheFogRecordAlongTheTranslatorsConventions)
{
    // The fog lines go right in front of "return _mtl_o;", after that line's indentation.
    std::string vertex = TranslatedVertexText();
    ASSERT_TRUE(PatchMetalVertexProgramForFog(vertex, 3));
    EXPECT_EQ(vertex, "metal_vs\n"
                      "#include <metal_stdlib>\n"
                      "using namespace metal;\n"
                      "struct xlatMtlShaderInput {\n"
                      "  float4 _glesVertex [[attribute(0)]];\n"
                      "};\n"
                      "struct xlatMtlShaderOutput {\n"
                      "  float4 gl_Position [[position]];\n"
                      "  half fogVar;\n"
                      "};\n"
                      "struct xlatMtlShaderUniform {\n"
                      "  float4x4 glstate_matrix_mvp;\n"
                      "};\n"
                      "struct metalFogStruct { float4 fogParams; };\n"
                      "vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
                      "constant metalFogStruct& _mtl_fog [[buffer(6)]], "
                      "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
                      "{\n"
                      "  xlatMtlShaderOutput _mtl_o;\n"
                      "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);\n"
                      "    float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
                      "  _patchFog = _patchFog * _patchFog;\n"
                      "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n"
                      "return _mtl_o;\n"
                      "}\n");
    std::string linear = TranslatedVertexText();
    ASSERT_TRUE(PatchMetalVertexProgramForFog(linear, 1));
    EXPECT_NE(linear.find("  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + "
                          "_mtl_fog.fogParams.w);\nreturn _mtl_o;"),
              std::string::npos);

    std::string fragment = TranslatedFragmentText();
    ASSERT_TRUE(PatchMetalFragmentProgramForFog(fragment));
    EXPECT_EQ(fragment,
              "metal_fs\n"
              "#include <metal_stdlib>\n"
              "using namespace metal;\n"
              "struct xlatMtlShaderInput {\n"
              "  float4 xlv_COLOR;\n"
              "  half fogVar;\n"
              "};\n"
              "struct xlatMtlShaderOutput {\n"
              "  half4 _glesFragData_0 [[color(0)]];\n"
              "};\n"
              "struct xlatMtlShaderUniform {\n"
              "  half4 _Color;\n"
              "};\n"
              "struct metalFogStruct { half4 fogColor; };\n"
              "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
              "constant metalFogStruct& _mtl_fog [[buffer(1)]], "
              "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
              "{\n"
              "  xlatMtlShaderOutput _mtl_o;\n"
              "  _mtl_o._glesFragData_0 = _mtl_u._Color;\n"
              "    _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
              "_mtl_i.fogVar);\n"
              "return _mtl_o;\n"
              "}\n");

    // Each convention a patch relies on, missing, fails it.
    const char* const vertexMarkers[] = {
        "vertex xlatMtlShaderOutput", "constant xlatMtlShaderUniform& _mtl_u", "struct xlatMtlShaderOutput {",
        "float4 gl_Position [[position]]", "return _mtl_o;"};
    for (const char* marker : vertexMarkers)
    {
        std::string text = TranslatedVertexText();
        const size_t at = text.find(marker);
        ASSERT_NE(at, std::string::npos);
        text.erase(at, 4);
        EXPECT_FALSE(PatchMetalVertexProgramForFog(text, 2)) << marker;
    }
    std::string noColor = TranslatedFragmentText();
    noColor.replace(noColor.find("[[color(0)]]"), 12, "[[color(1)]]");
    EXPECT_FALSE(PatchMetalFragmentProgramForFog(noColor));
    std::string text = TranslatedVertexText();
    EXPECT_FALSE(PatchMetalVertexProgramForFog(text, 4));
}

// Writes a value buffer the way PrepareValues lays it out for `params` (ready), each vector
// and matrix from `values` by property name, then the texture records.
std::vector<uint8_t> ValueBuffer(const GpuProgramParameters& params,
                                 const std::map<int, std::vector<float>>& values,
                                 const std::vector<ShaderLab::TextureBinding>& textures)
{
    std::vector<uint8_t> out;
    auto append = [&](const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    auto list = [&](const std::vector<GpuProgramParameters::ValueParameter>& params)
    {
        for (const GpuProgramParameters::ValueParameter& param : params)
        {
            const std::vector<float>& v = values.at(param.m_Name);
            if (param.m_RowCount == 1)
            {
                append(v.data(), 16);
                continue;
            }
            const int32_t count = 16;
            append(&count, 4);
            append(v.data(), 64);
        }
    };
    list(params.GetValueParams());
    for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
        list(buffer.m_ValueParams);
    for (const ShaderLab::TextureBinding& binding : textures)
        append(&binding, sizeof(binding));
    return out;
}

TEST_F(MetalDeviceTest, ApplyWritesTheFirstConstantBufferAndBindsTheTextures)
{
    auto id = [](const char* name) { return FastPropertyName::Init(name); };
    GpuProgramParameters params;
    params.AddVectorParam(0, 0, 4, "_MetalOwnVector", -1, nullptr);
    const int first = params.AddConstantBuffer("Globals", 128, 0);
    params.AddVectorParam(0, 0, 4, "_MetalColor", first, nullptr);
    params.AddVectorParam(16, 3, 2, "_MetalHalves", first, nullptr);
    params.AddMatrixParam(64, 0, "_MetalMatrix", 4, 4, first, nullptr);
    params.AddVectorParam(120, 0, 4, "_MetalOutside", first, nullptr); // 16 bytes at 120 leave the 128
    const int second = params.AddConstantBuffer("Other", 16, 1);
    params.AddVectorParam(0, 0, 4, "_MetalOtherBuffer", second, nullptr);
    params.AddTextureParam(3, 5, "_MetalTex", kTexDim2D, nullptr);
    params.MakeReady();
    std::vector<float> matrix(16);
    for (int i = 0; i < 16; ++i)
        matrix[i] = 100.0f + float(i);
    const std::map<int, std::vector<float>> values = {
        {id("_MetalOwnVector"), {8, 8, 8, 8}}, {id("_MetalColor"), {1, 2, 3, 4}},
        {id("_MetalHalves"), {0.5f, 2, 9, 9}}, {id("_MetalMatrix"), matrix},
        {id("_MetalOutside"), {7, 7, 7, 7}},   {id("_MetalOtherBuffer"), {6, 6, 6, 6}},
    };
    const uint8_t pixels[16 * 4] = {};
    m_Device->UploadTexture2D(0xA01, kTexDim2D, pixels, sizeof(pixels), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0,
                              0);
    ShaderLab::TextureBinding binding = {};
    binding.texture = 0xA01;
    binding.mipBias = 0.5f;
    binding.flags = kTexDim2D | (3 << 4); // eye-linear generation, not the identity
    std::memcpy(binding.matrix, kMetalIdentity, 64);
    binding.matrix[12] = 0.25f;
    const std::vector<uint8_t> buffer = ValueBuffer(params, values, {binding});
    ASSERT_EQ(buffer.size(), static_cast<size_t>(params.GetValuesSize()));

    std::unique_ptr<GpuProgramMetal> fragment(CreateGpuProgramMetal(TranslatedFragmentText()));
    GpuProgram* programs[kShaderTypeCount] = {nullptr, nullptr, fragment.get()};
    const GpuProgramParameters* paramSet[kShaderTypeCount] = {nullptr, nullptr, &params};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, nullptr, buffer.data()};
    StartFrame(1);
    std::memset(m_Device->GetConstantBuffer().SectionData(2), 0, 128);
    m_Device->SetShadersThreadable(nullptr, programs, paramSet, buffers);

    const uint8_t* section = m_Device->GetConstantBuffer().SectionData(2);
    float color[4];
    std::memcpy(color, section, 16);
    EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{1, 2, 3, 4}));
    const uint8_t halves[4] = {0x00, 0x38, 0x00, 0x40};
    EXPECT_EQ(std::memcmp(section + 16, halves, 4), 0) << "two halves, as many components as declared";
    EXPECT_EQ(section[20], 0);
    float written[16];
    std::memcpy(written, section + 64, 64);
    EXPECT_EQ(std::vector<float>(written, written + 16), matrix) << "the value outside the buffer is skipped";

    const MetalEncoderCall* texture = FindCall(Encoder(), "setFragmentTexture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->args[0], 3.0);
    EXPECT_EQ(texture->object, m_Device->GetNativeTexturePointer(0xA01));
    EXPECT_EQ(FindCall(Encoder(), "setFragmentSamplerState")->args[0], 5.0);
    EXPECT_EQ(m_Device->GetTextureUnit(3).texGen, 3) << "fragment textures set their unit's transform";
    EXPECT_EQ(m_Device->GetTextureUnit(3).matrix[12], 0.25f);
    m_Device->DeleteTexture(0xA01);
}

TEST_F(MetalDeviceTest, PipelinesTakeTheProgramsFunctionsAndTheFragmentLabel)
{
    std::unique_ptr<GpuProgramMetal> vertex(CreateGpuProgramMetal(TranslatedVertexText()));
    std::unique_ptr<GpuProgramMetal> fragment(CreateGpuProgramMetal(TranslatedFragmentText()));
    fragment->SetLabel("Tinted");
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vertex.get(), fragment.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    StartFrame(1);
    m_Device->SetShadersThreadable(nullptr, programs, params, buffers);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    ASSERT_EQ(m_Metal->pipelineDescriptors.size(), 1u);
    const MetalRenderPipelineDescriptor& desc = m_Metal->pipelineDescriptors[0];
    EXPECT_EQ(desc.vertexFunction, vertex->GetVariant(0)) << "fog off: the program as compiled";
    EXPECT_EQ(desc.fragmentFunction, fragment->GetVariant(0));
    EXPECT_EQ(desc.label, "Tinted");
    EXPECT_EQ(m_Device->GetCurrentPipelineState()->label, "Tinted");

    // A vertex program that did not compile gives no pipeline: reported once, not retried.
    std::unique_ptr<GpuProgramMetal> broken;
    {
        ConsoleCapture quiet;
        broken.reset(CreateGpuProgramMetal("metal_vs\n}"));
    }
    programs[1] = broken.get();
    ConsoleCapture console;
    for (int draw = 0; draw < 2; ++draw)
    {
        m_Device->SetShadersThreadable(nullptr, programs, params, buffers);
        ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    }
    EXPECT_EQ(console.Get(), "Metal: Error creating pipeline state: a render pipeline needs a vertex and a "
                             "fragment function\n\n");
    EXPECT_EQ(m_Metal->pipelineDescriptors.size(), 2u);
}
} // namespace
