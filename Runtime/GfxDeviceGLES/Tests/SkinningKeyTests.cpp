#include "Runtime/GfxDeviceGLES/SkinningGLES.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

// Bone counts of 128 and more used to wrap in a 32-bit key and share another count's program.
TEST(SkinningProgramKeyTest, EveryFieldCombinationGetsItsOwnKeyAndProgram)
{
    struct Fields
    {
        uint32_t channels, bonesPerVertex, method, boneCount;
    };
    const Fields fields[] = {
        {0x7, 4, 0, 0},   {0x7, 4, 0, 128}, {0x7, 4, 0, 256}, {0x7, 4, 1, 24},
        {0x7, 4, 1, 152}, {0x1, 2, 2, 32},  {0x3, 2, 2, 32},  {0x3, 1, 2, 32},
    };
    SkinningProgramMapGLES<int> programs;
    std::set<SkinningProgramKeyGLES> keys;
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        const Fields& f = fields[i];
        const SkinningProgramKeyGLES key =
            MakeSkinningProgramKeyGLES(f.channels, f.bonesPerVertex, f.method, f.boneCount);
        EXPECT_TRUE(keys.insert(key).second) << "fields " << i;
        programs[key] = static_cast<int>(i);
    }
    EXPECT_EQ(programs.size(), std::size(fields));
    EXPECT_EQ(programs.at(MakeSkinningProgramKeyGLES(0x7, 4, 0, 256)), 2);
    EXPECT_EQ(MakeSkinningProgramKeyGLES(0, 0, 0, 128), uint64_t{1} << 32);
}

TEST(SkinningProgramTest, MethodFollowsTheDeviceLimits)
{
    EXPECT_EQ(RoundSkinningBoneCountGLES(20), 24u);
    EXPECT_EQ(RoundSkinningBoneCountGLES(22), 24u);
    EXPECT_EQ(RoundSkinningBoneCountGLES(26), 32u);
    EXPECT_EQ(RoundSkinningBoneCountGLES(8), 8u);
    // 256 components are 64 vec4: (64 - 10) / 3 = 18 bones through uniforms.
    SkinningLimitsGLES limits;
    limits.maxVertexUniformComponents = 256;
    limits.maxUniformBlockSize = 16384;
    limits.maxTextureSize = 2048;
    limits.uniformBuffersForSkinning = true;
    EXPECT_EQ(ChooseSkinningMethodGLES(16, limits), kSkinningUniforms);
    EXPECT_EQ(ChooseSkinningMethodGLES(24, limits), kSkinningUniformBuffer);
    limits.uniformBuffersForSkinning = false;
    EXPECT_EQ(ChooseSkinningMethodGLES(24, limits), kSkinningTexture);
    limits.uniformBuffersForSkinning = true;
    limits.maxUniformBlockSize = 48 * 23;
    EXPECT_EQ(ChooseSkinningMethodGLES(24, limits), kSkinningTexture) << "the block holds 23 bones";
    EXPECT_FALSE(IsSkinningMethodSupportedGLES(kSkinningTexture, 4096, limits));
}

TEST(SkinningProgramTest, SourceRecordsInterleaveVerticesWithTheirSkin)
{
    // Position only (12 bytes), two bones: 3 + 4 = 7 words a vertex.
    EXPECT_EQ(SkinningSourceWordsPerVertexGLES(12, 2), 7u);
    EXPECT_EQ(SkinningSourceWordsPerVertexGLES(40, 4), 18u);
    EXPECT_EQ(SkinningSourceWordsPerVertexGLES(24, 1), 7u);
    const float positions[6] = {1, 2, 3, 4, 5, 6};
    struct TwoBones
    {
        float weight[2];
        int32_t index[2];
    };
    const TwoBones skin[2] = {{{0.25f, 0.75f}, {3, 5}}, {{1, 0}, {7, 0}}};
    const std::vector<uint32_t> words = BuildSkinningSourceGLES(positions, 12, skin, 2, 2);
    ASSERT_EQ(words.size(), 14u);
    float f;
    std::memcpy(&f, &words[8], 4);
    EXPECT_EQ(f, 5.0f) << "vertex 1's y";
    std::memcpy(&f, &words[4], 4);
    EXPECT_EQ(f, 0.75f);
    EXPECT_EQ(words[5], 3u);
    EXPECT_EQ(words[13], 0u);
    EXPECT_EQ(words[12], 7u);

    // A bone's matrix, column after column, goes over as its first three rows.
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    float rows[12];
    PackSkinningBonesGLES(matrix, 1, rows);
    const float expected[12] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rows[i], expected[i]) << i;
}

TEST(SkinningProgramTest, VaryingsFollowTheChannels)
{
    ASSERT_EQ(SkinningVaryingsGLES(0x1).size(), 1u);
    EXPECT_STREQ(SkinningVaryingsGLES(0x1)[0], "out_pos");
    const std::vector<const char*> all = SkinningVaryingsGLES(0x23);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_STREQ(all[1], "out_normal");
    EXPECT_STREQ(all[2], "out_tangent");
    const std::string onlyPositions = GenerateSkinningVertexShaderGLES(0x1, 2, kSkinningUniforms, 24);
    EXPECT_NE(onlyPositions.find("const int max_bone_count = 24;\n"), std::string::npos);
    EXPECT_EQ(onlyPositions.find("out_normal"), std::string::npos);
    EXPECT_NE(onlyPositions.find("in ivec2 in_boneIndices;\n"), std::string::npos);
}

class SkinningProgramMesaTest : public MesaGLESTest
{
};

// Every generated program compiles on an OpenGL ES 3.0 context.
TEST_F(SkinningProgramMesaTest, GeneratedProgramsCompile)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    GLApi& gl = *GetGLApi();
    const auto compiles = [&gl](GLenum kind, const std::string& text)
    {
        const GLuint shader = gl.CreateShader(kind);
        gl.ShaderSource(shader, text.c_str());
        gl.CompileShader(shader);
        GLint status = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
        gl.DeleteShader(shader);
        return status != 0;
    };
    EXPECT_TRUE(compiles(GL_FRAGMENT_SHADER, kSkinningFragmentShaderGLES));
    for (uint32_t channels : {0x1u, 0x3u, 0x23u})
        for (uint32_t bones : {1u, 2u, 4u})
            for (SkinningMethodGLES method : {kSkinningUniforms, kSkinningUniformBuffer, kSkinningTexture})
                EXPECT_TRUE(
                    compiles(GL_VERTEX_SHADER, GenerateSkinningVertexShaderGLES(channels, bones, method, 32)))
                    << "channels " << channels << ", bones " << bones << ", method " << method;
}
