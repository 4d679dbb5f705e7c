#pragma once
// Per-object light selection for the forward loop: of the visible lights touching an
// object, which one is the base pass's main directional light, which are additional
// per-pixel lights (a pass each), which are among the four vertex lights of the base pass
// and which are folded into the nine spherical-harmonics coefficients with the ambient
// light; and the shader values each choice becomes. Main thread only.

#include "Runtime/Camera/Lighting/LightManager.h"

#include <utility>
#include <vector>

namespace Zemra
{
struct VisibleNode;

struct ObjectForwardLights
{
    float sh[27] = {}; // coefficient k as r, g, b at 3k, 3k + 1, 3k + 2
    const VisibleLightRecord* mainLight = nullptr;
    int pixelLightCount = 0;
    int vertexLightCount = 0;
    float lastPixelLightFade = 1.0f;
    float lastVertexLightFade = 1.0f;
    // Per-pixel lights first, then vertex lights.
    std::vector<const VisibleLightRecord*> lights;
};

// (record index, importance), highest importance first.
std::vector<std::pair<int, float>> SortLightsByImportance(const int* indices, int count,
                                                          const VisibleLights& lights,
                                                          const Vector3f& objectPosition);

// The vertex-light list of a vertex-lit object: the min(device capacity, 8, count) most
// important lights.
std::vector<const VisibleLightRecord*>
BuildVertexLightList(const int* indices, int count, const VisibleLights& lights, const VisibleNode& node);

struct ObjectLightOptions
{
    bool lightmapped = false;
    bool dualLightmaps = false;
    bool vertexLitSubShader = false;
    int maxPixelLights = 0;
    bool noAdditivePass = false;
    float ambient[3] = {0, 0, 0}; // already linear in linear colour space
};

ObjectForwardLights BuildObjectLightBlock(const int* indices, int count, const VisibleLights& lights,
                                          const VisibleNode& node, const ObjectLightOptions& options);

void AccumulateLightIntoSH(const VisibleNode& node, const Light& light, float sh[27], float weight);
// The seven harmonics vectors "zemra_SHAr" ... "zemra_SHC".
void UploadSHConstants(const float sh[27]);
// The device's built-in value of that name (nothing without a device or for an unknown name).
void SetBuiltinVectorByName(const char* name, float x, float y, float z, float w);
void SetBuiltinMatrixByName(const char* name, const Matrix4x4f& matrix);
// Keyword index outside 0..63: nothing.
void SetGlobalKeywordBit(int keyword, bool enabled);
// Vertex lights 0..min(count, capacity) - 1 on the device, then its light count.
void UploadVertexLights(int count, const VisibleLightRecord* const* lights);
void SetBaseLightParameters(const ObjectForwardLights& block);
void SetAdditiveLightParameters(const Light& light, float blend);

// The scissor of an additional light's pass: the light's screen rectangle (viewport units)
// within the target rectangle (pixels).
void ApplyLightScissor(const Rectf& screenRect, const Rectf& targetRect, bool rectIsAbsolute);
void RestoreLightScissor(bool wasEnabled, const int savedRect[4]);

// The scene's ambient light (gamma space, as authored): the render settings', 0.2 grey
// without them.
const float* GetSceneAmbientLight();
// Whether the forward path uses dual lightmaps (near and far sets): the lightmap settings'
// choice, false without them.
[[nodiscard]] bool GetSceneLightmapsDual();
} // namespace Zemra
