#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"
#include "Runtime/GfxDeviceGLES/Tests/DrawTestSupport.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "Runtime/Image/TextureFormat.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

namespace
{
constexpr int kSize = 64;

struct Vertex
{
    float position[3];
    uint32_t color; // RGBA bytes
    float uv[2];
};

} // namespace

// A textured, blended quad drawn through a mesh buffer of the started device into the app's
// framebuffer. The texture is half transparent red on the left and opaque green on the
// right, the vertex colour halves the green, the frame was cleared to blue. Drawn again with
// a texture that has no contents, it shows no texture.
TEST_F(GLESStartupTest, TexturedBlendedQuadReachesTheAppFramebuffer)
{
    for (int version : {2, 3})
    {
        START_GLES_DEVICES_OR_SKIP(version);
        {
            PropertyNamesScope names;
            GfxDeviceGLES* device = &StartedDevice();
            ASSERT_EQ(device->GetRenderer(), version == 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20);
            auto program = MakeTexturedProgram(true);
            ASSERT_TRUE(program->program->IsSupported());
            const float blue[4] = {0, 0, 1, 1};
            BeginClearedTestFrame(*device, kSize, blue);

            // 2 x 1 texels: (255, 0, 0, 128) and (0, 255, 0, 255).
            const uint8_t texels[8] = {255, 0, 0, 128, 0, 255, 0, 255};
            const TextureID texture = BindTwoTexelTexture(*device, texels);

            BlendDescriptor alpha{};
            alpha.srcBlend = alpha.srcBlendAlpha = 5;  // source alpha
            alpha.dstBlend = alpha.dstBlendAlpha = 10; // one minus source alpha
            alpha.renderTargetWriteMask = 15;
            device->SetBlendState(device->CreateBlendState(alpha), 0.0f);

            // The quad covers the middle half of the frame in x and all of it in y.
            const uint32_t tint = 0xFFFF80FFu; // r 255, g 128, b 255, a 255
            Vertex vertices[4] = {{{-0.5f, -1, 0}, tint, {0, 0}},
                                  {{-0.5f, 1, 0}, tint, {0, 1}},
                                  {{0.5f, 1, 0}, tint, {1, 1}},
                                  {{0.5f, -1, 0}, tint, {1, 0}}};
            const uint16_t indices[4] = {0, 1, 2, 3};
            VertexBufferData data;
            data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
            data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
            data.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
            data.streams[0] = {(1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                   (1u << kShaderChannelTexCoord0),
                               0, sizeof(Vertex)};
            data.buffer = reinterpret_cast<const uint8_t*>(vertices);
            data.vertexCount = 4;
            IndexBufferData indexData;
            indexData.indices = indices;
            indexData.count = 4;
            VBO* mesh = device->CreateVBO();
            mesh->UpdateVertexData(data);
            mesh->UpdateIndexData(indexData);
            UseTestProgram(*device, *program);
            mesh->DrawVBO(*program->output.channels, 0, 4, kPrimitiveQuads, 0, 4);
            device->EndFrame();

            const std::vector<uint8_t> pixels = ReadFramebuffer(*device, kSize, kSize);
            struct Probe
            {
                int x, y;
                uint8_t rgba[4];
            };
            // Left texel: red at alpha 128/255 over blue; right texel: green times the
            // tint; outside the quad: the clear colour.
            const Probe probes[] = {{20, 32, {128, 0, 127, 191}},
                                    {44, 32, {0, 128, 0, 255}},
                                    {4, 32, {0, 0, 255, 255}},
                                    {60, 60, {0, 0, 255, 255}}};
            bool matched = true;
            for (const Probe& probe : probes)
            {
                const uint8_t* got = pixels.data() + (probe.y * kSize + probe.x) * 4;
                for (int k = 0; k < 4; ++k)
                    if (std::abs(int(got[k]) - int(probe.rgba[k])) > 2)
                    {
                        ADD_FAILURE() << "OpenGL ES " << version << ".0 pixel (" << probe.x << "," << probe.y
                                      << ") channel " << k << ": " << int(got[k]) << " instead of "
                                      << int(probe.rgba[k]);
                        matched = false;
                    }
            }
            if (!matched)
            {
                const auto path = std::filesystem::temp_directory_path() /
                                  ("gles" + std::to_string(version) + "-textured-quad.png");
                EXPECT_TRUE(SaveFramePNG(path.string(), pixels, kSize, kSize));
                ADD_FAILURE() << "frame saved as " << path;
            }

            // A draw whose texture has no GL name yet (a live texture before its first frame)
            // samples an empty unit, not the texture the draw before it left there.
            BeginClearedTestFrame(*device, kSize, blue);
            const TextureID empty = device->CreateTextureID();
            device->SetTexture(kShaderFragment, 0, 0, empty, kTexDim2D, 0.0f);
            mesh->DrawVBO(*program->output.channels, 0, 4, kPrimitiveQuads, 0, 4);
            device->EndFrame();
            const std::vector<uint8_t> unfilled = ReadFramebuffer(*device, kSize, kSize);
            EXPECT_EQ(unfilled[(32 * kSize + 44) * 4 + 1], 0)
                << "OpenGL ES " << version << ".0: the empty texture drew the earlier one's green";
            device->DeleteVBO(mesh);
            device->DeleteTexture(texture);
        }
        TearDown();
    }
}

// The started device hands the start-up's context (the main context it was given) to another
// thread and takes it back.
TEST_F(GLESStartupTest, ThreadOwnershipReleasesAndRetakesTheMainContext)
{
    START_GLES_DEVICES_OR_SKIP(2);
    GfxDeviceGLES& device = StartedDevice();
    const EGLContext context = eglGetCurrentContext();
    ASSERT_NE(context, EGL_NO_CONTEXT);
    device.ReleaseThreadOwnership();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    device.AcquireThreadOwnership();
    EXPECT_EQ(eglGetCurrentContext(), context);
}
