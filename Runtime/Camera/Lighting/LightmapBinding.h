#pragma once
// Binding an object's lightmaps before a lightmapped pass draws: the lightmap textures of its
// index become the built-in textures lightmapped shaders sample, its scale-offset a built-in
// vector (and matrix for vertex-lit passes), and four global keywords select the variant.
// Also the quality level's pass options. Main thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "base/Math/Vector4.h"

#include <vector>

class Material;

namespace Zemra
{
// What the binding reads of the scene's lightmap settings.
struct LightmapBindingData
{
    struct Entry
    {
        TextureID lightmap = 0; // 0: none
        TextureID second = 0;
        TextureID third = 0;
    };
    std::vector<Entry> entries;
    int mode = 0; // 0 single, 1 dual, 2 directional
};

// Whether lightmapped vertex-lit subshaders take their RGBM passes: the device decodes RGBM
// lightmaps and has at least three texture units.
[[nodiscard]] bool UseRGBMLightmaps();
// What the scene's lightmap settings hold (nothing without them).
LightmapBindingData GetSceneLightmapBinding();

// Creates the four keywords ("LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF",
// "DIRLIGHTMAP_ON") in that order; the Camera class start-up calls it.
void InitLightmapKeywords();

// True when entry `lightmapIndex` has a lightmap and it was bound; otherwise the "off"
// keywords are set and the built-in values keep what they held.
[[nodiscard]] bool SetupLightmaps(const LightmapBindingData& settings, int lightmapIndex,
                                  const Vector4f& scaleOffset, bool setMatrix);

// Bit 0 (soft vegetation) when the current quality level has it; 0 without quality settings.
uint8_t GetActivePassOptions();
// True when every option that pass `passIndex` of the material's active subshader requires
// (the low 16 bits of its light-mode word) is active. False for a missing shader or pass.
[[nodiscard]] bool ShaderPassAllowedByQuality(int passIndex, const Material& material);
} // namespace Zemra
