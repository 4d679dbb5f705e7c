// The occlusion kit's stored visibility data, as a scene's settings hand it over: what loads
// is queried from a camera inside it and one outside, its box test and shadow-caster culler
// run over the answer, and its bytes stay those it was loaded from.

#include "fuzz/FuzzTarget.h"
#include "platform/occlusion-kit/OcclusionKit.h"

namespace
{
// A camera at `position` looking along +z (90 degrees, square, 0.1 to 100).
OcclusionKit::QueryCamera Camera(float x, float y, float z)
{
    OcclusionKit::QueryCamera camera;
    const float n = 0.1f, f = 100.0f, a = (f + n) / (n - f), b = 2 * f * n / (n - f);
    // Eye space looks down -z, so world +z is eye -z; clip w is the distance ahead.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -a, 1, -x, -y, a * z + b, -z};
    std::copy(m, m + 16, camera.worldToClip);
    camera.position[0] = x, camera.position[1] = y, camera.position[2] = z;
    return camera;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<OcclusionKit::VisibilityData> loaded;
    if (OcclusionKit::VisibilityData::Load(data, size, loaded) != OcclusionKit::LoadStatus::Loaded)
        return 0;
    if (loaded->GetBytes().size() != size ||
        !std::equal(loaded->GetBytes().begin(), loaded->GetBytes().end(), data))
        __builtin_trap();
    std::vector<uint32_t> gates(loaded->GetGateStateWords(), 0x55555555u);
    OcclusionKit::Query query(*loaded, 102400);
    query.SetGateStates(gates.data());
    OcclusionKit::Box box;
    box.min[0] = box.min[1] = box.min[2] = 0.5f;
    box.max[0] = box.max[1] = box.max[2] = 2.0f;
    for (const OcclusionKit::QueryCamera& camera : {Camera(1, 1, 1), Camera(-50, 0, -50)})
    {
        OcclusionKit::Visibility visibility;
        if (query.QueryVisibility(camera, OcclusionKit::kQueryFlagFrustum, visibility) !=
            OcclusionKit::kQueryOk)
            continue;
        for (int32_t object : visibility.GetVisibleObjects())
            if (object < 0 || object >= loaded->GetObjectCount())
                __builtin_trap();
        (void)visibility.IsBoxVisible(box);
        const int32_t receivers[] = {0};
        OcclusionKit::ShadowCasterInput input;
        input.boxes = &box;
        input.boxCount = 1;
        input.receivers = receivers;
        input.receiverCount = 1;
        std::vector<int32_t> staticCasters, dynamicCasters;
        OcclusionKit::CullShadowCasters(*loaded, visibility, input, staticCasters, dynamicCasters);
    }
    return 0;
}
