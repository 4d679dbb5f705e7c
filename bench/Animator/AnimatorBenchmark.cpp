// One frame of 100 Animators on one core, each over its own 20-bone hierarchy and playing the
// same two-layer generic controller: layer 0 goes between "Idle" and "Move" on exit times,
// layer 1 ("Wave", weight 0.5) blends over it; every clip animates the position and rotation
// of all 20 bones (140 dense curves). The frame is both passes of the batch update: state
// machines, layers and root motion, then the skeleton output and the write-back into the
// transforms. Beside it, the same kinemot state machines and layers evaluated directly on the
// Animators' records (no binding reads or writes), which is the least a frame could cost; the
// ratio of the two is the component's overhead. The counters report the heap allocations made
// during the timed frames (operator new, expected 0) and the change in live blocks of the
// engine's allocators.

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/kinemot/ControllerEvaluation.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include "bench/HeapAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace
{
using namespace Zemra;

constexpr int kAnimators = 100;
constexpr int kBones = 20;
constexpr int kFrames = 31; // one second at 30 frames per second
constexpr float kFrameSeconds = 1.f / 60.f;

std::string BoneName(int bone)
{
    return "Bone" + std::to_string(bone);
}

// Live blocks of every engine allocator.
int64_t LiveEngineBlocks()
{
    MemoryManager& manager = GetMemoryManager();
    int64_t blocks = 0;
    for (int32_t i = 0; i < manager.GetNumAllocators(); ++i)
        if (BaseAllocator* allocator = manager.GetAllocatorAtIndex(i))
            blocks += allocator->GetNumberOfAllocations();
    return blocks;
}

class AnimatorScene
{
public:
    AnimatorScene()
    {
        static const bool s_Started = []
        {
            RegisterAnimatorStartup();
            return StartupDriver::Run(StartupLevel::GameCode);
        }();
        m_Started = s_Started;
        if (!m_Started)
            return;
        for (int clip = 0; clip < 3; ++clip)
            m_Clips.push_back(NewClip(float(clip) * 1.3f));
        m_Controller = NewController();
        for (int i = 0; i < kAnimators; ++i)
        {
            GameObject* root = CreateGameObjectWithComponents("Root", {"Transform"});
            // The root is bone 0 (path ""), the others its children.
            for (int bone = 1; bone < kBones; ++bone)
            {
                GameObject* child = CreateGameObjectWithComponents(BoneName(bone).c_str(), {"Transform"});
                (void)child->QueryTransform()->SetParent(root->QueryTransform(), kLocalPositionStays);
            }
            auto* animator =
                static_cast<Animator*>(AddComponentUnchecked(*root, ClassID(Animator), nullptr, nullptr));
            animator->SetApplyRootMotion(false);
            animator->SetRuntimeAnimatorController(m_Controller);
            m_Roots.push_back(root);
            m_Animators.push_back(animator);
        }
    }
    ~AnimatorScene()
    {
        for (GameObject* root : m_Roots)
            DestroyObjectHighLevel(root, true);
        if (m_Controller != nullptr)
            DeleteObject(m_Controller);
        for (AnimationClip* clip : m_Clips)
            DeleteObject(clip);
    }
    bool Started() const { return m_Started; }
    std::vector<Animator*>& Animators() { return m_Animators; }
    GameObject& Root(int i) const { return *m_Roots[size_t(i)]; }

private:
    // Each bone bobs along y and sways about z; `phase` sets the clips apart.
    AnimationClip* NewClip(float phase)
    {
        std::vector<GenericBinding> bindings;
        for (int bone = 0; bone < kBones; ++bone)
            for (uint32_t kind : {1u, 2u})
            {
                GenericBinding binding;
                binding.path = bone == 0 ? 0u : kinemot::CRC32(BoneName(bone).c_str());
                binding.attribute = kind;
                binding.classID = uint16_t(ClassID(Transform));
                bindings.push_back(binding);
            }
        std::vector<std::vector<float>> frames(kFrames);
        for (int f = 0; f < kFrames; ++f)
            for (int bone = 0; bone < kBones; ++bone)
            {
                const float swing =
                    std::sin(phase + float(f) * 0.2f) * 0.3f * float(bone + 1) / float(kBones);
                frames[size_t(f)].insert(frames[size_t(f)].end(),
                                         {float(bone), std::cos(phase + float(f) * 0.1f) * 0.1f, 0.f, 0.f,
                                          0.f, std::sin(swing * 0.5f), std::cos(swing * 0.5f)});
            }
        auto* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
        clip->SetName("Clip");
        clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        clip->SetAnimationType(AnimationClip::kGeneric);
        kinemot::ClipMuscleConstant constant;
        constant.m_Clip = m_Blob.MakeClip({}, 0, frames, 30.f, 0.f, {});
        constant.m_StartTime = 0.f;
        constant.m_StopTime = 1.f;
        constant.m_LoopTime = true;
        (void)clip->SetMuscleClip(constant, bindings);
        return clip;
    }

    AnimatorController* NewController()
    {
        kinemot::testing::BlobBuilder& b = m_Constants;
        kinemot::ControllerConstant* constant = b.New<kinemot::ControllerConstant>();
        constant->m_Values = b.Values({{"Speed", kinemot::kFloatType}});
        constant->m_DefaultValues = kinemot::CreateValueArray(*constant->m_Values, b.Allocator());
        kinemot::StateMachineConstant* base = b.Machine(
            {b.State("Idle", {b.Transition(1, {b.ExitTime(0.8f)}, 0.2f)}, b.Tree({b.Leaf(0)}), {0}, 0),
             b.State("Move", {b.Transition(0, {b.ExitTime(0.8f)}, 0.2f)}, b.Tree({b.Leaf(1)}), {1}, 1)});
        kinemot::StateMachineConstant* wave = b.Machine({b.State("Wave", {}, b.Tree({b.Leaf(2)}), {2}, 2)});
        std::vector<kinemot::LayerConstant*> layers;
        for (uint32_t l = 0; l < 2; ++l)
        {
            kinemot::LayerConstant* layer = b.New<kinemot::LayerConstant>();
            layer->m_StateMachineIndex = l;
            layer->m_DefaultWeight = l == 0 ? 1.f : 0.5f;
            layers.push_back(layer);
        }
        b.SetPointerArray(constant->m_LayerCount, constant->m_LayerArray, layers);
        b.SetPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray,
                          std::vector<kinemot::StateMachineConstant*>{base, wave});
        auto* controller = CreateObjectFromCode<AnimatorController>(kMemAnimation);
        (void)controller->SetControllerConstant(*constant, {PPtr<AnimationClip>(m_Clips[0]),
                                                            PPtr<AnimationClip>(m_Clips[1]),
                                                            PPtr<AnimationClip>(m_Clips[2])});
        return controller;
    }

    bool m_Started = false;
    kinemot::testing::BlobBuilder m_Blob;
    kinemot::testing::BlobBuilder m_Constants;
    std::vector<AnimationClip*> m_Clips;
    AnimatorController* m_Controller = nullptr;
    std::vector<GameObject*> m_Roots;
    std::vector<Animator*> m_Animators;
};

// Both passes of the batch update over every animator, as one frame of the player.
void AnimatorFrame(AnimatorScene& scene)
{
    Animator::BatchUpdate(scene.Animators().data(), scene.Animators().size(), true, false, kFrameSeconds,
                          kFrameSeconds);
    Animator::BatchUpdate(scene.Animators().data(), scene.Animators().size(), false, true, kFrameSeconds,
                          kFrameSeconds);
}

// The kinemot evaluation of one animator's state machines and layers on its own records.
void EvaluateDirectly(const AnimatorDataSet& data)
{
    data.m_AvatarInput->m_DeltaTime = kFrameSeconds;
    kinemot::animation::EvaluateStateMachines(*data.m_AvatarInput, *data.m_AvatarMemory,
                                              *data.m_AvatarWorkspace, *data.m_ControllerConstant,
                                              *data.m_AnimationSetBindings->m_AnimationSet);
    kinemot::animation::EvaluateLayers(data.m_GenericBindings->m_EvaluationBindings->m_View,
                                       *data.m_AvatarInput, *data.m_AvatarOutput, *data.m_AvatarMemory,
                                       *data.m_AvatarWorkspace, *data.m_ClipMemory);
}

void ReportCounters(benchmark::State& state, uint64_t news, int64_t blocks)
{
    state.counters["per animator"] = benchmark::Counter(
        double(state.iterations()) * kAnimators, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["news per frame"] = double(news) / double(state.iterations());
    state.counters["engine blocks grown"] = double(blocks);
}

void BM_AnimatorsFrame(benchmark::State& state)
{
    AnimatorScene scene;
    if (!scene.Started())
    {
        state.SkipWithError("the animator area did not start");
        return;
    }
    // Binding happens on the first frame; a few more fill the kept work lists.
    for (int i = 0; i < 3; ++i)
        AnimatorFrame(scene);
    const Transform& bone = *scene.Root(0).QueryTransform()->GetChild(0);
    if (std::fabs(bone.GetLocalPosition().x - 1.f) > 1e-4f)
    {
        state.SkipWithError("the animators do not write the bones");
        return;
    }
    const uint64_t news = BenchHeap::Allocations();
    const int64_t blocks = LiveEngineBlocks();
    for (auto _ : state)
        AnimatorFrame(scene);
    ReportCounters(state, BenchHeap::Allocations() - news, LiveEngineBlocks() - blocks);
}
BENCHMARK(BM_AnimatorsFrame)->Unit(benchmark::kMicrosecond);

void BM_KinemotStateMachinesFrame(benchmark::State& state)
{
    AnimatorScene scene;
    if (!scene.Started())
    {
        state.SkipWithError("the animator area did not start");
        return;
    }
    // The records are the Animators' own, bound by their first frame.
    AnimatorFrame(scene);
    std::vector<const AnimatorDataSet*> records;
    for (Animator* animator : scene.Animators())
    {
        if (animator->GetDataSet().m_AvatarWorkspace == nullptr ||
            animator->GetDataSet().m_ClipMemory == nullptr)
        {
            state.SkipWithError("an animator is not bound");
            return;
        }
        records.push_back(&animator->GetDataSet());
    }
    const uint64_t news = BenchHeap::Allocations();
    const int64_t blocks = LiveEngineBlocks();
    for (auto _ : state)
        for (const AnimatorDataSet* data : records)
            EvaluateDirectly(*data);
    ReportCounters(state, BenchHeap::Allocations() - news, LiveEngineBlocks() - blocks);
}
BENCHMARK(BM_KinemotStateMachinesFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
