// One frame of 100 legacy Animation components on one core, each over its own 20-bone
// hierarchy and playing the same two looping clips blended on one layer (weights 0.7 and 0.3):
// the states advance, the bound curves are sampled and blended and the transforms written.
// Beside it, the same curves sampled and blended into a plain array in a loop, which is the
// least a frame could cost; the ratio of the two is the component's overhead.

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Math/Quaternion.h"
#include "base/Utilities/StartupDriver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kComponents = 100;
constexpr int kBones = 20;
constexpr int kKeys = 5; // over one second
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kWeightA = 0.7f;
constexpr float kWeightB = 0.3f;

std::string BonePath(int bone)
{
    return bone == 0 ? std::string() : "Bone" + std::to_string(bone);
}

// Each bone sways about z and bobs along y; `phase` sets the clip apart from the other.
Zemra::AnimationClip* NewSwayClip(const char* name, float phase)
{
    auto* clip = CreateObjectFromCode<Zemra::AnimationClip>(kMemAnimation);
    clip->SetName(name);
    clip->SetWrapMode(Zemra::AnimationState::kLoop);
    for (int bone = 0; bone < kBones; ++bone)
    {
        AnimationCurve x, y, z, rx, ry, rz, rw;
        for (int k = 0; k < kKeys; ++k)
        {
            const float t = float(k) / float(kKeys - 1);
            const float swing = std::sin(phase + float(k) * 1.7f) * 0.3f * float(bone + 1) / float(kBones);
            x.AddKey(Keyframe<float>(t, float(bone)));
            y.AddKey(Keyframe<float>(t, std::cos(phase + float(k)) * 0.1f));
            z.AddKey(Keyframe<float>(t, 0.0f));
            rx.AddKey(Keyframe<float>(t, 0.0f));
            ry.AddKey(Keyframe<float>(t, 0.0f));
            rz.AddKey(Keyframe<float>(t, std::sin(swing * 0.5f)));
            rw.AddKey(Keyframe<float>(t, std::cos(swing * 0.5f)));
        }
        const std::string path = BonePath(bone);
        const std::pair<const char*, const AnimationCurve*> curves[] = {
            {"m_LocalPosition.x", &x},  {"m_LocalPosition.y", &y},  {"m_LocalPosition.z", &z},
            {"m_LocalRotation.x", &rx}, {"m_LocalRotation.y", &ry}, {"m_LocalRotation.z", &rz},
            {"m_LocalRotation.w", &rw}};
        for (const auto& [property, curve] : curves)
            clip->SetCurve(path, ClassID(Transform), 0, property, curve);
    }
    clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return clip;
}

class Scene
{
public:
    Scene()
    {
        static const bool s_Started = []
        {
            Zemra::RegisterAnimationClipsStartup();
            return StartupDriver::Run(StartupLevel::GameCode);
        }();
        m_Started = s_Started;
        m_A = NewSwayClip("a", 0.0f);
        m_B = NewSwayClip("b", 1.3f);
        for (int i = 0; i < kComponents; ++i)
        {
            Zemra::GameObject* root = Zemra::CreateGameObjectWithComponents("Root", {"Transform"});
            for (int bone = 1; bone < kBones; ++bone)
            {
                Zemra::GameObject* child =
                    Zemra::CreateGameObjectWithComponents(BonePath(bone).c_str(), {"Transform"});
                (void)child->QueryTransform()->SetParent(root->QueryTransform(), Zemra::kLocalPositionStays);
            }
            auto* animation = static_cast<Zemra::Animation*>(
                Zemra::AddComponentUnchecked(*root, ClassID(Animation), nullptr, nullptr));
            for (Zemra::AnimationClip* clip : {m_A, m_B})
                animation->AddClip(clip, clip->GetName(), Zemra::Animation::kNoFirstFrame,
                                   Zemra::Animation::kNoLastFrame, false);
            (void)animation->Play("a", Zemra::Animation::kStopSameLayer);
            animation->GetState("a")->SetWeight(kWeightA);
            Zemra::AnimationState* b = animation->GetState("b");
            b->SetEnabled(true);
            b->SetWeight(kWeightB);
            m_Roots.push_back(root);
            m_Animations.push_back(animation);
        }
    }
    ~Scene()
    {
        for (Zemra::GameObject* root : m_Roots)
            Zemra::DestroyObjectHighLevel(root, true);
        DeleteObject(m_A);
        DeleteObject(m_B);
    }
    bool Started() const { return m_Started; }
    const std::vector<Zemra::Animation*>& Animations() const { return m_Animations; }
    Zemra::GameObject& Root(int i) const { return *m_Roots[size_t(i)]; }
    Zemra::AnimationClip& A() const { return *m_A; }
    Zemra::AnimationClip& B() const { return *m_B; }

private:
    bool m_Started = false;
    Zemra::AnimationClip* m_A = nullptr;
    Zemra::AnimationClip* m_B = nullptr;
    std::vector<Zemra::GameObject*> m_Roots;
    std::vector<Zemra::Animation*> m_Animations;
};

// The blend of one bone at time t, as the plain loop computes it.
void BlendBone(Zemra::AnimationClip& a, Zemra::AnimationClip& b, int bone, float t, Vector3f& position,
               Quaternionf& rotation)
{
    position = a.GetPositionCurves()[size_t(bone)].curve.Evaluate(t) * kWeightA +
               b.GetPositionCurves()[size_t(bone)].curve.Evaluate(t) * kWeightB;
    const Quaternionf qa = a.GetRotationCurves()[size_t(bone)].curve.Evaluate(t);
    Quaternionf qb = b.GetRotationCurves()[size_t(bone)].curve.Evaluate(t);
    if (Dot(qa, qb) < 0.0f)
        qb = -qb;
    rotation = Normalize(qa * kWeightA + qb * kWeightB);
}

void BM_AnimationComponentsFrame(benchmark::State& state)
{
    Scene scene;
    if (!scene.Started())
    {
        state.SkipWithError("the animation clips area did not start");
        return;
    }
    double time = 0.0;
    for (Zemra::Animation* animation : scene.Animations())
        animation->UpdateAnimation(time);
    // The components must write what the plain loop computes, or the comparison is void; the
    // loop takes the bones' curves by index.
    for (int bone = 0; bone < kBones; ++bone)
        if (scene.A().GetPositionCurves()[size_t(bone)].path != BonePath(bone) ||
            scene.B().GetRotationCurves()[size_t(bone)].path != BonePath(bone))
        {
            state.SkipWithError("the clips' curves are not in bone order");
            return;
        }
    Vector3f expected;
    Quaternionf expectedRotation;
    BlendBone(scene.A(), scene.B(), 0, 0.0f, expected, expectedRotation);
    const Vector3f written = scene.Root(0).QueryTransform()->GetLocalPosition();
    if (std::fabs(written.y - expected.y) > 1e-4f)
    {
        state.SkipWithError("the components do not write the blended pose");
        return;
    }
    for (auto _ : state)
    {
        time += kFrameSeconds;
        for (Zemra::Animation* animation : scene.Animations())
            animation->UpdateAnimation(time);
    }
    state.counters["per component"] = benchmark::Counter(
        double(state.iterations()) * kComponents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationComponentsFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainCurveLoopFrame(benchmark::State& state)
{
    Scene scene;
    std::vector<Vector3f> positions(size_t(kComponents * kBones));
    std::vector<Quaternionf> rotations(size_t(kComponents * kBones));
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrameSeconds;
        // The clips loop over one second.
        const float t = float(std::fmod(time, 1.0));
        for (int c = 0; c < kComponents; ++c)
            for (int bone = 0; bone < kBones; ++bone)
            {
                const size_t slot = size_t(c * kBones + bone);
                BlendBone(scene.A(), scene.B(), bone, t, positions[slot], rotations[slot]);
            }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(rotations.data());
    }
    state.counters["per component"] = benchmark::Counter(
        double(state.iterations()) * kComponents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainCurveLoopFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
