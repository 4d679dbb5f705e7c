#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
using ShaderLab::Program;
using ShaderLab::SubProgram;

class FakeProgram : public GpuProgram
{
public:
    explicit FakeProgram(bool supported) { m_NotSupported = !supported; }
    void Apply(const GpuProgramParameters&, const uint8_t*) override {}
};

GpuProgram* MakeFakeProgram(const std::string& text, GpuProgramCreationOutput& output)
{
    output.CreateParams().AddVectorParam(0, 0, 4, "_Color", -1, nullptr);
    output.CreateChannelMap().Bind(0, 1);
    return new FakeProgram(text.find("unsupported") == std::string::npos);
}

class ProgramVariants : public ::testing::Test
{
protected:
    // The device area's state, for the device the test sets.
    GfxDeviceAreaScope m_DeviceArea;
    void SetUp() override
    {
        RecordingGfxDevice::Caps caps;
        caps.renderer = kGfxRendererOpenGLES20;
        device = new RecordingGfxDevice(caps);
        SetGfxDevice(device);
        RegisterGpuProgramFactory(kGpuProgramGLES, &MakeFakeProgram);
    }
    void TearDown() override
    {
        RegisterGpuProgramFactory(kGpuProgramGLES, nullptr);
        SetGfxDevice(nullptr);
        delete device;
        ShaderLab::ClearNameTables();
    }
    SubProgram* Make(const char* text = "!!GLES void main(){}")
    {
        return new SubProgram(text, errors, nullptr);
    }
    static ShaderKeywordSet Mask(std::initializer_list<int> bits)
    {
        ShaderKeywordSet mask = 0;
        for (int bit : bits)
            mask |= 1ull << bit;
        return mask;
    }

    RecordingGfxDevice* device = nullptr;
    ShaderErrorSet errors;
};

TEST_F(ProgramVariants, ScoringPrefersVariantsWhoseKeywordsAreOn)
{
    const int A = 20, B = 21, C = 22;
    struct Case
    {
        std::vector<ShaderKeywordSet> variants;
        ShaderKeywordSet keywords;
        int expected;
    };
    const Case cases[] = {
        {{Mask({}), Mask({A}), Mask({A, B})}, Mask({A}), 1},
        {{Mask({}), Mask({A}), Mask({A, B})}, Mask({A, B}), 2},
        {{Mask({}), Mask({A}), Mask({A, B})}, Mask({}), 0},
        {{Mask({}), Mask({A}), Mask({A, B})}, Mask({C}), 0},
        {{Mask({A}), Mask({B})}, Mask({A, B}), 0},
        {{Mask({A, B}), Mask({C})}, Mask({}), 1},
    };
    for (const Case& c : cases)
    {
        Program* program = new Program(static_cast<int>(c.variants.size()), 0);
        std::vector<SubProgram*> made;
        for (ShaderKeywordSet variant : c.variants)
        {
            made.push_back(Make());
            program->AddVariant(made.back(), variant);
        }
        EXPECT_EQ(program->GetSubProgramForKeywords(c.keywords), made[c.expected]) << c.keywords;
        program->Release();
    }
}

TEST_F(ProgramVariants, EachMaskIsScoredOnce)
{
    Program* program = new Program(2, 0);
    program->AddVariant(Make(), Mask({3}));
    program->AddVariant(Make(), Mask({4}));
    SubProgram* first = program->GetSubProgramForKeywords(Mask({4}));
    EXPECT_EQ(program->GetSubProgramForKeywords(Mask({4})), first);
    EXPECT_EQ(program->GetScoringRuns(), 1);
    for (int i = 0; i < 40; ++i) // the cache grows past its first 32 buckets
        program->GetSubProgramForKeywords(Mask({i + 5}));
    EXPECT_EQ(program->GetSubProgramForKeywords(Mask({4})), first);
    EXPECT_EQ(program->GetScoringRuns(), 41);
    program->GetSubProgramForKeywords(~0ull); // the empty key is never cached
    program->GetSubProgramForKeywords(~0ull);
    EXPECT_EQ(program->GetScoringRuns(), 43);
    program->Release();
    EXPECT_EQ(device->Calls("DestroySubProgram").size(), 2u);
}

TEST_F(ProgramVariants, AProgramWithOnlyAGpuProgramIDAnswersNull)
{
    Program* program = new Program(0, 0);
    EXPECT_FALSE(program->IsSupported());
    program->m_GpuProgramID = 5;
    EXPECT_TRUE(program->IsSupported());
    EXPECT_EQ(program->GetSubProgramForKeywords(Mask({1})), nullptr);
    EXPECT_EQ(program->GetScoringRuns(), 1);
    EXPECT_EQ(program->GetSubProgramForKeywords(Mask({1})), nullptr);
    EXPECT_EQ(program->GetScoringRuns(), 1);
    program->Release();
}

TEST_F(ProgramVariants, UnsupportedVariantsAreDroppedAndMarkTheProgram)
{
    Program* program = new Program(3, 0);
    program->AddVariant(nullptr, 0);
    EXPECT_FALSE(program->IsSupported());
    program->AddVariant(Make(), Mask({30}));
    EXPECT_TRUE(program->IsSupported());
    program->AddVariant(Make("!!GLES unsupported"), Mask({31}));
    program->AddVariant(Make("metal_vs nothing here"), Mask({32})); // no device program on GLES
    EXPECT_EQ(program->GetVariantCount(), 1);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_TRUE(program->HasUnsupportedVariant());
    EXPECT_EQ(program->GetChannelsUsed(), 1); // the position channel of the fake reflection
    EXPECT_FALSE(program->UsesShadowKeywords());
    program->Release();
}

TEST_F(ProgramVariants, ShadowKeywordsAreNoticed)
{
    Program* program = new Program(1, 0);
    program->AddVariant(Make(), Mask({ShaderKeyword::Create("SHADOWS_SCREEN")}));
    program->CheckUsesShadowKeywords();
    EXPECT_TRUE(program->UsesShadowKeywords());
    program->Release();
}

TEST_F(ProgramVariants, SubProgramsTakeOverParametersChannelsAndErrors)
{
    SubProgram* made = Make();
    EXPECT_EQ(made->GetParams(0).GetValueParams().size(), 1u);
    EXPECT_EQ(&made->GetParams(0), &made->GetParams(3)); // no per-fog-mode sets
    made->CreateParameters(true);
    EXPECT_NE(&made->GetParams(0), &made->GetParams(3));
    EXPECT_TRUE(made->GetChannels().IsBound(1));
    delete made;

    SubProgram* broken = Make("???");
    EXPECT_EQ(broken->GetGpuProgram(), nullptr);
    ASSERT_EQ(errors.Size(), 1u);
    EXPECT_EQ(errors.begin()->message, "Unrecognized program string: ??? ...");
    delete broken;
}
} // namespace
