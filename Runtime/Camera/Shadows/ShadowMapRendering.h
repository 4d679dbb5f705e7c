#pragma once
// Shadow maps. For one shadow-casting light and the camera being drawn: the map's size and
// format, a temporary render texture, the light's casters, the light's view and projection
// fitted around what the camera sees, the casters drawn with their shadow-caster passes, and
// the world-to-shadow matrices receivers sample the map with. Directional lights render an
// orthographic map (optionally split into cascades laid out as tiles), spot lights one
// perspective map, point lights a cube map of six 90-degree faces. Main thread only.

#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class RenderTexture;

namespace Zemra
{
class Light;
}

constexpr int kMaxShadowCascades = 4;

// What the render loop hands over with the light.
struct ShadowMapLight
{
    Zemra::Light* light = nullptr;
    // The light's projected extents as fractions of the render size (x, y).
    float projectedExtents[2] = {0, 0};
};

// One cascade of a directional light while its map is rendered.
struct ShadowCascadeInfo
{
    bool valid = false;
    Matrix4x4f lightToWorld;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Vector3f sphereCenter{0, 0, 0};
    float sphereRadius = -1e9f;
    float nearDistance = 0; // camera depth
    float farDistance = 0;
    float lightNear = 0; // light space
    float lightFar = 0;
};

// Fractions 0 and 1 at both ends; 1/3 inside for two cascades; 1/15, 0.2 and 7/15 for four.
// Any other count sets only the ends.
void CalculateCascadeSplits(int count, float outDistances[5], float outFractions[5], float nearPlane,
                            float farPlane);

// The map's edge before the memory budget: by light type (0 spot, 1 directional, 2 point),
// resolution shift (3 - resolution level), the render size in pixels, the light's projected
// extents (fractions of the render size), the device's video memory and its size limits.
int CalculateShadowMapSize(int lightType, int resolutionShift, float renderWidth, float renderHeight,
                           const float projectedExtents[2], float videoMemoryMB, int maxRenderTextureSize,
                           int maxCubeMapSize);
// Halves both edges while the map would take 30 percent or more of the video memory left.
// A device that does not report its video memory (0) sets no budget.
void FitShadowMapToMemoryBudget(int& width, int& height, int colorFormat, bool cube, float videoMemoryMB,
                                int64_t usedBytes);

// Casters of the cascades: clears bit k of a caster's mask when the caster cannot reach
// cascade k. `lightRotationInverse` turns world directions into light space.
void AssignCascadeMasks(std::vector<ShadowCaster>& casters, const ShadowCascadeInfo* cascades,
                        int cascadeCount, const Matrix4x4f& lightRotationInverse,
                        const Vector3f& lightDirection, const ShadowCullData& data);

// Draws the casters whose mask has bit `cascade`, sorted by material and depth, with the
// device's current view and projection.
void RenderShadowCasters(int cascade, const std::vector<ShadowCaster>& casters,
                         const std::vector<ShadowCasterPass>& passes, const Matrix4x4f& shadowWorldToClip);

// The sort key of one caster pass: material (bits 63..32), mesh (31..16), the transform
// type's two low bits (15..14) and the depth z in 0..1 (13..0).
uint64_t ShadowCasterSortKey(uint32_t materialSortValue, uint32_t meshSortKey, int transformType,
                             float depth);

// The shadow map of the light for the receivers' bounds, or null when there is nothing to
// draw (empty receivers, no caster, too little memory, no cube maps for a point light, a
// map that cannot be made). The cascade fields of `data` are filled. The caller returns the
// map to the temporary pool.
RenderTexture* RenderShadowMap(ShadowCullData& data, const ShadowMapLight& light,
                               const MinMaxAABB& receiverBounds,
                               Matrix4x4f outWorldToShadow[kMaxShadowCascades],
                               MinMaxAABB* outCasterBounds = nullptr);
