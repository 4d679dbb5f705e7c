#pragma once
// Shadows of the forward loop: one shadow map per light whose shadow the drawn objects
// receive, rendered before any object is drawn, and the receiver constants each receiving
// pass samples it with (map, world-to-shadow matrix, fade and sampling offsets). Main
// thread only.

#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"

class RenderTexture;
struct ShadowCullData;

namespace Zemra
{
class Camera;
class Light;
struct VisibleLightRecord;

struct ShadowedLightRecord
{
    const VisibleLightRecord* light = nullptr;
    // Null until rendered; a temporary render texture afterwards.
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow;
    // World bounds of the receivers; empty (+infinity / -infinity) until one is added.
    MinMaxAABB receiverBounds;
};

// Renders the record's shadow map with a copy of the culling results' shadow data; a record
// with empty receiver bounds gets none. The shadow keywords are reset afterwards.
void RenderShadowedLight(const Matrix4x4f& worldToCamera, ShadowedLightRecord& record,
                         const ShadowCullData& shadowCullData, bool softShadows);
// The receiver constants for the passes that follow.
void SetupShadowReceiver(Camera& camera, const Light& light, RenderTexture* shadowMap,
                         const Matrix4x4f& worldToShadow);
// Grows the bounds by `amount` on every side (nothing for empty bounds).
void GrowReceiverBounds(MinMaxAABB& bounds, float amount);
} // namespace Zemra
