// The OpenGL ES 3.0 device on Mesa (llvmpipe): 10,000 draws of a small mesh with a
// program and texture change every tenth draw, through the device beside the same GL
// calls issued directly in the same run; and texture upload throughput for RGBA32 and
// ETC2 through the device. Every timed iteration ends with glFinish, so the GPU work of
// both paths is in the figure.

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDeviceGLES/GLESState.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kDraws = 10000;
constexpr int kSwitchEvery = 10;
constexpr int kMaterials = 4;
constexpr int kTextureSize = 32;

const char kProgram[] = "#ifdef VERTEX\n"
                        "attribute vec4 _glesVertex;\n"
                        "attribute vec4 _glesMultiTexCoord0;\n"
                        "uniform mat4 glstate_matrix_mvp;\n"
                        "varying vec2 uv;\n"
                        "void main() {\n"
                        "  uv = _glesMultiTexCoord0.xy;\n"
                        "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                        "}\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n"
                        "varying vec2 uv;\n"
                        "uniform sampler2D _MainTex;\n"
                        "void main() {\n"
                        "  gl_FragColor = texture2D(_MainTex, uv)SCALE;\n"
                        "}\n"
                        "#endif\n";

int Quiet(int, const char*, va_list)
{
    return 0;
}

struct Vertex
{
    float position[3];
    float uv[2];
};

// One context, one device, the materials and the mesh, made once for the process.
struct Scene
{
    // The device areas' states (texture IDs and their native names; the OpenGL ES state) for the
    // scene's device.
    GfxDeviceAreaScope area{&RegisterGLESStateStartup};
    EGLSurfacelessContext context;
    std::unique_ptr<GfxDeviceGLES> device;
    std::vector<std::unique_ptr<GpuProgramCreationOutput>> outputs;
    std::vector<std::unique_ptr<GlslGpuProgramGLES>> programs;
    std::vector<TextureID> textures;
    VBO* mesh = nullptr;
    // The same objects for the direct path.
    GLuint rawVertices = 0, rawIndices = 0;
    std::vector<GLuint> rawPrograms, rawTextures;
    std::vector<GLint> rawMvp;
    bool ok = false;

    Scene()
    {
        if (!context.Create(3, 256, 256))
            return;
        SetGLApi(&GetRealGLApi());
        SetLogOutputHook(Quiet);
        device.reset(static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES30()));
        SetLogOutputHook(nullptr);
        FastPropertyName::Init("_MainTex");
        device->SetViewport(0, 0, 256, 256);
        std::mt19937 random(1);
        for (int m = 0; m < kMaterials; ++m)
        {
            std::string text = kProgram;
            text.replace(text.find("SCALE"), 5, " * " + std::to_string(0.5 + 0.1 * m));
            outputs.push_back(std::make_unique<GpuProgramCreationOutput>());
            programs.push_back(std::make_unique<GlslGpuProgramGLES>(text, *outputs.back()));
            std::vector<uint8_t> texels(kTextureSize * kTextureSize * 4);
            for (uint8_t& t : texels)
                t = static_cast<uint8_t>(random());
            const TextureID texture = device->CreateTextureID();
            device->UploadTexture2D(texture, kTexDim2D, texels.data(), static_cast<int>(texels.size()),
                                    kTextureSize, kTextureSize, kTexFormatRGBA32, 1, 0, 0, 0, 0);
            device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, false, 0);
            textures.push_back(texture);

            rawPrograms.push_back(programs.back()->GetGLProgram(0));
            rawMvp.push_back(glGetUniformLocation(rawPrograms.back(), "glstate_matrix_mvp"));
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            rawTextures.push_back(name);
        }
        const Vertex vertices[4] = {{{-0.02f, -0.02f, 0}, {0, 0}},
                                    {{-0.02f, 0.02f, 0}, {0, 1}},
                                    {{0.02f, 0.02f, 0}, {1, 1}},
                                    {{0.02f, -0.02f, 0}, {1, 0}}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
        data.streams[0] = {(1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), 0, sizeof(Vertex)};
        data.buffer = reinterpret_cast<const uint8_t*>(vertices);
        data.vertexCount = 4;
        IndexBufferData indexData;
        indexData.indices = indices;
        indexData.count = 6;
        mesh = device->CreateVBO();
        mesh->UpdateVertexData(data);
        mesh->UpdateIndexData(indexData);

        glGenBuffers(1, &rawVertices);
        glBindBuffer(GL_ARRAY_BUFFER, rawVertices);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        glGenBuffers(1, &rawIndices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rawIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        ok = true;
    }
};

Scene& GetScene()
{
    static Scene* scene = new Scene(); // lives until exit: the context must outlast every benchmark
    return *scene;
}

void Translation(float x, float y, float out[16])
{
    for (int i = 0; i < 16; ++i)
        out[i] = i % 5 == 0 ? 1.0f : 0.0f;
    out[12] = x;
    out[13] = y;
}

void BM_DrawsThroughDevice(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
    {
        state.SkipWithError("no Mesa surfaceless context");
        return;
    }
    GfxDeviceGLES& device = *scene.device;
    device.InvalidateState();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    float world[16];
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            if (i % kSwitchEvery == 0)
            {
                const int m = (i / kSwitchEvery) % kMaterials;
                GpuProgram* programs[kShaderTypeCount] = {};
                const GpuProgramParameters* params[kShaderTypeCount] = {};
                const uint8_t* buffers[kShaderTypeCount] = {};
                programs[kShaderVertex] = scene.programs[m].get();
                params[kShaderVertex] = scene.outputs[m]->params;
                device.SetShadersThreadable(nullptr, programs, params, buffers);
                device.SetTexture(kShaderFragment, 0, 0, scene.textures[m], kTexDim2D, 0.0f);
            }
            Translation(-0.9f + 0.018f * static_cast<float>(i % 100),
                        -0.9f + 0.018f * static_cast<float>(i / 100), world);
            device.SetWorldMatrix(world);
            scene.mesh->DrawVBO(*scene.outputs[0]->channels, 0, 6, kPrimitiveTriangles, 0, 4);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DrawsThroughDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawsDirectGL(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
    {
        state.SkipWithError("no Mesa surfaceless context");
        return;
    }
    scene.device->InvalidateState();
    float world[16];
    for (auto _ : state)
    {
        glBindBuffer(GL_ARRAY_BUFFER, scene.rawVertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.rawIndices);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(12));
        glActiveTexture(GL_TEXTURE0);
        int m = 0;
        for (int i = 0; i < kDraws; ++i)
        {
            if (i % kSwitchEvery == 0)
            {
                m = (i / kSwitchEvery) % kMaterials;
                glUseProgram(scene.rawPrograms[m]);
                glBindTexture(GL_TEXTURE_2D, scene.rawTextures[m]);
            }
            Translation(-0.9f + 0.018f * static_cast<float>(i % 100),
                        -0.9f + 0.018f * static_cast<float>(i / 100), world);
            glUniformMatrix4fv(scene.rawMvp[m], 1, GL_FALSE, world);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(3);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DrawsDirectGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// Upload throughput of the source bytes of a 512 x 512 texture without mips.
void BM_UploadTexture(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
    {
        state.SkipWithError("no Mesa surfaceless context");
        return;
    }
    const int format = static_cast<int>(state.range(0));
    const int size = 512;
    std::vector<uint8_t> bytes(CalculateImageSize(size, size, format));
    std::mt19937 random(2);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    const TextureID texture = scene.device->CreateTextureID();
    for (auto _ : state)
    {
        scene.device->UploadTexture2D(texture, kTexDim2D, bytes.data(), static_cast<int>(bytes.size()), size,
                                      size, format, 1, 0, 0, 0, 0);
        glFinish();
    }
    scene.device->DeleteTexture(texture);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.SetLabel(format == kTexFormatRGBA32 ? "RGBA32" : "ETC2_RGB");
}
BENCHMARK(BM_UploadTexture)->Arg(kTexFormatRGBA32)->Arg(kTexFormatETC2_RGB)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
