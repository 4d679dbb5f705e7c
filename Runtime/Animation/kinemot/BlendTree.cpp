#include "Runtime/Animation/kinemot/BlendTree.h"

#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kinemot
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

// A parameter that is not a number counts as 0, so it cannot spread NaN into
// the weights.
inline float Sanitize(float v)
{
    return std::isnan(v) ? 0.f : v;
}

inline bool IsOrigin(const Vector2f& v)
{
    return v.x == 0.f && v.y == 0.f;
}

inline float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

inline float Length(const Vector2f& v)
{
    return std::sqrt(Dot(v, v));
}

// Divides by the sum; without a positive, finite sum every child gets 1/n.
void NormalizeWeights(float* w, uint32_t n)
{
    float sum = 0.f;
    for (uint32_t i = 0; i < n; ++i)
        sum += w[i];
    if (sum > 0.f && std::isfinite(sum))
    {
        for (uint32_t i = 0; i < n; ++i)
            w[i] /= sum;
    }
    else
    {
        for (uint32_t i = 0; i < n; ++i)
            w[i] = 1.f / static_cast<float>(n);
    }
}

bool ReadParameter(const BlendTreeInput& input, uint32_t id, float& value)
{
    const int32_t index = FindValueIndex(input.m_Constant, id);
    if (index < 0 || !input.m_Values)
        return false;
    const ValueConstant& entry = input.m_Constant->m_ValueArray[index];
    // Only floats drive a blend; an entry of another type would index the wrong array.
    if (entry.m_Type != kFloatType || entry.m_Index >= input.m_Values->m_FloatCount)
        return false;
    value = input.m_Values->m_FloatValues[entry.m_Index];
    return true;
}

bool Validate2dData(const Blend2dDataConstant& d, uint32_t children, uint32_t node)
{
    const uint64_t pairs = uint64_t(children) * children;
    const bool sizes = d.m_ChildCount == children && d.m_ChildMagnitudeCount == children &&
                       d.m_ChildPairVectorCount == pairs && d.m_ChildPairAvgMagInvCount == pairs &&
                       d.m_ChildNeighborListCount == children;
    const bool arrays =
        children == 0 || (!d.m_ChildPositionArray.IsNull() && !d.m_ChildMagnitudeArray.IsNull() &&
                          !d.m_ChildPairVectorArray.IsNull() && !d.m_ChildPairAvgMagInvArray.IsNull() &&
                          !d.m_ChildNeighborListArray.IsNull());
    if (!sizes || !arrays)
    {
        ErrorString(FormatString("Blend tree node %u has 2D data that does not match its %u children", node,
                                 children));
        return false;
    }
    for (uint32_t i = 0; i < children; ++i)
    {
        const MotionNeighborList& list = d.m_ChildNeighborListArray[i];
        if (list.m_Count && list.m_NeighborArray.IsNull())
        {
            ErrorString(FormatString("Blend tree node %u has a neighbour list without entries", node));
            return false;
        }
        for (uint32_t k = 0; k < list.m_Count; ++k)
        {
            if (list.m_NeighborArray[k] >= children)
            {
                ErrorString(FormatString("Blend tree node %u has neighbour index %u outside its %u children",
                                         node, list.m_NeighborArray[k], children));
                return false;
            }
        }
    }
    return true;
}

uint32_t MaxActiveLeaves(const BlendTreeConstant& tree, uint32_t index)
{
    const BlendTreeNodeConstant& node = *tree.m_NodeArray[index];
    uint32_t leaves = node.m_ClipID != kNoClip ? 1 : 0;
    if (node.m_ChildCount == 0)
        return leaves;
    if (node.m_BlendType == kBlend1d)
    {
        uint32_t best = 0, previous = 0;
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
        {
            const uint32_t current = MaxActiveLeaves(tree, node.m_ChildIndices[c]);
            best = std::max(best, c == 0 ? current : previous + current);
            previous = current;
        }
        return leaves + best;
    }
    for (uint32_t c = 0; c < node.m_ChildCount; ++c)
        leaves += MaxActiveLeaves(tree, node.m_ChildIndices[c]);
    return leaves;
}
} // namespace

bool ValidateBlendTreeConstant(const BlendTreeConstant& tree)
{
    if (tree.m_NodeCount && tree.m_NodeArray.IsNull())
    {
        ErrorString("Blend tree has nodes but no node array");
        return false;
    }
    // Every node is the child of at most one parent: the leaf count and the evaluation walk the
    // tree once per path, so a node shared by several parents makes them exponential.
    std::vector<bool> hasParent(tree.m_NodeCount, false);
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
        if (!node)
        {
            ErrorString(FormatString("Blend tree node %u is missing", i));
            return false;
        }
        const uint32_t n = node->m_ChildCount;
        if (n == 0)
            continue;
        if (n >= tree.m_NodeCount)
        {
            ErrorString(FormatString("Blend tree node %u has %u children in a tree of %u nodes", i, n,
                                     tree.m_NodeCount));
            return false;
        }
        if (node->m_ChildIndices.IsNull())
        {
            ErrorString(FormatString("Blend tree node %u has children but no child index array", i));
            return false;
        }
        for (uint32_t c = 0; c < n; ++c)
        {
            const uint32_t child = node->m_ChildIndices[c];
            if (child <= i || child >= tree.m_NodeCount)
            {
                ErrorString(FormatString("Blend tree node %u has child index %u outside %u..%u", i, child,
                                         i + 1, tree.m_NodeCount - 1));
                return false;
            }
            if (hasParent[child])
            {
                ErrorString(FormatString("Blend tree node %u is a child of more than one parent", child));
                return false;
            }
            hasParent[child] = true;
        }
        if (node->m_BlendType == kBlend1d)
        {
            const Blend1dDataConstant* d = node->m_Blend1dData.Get();
            if (!d || d->m_ChildCount != n || d->m_ChildThresholdArray.IsNull())
            {
                ErrorString(
                    FormatString("Blend tree node %u has 1D data that does not match its %u children", i, n));
                return false;
            }
        }
        else if (node->m_BlendType <= kBlend2dCartesianGradient)
        {
            const Blend2dDataConstant* d = node->m_Blend2dData.Get();
            if (!d)
            {
                ErrorString(FormatString("Blend tree node %u has no 2D data", i));
                return false;
            }
            if (!Validate2dData(*d, n, i))
                return false;
        }
        else
        {
            ErrorString(FormatString("Blend tree node %u has unknown blend type %u", i, node->m_BlendType));
            return false;
        }
    }
    return true;
}

float ComputeBlend1dWeight(const float* t, uint32_t count, uint32_t i, float x)
{
    float b;
    if (x >= t[i])
    {
        if (i + 1 == count)
            return 1.f;
        b = t[i + 1];
        if (x > b)
            return 0.f;
        // Equal neighbouring thresholds: the interval has no width and the later
        // child of the pair takes the weight, so the weights still sum to 1.
        if (b == t[i])
            return 0.f;
    }
    else
    {
        if (i == 0)
            return 1.f;
        b = t[i - 1];
        if (x < b)
            return 0.f;
    }
    return (x - b) / (t[i] - b);
}

void ComputeBlend1dWeights(const Blend1dDataConstant& data, float* w, float x)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    x = std::clamp(Sanitize(x), t[0], std::max(t[0], t[n - 1]));
    for (uint32_t i = 0; i < n; ++i)
        w[i] = ComputeBlend1dWeight(t, n, i, x);
}

void ComputeBlendDirectional2dWeights(const Blend2dDataConstant& data, float* w, float x, float y)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    std::fill(w, w + n, 0.f);
    if (n == 1)
    {
        w[0] = 1.f;
        return;
    }
    const Vector2f P(Sanitize(x), Sanitize(y));
    const Vector2f* C = data.m_ChildPositionArray.Get();
    if (IsOrigin(P))
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (IsOrigin(C[i]))
            {
                w[i] = 1.f;
                return;
            }
        }
        std::fill(w, w + n, 1.f / static_cast<float>(n));
        return;
    }

    int32_t centre = -1, a = -1, b = -1;
    float bestA = -100000.f, bestB = -100000.f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsOrigin(C[i]))
        {
            if (centre != -1)
                return; // two children at the origin: all weights stay 0
            centre = static_cast<int32_t>(i);
            continue;
        }
        const float inv = 1.f / Length(C[i]);
        const Vector2f D(C[i].x * inv, C[i].y * inv);
        const float dot = Dot(D, P);
        if (D.x * P.y - D.y * P.x > 0.f)
        {
            if (dot > bestA)
            {
                bestA = dot;
                a = static_cast<int32_t>(i);
            }
        }
        else if (dot > bestB)
        {
            bestB = dot;
            b = static_cast<int32_t>(i);
        }
    }

    float c = 1.f;
    if (a != -1 && b != -1)
    {
        const Vector2f& A = C[a];
        const Vector2f& B = C[b];
        const float det = A.x * B.y - A.y * B.x;
        // Parallel A and B span no area: P cannot be expressed in them, so the
        // weight stays with the centre instead of dividing by zero.
        if (det != 0.f)
        {
            float t = (P.x * B.y - P.y * B.x) / det;
            float u = (A.x * P.y - A.y * P.x) / det;
            c = 1.f - t - u;
            if (c < 0.f)
            {
                c = 0.f;
                const float s = t + u;
                t /= s;
                u /= s;
            }
            else if (c > 1.f)
            {
                c = 1.f;
                t = u = 0.f;
            }
            w[a] = t;
            w[b] = u;
        }
    }
    if (centre != -1)
        w[centre] += c;
    else
        for (uint32_t i = 0; i < n; ++i)
            w[i] += c / static_cast<float>(n);
}

void ComputeBlendPolar2dWeights(const Blend2dDataConstant& data, float* w, Vector2f* scratch, float x,
                                float y)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const Vector2f P(Sanitize(x), Sanitize(y));
    const float pLength = Length(P);
    const bool pAtOrigin = IsOrigin(P);
    const Vector2f* C = data.m_ChildPositionArray.Get();
    // scratch[i] = (signed angle from C_i to P, |P| - |C_i|)
    for (uint32_t i = 0; i < n; ++i)
    {
        float theta = 0.f;
        if (!IsOrigin(C[i]) && !pAtOrigin)
        {
            const float cosine = std::clamp(Dot(C[i], P) / (Length(C[i]) * pLength), -1.f, 1.f);
            theta = std::acos(cosine);
            if (C[i].x * P.y - C[i].y * P.x < 0.f)
                theta = -theta;
        }
        scratch[i] = Vector2f(theta, pLength - data.m_ChildMagnitudeArray[i]);
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.f - std::fabs(scratch[i].x) / kPi;
        const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < list.m_Count; ++k)
        {
            const uint32_t j = list.m_NeighborArray[k];
            const Vector2f pair = data.m_ChildPairVectorArray[i + j * n];
            const float m = data.m_ChildPairAvgMagInvArray[i + j * n];
            float e = pair.x;
            const float f = pair.y;
            float a = scratch[i].x;
            if (IsOrigin(C[i]))
                e = scratch[j].x;
            else if (IsOrigin(C[j]))
                e = scratch[i].x;
            else if (e == 0.f || pAtOrigin)
                a = e;
            const float denominator = e * e + f * f;
            // Two children at the same place give a pair without direction; it
            // bounds nothing.
            if (!(denominator > 0.f))
                continue;
            const float h = 1.f - (e * a + f * (m * scratch[i].y)) / denominator;
            if (std::isnan(h))
                continue;
            if (h <= 0.f)
            {
                weight = 0.f;
                break;
            }
            weight = std::min(weight, h);
        }
        w[i] = weight;
    }
    NormalizeWeights(w, n);
}

void ComputeBlendCartesian2dWeights(const Blend2dDataConstant& data, float* w, Vector2f* scratch, float x,
                                    float y)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const Vector2f P(Sanitize(x), Sanitize(y));
    const Vector2f* C = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        scratch[i] = P - C[i];
    for (uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.f;
        const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < list.m_Count; ++k)
        {
            const uint32_t j = list.m_NeighborArray[k];
            if (j == i)
                continue;
            const float m = data.m_ChildPairAvgMagInvArray[i + j * n];
            const float h = 1.f - m * Dot(scratch[i], data.m_ChildPairVectorArray[i + j * n]);
            if (std::isnan(h))
                continue;
            if (h < 0.f)
            {
                weight = 0.f;
                break;
            }
            weight = std::min(weight, h);
        }
        w[i] = weight;
    }
    NormalizeWeights(w, n);
}

void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace,
                             float* childWeights, float x, float y)
{
    switch (node.m_BlendType)
    {
    case kBlend1d:
        ComputeBlend1dWeights(*node.m_Blend1dData, childWeights, x);
        break;
    case kBlend2dDirectional:
        ComputeBlendDirectional2dWeights(*node.m_Blend2dData, childWeights, x, y);
        break;
    case kBlend2dPolarGradient:
        ComputeBlendPolar2dWeights(*node.m_Blend2dData, childWeights, workspace.m_Scratch, x, y);
        break;
    case kBlend2dCartesianGradient:
        ComputeBlendCartesian2dWeights(*node.m_Blend2dData, childWeights, workspace.m_Scratch, x, y);
        break;
    default:
        std::fill(childWeights, childWeights + node.m_ChildCount, 0.f);
        break;
    }
}

uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input,
                           BlendTreeOutput& output, BlendTreeWorkspace& workspace, const ClipTable& clips,
                           uint32_t firstLeafIndex)
{
    for (uint32_t k = 0; k < output.m_Capacity; ++k)
        output.m_Leaves[k].m_ClipID = -1;
    output.m_Duration = 0.f;

    uint32_t count = 0;
    if (tree.m_NodeCount > 0 && tree.m_NodeCount <= workspace.m_NodeCapacity)
    {
        float* nodeWeights = workspace.m_NodeWeights;
        std::fill(nodeWeights, nodeWeights + tree.m_NodeCount, 0.f);
        nodeWeights[0] = 1.f;
        uint32_t leafOrdinal = 0;
        for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
        {
            const BlendTreeNodeConstant& node = *tree.m_NodeArray[i];
            const float weight = nodeWeights[i];
            if (node.m_ClipID != kNoClip)
            {
                const uint32_t entry = firstLeafIndex + leafOrdinal++;
                if (weight > 0.f && count < output.m_Capacity)
                {
                    float length = 0.f;
                    if (entry < clips.m_Count && clips.m_Clips[entry].m_Bound)
                        length = clips.m_Clips[entry].m_StopTime - clips.m_Clips[entry].m_StartTime;
                    const float scaled = length * node.m_Duration;
                    BlendTreeLeaf& leaf = output.m_Leaves[count++];
                    leaf.m_Weight = weight;
                    leaf.m_ClipID = static_cast<int32_t>(node.m_ClipID);
                    leaf.m_CycleOffset = node.m_CycleOffset;
                    leaf.m_Mirror = node.m_Mirror;
                    leaf.m_Reverse = scaled < 0.f;
                    output.m_Duration += std::fabs(scaled) * weight;
                }
            }
            else if (node.m_ChildCount > 0)
            {
                // A parameter the controller does not have counts as 0.
                float x = 0.f, y = 0.f;
                ReadParameter(input, node.m_BlendEventID, x);
                if (node.m_BlendType != kBlend1d)
                    ReadParameter(input, node.m_BlendEventYID, y);
                float* childWeights = workspace.m_ChildWeights;
                ComputeBlendNodeWeights(node, workspace, childWeights, x, y);
                for (uint32_t c = 0; c < node.m_ChildCount; ++c)
                    nodeWeights[node.m_ChildIndices[c]] = childWeights[c] * weight;
            }
        }
    }
    if (count == 0)
        output.m_Duration = 1.f;
    return count;
}

uint32_t GetBlendTreeMaxActiveLeaves(const BlendTreeConstant& tree)
{
    return tree.m_NodeCount == 0 ? 0 : MaxActiveLeaves(tree, 0);
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(memory::Allocator& alloc)
{
    return alloc.Construct<BlendTreeNodeConstant>();
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& alloc)
{
    return alloc.Construct<BlendTreeInput>();
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& alloc)
{
    if (input)
        alloc.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& alloc)
{
    BlendTreeOutput* output = alloc.Construct<BlendTreeOutput>();
    if (!output)
        return nullptr;
    if (leafCapacity)
    {
        output->m_Leaves = alloc.ConstructArray<BlendTreeLeaf>(leafCapacity);
        if (!output->m_Leaves)
        {
            alloc.Deallocate(output);
            return nullptr;
        }
        output->m_Capacity = leafCapacity;
    }
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& alloc)
{
    if (!output)
        return;
    alloc.Deallocate(output->m_Leaves);
    alloc.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, memory::Allocator& alloc)
{
    BlendTreeWorkspace* workspace = alloc.Construct<BlendTreeWorkspace>();
    if (!workspace)
        return nullptr;
    if (nodeCapacity)
    {
        workspace->m_NodeWeights = alloc.ConstructArray<float>(nodeCapacity);
        workspace->m_ChildWeights = alloc.ConstructArray<float>(nodeCapacity);
        workspace->m_Scratch = alloc.ConstructArray<Vector2f>(nodeCapacity);
        workspace->m_NodeCapacity = nodeCapacity;
        if (!workspace->m_NodeWeights || !workspace->m_ChildWeights || !workspace->m_Scratch)
        {
            DestroyBlendTreeWorkspace(workspace, alloc);
            return nullptr;
        }
    }
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& alloc)
{
    if (!workspace)
        return;
    alloc.Deallocate(workspace->m_NodeWeights);
    alloc.Deallocate(workspace->m_ChildWeights);
    alloc.Deallocate(workspace->m_Scratch);
    alloc.Deallocate(workspace);
}

} // namespace kinemot
