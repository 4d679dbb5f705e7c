#pragma once
// Support of the animator's tests: generic clips made from sampled frames and constants, and
// the two-layer controller the tests play them with, built from constants in code.

#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/kinemot/Controller.h"
#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace AnimatorTesting
{
class ControllerBuilder
{
public:
    // Makes `clip` a generic clip over [0, 1] s of the curves `bindings` name, in order: first
    // the dense curves, one column of `frames` each (a row per second from time 0), then one
    // curve per value of `constants`. motionX: the curve carrying the x of the clip's motion
    // frame, -1 for none; slots: further curve slots of the clip as {slot, curve}.
    void MakeMuscleClip(Zemra::AnimationClip& clip, const std::vector<Zemra::GenericBinding>& bindings,
                        const std::vector<std::vector<float>>& frames, const std::vector<float>& constants,
                        int32_t motionX = -1, const std::vector<std::pair<int32_t, int32_t>>& slots = {})
    {
        clip.SetAnimationType(Zemra::AnimationClip::kGeneric);
        kinemot::ClipMuscleConstant constant;
        constant.m_Clip = m_Clips.MakeClip({}, 0, frames, 1.f, 0.f, constants);
        constant.m_StartTime = 0.f;
        constant.m_StopTime = 1.f;
        constant.m_IndexArray[0] = motionX;
        for (const auto& [slot, curve] : slots)
            constant.m_IndexArray[slot] = curve;
        EXPECT_TRUE(clip.SetMuscleClip(constant, bindings));
    }

    // A controller, created from code (the caller deletes it), of parameters "Go" (trigger),
    // "Walk" (bool) and "Speed" (float) and two layers. Layer 0, of weight 1: "Idle" playing
    // `idle`, going to "Move" (playing `move`) on "Go"; its skeleton mask takes the node of
    // maskedPath when it is given, its body mask is bodyMask. Layer 1, of weight 0, holds only
    // "Wave" (playing `idle`). ikPass, when given, names each layer's IK pass; layers past the
    // second hold "Wave" as well.
    Zemra::AnimatorController* NewController(Zemra::AnimationClip* idle, Zemra::AnimationClip* move,
                                             uint32_t maskedPath = 0, kinemot::HumanPoseMask bodyMask = {},
                                             const std::vector<bool>& ikPass = {})
    {
        kinemot::testing::BlobBuilder& b = m_Controllers;
        kinemot::SkeletonMask* mask = nullptr;
        if (maskedPath != 0)
        {
            mask = b.New<kinemot::SkeletonMask>();
            kinemot::SkeletonMaskElement element;
            element.m_PathHash = maskedPath;
            element.m_Weight = 1.f;
            b.SetArray(mask->m_Count, mask->m_Data, std::vector<kinemot::SkeletonMaskElement>{element});
        }
        kinemot::ControllerConstant* constant = b.New<kinemot::ControllerConstant>();
        constant->m_Values = b.Values(
            {{"Go", kinemot::kTriggerType}, {"Walk", kinemot::kBoolType}, {"Speed", kinemot::kFloatType}});
        constant->m_DefaultValues = kinemot::CreateValueArray(*constant->m_Values, b.Allocator());
        kinemot::TransitionConstant* go = b.Transition(1, {b.Condition(kinemot::kConditionIf, "Go")});
        kinemot::StateMachineConstant* base = b.Machine({b.State("Idle", {go}, b.Tree({b.Leaf(0)}), {0}, 0),
                                                         b.State("Move", {}, b.Tree({b.Leaf(1)}), {1}, 1)});
        std::vector<kinemot::StateMachineConstant*> machines{base};
        const uint32_t layerCount = std::max<uint32_t>(2, uint32_t(ikPass.size()));
        while (machines.size() < layerCount)
            machines.push_back(b.Machine({b.State("Wave", {}, b.Tree({b.Leaf(0)}), {0}, 0)}));
        std::vector<kinemot::LayerConstant*> layers;
        for (uint32_t l = 0; l < layerCount; ++l)
        {
            kinemot::LayerConstant* layer = b.New<kinemot::LayerConstant>();
            layer->m_StateMachineIndex = l;
            layer->m_DefaultWeight = l == 0 ? 1.f : 0.f;
            if (l < ikPass.size())
                layer->m_IKPass = ikPass[l];
            if (l == 0)
            {
                layer->m_SkeletonMask.Set(mask);
                layer->m_BodyMask = bodyMask;
            }
            layers.push_back(layer);
        }
        b.SetPointerArray(constant->m_LayerCount, constant->m_LayerArray, layers);
        b.SetPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray, machines);
        auto* controller = CreateObjectFromCode<Zemra::AnimatorController>(kMemAnimation);
        EXPECT_TRUE(controller->SetControllerConstant(
            *constant, {PPtr<Zemra::AnimationClip>(idle), PPtr<Zemra::AnimationClip>(move)}));
        return controller;
    }

private:
    kinemot::testing::BlobBuilder m_Clips;
    kinemot::testing::BlobBuilder m_Controllers;
};
} // namespace AnimatorTesting
