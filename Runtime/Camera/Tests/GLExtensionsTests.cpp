#include "Runtime/Camera/GLExtensions.h"

#include <gtest/gtest.h>

namespace
{
const char* s_Answer = nullptr;
int s_Fetches = 0;
const char* Source()
{
    ++s_Fetches;
    return s_Answer;
}

class GLExtensions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Fetches = 0;
        SetGLExtensionStringSource(&Source);
    }
    void TearDown() override { SetGLExtensionStringSource(nullptr); }
};

TEST_F(GLExtensions, NamesMatchWholeTokensOnly)
{
    s_Answer =
        "GL_OES_depth_texture_cube_map GL_OES_depth_texture GL_EXT_foo_GL_OES_rgb8 GL_OES_vertex_half_float";
    struct Case
    {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"GL_OES_depth_texture", true},     // a longer token beginning with it comes first
        {"GL_OES_depth", false},            // the first part of a longer token
        {"GL_OES_rgb8", false},             // inside a token after other characters
        {"GL_OES_vertex_half_float", true}, // the last token
        {"GL_OES_depth_texture GL_OES_depth_texture_cube_map", false}, // holds a space
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryGLExtension(c.name), c.expected) << (c.name ? c.name : "null");
    EXPECT_EQ(s_Fetches, 1) << "the string is fetched once";
}

TEST_F(GLExtensions, AMissingStringIsAskedForAgain)
{
    s_Answer = nullptr;
    EXPECT_FALSE(QueryGLExtension("GL_OES_depth_texture"));
    s_Answer = "GL_OES_depth_texture";
    EXPECT_TRUE(QueryGLExtension("GL_OES_depth_texture"));
    EXPECT_EQ(s_Fetches, 2);
}

TEST(DeviceStateKey, UnpacksTheCombinerFields)
{
    const DeviceStateKey a = UnpackDeviceStateKey(0x00008000u, 1);
    EXPECT_EQ(a.operation, 5);
    EXPECT_EQ(a.sources[2], 1);
    EXPECT_EQ(a.modifiers[0] + a.modifiers[1] + a.modifiers[2] + a.sources[0] + a.sources[1] + a.topByte, 0);

    const DeviceStateKey b = UnpackDeviceStateKey(0xAB07C52Eu, 0);
    EXPECT_EQ(b.topByte, 0xAB);
    EXPECT_EQ(b.modifiers[0], 3);
    EXPECT_EQ(b.sources[0], 1);
    EXPECT_EQ(b.modifiers[1], 2);
    EXPECT_EQ(b.sources[1], 0x0B);
    EXPECT_EQ(b.modifiers[2], 1);
    EXPECT_EQ(b.operation, 5) << "i = 2 with flag 0";
    EXPECT_EQ(UnpackDeviceStateKey(0xAB07C52Eu, 1).operation, 10);
    EXPECT_EQ(UnpackDeviceStateKey(0x00001200u, 1).operation, 0x12);
}
} // namespace
