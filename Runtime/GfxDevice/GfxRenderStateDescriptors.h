#pragma once
// Descriptions of the four render-state kinds. Devices intern state objects by comparing
// these records byte by byte, so whoever builds one zero-fills it first.

#include <cstdint>

struct GfxBlendState
{
    int32_t srcBlend;      // blend factor codes: 0 zero, 1 one, 2 dst colour, 3 src colour,
    int32_t dstBlend;      // 4 1-dst colour, 5 src alpha, 6 1-src colour, 7 dst alpha,
    int32_t srcBlendAlpha; // 8 1-dst alpha, 9 src alpha saturate, 10 1-src alpha
    int32_t dstBlendAlpha;
    int32_t blendOp; // 0 add, 1 subtract, 2 reverse subtract, 3 min, 4 max
    int32_t blendOpAlpha;
    int32_t renderTargetWriteMask; // bit 3 red, 2 green, 1 blue, 0 alpha
    int32_t alphaTest;             // compare code; 0 no alpha test
    int32_t reserved;              // part of the key, not interpreted by the GL devices
};
static_assert(sizeof(GfxBlendState) == 36);

struct GfxDepthState
{
    uint8_t depthWrite;
    uint8_t padding[3];
    int32_t depthFunc; // compare code; 0 depth test off
};
static_assert(sizeof(GfxDepthState) == 8);

struct GfxStencilState
{
    uint8_t stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t padding;
    int32_t stencilFuncFront; // compare code
    int32_t stencilPassOpFront;
    int32_t stencilFailOpFront;
    int32_t stencilZFailOpFront;
    int32_t stencilFuncBack;
    int32_t stencilPassOpBack;
    int32_t stencilFailOpBack;
    int32_t stencilZFailOpBack;
};
static_assert(sizeof(GfxStencilState) == 36);

struct GfxRasterState
{
    int32_t cullMode; // 0 none, 1 front faces, 2 back faces
    int32_t depthBias;
    float slopeScaledDepthBias;
};
static_assert(sizeof(GfxRasterState) == 12);
