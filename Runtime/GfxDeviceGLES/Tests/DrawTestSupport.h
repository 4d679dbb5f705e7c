#pragma once
// Drawing helpers of the Mesa tests: a program that samples one texture (optionally
// times the vertex colour), immediate-mode quads, pixel reads and PNG files of a frame.

#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The property names the test programs read, in the device area's table (which the fixture's
// scope ends).
struct PropertyNamesScope
{
    PropertyNamesScope();
};

struct TestProgramGLES
{
    GpuProgramCreationOutput output;
    std::unique_ptr<GlslGpuProgramGLES> program;
};

// `_MainTex` sampled at the first texture coordinate, times the vertex colour when asked.
std::unique_ptr<TestProgramGLES> MakeTexturedProgram(bool timesVertexColor);
// Makes the program current for the following draws.
void UseTestProgram(GfxDeviceGLES& device, TestProgramGLES& program);
// Identity world, view and projection, so positions are clip coordinates.
void SetIdentityTransforms(GfxDeviceGLES& device);
// Begins a frame of size x size pixels with identity transforms, cleared to `clearColor`
// (opaque black without one).
void BeginClearedTestFrame(GfxDeviceGLES& device, int size, const float clearColor[4] = nullptr);
// Uploads two RGBA texels (left, right) as a clamped, point-sampled texture on unit 0.
TextureID BindTwoTexelTexture(GfxDeviceGLES& device, const uint8_t texels[8]);
// One quad from (x0, y0) to (x1, y1) in clip coordinates with texture coordinates 0..1.
void DrawImmediateQuad(GfxDeviceGLES& device, float x0, float y0, float x1, float y1,
                       const float color[4] = nullptr);

// RGBA bytes of the whole bound framebuffer, bottom row first.
std::vector<uint8_t> ReadFramebuffer(GfxDeviceGLES& device, int width, int height);
// Writes RGBA rows (bottom row first) as a PNG, top row first; false on failure.
bool SaveFramePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
