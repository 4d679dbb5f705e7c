#include "Runtime/Shaders/Tests/ShaderFuzzEntries.h"

#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabStartup.h"
#include "Runtime/Shaders/Tests/RuntimeShaderFixture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

int FuzzShaderText(const uint8_t* data, size_t size)
{
    ShaderLab::InitializeShaderLab();
    std::vector<int> dependencies;
    ShaderErrorSet errors;
    std::unique_ptr<ShaderLab::ParserShader> tree;
    std::unique_ptr<ShaderLab::RuntimeShader> shader(ShaderLab::ParseShaderFromText(
        reinterpret_cast<const char*>(data), size, dependencies, false, &tree, errors, 8));
    if (shader)
        shader->ChooseSubShaders();
    return 0;
}

int FuzzSavedPropertySheet(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    ZemraPropertySheet sheet;
    sheet.Transfer(transfer);
    transfer.EndReading();
    return 0;
}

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
