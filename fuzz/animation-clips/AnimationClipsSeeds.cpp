// Clips as their own write transfer stores them (empty; with curves of every kind, object
// reference keys, events and a loop; the same with compressed rotations; a generic clip) and
// Animation components (fresh; with a default clip, a clip list and a wrap mode).

#include "Runtime/Animation/Clips/AnimationState.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/animation-clips/AnimationClipClasses.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Seed(uint8_t choice, Object& object)
{
    const std::vector<uint8_t> stream =
        WriteFuzzTransfer([&](WriteTransfer& transfer) { object.TransferWrite(transfer); });
    std::vector<uint8_t> bytes(stream.size() + 1);
    bytes[0] = choice;
    std::copy(stream.begin(), stream.end(), bytes.begin() + 1);
    return bytes;
}

Zemra::AnimationClip* NewClip(const char* name)
{
    auto* clip = static_cast<Zemra::AnimationClip*>(CreateFuzzAnimationObject(false));
    clip->Reset();
    clip->SetName(name);
    clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return clip;
}

// Curves on the root and on its child Arm, keys past 1, and events on both sides
// of the loop's wrap.
void FillClip(Zemra::AnimationClip& clip)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe<float>(0.0f, 0.5f));
    curve.AddKey(Keyframe<float>(0.5f, 1.0f));
    curve.AddKey(Keyframe<float>(1.25f, -1.0f));
    for (const char* property : {"m_LocalRotation.x", "m_LocalRotation.w"})
        clip.SetCurve("Arm", ClassID(Transform), 0, property, &curve);
    for (const char* property : {"m_LocalPosition.x", "m_LocalPosition.z", "m_LocalScale.y"})
        clip.SetCurve("", ClassID(Transform), 0, property, &curve);
    clip.SetCurve("Arm", ClassID(Animation), 0, "m_Enabled", &curve);
    clip.GetPPtrCurves().emplace_back();
    clip.GetPPtrCurves()[0].curve = {{0.25f, PPtr<Object>(clip.GetInstanceID())}};
    for (float time : {0.2f, 1.0f, 1.2f})
    {
        clip.GetEvents().emplace_back();
        clip.GetEvents().back().time = time;
        clip.GetEvents().back().functionName = "Step";
        clip.GetEvents().back().data = "left";
    }
    clip.SetWrapMode(Zemra::AnimationState::kLoop);
    clip.SetSampleRate(30.0f);
    clip.ClipWasModified(false);
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    Zemra::AnimationClip* empty = NewClip("");
    seeds.Add("clip-empty", Seed(0, *empty));

    Zemra::AnimationClip* full = NewClip("walk");
    FillClip(*full);
    seeds.Add("clip-curves", Seed(2 * 4, *full));
    seeds.Add("clip-curves-loop-frame", Seed(2, *full));
    full->SetCompressed(true);
    seeds.Add("clip-compressed", Seed(4, *full));
    full->SetCompressed(false);

    Zemra::AnimationClip* generic = NewClip("generic");
    FillClip(*generic);
    generic->SetAnimationType(Zemra::AnimationClip::kGeneric);
    seeds.Add("clip-generic", Seed(0, *generic));

    auto* component = static_cast<Zemra::Animation*>(CreateFuzzAnimationObject(true));
    component->Reset();
    seeds.Add("animation-fresh", Seed(1, *component));
    component->SetClip(full);
    component->SetWrapMode(Zemra::AnimationState::kPingPong);
    component->SetCullingType(Zemra::Animation::kBasedOnRenderers);
    seeds.Add("animation-with-clip", Seed(1, *component));

    DeleteObject(component);
    for (Zemra::AnimationClip* clip : {empty, full, generic})
        DeleteObject(clip);
}
