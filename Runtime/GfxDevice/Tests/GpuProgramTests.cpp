#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class FakeProgram : public GpuProgram
{
public:
    explicit FakeProgram(std::string text) : text(std::move(text)) {}
    void Apply(const GpuProgramParameters&, const uint8_t*) override {}
    std::string text;
};

GpuProgram* MakeFake(const std::string& text, GpuProgramCreationOutput& output)
{
    output.perFogModeParamsEnabled = text.find("fog") != std::string::npos;
    return new FakeProgram(text);
}

class GpuPrograms : public ::testing::Test
{
protected:
    // The device area's state, for the device the test sets.
    GfxDeviceAreaScope m_DeviceArea;
    void UseDevice(int renderer)
    {
        Drop();
        RecordingGfxDevice::Caps caps;
        caps.renderer = renderer;
        device = new RecordingGfxDevice(caps);
        SetGfxDevice(device);
    }
    void Drop()
    {
        SetGfxDevice(nullptr);
        delete device;
        device = nullptr;
    }
    void SetUp() override
    {
        RegisterGpuProgramFactory(kGpuProgramGLES, &MakeFake);
        RegisterGpuProgramFactory(kGpuProgramMetal, &MakeFake);
        ShaderLab::CreateShaderLabGlobals();
    }
    void TearDown() override
    {
        Drop();
        RegisterGpuProgramFactory(kGpuProgramGLES, nullptr);
        RegisterGpuProgramFactory(kGpuProgramMetal, nullptr);
        ShaderLab::ReleaseShaderLabGlobals();
    }
    RecordingGfxDevice* device = nullptr;
};

TEST_F(GpuPrograms, ProgramTextIsAcceptedPerRenderer)
{
    struct Case
    {
        int renderer;
        const char* text;
        bool supported;
        const char* createdFrom; // null: no program
    };
    const Case cases[] = {
        {8, "!!GLES3 body", false, nullptr},     {11, "!!GLES3 body", true, " body"},
        {8, "!!GLES body", true, " body"},       {10, "!!GLES body", true, " body"},
        {11, "!!GLES body", false, nullptr},     {16, "metal_vs code", true, "metal_vs code"},
        {8, "metal_fs code", false, nullptr},    {8, "!!ARBfp1.0 x", false, nullptr},
        {8, "3.0-!!ARBvp1.0 x", false, nullptr}, {8, "!!GLSL x", false, nullptr},
        {8, "ps_3_0 x", false, nullptr},         {8, "sce_gs x", false, nullptr},
        {8, "!!error", true, nullptr},           {4, "!!ARBfp1.0 x", true, nullptr},
        {4, "!!GLES body", true, nullptr},
    };
    for (const Case& c : cases)
    {
        UseDevice(c.renderer);
        EXPECT_EQ(IsGpuProgramTypeSupported(c.text), c.supported) << c.renderer << " " << c.text;
        GpuProgramCreationOutput output;
        GpuProgram* program = CreateGpuProgramFromText(c.text, output);
        if (c.createdFrom)
        {
            ASSERT_NE(program, nullptr) << c.text;
            EXPECT_EQ(static_cast<FakeProgram*>(program)->text, c.createdFrom);
        }
        else
        {
            EXPECT_EQ(program, nullptr) << c.renderer << " " << c.text;
        }
        EXPECT_EQ(output.errors, nullptr) << c.text;
        delete program;
    }
}

TEST_F(GpuPrograms, UnrecognisedAndEmptyTextsBecomeErrors)
{
    UseDevice(8);
    struct Case
    {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "Empty program string"},
        {"abc", "Unrecognized program string: abc ..."},
        {"abcdefghijklmnopqrst", "Unrecognized program string: abcdefghij ..."},
    };
    for (const Case& c : cases)
    {
        GpuProgramCreationOutput output;
        EXPECT_EQ(device->CreateGpuProgram(c.text, output), nullptr);
        ASSERT_NE(output.errors, nullptr);
        ASSERT_EQ(output.errors->Size(), 1u);
        EXPECT_EQ(output.errors->begin()->message, c.error);
        EXPECT_EQ(output.errors->begin()->line, -1);
        EXPECT_TRUE(output.errors->HasErrors());
    }
}

TEST_F(GpuPrograms, BuiltinNamesFillTheirBindingsWithoutValueSpace)
{
    GpuProgramParameters params;
    params.AddVectorParam(3, 0, 4, "zemra_Scale", -1, nullptr);
    params.AddMatrixParam(5, 0, "glstate_matrix_mvp", 4, 4, -1, nullptr);
    EXPECT_EQ(params.GetValuesSize(), 0);
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kEmpty);
    EXPECT_EQ(params.GetBuiltinScale().location, 3);
    EXPECT_EQ(params.GetBuiltinDeviceMatrix(0).location, 5);
    EXPECT_EQ(params.GetBuiltinDeviceMatrix(0).rows, 4);

    params.AddBufferParam(0, "_Buf", nullptr);
    EXPECT_EQ(params.GetValuesSize(), 8);
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kEmpty);
}

TEST_F(GpuPrograms, MatricesAboveSixteenValuesAreRefused)
{
    GpuProgramParameters params;
    LogCapture log;
    params.AddMatrixParam(0, 0, "_Bones", 4, 8, -1, nullptr);
    params.AddMatrixParam(0, 0, "_Broken", 0, 4, -1, nullptr);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeError, "Matrix parameter '_Bones' of 4 x 8 exceeds 16 values; ignored"));
    EXPECT_EQ(params.GetValuesSize(), 0);
    EXPECT_TRUE(params.GetValueParams().empty());
}

template <class T> T Read(const std::vector<uint8_t>& buffer, size_t offset)
{
    T value;
    std::memcpy(&value, buffer.data() + offset, sizeof(T));
    return value;
}

TEST_F(GpuPrograms, PrepareValuesWritesSortedItemsAndPatches)
{
    UseDevice(8);
    ShaderLab::PropertySheet* sheet = new ShaderLab::PropertySheet;
    ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties();
    const int earlier = FastPropertyName::Init("_Earlier");
    const int later = FastPropertyName::Init("_Later");
    sheet->SetFloat(earlier, 2.5f);
    global->SetVector4(later, 1, 2, 3, 4);
    const float rows[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    sheet->SetFloatArray(FastPropertyName::Init("_Rot"), 16, rows);
    sheet->SetBuffer(FastPropertyName::Init("_Buf"), 0xABCDEF);

    GpuProgramParameters params;
    params.AddVectorParam(1, 0, 4, "_Later", -1, nullptr); // added first, sorted second
    params.AddVectorParam(0, 0, 1, "_Earlier", -1, nullptr);
    params.AddMatrixParam(2, 0, "_Rot", 4, 4, -1, nullptr);
    params.AddTextureParam(3, 3, "_MainTex", kTexDim2D, nullptr);
    params.AddBufferParam(1, "_Buf", nullptr);
    ASSERT_EQ(params.GetValuesSize(), 16 + 16 + 68 + 88 + 8);

    std::vector<uint8_t> buffer(params.GetValuesSize() + 16, 0xEE);
    ShaderPropertyPatches patches;
    bool unpatchable = false;
    uint8_t* end = params.PrepareValues(sheet, buffer.data(), buffer.data(), &patches, &unpatchable);
    EXPECT_EQ(end - buffer.data(), params.GetValuesSize());
    EXPECT_EQ(buffer[params.GetValuesSize()], 0xEE);
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kReady);

    // _Earlier sorts first: a float as (value, 0, 0, 0).
    EXPECT_EQ(Read<float>(buffer, 0), 2.5f);
    EXPECT_EQ(Read<float>(buffer, 4), 0.0f);
    EXPECT_EQ(Read<float>(buffer, 16 + 8), 3.0f);
    EXPECT_EQ(Read<int32_t>(buffer, 32), 16);
    EXPECT_EQ(Read<float>(buffer, 36 + 15 * 4), 16.0f);
    const ShaderLab::TextureBinding binding = Read<ShaderLab::TextureBinding>(buffer, 100);
    EXPECT_EQ(binding.unit, 3);
    EXPECT_EQ(binding.flags & 0xF, kTexDim2D);
    EXPECT_EQ(Read<uint64_t>(buffer, 188), 0xABCDEFu);

    // Values from the global sheet and defaults are patchable; the sheet's own are not.
    ASSERT_EQ(patches.vectors.size(), 1u);
    EXPECT_EQ(patches.vectors[0].name, later);
    EXPECT_EQ(patches.vectors[0].bufferOffset, 16);
    EXPECT_TRUE(patches.floats.empty());
    EXPECT_TRUE(patches.matrices.empty());
    EXPECT_TRUE(unpatchable); // no texture anywhere: the default slot
    int cb = 0;
    EXPECT_NE(params.FindValueParam(earlier, &cb), nullptr);
    EXPECT_EQ(cb, -1);
    EXPECT_EQ(params.FindValueParam(12345, &cb), nullptr);
    EXPECT_NE(params.FindTextureParam(FastPropertyName::Init("_MainTex"), kTexDim2D), nullptr);
    EXPECT_EQ(params.FindTextureParam(FastPropertyName::Init("_MainTex"), kTexDimCUBE), nullptr);
    sheet->Release();
}

TEST_F(GpuPrograms, ConstantBufferParametersFollowTheOwnList)
{
    UseDevice(8);
    GpuProgramParameters params;
    const int buffer = params.AddConstantBuffer("Globals", 20, 0);
    params.AddVectorParam(16, 0, 4, "_InBuffer", buffer, nullptr);
    params.AddVectorParam(0, 0, 4, "_Own", -1, nullptr);
    EXPECT_EQ(params.GetConstantBuffers()[0].m_Size, 32);
    params.MakeReady();
    int cb = -2;
    ASSERT_NE(params.FindValueParam(FastPropertyName::Init("_InBuffer"), &cb), nullptr);
    EXPECT_EQ(cb, 0);
    std::vector<uint8_t> values(params.GetValuesSize());
    EXPECT_EQ(params.PrepareValues(nullptr, values.data(), values.data(), nullptr, nullptr),
              values.data() + 32);
}

TEST_F(GpuPrograms, SetShadersUsesTheFogTableAndSkipsEmptyStages)
{
    struct Case
    {
        int renderer;
        int fog;
        int table;        // parameter table expected
        int preparedWith; // fog mode handed to PrepareProgramForFog
    };
    const Case cases[] = {{8, -1, 0, -1}, {11, 2, 2, 2}, {16, 3, 0, 0}};
    for (const Case& c : cases)
    {
        UseDevice(c.renderer);
        GfxFogParams fog;
        fog.mode = c.fog;
        device->EnableFog(fog);
        const char* text =
            c.renderer == 16 ? "metal_vs fog" : (c.renderer == 11 ? "!!GLES3 fog" : "!!GLES fog");
        ShaderErrorSet errors;
        ShaderLab::SubProgram vertex(text, errors, nullptr);
        ShaderLab::SubProgram fragment(text, errors, nullptr);
        for (int mode = 0; mode < ShaderLab::kFogModeCount; ++mode)
            vertex.GetParams(mode).AddVectorParam(0, 0, 4, "_Tint", -1, nullptr);
        ShaderLab::SubProgram* programs[kShaderTypeCount] = {nullptr, &vertex, &fragment};
        device->ClearLog();
        GraphicsHelper::SetShaders(*device, programs, nullptr);

        EXPECT_EQ(
            device->Calls("PrepareProgramForFog"),
            std::vector<std::string>(2, "PrepareProgramForFog(" + std::to_string(c.preparedWith) + ")"));
        EXPECT_EQ(device->m_LastShaderParams[1], &vertex.GetParams(c.table)) << c.renderer;
        EXPECT_EQ(device->m_LastShaderValues[1].size(), 16u);
        EXPECT_EQ(device->Calls("SetShadersThreadable")[0],
                  "SetShadersThreadable(null:null,params:16,params:null,null:null,null:null,null:null)");
        EXPECT_EQ(device->m_LastPrograms[0], nullptr);
        EXPECT_EQ(device->m_LastPrograms[2], fragment.GetGpuProgram());
    }
}
TEST_F(GpuPrograms, TextureBindingsSetTransformsOnTheFirstEightUnitsOnly)
{
    UseDevice(8);
    ShaderLab::TextureBinding binding{};
    binding.texture = 33;
    binding.mipBias = -0.5f;
    binding.flags = kTexDim2D | (2 << 4) | 0x100;
    ApplyTextureBinding(7, 7, binding);
    ApplyTextureBinding(8, 8, binding);
    EXPECT_EQ(device->Calls("SetTexture"),
              (std::vector<std::string>{"SetTexture(2,7,7,33,2,-0.5)", "SetTexture(2,8,8,33,2,-0.5)"}));
    const std::vector<std::string> transforms = device->Calls("SetTextureTransform");
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].rfind("SetTextureTransform(7,2,2,true,", 0), 0u);
}

TEST_F(GpuPrograms, ResolvedColoursRecordPatchesForValuesThatMayChange)
{
    UseDevice(8);
    ShaderLab::GetGlobalShaderProperties()->SetFloat(FastPropertyName::Init("_GlobalGreen"), 0.75f);
    ShaderLab::VectorVal colour = ShaderLab::MakeVectorVal(0.25f, 0, 1, 1);
    colour.m_Components[1] = ShaderLab::MakeFloatVal(0, FastPropertyName::Init("_GlobalGreen"));
    float written[4] = {};
    ShaderPropertyPatches patches;
    const uint8_t* start = reinterpret_cast<const uint8_t*>(written);
    ResolveColorWithPatch(&patches, colour, written, start, nullptr);
    EXPECT_EQ(std::vector<float>(written, written + 4), (std::vector<float>{0.25f, 0.75f, 1, 1}));
    ASSERT_EQ(patches.floats.size(), 1u);
    EXPECT_EQ(patches.floats[0].bufferOffset, 4);
    EXPECT_NE(patches.floats[0].source, nullptr);

    colour.m_PropertyID = FastPropertyName::Init("_NoSuchColour");
    ResolveColorWithPatch(&patches, colour, written, start, nullptr);
    ASSERT_EQ(patches.vectors.size(), 1u);
    EXPECT_EQ(patches.vectors[0].source, nullptr); // a default
    patches.Clear();
    EXPECT_TRUE(patches.floats.empty());
}
} // namespace
