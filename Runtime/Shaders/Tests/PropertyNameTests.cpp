#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class PropertyNames : public ::testing::Test
{
protected:
    GfxDeviceAreaScope m_DeviceArea;
};

TEST_F(PropertyNames, BuiltinNamesGetTaggedIDsAndOrdinaryNamesCount)
{
    struct Case
    {
        const char* name;
        int id;
    };
    const Case builtins[] = {
        {"glstate_light2_position", 0x4000000A},
        {"zemra_LightPosition2", 0x4000000A},
        {"_ProjectionParams", 0x40000024},
        {"glstate_matrix_projection", static_cast<int>(0x80000001u)},
        {"zemra_World2Shadow0", static_cast<int>(0x80000005u)},
        {"bump", static_cast<int>(0xC0000007u)},
    };
    for (const Case& c : builtins)
        EXPECT_EQ(FastPropertyName::Init(c.name), c.id) << c.name;

    // Device-matrix and scale names are not in the three tables: ordinary IDs.
    const int first = FastPropertyName::Init("zemra_Scale");
    EXPECT_EQ(first & kFastPropertyTagMask, 0);
    EXPECT_EQ(FastPropertyName::Init("glstate_matrix_mvp"), first + 1);
    EXPECT_EQ(FastPropertyName::Init("_time"), first + 2);
    EXPECT_EQ(FastPropertyName::Init("zemra_Scale"), first);

    EXPECT_STREQ(FastPropertyName::GetName(0x4000000A), "zemra_LightPosition2");
    EXPECT_STREQ(FastPropertyName::GetName(static_cast<int>(0x80000005u)), "_World2Shadow");
    EXPECT_STREQ(FastPropertyName::GetName(first + 1), "glstate_matrix_mvp");
    EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(first + 1000), "<noninit>");
}

TEST_F(PropertyNames, OrdinaryIDsContinueAfterTheTableIsCleared)
{
    const int before = FastPropertyName::Init("_MainTex");
    ShaderLab::ClearNameTables();
    EXPECT_STREQ(FastPropertyName::GetName(before), "<noninit>");
    EXPECT_EQ(FastPropertyName::Init("_Other"), before + 1);
    EXPECT_EQ(FastPropertyName::Init("white"), static_cast<int>(0xC0000000u));
}

TEST_F(PropertyNames, NameHashIsCrc32MaskedTo28Bits)
{
    EXPECT_EQ(HashPropertyName("abc"), 0x052441C2u);
    EXPECT_EQ(HashPropertyName(""), 0u);
    EXPECT_EQ(HashPropertyName("123456789"), 0xCBF43926u & 0x0FFFFFFFu);

    EXPECT_EQ(FindPropertyIDByNameHash(HashPropertyName("abc")), -1); // table not made yet
    const int color = FastPropertyName::Init("_Color");
    EXPECT_EQ(FindPropertyIDByNameHash(HashPropertyName("_Color")), color);
    EXPECT_EQ(FindPropertyIDByNameHash(HashPropertyName("_NeverInterned")), -1);
}

} // namespace
