#pragma once
// Blend trees: turn the controller's float parameters into weighted leaf clips
// and the tree's weighted duration.

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Animation/kinemot/ValueArray.h"
#include "base/Math/Vector2.h"

#include <cstdint>

namespace kinemot
{

enum BlendTreeType : uint32_t
{
    kBlend1d = 0,
    kBlend2dDirectional = 1,
    kBlend2dPolarGradient = 2,
    kBlend2dCartesianGradient = 3,
};

// Clip ID of an inner node.
constexpr uint32_t kNoClip = 0xFFFFFFFFu;

struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray; // ascending

    // Stored data name this record by the 2D record's type name.
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct MotionNeighborList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

// Pair arrays hold n * n entries, entry i + j * n for children i and j.
struct Blend2dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1d;
    uint32_t m_BlendEventID = 0xFFFFFFFFu;
    uint32_t m_BlendEventYID = 0xFFFFFFFFu;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    uint32_t m_ClipID = kNoClip;
    uint32_t m_ClipIndex = kNoClip;
    float m_Duration = 0.f;
    float m_CycleOffset = 0.f;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

// Node 0 is the root; every node comes after its parent.
struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

// Start and stop times (seconds) of one bound clip of the animator.
struct ClipTimeRange
{
    float m_StartTime = 0.f;
    float m_StopTime = 0.f;
    bool m_Bound = false; // false: the entry is missing and counts as length 0
};

struct ClipTable
{
    const ClipTimeRange* m_Clips = nullptr;
    uint32_t m_Count = 0;
};

struct BlendTreeInput
{
    const ValueArrayConstant* m_Constant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0.f;
    int32_t m_ClipID = 0; // -1 ends the used entries
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0.f;
};

struct BlendTreeOutput
{
    BlendTreeLeaf* m_Leaves = nullptr;
    uint32_t m_Capacity = 0;
    float m_Duration = 0.f;
};

struct BlendTreeWorkspace
{
    uint32_t m_NodeCapacity = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    Vector2f* m_Scratch = nullptr; // per-child vectors of the 2D functions
};

// Refuses (logs, returns false) a tree whose child, neighbour or data indices
// fall outside their arrays, whose children do not come after their parent, or
// whose blend data do not match the child count.
[[nodiscard]] bool ValidateBlendTreeConstant(const BlendTreeConstant& tree);

// Fills the output with the active leaves and the weighted duration; returns
// the number of active leaves.
uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input,
                           BlendTreeOutput& output, BlendTreeWorkspace& workspace, const ClipTable& clips,
                           uint32_t firstLeafIndex);

void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace,
                             float* childWeights, float x, float y);
void ComputeBlend1dWeights(const Blend1dDataConstant& data, float* childWeights, float x);
float ComputeBlend1dWeight(const float* thresholds, uint32_t count, uint32_t child, float x);
void ComputeBlendDirectional2dWeights(const Blend2dDataConstant& data, float* childWeights, float x, float y);
void ComputeBlendPolar2dWeights(const Blend2dDataConstant& data, float* childWeights, Vector2f* scratch,
                                float x, float y);
void ComputeBlendCartesian2dWeights(const Blend2dDataConstant& data, float* childWeights, Vector2f* scratch,
                                    float x, float y);

uint32_t GetBlendTreeMaxActiveLeaves(const BlendTreeConstant& tree);

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(memory::Allocator& alloc);
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& alloc);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, memory::Allocator& alloc);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc);

} // namespace kinemot
