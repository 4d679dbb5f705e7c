#include "Runtime/GfxDeviceGLES/Tests/DrawTestSupport.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Image/TextureFormat.h"

#include <png.h>

#include <cstdio>

namespace
{
const char kTextured[] = "#ifdef VERTEX\n"
                         "attribute vec4 _glesVertex;\n"
                         "attribute vec4 _glesColor;\n"
                         "attribute vec4 _glesMultiTexCoord0;\n"
                         "uniform mat4 glstate_matrix_mvp;\n"
                         "varying vec2 uv;\n"
                         "varying vec4 tint;\n"
                         "void main() {\n"
                         "  uv = _glesMultiTexCoord0.xy;\n"
                         "  tint = _glesColor;\n"
                         "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                         "}\n"
                         "#endif\n"
                         "#ifdef FRAGMENT\n"
                         "varying vec2 uv;\n"
                         "varying vec4 tint;\n"
                         "uniform sampler2D _MainTex;\n"
                         "void main() {\n"
                         "  gl_FragColor = texture2D(_MainTex, uv)TINT;\n"
                         "}\n"
                         "#endif\n";

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

PropertyNamesScope::PropertyNamesScope()
{
    FastPropertyName::Init("_MainTex");
}

std::unique_ptr<TestProgramGLES> MakeTexturedProgram(bool timesVertexColor)
{
    std::string text = kTextured;
    text.replace(text.find("TINT"), 4, timesVertexColor ? " * tint" : "");
    auto result = std::make_unique<TestProgramGLES>();
    result->program = std::make_unique<GlslGpuProgramGLES>(text, result->output);
    return result;
}

void UseTestProgram(GfxDeviceGLES& device, TestProgramGLES& program)
{
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    programs[kShaderVertex] = program.program.get();
    params[kShaderVertex] = program.output.params;
    device.SetShadersThreadable(nullptr, programs, params, buffers);
}

void SetIdentityTransforms(GfxDeviceGLES& device)
{
    device.SetViewMatrix(kIdentity);
    device.SetWorldMatrix(kIdentity);
    device.SetProjectionMatrix(kIdentity);
}

void BeginClearedTestFrame(GfxDeviceGLES& device, int size, const float clearColor[4])
{
    device.BeginFrame();
    SetIdentityTransforms(device);
    device.SetViewport(0, 0, size, size);
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearColor | kGfxClearDepth, clearColor ? clearColor : black, 1.0f, 0);
}

TextureID BindTwoTexelTexture(GfxDeviceGLES& device, const uint8_t texels[8])
{
    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, texels, 8, 2, 1, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    device.SetTextureParams(texture, kTexDim2D, 0, 1, 1, false, 0);
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    return texture;
}

void DrawImmediateQuad(GfxDeviceGLES& device, float x0, float y0, float x1, float y1, const float color[4])
{
    device.ImmediateBegin(kPrimitiveQuads);
    if (color)
        device.ImmediateColor(color[0], color[1], color[2], color[3]);
    const float corners[4][4] = {{x0, y0, 0, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
    for (const float* corner : corners)
    {
        device.ImmediateTexCoordAll(corner[2], corner[3], 0);
        device.ImmediateVertex(corner[0], corner[1], 0);
    }
    device.ImmediateEnd();
}

std::vector<uint8_t> ReadFramebuffer(GfxDeviceGLES& device, int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    (void)device.CaptureScreenshot(0, 0, width, height, rgba.data());
    return rgba;
}

bool SaveFramePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
    if (ok)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = height - 1; y >= 0; --y)
            png_write_row(png, rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}
