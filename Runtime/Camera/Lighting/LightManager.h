#pragma once
// The light manager: every enabled light on an active game object, in the order they were
// enabled (a light enabled again moves to the end). Each camera's culling turns that list
// into its visible lights, grouped for the render loops (main directional light first,
// other directionals, on-screen spots and points, then those just outside the view), and
// collects, per visible renderer, the lights that touch it. Main thread only.

#include "Runtime/Camera/Lighting/Light.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace OcclusionKit
{
class Visibility;
}

namespace Zemra
{
class Light;
struct LightListNode;
struct VisibleNode;

class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Unlinks the light when linked, then appends it.
    void Link(Light& light);
    void Unlink(Light& light);
    // Lights of `type` whose culling mask has bit `layer` (0..31), in list order.
    std::vector<Light*> GetLights(int type, int layer) const;
    // Every light in list order.
    std::vector<Light*> GetAllLights() const;

private:
    // Sentinel of the circular list; its links point at the last and first light.
    LightListNode m_Head{&m_Head, &m_Head, nullptr};
};

void CreateLightManager();
void DestroyLightManager();
[[nodiscard]] bool LightManagerExists();
LightManager& GetLightManager();

struct VisibleLightRecord
{
    Light* light = nullptr;
    bool shadowsInView = false;
    bool onScreen = false;
    int32_t lightmapMode = 0;
    uint32_t cullingMask = 0;
    bool reachesNear = false;
    bool reachesFar = false;
    AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Rectf screenRect{0, 0, 0, 0}; // viewport units
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t type = 0;
    bool offScreen = false;
    float fade = 1.0f;
};

struct VisibleLights
{
    // [main directional] [other directionals] [on-screen spots] [on-screen points]
    // [off-screen spots] [off-screen points]
    std::vector<VisibleLightRecord> records;
    bool hasMainLight = false;
    uint64_t numDirectional = 0;
    uint64_t numOnscreenSpot = 0;
    uint64_t numOnscreenPoint = 0;
    uint64_t numOffscreenSpot = 0;
    uint64_t numOffscreenPoint = 0;

    void Clear() { *this = VisibleLights(); }
};

// What the light culling reads of the camera.
struct LightCullingParameters
{
    float planes[6][4] = {}; // culling planes (a, b, c, d), inside when a·p + d >= 0
    int planeCount = 6;
    Matrix4x4f worldToClip;
    Vector3f cameraPosition{0, 0, 0};
    Vector3f viewDirection{0, 0, 1};
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float shadowDistance = 0.0f;
    // The camera's occlusion culling answer when it ran: on-screen spot and point lights whose
    // reach it hides are dropped.
    const OcclusionKit::Visibility* occlusion = nullptr;
};

void CullLightsForCamera(const LightCullingParameters& params, VisibleLights& out);
// The light's volume projected to the view, in viewport units. False when nothing of it
// lies in front of the near plane.
[[nodiscard]] bool ComputeLightScreenRect(const LightCullingParameters& params, const Light& light,
                                          const Matrix4x4f& lightToWorld, Rectf& out);
// Appends the indices of the records whose light touches the object.
void CollectObjectLightIndices(const VisibleLights& lights, const AABB& worldBounds, const AABB& localBounds,
                               const VisibleNode& node, int rendererType, uint32_t layerMask,
                               bool lightmappedOrProbeLit, bool dualLightmaps, std::vector<int>& out);
} // namespace Zemra
