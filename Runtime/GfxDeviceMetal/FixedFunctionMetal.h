#pragma once
// Fixed-function emulation of the Metal device: the state of lighting, texture stages and
// their combiners, texture-coordinate generation, fog and alpha test condensed into a
// 112-byte key, the Metal source written for a key, and the two caches of the programs
// made from it (kept in the Metal area's state for the run, shared by every device instance).

#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class GpuProgramMetal;
struct MetalTextureUnit;
struct VertexChannelMap;

constexpr int kMetalFixedFunctionUnits = 8;
// Bytes of either stage's generated uniform structure as the device lays out its section.
constexpr int kMetalFixedFunctionUniformSize = 1424;

struct FixedFunctionProgramKey
{
    enum Flags : uint16_t
    {
        kLighting = 1 << 0,
        kSeparateSpecular = 1 << 1,
        kAllLightsDirectional = 1 << 2,
        kConstantColor = 1 << 4, // the constant colour stands in for a vertex colour
        kColorMaterialAmbientDiffuse = 1 << 5,
        kColorMaterialEmission = 1 << 6,
        kHasNormals = 1 << 8,
    };

    uint32_t colorCombiners[kMetalFixedFunctionUnits] = {};
    uint32_t alphaCombiners[kMetalFixedFunctionUnits] = {};
    // 0 none, 1 sphere map, 2 object linear, 3 eye linear, 4 cube reflection, 5 cube normal.
    uint32_t texGenModes[kMetalFixedFunctionUnits] = {};
    uint32_t lightTypes = 0;     // 4 bits per light: 0 spot, 1 directional, else point
    uint32_t texMatrixFlags = 0; // bit 2j: unit j needs its matrix; bit 2j+1: projective
    uint16_t flags = 0;
    uint8_t cubeMask = 0;
    uint8_t unitCount = 0;
    uint8_t lightCount = 0;
    int8_t fogMode = 0;   // 0 off, 1 linear, 2 exponential, 3 exponential squared
    int8_t alphaTest = 0; // compare function 1 to 7, else 0 (no test)
    uint8_t reserved = 0;

    [[nodiscard]] bool IsCube(int unit) const { return ((cubeMask >> unit) & 1) != 0; }
    [[nodiscard]] bool NeedsMatrix(int unit) const { return ((texMatrixFlags >> (2 * unit)) & 1) != 0; }
    [[nodiscard]] bool IsProjective(int unit) const { return ((texMatrixFlags >> (2 * unit + 1)) & 1) != 0; }
    int LightType(int light) const { return static_cast<int>((lightTypes >> (4 * light)) & 0xF); }
};
static_assert(sizeof(FixedFunctionProgramKey) == 112);

// The two cache orders; keys equal in the compared fields share a program.
struct MetalFixedFunctionVertexKeyLess
{
    bool operator()(const FixedFunctionProgramKey& a, const FixedFunctionProgramKey& b) const;
};
struct MetalFixedFunctionFragmentKeyLess
{
    bool operator()(const FixedFunctionProgramKey& a, const FixedFunctionProgramKey& b) const;
};

// What the key is filled from: the device's fixed-function state.
struct MetalFixedFunctionState
{
    bool lighting = false;
    bool separateSpecular = false;
    int colorMaterial = 0; // 0 none, 1 emission, 2 ambient and diffuse
    int lightCount = 0;
    const int32_t* lightTypes = nullptr; // 8 entries
    int activeUnits = 0;
    const MetalTextureUnit* units = nullptr; // 8 records
    int fogMode = 0;
    int alphaTest = 0; // of the current blend state
};

// The key of a state drawn with a channel map (none: no vertex colours, no normals). A
// colour-material mode other than 0, 1 and 2 is logged and ignored.
FixedFunctionProgramKey BuildFixedFunctionProgramKey(const MetalFixedFunctionState& state,
                                                     const VertexChannelMap* channels);

// A combiner word: sources and modifiers of its three arguments, the operation and the
// scale. `tableForm` 1 (the Metal device's) maps the three-argument form 2 to operation 10.
void UnpackDeviceStateKey(uint32_t word, int* operation, int sources[3], int modifiers[3], int* scale,
                          int tableForm);

// The generated programs by key and the uniform layouts of the stages, kept in the Metal area's
// state (every device shares them); the programs go with it.
struct MetalFixedFunctionCaches
{
    MetalFixedFunctionCaches() = default;
    ~MetalFixedFunctionCaches();
    MetalFixedFunctionCaches(const MetalFixedFunctionCaches&) = delete;
    MetalFixedFunctionCaches& operator=(const MetalFixedFunctionCaches&) = delete;

    std::map<FixedFunctionProgramKey, GpuProgramMetal*, MetalFixedFunctionVertexKeyLess> vertex;
    std::map<FixedFunctionProgramKey, GpuProgramMetal*, MetalFixedFunctionFragmentKeyLess> fragment;
    std::unique_ptr<GpuProgramParameters> layouts[3];
};

// The generated source: both stages ("ffpMtlVProgMain", "ffpMtlFShaderMain"), or one.
std::string GenerateFixedFunctionSourceMetal(const FixedFunctionProgramKey& key);
std::string GenerateFixedFunctionVertexSourceMetal(const FixedFunctionProgramKey& key);
std::string GenerateFixedFunctionFragmentSourceMetal(const FixedFunctionProgramKey& key);

// The programs of a key, made (and kept) on first need; null where making one failed
// (also kept, so a failing key is not compiled again).
void GetFixedFunctionProgramsMetal(const FixedFunctionProgramKey& key, GpuProgramMetal** vertex,
                                   GpuProgramMetal** fragment);
// The uniform layout of a stage's generated structure (made once).
const GpuProgramParameters& GetFixedFunctionLayoutMetal(int stage);
size_t GetFixedFunctionProgramCountMetal(int stage);
