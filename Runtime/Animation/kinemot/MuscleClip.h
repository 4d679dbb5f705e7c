#pragma once
// The muscle clip: the runtime form of an animation clip that the state-machine side
// evaluates (its curves as a streamed, a dense and a constant part with their binding, the
// start and stop times, loop and root-motion settings, reference transforms and averages,
// and a human pose delta), and its stored form.
//
// The clip asset owns one in its chained allocator and stores it field by field; this
// system never builds one from curves, so a clip without one stores the defaults below.
// Reads take every record and array from the allocator passed beside the transfer; an
// earlier array of the same member is not freed (it goes with the allocator).

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Clip.h"
#include "Runtime/Animation/kinemot/Memory.h"

#include <cstdint>

class WriteTransfer;
class ReadTransfer;
class TypeTreeTransfer;

namespace kinemot
{
class BlobLayoutTransfer;

// A goal of a limb: where it is and how much it pulls position and rotation.
struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.f;
    float m_WeightR = 0.f;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
    }
};

constexpr uint32_t kHandDoFCount = 20;
constexpr uint32_t kHumanGoalCount = 4;
constexpr uint32_t kHumanDoFCount = 52;
// One entry per muscle-curve slot of the runtime.
constexpr uint32_t kMuscleCurveSlotCount = 134;

struct HandPose
{
    xform m_GrabX;
    staticvector<float, kHandDoFCount> m_DoFArray;
    float m_Override = 0.f;
    float m_CloseOpen = 0.f;
    float m_InOut = 0.f;
    float m_Grab = 0.f;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition{0.f, 0.f, 0.f, 0.f};
    float4 m_LookAtWeight{0.f, 0.f, 0.f, 0.f};
    staticvector<HumanGoal, kHumanGoalCount> m_GoalArray;
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    staticvector<float, kHumanDoFCount> m_DoFArray;

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The range of one value over the clip.
struct ValueDelta
{
    float m_Start = 0.f;
    float m_Stop = 0.f;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

struct ClipMuscleConstant
{
    ClipMuscleConstant();

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    float4 m_AverageSpeed{0.f, 0.f, 0.f, 0.f};
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.f;
    float m_StopTime = 1.f;
    float m_OrientationOffsetY = 0.f;
    float m_Level = 0.f;
    float m_CycleOffset = 0.f;
    float m_AverageAngularSpeed = 0.f;
    // The clip curve driving each muscle slot, -1 for none.
    staticvector<int32_t, kMuscleCurveSlotCount> m_IndexArray;
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

// The constant's fields in order, depth first ("ClipMuscleConstant", version 2, in the type
// tree). A null m_Clip (and a null binding inside it) gets a default record from the
// allocator first, so every stored constant holds all its parts. Stored counts of the fixed
// arrays above their capacity are clamped; their excess elements are skipped.
void TransferClipMuscleConstant(ClipMuscleConstant& constant, WriteTransfer& transfer,
                                memory::Allocator& alloc);
void TransferClipMuscleConstant(ClipMuscleConstant& constant, ReadTransfer& transfer,
                                memory::Allocator& alloc);
void TransferClipMuscleConstant(ClipMuscleConstant& constant, TypeTreeTransfer& transfer,
                                memory::Allocator& alloc);
// The constant laid out as a blob (BuildBlob).
void TransferClipMuscleConstant(ClipMuscleConstant& constant, BlobLayoutTransfer& transfer,
                                memory::Allocator& alloc);
} // namespace kinemot
