#pragma once
// What a culled camera keeps for shadows (its matrices, frustum planes, the shadow range
// and an optional culling sphere), and the search for a light's shadow casters: the scene's
// node lists culled against planes built from the camera frustum and the light, filtered
// per light type, then expanded into caster records and the shadow-caster passes to draw.

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Shader;
class Material;

namespace Zemra
{
class Camera;
class Light;
} // namespace Zemra

struct ShadowCullData
{
    Zemra::Camera* camera = nullptr;
    Matrix4x4f clipToWorld;
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f position{0, 0, 0};
    Vector3f viewDirection{0, 0, 0};
    float renderSize[2] = {};
    float layerCullDistances[kCullingLayerCount] = {};
    bool layerCullSpherical = false;
    // The far plane's distance term at distance 0 along the view: the plane at distance x
    // has the term farPlaneDistance + x.
    float farPlaneDistance = 0;
    Plane cameraFrustum[6] = {};
    Plane shadowFrustum[6] = {};
    Vector3f sphereCenter{0, 0, 0};
    float sphereRadius = 0;
    float sphereRadiusSqr = 0;
    bool hasSphere = false;
    float shadowDistance = 0;
    float cameraNear = 0;
    float cameraFar = 0;
    float shadowRangeFraction = 0;
    const CullingOutput* cameraCullingOutput = nullptr;
    const SceneCullingParameters* cullingParameters = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    bool hasReplacementTag = false;
    // Cascades, filled by shadow-map rendering.
    int32_t cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    // Centre x, y, z and squared radius.
    float splitSpheres[4][4] = {};
    int32_t resolutionShift = 0;
};

// The light as caster culling sees it.
struct ShadowCasterLight
{
    int type = 1; // 0 spot, 1 directional, 2 point
    Vector3f position{0, 0, 0};
    // The transform applied to (0, 0, 1).
    Vector3f forward{0, 0, 1};
    Matrix4x4f worldToLocalNoScale;
    float range = 10;
    float spotAngle = 30;
    uint32_t cullingMask = 0xFFFFFFFFu;
};
ShadowCasterLight MakeShadowCasterLight(Zemra::Light& light);

struct ShadowCasterTestParameters
{
    const ShadowCullData* data = nullptr;
    bool skipLightmapped = false;
    uint32_t layerMask = 0;
};

struct ShadowCaster
{
    const SceneNode* node = nullptr;
    const AABB* bounds = nullptr;
    int32_t passBegin = 0;
    int32_t passEnd = 0;
    int32_t cascadeMask = 1;
};

struct ShadowCasterPass
{
    int32_t subsetIndex = 0;
    int32_t subShaderIndex = 0;
    Shader* shader = nullptr;
    Material* material = nullptr;
};

constexpr int kMaxShadowCasterPlanes = 10;
constexpr float kShadowCullNoSphereRadius = 1e15f;

// Fills the record from the camera; `parameters` is the camera's own culling input.
void PrepareShadowCullData(Zemra::Camera& camera, const Vector3f& cameraPosition, Shader* replacementShader,
                           int32_t replacementTag, const SceneCullingParameters* parameters,
                           ShadowCullData& out);
// 0.4 x clamp(1 - field of view / 180, 0, 1).
float GetShadowSphereOffset(float fieldOfView);
// Only under the stable-fit shadow projection (1): the sphere that holds the shadow range.
[[nodiscard]] bool CalcShadowCullSphere(int shadowProjection, float fieldOfView, const Vector3f& position,
                                        const Vector3f& viewDirection, float shadowDistance,
                                        Vector3f& inOutCenter, float& inOutRadius);
// (1 - strength, far / d, 1 / 0.2d, bias) and (centre, 1 with a sphere else 0); answers
// whether a sphere was made.
[[nodiscard]] bool ComputeShadowFadeParams(int shadowProjection, float fieldOfView, const Vector3f& position,
                                           const Vector3f& viewDirection, float cameraFar,
                                           float shadowDistance, float strength, float outFade[4],
                                           float outCenterAndType[4]);
// The same for what the camera sees: its place, field of view, far plane and forward direction,
// the quality level's shadow range (cut at the far plane) and projection (stable fit without
// settings).
void ComputeCameraShadowFadeParams(Zemra::Camera& camera, float strength, float outFade[4],
                                   float outCenterAndType[4]);
// Light vector: the forward direction for a directional light, the position otherwise.
void CalcShadowCasterCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                Plane outPlanes[kMaxShadowCasterPlanes], int& outCount, const bool skip[6],
                                float nearFraction, float farFraction);
[[nodiscard]] bool IsShadowCasterCandidate(const ShadowCasterTestParameters& parameters,
                                           const SceneNode& node, const AABB& box);
[[nodiscard]] bool IsInShadowRange(const ShadowCullData& data, const AABB& box);
void CullShadowCasters(const ShadowCasterLight& light, const ShadowCullData& data, bool skipLightmapped,
                       uint32_t cameraCullingMask, CullingOutput& output);
// Caster bounds grow only for a directional light and only by casters inside the camera
// frustum.
void CollectShadowCasters(const ShadowCasterLight& light, const ShadowCullData& data,
                          const SceneCullingParameters& lists, const CullingOutput& visible,
                          MinMaxAABB& inOutCasterBounds, std::vector<ShadowCaster>& outCasters,
                          std::vector<ShadowCasterPass>& outPasses);
