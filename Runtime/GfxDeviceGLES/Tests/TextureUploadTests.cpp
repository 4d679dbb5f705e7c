#include "Runtime/GfxDeviceGLES/Tests/DrawTestSupport.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/LogCapture.h"
#include "testing/gl-faults/ForwardingGLApi.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using ::testing::Contains;

namespace
{
constexpr int kViewport = 64;

struct UploadCase
{
    int format;
    int size;
    bool alphaOnly;
    bool blitted = false; // converted by the pixel blitter before upload
};

// Source bytes and the RGBA pixels a sampler must return for them.
struct SourceTexture
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> expected;
};

SourceTexture MakeSource(const UploadCase& c, std::mt19937& random)
{
    SourceTexture result;
    const int n = c.size;
    result.expected.resize(static_cast<size_t>(n) * n * 4);
    result.bytes.resize(CalculateImageSize(n, n, c.format));
    if (IsCompressedTextureFormat(c.format))
    {
        for (uint8_t& byte : result.bytes)
            byte = static_cast<uint8_t>(random());
        if (c.format == kTexFormatETC_RGB4)
            for (size_t block = 0; block < result.bytes.size(); block += 8)
                result.bytes[block + 3] &= ~0x02; // individual mode: the same colours under both decoders
        const int decoded = c.format == kTexFormatETC_RGB4 ? kTexFormatETC2_RGB : c.format;
        EXPECT_TRUE(DecompressPVRTC(decoded, n, n, result.bytes.data(), result.bytes.size(), n, n,
                                    result.expected.data()));
        return result;
    }
    // Components of 0 or 255 survive every format's precision exactly.
    Image reference(n, n, kTexFormatRGBA32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            uint8_t* p = reference.GetRowPtr(y) + x * 4;
            const uint32_t bits = static_cast<uint32_t>(random());
            p[0] = bits & 1 ? 255 : 0;
            p[1] = bits & 2 ? 255 : 0;
            p[2] = bits & 4 ? 255 : 0;
            p[3] = bits & 8 ? 255 : 0;
        }
    ImageReference source(n, n, GetRowBytesFromWidthAndFormat(n, c.format), c.format, result.bytes.data());
    source.BlitImage(reference);
    std::memcpy(result.expected.data(), reference.GetImageData(), result.expected.size());
    if (c.blitted)
    {
        ImageReference expected(n, n, n * 4, kTexFormatRGBA32, result.expected.data());
        expected.BlitImage(source);
    }
    const bool opaque = c.format == kTexFormatRGB24 || c.format == kTexFormatRGB565;
    for (size_t i = 3; opaque && i < result.expected.size(); i += 4)
        result.expected[i] = 255;
    return result;
}

// Draws the texture over the whole viewport and compares each texel's centre.
void ExpectTextureReadsBack(GfxDeviceGLES& device, TestProgramGLES& program, const UploadCase& c,
                            const SourceTexture& source, const char* label)
{
    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, source.bytes.data(), static_cast<int>(source.bytes.size()),
                           c.size, c.size, c.format, 1, 0, 0, 0, 0);
    device.SetTextureParams(texture, kTexDim2D, 0, 1, 1, false, 0);
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    UseTestProgram(device, program);
    DrawImmediateQuad(device, -1, -1, 1, 1);
    const std::vector<uint8_t> pixels = ReadFramebuffer(device, kViewport, kViewport);
    const int step = kViewport / c.size;
    int mismatches = 0;
    for (int y = 0; y < c.size && mismatches < 4; ++y)
        for (int x = 0; x < c.size && mismatches < 4; ++x)
        {
            const uint8_t* got =
                pixels.data() + ((y * step + step / 2) * kViewport + x * step + step / 2) * 4;
            const uint8_t* want = source.expected.data() + (y * c.size + x) * 4;
            for (int k = c.alphaOnly ? 3 : 0; k < 4; ++k)
                if (got[k] != want[k])
                {
                    ADD_FAILURE() << label << " format " << c.format << " texel (" << x << "," << y
                                  << ") channel " << k << ": " << int(got[k]) << " != " << int(want[k]);
                    ++mismatches;
                    break;
                }
        }
    device.DeleteTexture(texture);
}

const UploadCase kCases[] = {
    {kTexFormatAlpha8, 4, true},       {kTexFormatARGB4444, 4, false, true},
    {kTexFormatRGB24, 4, false},       {kTexFormatRGBA32, 4, false},
    {kTexFormatARGB32, 4, false},      {kTexFormatRGB565, 4, false},
    {kTexFormatRGBA4444, 4, false},    {kTexFormatBGRA32, 4, false},
    {kTexFormatPVRTC_RGB2, 16, false}, {kTexFormatPVRTC_RGBA2, 16, false},
    {kTexFormatPVRTC_RGB4, 16, false}, {kTexFormatPVRTC_RGBA4, 16, false},
    {kTexFormatETC_RGB4, 4, false},    {kTexFormatETC2_RGB, 4, false},
    {kTexFormatETC2_RGBA1, 4, false},  {kTexFormatETC2_RGBA8, 4, false},
};

// Draws every case through `device` and compares what the sampler returns; answers the console
// lines of the uploads (their decoding and conversion notices).
std::string ExpectEveryFormatReadsBack(GfxDeviceGLES& device, int seed, const char* label)
{
    auto program = MakeTexturedProgram(false);
    EXPECT_TRUE(program->program->IsSupported());
    SetIdentityTransforms(device);
    device.SetViewport(0, 0, kViewport, kViewport);
    BlendDescriptor opaque{};
    opaque.srcBlend = opaque.srcBlendAlpha = 1;
    opaque.renderTargetWriteMask = 15;
    device.SetBlendState(device.CreateBlendState(opaque), 0.0f);
    std::mt19937 random(seed);
    ConsoleCapture console;
    for (const UploadCase& c : kCases)
    {
        const SourceTexture source = MakeSource(c, random);
        ExpectTextureReadsBack(device, *program, c, source, label);
    }
    return console.Get();
}

// The real table with names taken out of its extension list, as a phone's driver lacks them.
class MissingExtensionsGLApi final : public ForwardingGLApi
{
public:
    MissingExtensionsGLApi(GLApi& inner, std::vector<std::string> missing) : ForwardingGLApi(inner)
    {
        const GLubyte* list = inner.GetString(GL_EXTENSIONS);
        std::istringstream words(list ? reinterpret_cast<const char*>(list) : "");
        for (std::string word; words >> word;)
            if (std::find(missing.begin(), missing.end(), word) == missing.end())
                m_Extensions += (m_Extensions.empty() ? "" : " ") + word;
    }
    const GLubyte* GetString(GLenum name) override
    {
        return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(m_Extensions.c_str())
                                     : ForwardingGLApi::GetString(name);
    }

private:
    std::string m_Extensions;
};
} // namespace

TEST_F(MesaGLESTest, EveryFormatUploadsAndReadsBackOnBothDevices)
{
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        PropertyNamesScope names;
        {
            auto device = MakeDevice(version);
            const std::string console = ExpectEveryFormatReadsBack(
                *device, version, version == 2 ? "OpenGL ES 2.0" : "OpenGL ES 3.0");
            if (version == 3)
                EXPECT_THAT(console, ::testing::HasSubstr("PVRTC compressed texture format not supported"));
            else
                EXPECT_THAT(console, ::testing::HasSubstr(
                                         "WARNING: PVRTC texture format is not supported, decompressing"));
        }
        TearDown();
    }
}

// A 2.0 phone without ETC1 or BGRA textures: ETC1 is decoded (an ETC1 block is an ETC2 block of
// the same colours) and BGRA converted, so every format still reads back.
TEST_F(MesaGLESTest, EveryFormatReadsBackOnA20DeviceWithoutTheFormatExtensions)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    MissingExtensionsGLApi gl(GetRealGLApi(),
                              {"GL_OES_compressed_ETC1_RGB8_texture", "GL_EXT_texture_format_BGRA8888",
                               "GL_APPLE_texture_format_BGRA8888", "GL_IMG_texture_format_BGRA8888"});
    SetGLApi(&gl);
    PropertyNamesScope names;
    {
        auto device = MakeDevice(2);
        ASSERT_FALSE(device->Caps().supportsTextureFormat[kTexFormatETC_RGB4]);
        ASSERT_FALSE(device->Caps().supportsTextureFormat[kTexFormatBGRA32]);
        LogCapture log;
        const std::string console =
            ExpectEveryFormatReadsBack(*device, 2, "OpenGL ES 2.0 without ETC1 and BGRA");
        EXPECT_THAT(console,
                    ::testing::HasSubstr("WARNING: ETC texture format is not supported, decompressing"));
        EXPECT_EQ(log.Count(), 0u);
    }
    TearDown();
}

TEST_F(RecordingGLESTest, Gles20SkipsLevelsAndDropsLevelsAboveTheMaximumSize)
{
    m_GL.integers[GL_MAX_TEXTURE_SIZE] = 16;
    auto device = MakeDevice(false);
    std::vector<uint8_t> data(CalculateImageSizeForMips(128, 128, kTexFormatRGBA32, 8));
    const TextureID texture = device->CreateTextureID();
    device->UploadTexture2D(texture, kTexDim2D, data.data(), static_cast<int>(data.size()), 128, 128,
                            kTexFormatRGBA32, 8, 0, 2, 0, 0);
    // Level 2 (32) is above the maximum; 16 becomes GL level 0.
    std::vector<std::string> uploads;
    for (const std::string& line : m_GL.Log())
        if (line.rfind("glTexImage2D", 0) == 0)
            uploads.push_back(line);
    const std::vector<std::string> expected = {
        GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE),
        GLCall("glTexImage2D", GL_TEXTURE_2D, 1, GL_RGBA, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE),
        GLCall("glTexImage2D", GL_TEXTURE_2D, 2, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE),
        GLCall("glTexImage2D", GL_TEXTURE_2D, 3, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE),
        GLCall("glTexImage2D", GL_TEXTURE_2D, 4, GL_RGBA, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE)};
    EXPECT_EQ(uploads, expected);
    EXPECT_EQ(device->GetTextureUploadBytes(texture), data.size());

    // A skip count beyond the chain leaves the last level only.
    m_GL.ClearLog();
    device->UploadTexture2D(texture, kTexDim2D, data.data(), static_cast<int>(data.size()), 128, 128,
                            kTexFormatRGBA32, 8, 0, 10, 0, 0);
    EXPECT_EQ(m_GL.Count("glTexImage2D"), 1);
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE)));
}

// A driver that gives no texture name (0) leaves the texture without one: nothing is uploaded
// into the default texture that every texture without a name shows, and the next upload asks again.
TEST_F(RecordingGLESTest, TextureWithoutANameFromTheDriverIsNotUploadedUntilOneIsGiven)
{
    for (const bool gles30 : {false, true})
    {
        SCOPED_TRACE(gles30 ? "OpenGL ES 3.0" : "OpenGL ES 2.0");
        auto device = MakeDevice(gles30);
        std::vector<uint8_t> data(CalculateImageSize(4, 4, kTexFormatRGBA32));
        const TextureID texture = device->CreateTextureID();
        m_GL.zeroNames = 2; // the upload's name and the sampler settings' name
        m_GL.ClearLog();
        device->UploadTexture2D(texture, kTexDim2D, data.data(), static_cast<int>(data.size()), 4, 4,
                                kTexFormatRGBA32, 1, 0, 0, 0, 0);
        device->SetTextureParams(texture, kTexDim2D, 1, 1, 1, false, 0);
        EXPECT_EQ(m_GL.zeroNames, 0);
        EXPECT_EQ(TextureIdMap::Query(texture), 0);
        EXPECT_EQ(m_GL.Count("glTexImage2D") + m_GL.Count("glTexSubImage2D"), 0);
        EXPECT_EQ(m_GL.Count("glTexParameteri"), 0);
        EXPECT_EQ(device->GetTextureUploadBytes(texture), 0u);

        m_GL.ClearLog();
        device->UploadTexture2D(texture, kTexDim2D, data.data(), static_cast<int>(data.size()), 4, 4,
                                kTexFormatRGBA32, 1, 0, 0, 0, 0);
        const GLuint name = static_cast<GLuint>(TextureIdMap::Query(texture));
        EXPECT_NE(name, 0u);
        EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBindTexture", GL_TEXTURE_2D, name)));
        EXPECT_EQ(m_GL.Count("glTexImage2D") + m_GL.Count("glTexSubImage2D"), 1);
        EXPECT_EQ(device->GetTextureUploadBytes(texture), data.size());
        device->DeleteTexture(texture);
    }
}

TEST_F(RecordingGLESTest, Gles20CompressedSizesAndDecoderFailures)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_IMG_texture_compression_pvrtc GL_EXT_texture_compression_s3tc";
    auto device = MakeDevice(false);
    std::vector<uint8_t> data(4096);
    device->UploadTexture2D(device->CreateTextureID(), kTexDim2D, data.data(), 32, 4, 4, kTexFormatPVRTC_RGB4,
                            1, 0, 0, 0, 0);
    device->UploadTexture2D(device->CreateTextureID(), kTexDim2D, data.data(), 32, 8, 4, kTexFormatPVRTC_RGB2,
                            1, 0, 0, 0, 0);
    device->UploadTexture2D(device->CreateTextureID(), kTexDim2D, data.data(), 64, 8, 8, kTexFormatDXT3, 1, 0,
                            0, 0, 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glCompressedTexImage2D", GL_TEXTURE_2D, 0,
                                            GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 4, 4, 32)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glCompressedTexImage2D", GL_TEXTURE_2D, 0,
                                            GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 8, 4, 32)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glCompressedTexImage2D", GL_TEXTURE_2D, 0,
                                            GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 8, 8, 64)));

    // ATC without its extension is to be decoded; the decoder has no ATC entry, so the level
    // is reported and uploaded as zeros rather than as stale memory.
    m_GL.ClearLog();
    LogCapture log;
    ConsoleCapture console;
    device->UploadTexture2D(device->CreateTextureID(), kTexDim2D, data.data(), 8, 4, 4, kTexFormatATC_RGB4, 1,
                            0, 0, 0, 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Decompressing level 0 failed!"));
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE)));
    EXPECT_THAT(console.Get(), ::testing::HasSubstr("WARNING: ATC texture format is not supported"));
}

TEST_F(MesaGLESTest, DecodedMipLevelsUploadZerosWhereTheDecoderLeavesTheBuffer)
{
    // An 8 x 8 PVRTC chain on OpenGL ES 3.0: the 2 x 2 and 1 x 1 levels are decoded into a
    // buffer of 4-pixel rows and upload its first bytes, so the bytes the decoder does not write
    // must be zeros, not the pixels of the larger level decoded before them. Each level is read
    // back through a framebuffer.
    START_MESA_CONTEXT_OR_SKIP(3);
    {
        auto device = MakeDevice(3);
        constexpr int kLevels = 4;
        std::vector<uint8_t> data(CalculateImageSizeForMips(8, 8, kTexFormatPVRTC_RGBA4, kLevels));
        std::mt19937 random(12);
        for (uint8_t& byte : data)
            byte = static_cast<uint8_t>(random());
        ConsoleCapture console;
        const TextureID texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, data.data(), static_cast<int>(data.size()), 8, 8,
                                kTexFormatPVRTC_RGBA4, kLevels, 0, 0, 0, 0);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        const uint8_t* level = data.data();
        for (int i = 0, w = 8; i < kLevels; ++i, w /= 2)
        {
            const int padded = (w + 3) & ~3;
            std::vector<uint8_t> expected(size_t(padded) * size_t(padded) * 4, 0);
            const size_t size = CalculateImageSize(w, w, kTexFormatPVRTC_RGBA4);
            ASSERT_TRUE(
                DecompressPVRTC(kTexFormatPVRTC_RGBA4, w, w, level, size, padded, padded, expected.data()));
            expected.resize(size_t(w) * size_t(w) * 4);
            level += size;
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   static_cast<GLuint>(TextureIdMap::Query(texture)), i);
            ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE))
                << "level " << i;
            std::vector<uint8_t> got(expected.size(), 0xcd);
            glReadPixels(0, 0, w, w, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
            EXPECT_EQ(got, expected) << "level " << i;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        device->DeleteTexture(texture);
    }
    TearDown();
}

TEST_F(RecordingGLESTest, Gles30UsesTheBgraEntryConvertsArgbAndCountsCubeBytes)
{
    auto device = MakeDevice(true);
    std::vector<uint8_t> data(6 * 64);
    device->MutableCaps().supportsTextureFormat[kTexFormatBGRA32] = true;
    device->UploadTexture2D(device->CreateTextureID(), kTexDim2D, data.data(), 64, 4, 4, kTexFormatBGRA32, 1,
                            0, 0, 0, 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_BGRA_EXT, 4, 4, GL_BGRA_EXT,
                                            GL_UNSIGNED_BYTE)));
    device->MutableCaps().supportsTextureFormat[kTexFormatBGRA32] = false;
    m_GL.ClearLog();
    device->UploadTexture2D(device->CreateTextureID(), kTexDim2D, data.data(), 64, 4, 4, kTexFormatBGRA32, 1,
                            0, 0, 0, 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexImage2D", GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, GL_RGBA,
                                            GL_UNSIGNED_BYTE)));

    ConsoleCapture console;
    device->UploadTexture2D(device->CreateTextureID(), kTexDim2D, data.data(), 64, 4, 4, kTexFormatARGB32, 1,
                            0, 0, 0, 0);
    EXPECT_THAT(console.Get(),
                ::testing::HasSubstr("WARNING: no native support for texture format 5, converting to 4!"));

    const TextureID cube = device->CreateTextureID();
    device->UploadTextureCube(cube, data.data(), 6 * 64, 64, 4, kTexFormatRGBA32, 1, 0, 0);
    EXPECT_EQ(device->GetTextureUploadBytes(cube), 6u * 64u);

    LogCapture log;
    const TextureID volume = device->CreateTextureID();
    device->UploadTexture3D(volume, data.data(), 64, 4, 4, 4, kTexFormatDXT5, 1, 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Compressed 3D textures are not supported!"));
    EXPECT_EQ(device->GetTextureUploadBytes(volume), 0u);
}

// 3D textures: uncompressed levels go up slice block by slice block; ARGB32 is converted slice
// by slice; compressed data, OpenGL ES 2.0 and data shorter than the levels upload nothing.
TEST_F(RecordingGLESTest, Texture3DUploadsUncompressedLevelsOnGles30Only)
{
    auto device = MakeDevice(true);
    // 4 x 4 x 2 RGBA32 with two levels: 128 + 16 bytes.
    std::vector<uint8_t> bytes(144, 7);
    const TextureID texture = device->CreateTextureID();
    device->UploadTexture3D(texture, bytes.data(), 144, 4, 4, 2, kTexFormatRGBA32, 2, 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexImage3D", GL_TEXTURE_3D, 0, GL_RGBA8, 4, 4, 2, GL_RGBA,
                                            GL_UNSIGNED_BYTE)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexImage3D", GL_TEXTURE_3D, 1, GL_RGBA8, 2, 2, 1, GL_RGBA,
                                            GL_UNSIGNED_BYTE)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexParameteri", GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 1)));
    EXPECT_EQ(device->GetTextureUploadBytes(texture), 144u);

    ConsoleCapture console;
    m_GL.ClearLog();
    device->UploadTexture3D(texture, bytes.data(), 144, 4, 4, 2, kTexFormatARGB32, 2, 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexImage3D", GL_TEXTURE_3D, 0, GL_RGBA8, 4, 4, 2, GL_RGBA,
                                            GL_UNSIGNED_BYTE)));
    EXPECT_EQ(device->GetTextureUploadBytes(texture), 144u);

    struct Refused
    {
        int format, dataSize;
        const char* error;
    };
    for (const Refused& c : {Refused{kTexFormatDXT5, 144, "Compressed 3D textures are not supported!"},
                             Refused{kTexFormatRGBA32, 143, "3D texture data is smaller than its levels"}})
    {
        LogCapture log;
        m_GL.ClearLog();
        device->UploadTexture3D(texture, bytes.data(), c.dataSize, 4, 4, 2, c.format, 2, 0);
        EXPECT_EQ(m_GL.Count("glTexImage3D"), 0) << c.error;
        EXPECT_TRUE(log.Contains(LogModeError, c.error));
    }
    EXPECT_EQ(device->GetTextureUploadBytes(texture), 0u);

    auto gles20 = MakeDevice(false);
    LogCapture log;
    m_GL.ClearLog();
    gles20->UploadTexture3D(texture, bytes.data(), 144, 4, 4, 2, kTexFormatRGBA32, 2, 0);
    EXPECT_EQ(m_GL.Count("glTexImage3D"), 0);
    EXPECT_TRUE(log.Contains(LogModeError, "3D textures are not supported by OpenGLES!"));
}

TEST_F(MesaGLESTest, Texture3DUploadIsAcceptedByTheDriver)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    auto device = MakeDevice(3);
    std::vector<uint8_t> bytes(144, 200);
    const TextureID texture = device->CreateTextureID();
    ConsoleCapture console; // the conversion notice
    for (int format : {kTexFormatRGBA32, kTexFormatARGB32})
        device->UploadTexture3D(texture, bytes.data(), 144, 4, 4, 2, format, 2, 0);
    EXPECT_EQ(device->GetTextureUploadBytes(texture), 144u);
    device->DeleteTexture(texture);
}

// A texture is edited (a font atlas growing, a video frame arriving, a grab) while a unit other than 0
// is active and unit 0 already holds that texture: the edit reaches that texture and leaves
// the active unit's texture alone.
TEST_F(MesaGLESTest, TextureEditsReachTheirTextureWhateverUnitIsActive)
{
    const uint8_t red[8] = {255, 0, 0, 255, 255, 0, 0, 255};
    const uint8_t green[8] = {0, 255, 0, 255, 0, 255, 0, 255};
    const uint8_t blue[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        PropertyNamesScope names;
        {
            auto device = MakeDevice(version);
            auto program = MakeTexturedProgram(false);
            BeginClearedTestFrame(*device, 2);
            const TextureID edited = BindTwoTexelTexture(*device, red);
            const TextureID second = device->CreateTextureID();
            device->UploadTexture2D(second, kTexDim2D, green, 8, 2, 1, kTexFormatRGBA32, 1, 0, 0, 0, 0);
            device->SetTextureParams(second, kTexDim2D, 0, 1, 1, false, 0);
            device->SetTexture(kShaderFragment, 0, 0, edited, kTexDim2D, 0.0f);
            device->SetTexture(kShaderFragment, 1, 1, second, kTexDim2D, 0.0f);

            device->UploadTexture2D(edited, kTexDim2D, blue, 8, 2, 1, kTexFormatRGBA32, 1, 0, 0, 0, 0);
            device->SetTexture(kShaderFragment, 1, 1, second, kTexDim2D, 0.0f);
            device->UploadTextureSubData2D(edited, white, 4, 0, 1, 0, 1, 1, kTexFormatRGBA32, 0);
            const TextureID grabbedTexture = device->CreateTextureID();
            RenderSurfaceBase* grabbed =
                device->CreateRenderColorSurface(grabbedTexture, 2, 1, 1, 1, 2, 0, 0);
            device->SetTexture(kShaderFragment, 0, 0, grabbedTexture, kTexDim2D, 0.0f);
            device->SetTexture(kShaderFragment, 1, 1, edited, kTexDim2D, 0.0f);
            device->SetTexture(kShaderFragment, 1, 1, second, kTexDim2D, 0.0f);
            device->GrabIntoRenderTexture(grabbed, nullptr, 0, 0, 2, 1);

            const char* label = version == 2 ? "OpenGL ES 2.0" : "OpenGL ES 3.0";
            auto drawn = [&](TextureID texture)
            {
                device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
                UseTestProgram(*device, *program);
                DrawImmediateQuad(*device, -1, -1, 1, 1);
                const std::vector<uint8_t> pixels = ReadFramebuffer(*device, 2, 1);
                return std::vector<int>(pixels.begin(), pixels.end());
            };
            EXPECT_THAT(drawn(edited), ::testing::ElementsAre(0, 0, 255, 255, 255, 255, 255, 255)) << label;
            EXPECT_THAT(drawn(second), ::testing::ElementsAre(0, 255, 0, 255, 0, 255, 0, 255)) << label;
            device->DeleteTexture(edited);
            device->DeleteTexture(second);
            device->DestroyRenderSurface(grabbed);
        }
        TearDown();
    }
}
