#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"
#include "testing/LogCapture.h"
#include "testing/shader-fuzz/ShaderFuzz.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using ShaderTesting::RuntimeShaderTest;

// Seeds: the entry survives truncations and byte flips of a valid text.
TEST_F(RuntimeShaderTest, FuzzShaderTextSurvivesMangledText)
{
    LogCapture log; // mangled texts report what they like; only survival is checked
    const std::string text = "Shader \"F\" { Properties { _C (\"c\", Color) = (1,1,1,1) } SubShader { Tags { "
                             "\"Queue\"=\"Geometry+1\" } " +
                             ProgramPass("Blend [_C] One Stencil { Ref [_C] Pass Replace }") +
                             " UsePass \"F/P\" GrabPass { \"_G\" } } Fallback \"F\" }";
    for (size_t cut = 0; cut <= text.size(); cut += 7)
        EXPECT_EQ(FuzzShaderText(reinterpret_cast<const uint8_t*>(text.data()), cut), 0);
    std::string flipped = text;
    for (size_t i = 0; i < flipped.size(); i += 5)
    {
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
        EXPECT_EQ(FuzzShaderText(reinterpret_cast<const uint8_t*>(flipped.data()), flipped.size()), 0);
    }
}
} // namespace
