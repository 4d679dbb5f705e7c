#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderLab/ParseTree.h"
#include "Runtime/Shaders/ShaderLab/ScratchStringArena.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShadersState.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ShaderLab;

namespace
{
// Names, keywords and tags live in the device area's state, started for each test.
class ShaderParserHelpers : public ::testing::Test
{
protected:
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
};
} // namespace

TEST(ShaderErrorSet, KeepsOneCopyAndOrdersErrorsBeforeWarningsByLine)
{
    ShaderErrorSet errors;
    errors.AddError("late warning", 9, true);
    errors.AddError("b", 5, false);
    errors.AddError("a", 5, false);
    errors.AddError("early", 2, false);
    errors.AddError("a", 5, false);
    errors.AddError("a", 6, false);
    errors.AddError("a", 5, true);
    std::vector<std::string> order;
    for (const ShaderError& error : errors)
        order.push_back(error.message + "@" + std::to_string(error.line) + (error.warning ? "w" : "e"));
    EXPECT_EQ(order,
              (std::vector<std::string>{"early@2e", "a@5e", "b@5e", "a@6e", "a@5w", "late warning@9w"}));
    EXPECT_TRUE(errors.HasErrors());

    ShaderErrorSet warnings;
    warnings.AddError("w", 1, true);
    EXPECT_FALSE(warnings.HasErrors());
    warnings.Clear();
    EXPECT_TRUE(warnings.IsEmpty());
}

TEST_F(ShaderParserHelpers, PropertyAttributesBecomeFlagsIgnoringCase)
{
    ParserProperty property("_C", "c", kParserPropertyColor,
                            {"Gamma", "hideininspector", "Header(x)", "PERRENDERERDATA", "HideInInspector"});
    EXPECT_EQ(property.m_Flags, kParserPropertyHideInInspector | kParserPropertyPerRendererData);
    EXPECT_EQ(property.m_Attributes, (std::vector<std::string>{"Gamma", "Header(x)"}));
    for (float value : property.m_DefaultValue)
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(property.m_TexEnv.m_Dimension, 5);
    EXPECT_EQ(property.m_TexEnv.m_TexGenMode, 0);

    ParserPropertyList list;
    const float range[3] = {0.5f, 0.0f, 2.0f};
    AddRangeProperty(list, "_R", "r", {}, range);
    EXPECT_EQ(list[0].m_Kind, kParserPropertyRange);
    EXPECT_EQ(std::vector<float>(list[0].m_DefaultValue, list[0].m_DefaultValue + 4),
              (std::vector<float>{0.5f, 0.0f, 2.0f, 0.0f}));
}

TEST_F(ShaderParserHelpers, ChannelBindingValidity)
{
    struct Case
    {
        int source;
        int target;
        bool valid;
    };
    const Case cases[] = {
        {5, 0, true},  {4, 13, true}, {0, 28, true},  {0, 1, true},    {1, 3, true},  {2, 2, true},
        {3, 4, true},  {4, 12, true}, {5, 7, true},   {1, 2, false},   {0, 2, false}, {2, 1, false},
        {3, 3, false}, {0, 5, false}, {1, 12, false}, {-1, 13, false}, {6, 0, false},
    };
    for (const Case& c : cases)
    {
        ShaderErrorSet errors;
        EXPECT_EQ(ValidateChannelBinding(c.source, c.target, errors), c.valid)
            << c.source << " to " << c.target;
        if (c.valid)
        {
            EXPECT_TRUE(errors.IsEmpty());
        }
        else
        {
            ASSERT_EQ(errors.Size(), 1u);
            EXPECT_EQ(errors.begin()->message, "Invalid channel binding (" + std::to_string(c.source) +
                                                   " to " + std::to_string(c.target) + ")");
            EXPECT_EQ(errors.begin()->line, 0);
            EXPECT_FALSE(errors.begin()->warning);
        }
    }
}

TEST_F(ShaderParserHelpers, BindAndMergeChannels)
{
    ShaderErrorSet errors;
    VertexChannelMap map;
    EXPECT_TRUE(BindChannel(map, 2, 0, true, errors));
    EXPECT_EQ(map.m_TargetMap, 0);
    EXPECT_EQ(map.m_SourceMap, 1 << 2);
    EXPECT_FALSE(BindChannel(map, 1, 2, true, errors));
    EXPECT_FALSE(map.IsBound(2));
    // Without validation an invalid pair of known channels binds.
    EXPECT_TRUE(BindChannel(map, 1, 2, false, errors));
    EXPECT_EQ(map.m_Channels[2], 1);
    // An unknown channel (-1) is refused even without validation.
    EXPECT_FALSE(BindChannel(map, -1, 14, false, errors));
    EXPECT_FALSE(map.IsBound(14));
    EXPECT_EQ(errors.Size(), 2u);

    VertexChannelMap destination;
    destination.Bind(3, 5);
    destination.Bind(0, 1);
    VertexChannelMap source;
    source.Bind(4, 5);
    source.Bind(5, 20);
    MergeChannelBindings(destination, source);
    EXPECT_EQ(destination.m_Channels[1], 0);
    EXPECT_EQ(destination.m_Channels[5], 4);
    EXPECT_EQ(destination.m_Channels[20], 5);
    EXPECT_EQ(destination.m_TargetMap, (1 << 1) | (1 << 5) | (1 << 20));
    EXPECT_EQ(destination.m_SourceMap, (1 << 0) | (1 << 3) | (1 << 4) | (1 << 5));

    ClearChannelBindings(destination);
    EXPECT_EQ(destination.m_TargetMap, 0);
    EXPECT_EQ(destination.m_SourceMap, 0);
    EXPECT_FALSE(destination.IsBound(5));
}

TEST_F(ShaderParserHelpers, ValueAndMatrixParametersGoIntoTheLastConstantBuffer)
{
    ParserSubProgram subProgram;
    subProgram.AddValueParam("_Own", 0, 0, 4);
    subProgram.AddConstantBuffer("First", 32);
    subProgram.AddConstantBuffer("Second", 64);
    subProgram.AddValueParam("_InSecond", 1, 2, 3);
    subProgram.AddMatrixParam("_MatrixInSecond", 3, 4, 4);
    subProgram.AddTextureParam("_Tex", 1, 2, 1);
    ASSERT_EQ(subProgram.m_ValueParams.size(), 1u);
    EXPECT_EQ(subProgram.m_ValueParams[0].m_Name, "_Own");
    EXPECT_TRUE(subProgram.m_MatrixParams.empty());
    EXPECT_TRUE(subProgram.m_ConstantBuffers[0].m_ValueParams.empty());
    ASSERT_EQ(subProgram.m_ConstantBuffers[1].m_ValueParams.size(), 1u);
    EXPECT_EQ(subProgram.m_ConstantBuffers[1].m_ValueParams[0].m_Dim, 3);
    ASSERT_EQ(subProgram.m_ConstantBuffers[1].m_MatrixParams.size(), 1u);
    EXPECT_EQ(subProgram.m_ConstantBuffers[1].m_Size, 64);
    ASSERT_EQ(subProgram.m_TextureParams.size(), 1u);
}

TEST_F(ShaderParserHelpers, KeywordMasks)
{
    EXPECT_EQ(ShaderKeyword::Create("SPOT"), 0);
    EXPECT_EQ(ShaderKeyword::Create("HDR_LIGHT_PREPASS_ON"), 18);
    EXPECT_EQ(ShaderKeyword::Create("MY_FIRST_KEYWORD"), 19);
    EXPECT_EQ(ShaderKeyword::Create("MY_FIRST_KEYWORD"), 19);

    ParserSubProgram subProgram;
    subProgram.SetKeywords({"POINT", "SHADOWS_SCREEN"});
    EXPECT_EQ(subProgram.m_Keywords, 0x88u);
    subProgram.SetKeywords({"POINT", "SHADOWS_SCREEN", "POINT", "SHADOWS_SCREEN"});
    EXPECT_EQ(subProgram.m_Keywords, 0x88u);

    // Fill the registry to 64; the 65th name names no keyword and adds no bit (it must
    // not wrap around to bit 0, SPOT).
    for (int i = 20; i < kMaxShaderKeywords; ++i)
        EXPECT_EQ(ShaderKeyword::Create("FILL_" + std::to_string(i)), i);
    EXPECT_EQ(ShaderKeyword::Create("ONE_TOO_MANY"), 64);
    subProgram.SetKeywords({"ONE_TOO_MANY", "FILL_63"});
    EXPECT_EQ(subProgram.m_Keywords, ShaderKeywordSet(1) << 63);
}

TEST_F(ShaderParserHelpers, PlatformFilter)
{
    struct Case
    {
        int renderer;
        const char* label;
        bool skipped;
    };
    const Case cases[] = {
        {8, "gles ", false},      {8, "gles3", true},         {8, "opengl", true},
        {8, "d3d9 gles ", false}, {8, nullptr, false},        {10, "glesdesktop ", false},
        {10, "gles ", true},      {0, "opengl gles ", false}, {1, "d3d11", true},
        {11, "d3d9", false},      {16, "anything", false},    {4, "gles3", false},
        {14, "xboxone", false},   {15, "gles ", false},       {-1, "gles ", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsSubProgramForOtherPlatform(c.renderer, c.label), c.skipped)
            << c.renderer << " " << (c.label ? c.label : "(null)");
    }
}

TEST_F(ShaderParserHelpers, PropertyNamesAndTags)
{
    int first = FastPropertyName::Init("_HelperTestName");
    EXPECT_EQ(FastPropertyName::Init("_HelperTestName"), first);
    EXPECT_NE(FastPropertyName::Init("_helperTestName"), first);
    EXPECT_STREQ(FastPropertyName::GetName(first), "_HelperTestName");
    EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(first + 1000), "<noninit>");

    // After the shader system's clean-up empties the table, IDs continue from the counter so
    // stale IDs never alias.
    ShaderLab::ClearNameTables();
    EXPECT_STREQ(FastPropertyName::GetName(first), "<noninit>");
    EXPECT_GT(FastPropertyName::Init("_HelperTestName"), first);

    int key = GetShaderTagID("HelperTagKey");
    EXPECT_EQ(GetShaderTagID("HELPERTAGKEY"), key);
    EXPECT_EQ(GetShaderTagID("helpertagkey"), key);
    EXPECT_STREQ(GetShaderTagName(key), "HelperTagKey");
    EXPECT_NE(GetShaderTagID("HelperTagValue"), key);
    EXPECT_STREQ(GetShaderTagName(1 << 30), "<unknown tag>");
}

TEST(ScratchStringArena, ReleasesInStackOrderAndOverflowsToTheHeap)
{
    ScratchStringArena arena("ALLOC_TEMP_STRINGS", 256);
    char* a = arena.CopyString("first", 5);
    char* b = arena.CopyString("second", 6);
    EXPECT_STREQ(a, "first");
    EXPECT_STREQ(b, "second");
    const size_t inUse = arena.GetBlockBytesInUse();
    EXPECT_GT(inUse, 0u);

    // Releasing an allocation below the top only marks it.
    arena.Release(a);
    EXPECT_EQ(arena.GetBlockBytesInUse(), inUse);
    // Releasing the top pops it and the released one below.
    arena.Release(b);
    EXPECT_EQ(arena.GetBlockBytesInUse(), 0u);
    EXPECT_EQ(arena.CopyString("again", 5), a);

    // What does not fit goes to the heap and comes back on release.
    std::string big(1000, 'x');
    char* large = arena.CopyString(big.data(), big.size());
    EXPECT_EQ(std::strlen(large), 1000u);
    EXPECT_EQ(arena.GetOverflowCount(), 1u);
    arena.Release(large);
    EXPECT_EQ(arena.GetOverflowCount(), 0u);
    // Overflow allocations still held are freed with the arena.
    arena.CopyString(big.data(), big.size());
}
