#pragma once
// The descriptions of the four render-state kinds a device makes state objects from.
// The pass render state fills them with values already clamped to these ranges.

#include <cstdint>

struct GfxBlendState
{
    int srcBlend = 1;               // factor codes 0..10
    int dstBlend = 0;               //
    int srcBlendAlpha = 1;          //
    int dstBlendAlpha = 0;          //
    int blendOp = 0;                // operation codes 0..20
    int blendOpAlpha = 0;           //
    int renderTargetWriteMask = 15; // R 8, G 4, B 2, A 1
    int alphaTest = 0;              // compare code 0..8; 0 = off
    bool alphaToMask = false;
};

struct GfxDepthState
{
    bool depthWrite = true;
    int depthFunc = 4; // compare code 0..8
};

struct GfxRasterState
{
    int cullMode = 2;  // 0 off, 1 front, 2 back
    int depthBias = 0; // units
    float slopeScaledDepthBias = 0.0f;
};

struct GfxStencilState
{
    bool stencilEnable = false;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    int stencilFuncFront = 8;   // compare code 0..8
    int stencilPassOpFront = 0; // operation codes 0..7
    int stencilFailOpFront = 0;
    int stencilZFailOpFront = 0;
    int stencilFuncBack = 8;
    int stencilPassOpBack = 0;
    int stencilFailOpBack = 0;
    int stencilZFailOpBack = 0;
};
