#pragma once
// Fixed-function emulation of the OpenGL ES devices: a compact key describing lighting,
// combiners, texture-coordinate generation, fog and alpha test, the GLSL ES text that
// emulates it (version 200: GLSL ES 1.00; version 300: "#version 300 es" with the
// transform matrices in the uniform blocks "_ffTransform" and "_ffUVTransform"), and the
// caches of generated shaders and linked programs, kept until the device releases its
// resources.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct GlesStateCache;

constexpr int kMaxFixedFunctionUnitsGLES = 8;

struct FixedFunctionKeyGLES
{
    enum Flags : uint16_t
    {
        kLighting = 1 << 0,
        kSpecular = 1 << 1,
        kAllLightsDirectional = 1 << 2,
        kPoints = 1 << 3,
        kNoVertexColors = 1 << 4,
        kColorMaterialAmbientDiffuse = 1 << 5,
        kColorMaterialEmission = 1 << 6,
    };

    uint32_t colorCombiners[kMaxFixedFunctionUnitsGLES];
    uint32_t alphaCombiners[kMaxFixedFunctionUnitsGLES];
    uint32_t texGenModes[kMaxFixedFunctionUnitsGLES] = {};
    uint32_t lightTypes = 0xFFFFFFFFu; // 4 bits per light: 0 spot, 1 directional, 2 point
    uint32_t texCoordFlags = 0;        // bit 2i: unit i needs its matrix; bit 2i+1: projected
    uint16_t flags = 0;
    uint8_t cubeUnits = 0;
    uint8_t unitCount = 0;
    uint8_t lightCount = 0;
    int8_t fogMode = 0;       // 0 none, 1 linear, 2 exp, 3 exp2
    int8_t alphaFunction = 0; // 0 disabled, 1 never ... 8 always

    FixedFunctionKeyGLES();

    [[nodiscard]] bool NeedsMatrix(int unit) const { return (texCoordFlags >> (2 * unit) & 1) != 0; }
    [[nodiscard]] bool Projected(int unit) const { return (texCoordFlags >> (2 * unit + 1) & 1) != 0; }
    [[nodiscard]] bool IsCube(int unit) const { return (cubeUnits >> unit & 1) != 0; }
    int LightType(int light) const { return static_cast<int>(lightTypes >> (4 * light) & 0xF); }
};

// The three cache orders: scalar fields first, then the per-unit fields of the units in use.
struct FixedFunctionVertexKeyLess
{
    bool operator()(const FixedFunctionKeyGLES& a, const FixedFunctionKeyGLES& b) const;
};
struct FixedFunctionFragmentKeyLess
{
    bool operator()(const FixedFunctionKeyGLES& a, const FixedFunctionKeyGLES& b) const;
};
struct FixedFunctionProgramKeyLess
{
    bool operator()(const FixedFunctionKeyGLES& a, const FixedFunctionKeyGLES& b) const;
};

// The key of the device's state. `hasColorChannel`: the bound vertex data has colours;
// `vendorAlphaTest`: the device tests alpha through the vendor function, not the shader.
FixedFunctionKeyGLES BuildFixedFunctionKey(const GlesStateCache& state, int fogMode, bool hasColorChannel,
                                           bool points, bool vendorAlphaTest);

std::string GenerateFixedFunctionVertexShader(const FixedFunctionKeyGLES& key, int version);
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionKeyGLES& key, int version);

class GfxDeviceGLES;

// A linked program over two cached shaders (owned by the caches). Program 0 when the link
// failed; such a program is kept so the failure is not retried.
class FixedFunctionProgramGLES
{
public:
    FixedFunctionProgramGLES(GfxDeviceGLES& device, GLuint vertexShader, GLuint fragmentShader,
                             const std::string& vertexText);
    ~FixedFunctionProgramGLES();
    FixedFunctionProgramGLES(const FixedFunctionProgramGLES&) = delete;
    FixedFunctionProgramGLES& operator=(const FixedFunctionProgramGLES&) = delete;

    // Makes the program current and writes its value parameters from the device's built-in
    // vectors through its cache.
    void Apply();
    GLuint GetGLProgram() const { return m_Program; }
    const GpuProgramParameters& GetParams() const { return m_Params; }
    UniformCacheGLES& GetUniformCache() { return m_Cache; }

private:
    GfxDeviceGLES& m_Device;
    GLuint m_Program = 0;
    UniformCacheGLES m_Cache;
    GpuProgramParameters m_Params;
};

// The device's generated shaders and programs.
class FixedFunctionCachesGLES
{
public:
    explicit FixedFunctionCachesGLES(GfxDeviceGLES& device) : m_Device(device) {}
    ~FixedFunctionCachesGLES() { Release(); }

    // The program of the key, generated, compiled and linked on first use.
    FixedFunctionProgramGLES& GetProgram(const FixedFunctionKeyGLES& key);
    // Deletes every shader and program.
    void Release();
    size_t ProgramCount() const { return m_Programs.size(); }
    size_t VertexShaderCount() const { return m_VertexShaders.size(); }
    size_t FragmentShaderCount() const { return m_FragmentShaders.size(); }

private:
    GfxDeviceGLES& m_Device;
    std::map<FixedFunctionKeyGLES, GLuint, FixedFunctionVertexKeyLess> m_VertexShaders;
    std::map<FixedFunctionKeyGLES, GLuint, FixedFunctionFragmentKeyLess> m_FragmentShaders;
    std::map<FixedFunctionKeyGLES, std::unique_ptr<FixedFunctionProgramGLES>, FixedFunctionProgramKeyLess>
        m_Programs;
};
