// Program texts in the shader translator's conventions, in each prefix and fog choice, and
// the fixed-function generator's sources compiled as libraries.

#include "Runtime/GfxDeviceMetal/FixedFunctionMetal.h"
#include "fuzz/FuzzTarget.h"

#include <string>

namespace
{
const char* const kVertex = "#include <metal_stdlib>\n"
                            "using namespace metal;\n"
                            "struct xlatMtlShaderInput {\n"
                            "  float4 _glesVertex [[attribute(0)]];\n"
                            "};\n"
                            "struct xlatMtlShaderOutput {\n"
                            "  float4 gl_Position [[position]];\n"
                            "};\n"
                            "struct xlatMtlShaderUniform {\n"
                            "  float4x4 glstate_matrix_mvp;\n"
                            "};\n"
                            "vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
                            "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
                            "{\n"
                            "  xlatMtlShaderOutput _mtl_o;\n"
                            "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);\n"
                            "  return _mtl_o;\n"
                            "}\n";
const char* const kFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct xlatMtlShaderInput {\n"
    "  float4 xlv_COLOR;\n"
    "};\n"
    "struct xlatMtlShaderOutput {\n"
    "  half4 _glesFragData_0 [[color(0)]];\n"
    "};\n"
    "struct xlatMtlShaderUniform {\n"
    "  half4 _Color;\n"
    "};\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
    "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  _mtl_o._glesFragData_0 = _mtl_u._Color;\n"
    "  return _mtl_o;\n"
    "}\n";

void AddText(FuzzSeeds& seeds, const std::string& name, uint8_t choice, const std::string& text)
{
    std::vector<uint8_t> bytes{choice};
    bytes.insert(bytes.end(), text.begin(), text.end());
    seeds.Add(name, std::move(bytes));
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (uint8_t fog = 0; fog < 8; fog += 7)
    {
        const uint8_t bits = static_cast<uint8_t>(fog << 2);
        AddText(seeds, "vertex-fog" + std::to_string(fog), bits, kVertex);
        AddText(seeds, "fragment-fog" + std::to_string(fog), bits | 1, kFragment);
        AddText(seeds, "whole-text-fog" + std::to_string(fog), bits | 2, std::string("metal_vs\n") + kVertex);
    }
    FixedFunctionProgramKey key;
    key.flags = FixedFunctionProgramKey::kLighting | FixedFunctionProgramKey::kHasNormals;
    key.lightCount = 2;
    key.lightTypes = 0x20;
    key.unitCount = 2;
    key.colorCombiners[0] = key.alphaCombiners[0] = 0x01010100; // texture x previous
    key.colorCombiners[1] = 0x0101a003;                         // three-argument form
    key.fogMode = 2;
    key.alphaTest = 4;
    AddText(seeds, "fixed-function-vertex", 3, GenerateFixedFunctionVertexSourceMetal(key));
    AddText(seeds, "fixed-function-fragment", 3, GenerateFixedFunctionFragmentSourceMetal(key));
}
