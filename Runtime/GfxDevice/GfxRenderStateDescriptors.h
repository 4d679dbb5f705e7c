#pragma once
// Descriptions of the four render-state kinds a device makes state objects from. The pass
// render state fills them with values already clamped to the ranges below. Devices intern
// state objects by comparing these records byte by byte, so every byte, the padding
// included, has a default value and no record holds implicit padding.

#include <cstdint>

struct BlendDescriptor
{
    int32_t srcBlend = 1;      // blend factor codes: 0 zero, 1 one, 2 dst colour, 3 src colour,
    int32_t dstBlend = 0;      // 4 1-dst colour, 5 src alpha, 6 1-src colour, 7 dst alpha,
    int32_t srcBlendAlpha = 1; // 8 1-dst alpha, 9 src alpha saturate, 10 1-src alpha
    int32_t dstBlendAlpha = 0;
    int32_t blendOp = 0; // 0 add, 1 subtract, 2 reverse subtract, 3 min, 4 max; 5..20 logic ops
    int32_t blendOpAlpha = 0;
    int32_t renderTargetWriteMask = 15; // bit 3 red, 2 green, 1 blue, 0 alpha
    int32_t alphaTest = 0;              // compare code 0..8; 0 no alpha test
    int32_t alphaToMask = 0;            // 0 or 1; part of the key, not interpreted by the GL devices
};
static_assert(sizeof(BlendDescriptor) == 36);

struct DepthDescriptor
{
    uint8_t depthWrite = 1;
    uint8_t padding[3] = {};
    int32_t depthFunc = 4; // compare code 0..8; 0 depth test off
};
static_assert(sizeof(DepthDescriptor) == 8);

struct StencilDescriptor
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t padding = 0;
    int32_t stencilFuncFront = 8;   // compare code 0..8
    int32_t stencilPassOpFront = 0; // operation codes 0..7
    int32_t stencilFailOpFront = 0;
    int32_t stencilZFailOpFront = 0;
    int32_t stencilFuncBack = 8;
    int32_t stencilPassOpBack = 0;
    int32_t stencilFailOpBack = 0;
    int32_t stencilZFailOpBack = 0;
};
static_assert(sizeof(StencilDescriptor) == 36);

struct RasterDescriptor
{
    int32_t cullMode = 2;  // 0 none, 1 front faces, 2 back faces
    int32_t depthBias = 0; // units
    float slopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(RasterDescriptor) == 12);
