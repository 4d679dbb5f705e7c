// Our ETC2 and EAC decoders against Mesa's own decoding: the same blocks are uploaded with
// glCompressedTexImage2D on a surfaceless GLES 3 context, fetched texel by texel into an RGBA8
// framebuffer and read back.

#include "Runtime/Image/ETC2Decompressor.h"
#include "Runtime/Image/Tests/EGLTestContext.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
GLuint CompileShader(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << "shader: " << log;
    }
    return shader;
}

// A full-screen triangle that copies texel (x, y) of the texture to pixel (x, y).
GLuint MakeTexelCopyProgram()
{
    const char* vertex = "#version 300 es\n"
                         "void main() {\n"
                         "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                         "  gl_Position = vec4(p, 0.0, 1.0);\n"
                         "}\n";
    const char* fragment = "#version 300 es\n"
                           "precision highp float;\n"
                           "uniform highp sampler2D tex;\n"
                           "out vec4 colour;\n"
                           "void main() { colour = texelFetch(tex, ivec2(gl_FragCoord.xy), 0); }\n";
    const GLuint program = glCreateProgram();
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok);
    return program;
}

// Mesa's RGBA8 texels of the compressed image, first data row first.
std::vector<uint8_t> DecodeWithMesa(GLenum internalFormat, int32_t width, int32_t height,
                                    const std::vector<uint8_t>& data)
{
    GLuint texture = 0, framebuffer = 0, renderbuffer = 0, vertexArray = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GLsizei(data.size()),
                           data.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "upload";

    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    const GLuint program = MakeTexelCopyProgram();
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "draw and read back";

    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    glDeleteTextures(1, &texture);
    return pixels;
}

// Random colour blocks, a quarter of them pushed into T, H or planar mode by forcing the
// differential bit and an out-of-range red, green or blue sum.
uint64_t RandomColourBlock(std::mt19937_64& random)
{
    uint64_t word = random();
    switch (random() % 8)
    {
    case 0: // T: red 0..3 with delta -4
        word = (word & ~(uint64_t(0x3f) << 56)) | uint64_t(random() % 4) << 59 | uint64_t(4) << 56;
        word |= uint64_t(1) << 33;
        break;
    case 1: // H: red fits (top bit clear, delta 0), green 0..3 with delta -4
        word &= ~(uint64_t(0xff) << 56 | uint64_t(0xff) << 48);
        word |= uint64_t(8 + random() % 8) << 59 | uint64_t(random() % 4) << 51 | uint64_t(4) << 48;
        word |= uint64_t(1) << 33;
        break;
    case 2: // planar: red and green fit, blue 0..3 with delta -4
        word &= ~(uint64_t(0xffffff) << 40);
        word |= uint64_t(8 + random() % 8) << 59 | uint64_t(8 + random() % 8) << 51;
        word |= uint64_t(random() % 4) << 43 | uint64_t(4) << 40;
        word |= uint64_t(1) << 33;
        break;
    default:
        break;
    }
    return word;
}

void AppendBigEndian(std::vector<uint8_t>& out, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(word >> (56 - 8 * i)));
}

TEST(ETC2MesaComparison, DecodersAgreeWithMesa)
{
    EGLTestContext context;
    ASSERT_TRUE(context.IsValid()) << context.GetError();

    struct Format
    {
        const char* name;
        GLenum internalFormat;
        int32_t blockBytes;
        Status (*decode)(uint8_t*, const uint8_t*, size_t, int32_t, int32_t, int32_t, int32_t);
    };
    const Format formats[] = {
        {"ETC2_RGB", GL_COMPRESSED_RGB8_ETC2, 8, DecompressETC2RGB},
        {"ETC2_RGBA1", GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, DecompressETC2RGBA1},
        {"ETC2_RGBA8", GL_COMPRESSED_RGBA8_ETC2_EAC, 16, DecompressETC2RGBA8},
    };
    const int32_t sizes[][2] = {{128, 64}, {6, 6}, {20, 9}};
    std::mt19937_64 random(20261216);
    for (const Format& format : formats)
        for (const auto& size : sizes)
        {
            const int32_t width = size[0], height = size[1];
            const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
            std::vector<uint8_t> data;
            for (size_t i = 0; i < blocks; ++i)
            {
                if (format.blockBytes == 16)
                    AppendBigEndian(data, random()); // EAC alpha: any bits are a valid block
                AppendBigEndian(data, RandomColourBlock(random));
            }
            const std::vector<uint8_t> expected = DecodeWithMesa(format.internalFormat, width, height, data);
            // Guard against a read-back that shows nothing: random blocks give many colours,
            // and punch-through blocks some transparent texels.
            std::set<uint32_t> colours;
            size_t transparent = 0;
            for (size_t i = 0; i < expected.size(); i += 4)
            {
                colours.insert(uint32_t(expected[i]) | uint32_t(expected[i + 1]) << 8 |
                               uint32_t(expected[i + 2]) << 16);
                transparent += expected[i + 3] == 0;
            }
            EXPECT_GT(colours.size(), size_t(width * height) / 4) << format.name;
            if (format.internalFormat == GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2 && width * height > 100)
            {
                EXPECT_GT(transparent, 0u);
            }
            std::vector<uint8_t> ours(expected.size(), 0xcd);
            ASSERT_TRUE(format.decode(ours.data(), data.data(), data.size(), width, height, width, height));
            size_t mismatches = 0;
            for (size_t i = 0; i < ours.size(); i += 4)
                if (!std::equal(ours.begin() + long(i), ours.begin() + long(i) + 4,
                                expected.begin() + long(i)) &&
                    ++mismatches <= 5)
                {
                    const size_t texel = i / 4;
                    ADD_FAILURE() << format.name << " " << width << "x" << height << " texel ("
                                  << texel % width << ", " << texel / width << "): ours " << int(ours[i])
                                  << "," << int(ours[i + 1]) << "," << int(ours[i + 2]) << ","
                                  << int(ours[i + 3]) << " Mesa " << int(expected[i]) << ","
                                  << int(expected[i + 1]) << "," << int(expected[i + 2]) << ","
                                  << int(expected[i + 3]);
                }
            EXPECT_EQ(mismatches, 0u) << format.name << " " << width << "x" << height;
        }
}
} // namespace
