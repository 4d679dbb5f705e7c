// Blend-tree blobs built from a description in the input (BlendTreeDescription.h); the validator
// decides, and a tree it accepts is evaluated once.

#include "testing/kinemot-blobs/BlobBuilder.h"

#include "fuzz/FuzzTarget.h"
#include "fuzz/animation-blend-tree/BlendTreeDescription.h"
#include <algorithm>

using namespace kinemot;

namespace
{
BlendTreeConstant* Build(kinemot::testing::BlobBuilder& blob, const BlendTreeFuzz::Description& description)
{
    std::vector<BlendTreeNodeConstant*> nodes;
    for (const BlendTreeFuzz::Node& node : description.nodes)
    {
        if (node.type == BlendTreeFuzz::kLeafType)
        {
            nodes.push_back(blob.Leaf(node.clipID, node.duration, node.cycleOffset));
            continue;
        }
        const std::vector<uint32_t> children(node.children.begin(), node.children.end());
        if (node.type == kBlend1d)
            nodes.push_back(blob.Node1d("x", children, node.thresholds));
        else
        {
            // Unknown types keep the pair data of the cartesian gradient under their own number.
            BlendTreeNodeConstant* inner =
                blob.Node2d(node.type <= kBlend2dCartesianGradient ? uint32_t(node.type)
                                                                   : uint32_t(kBlend2dCartesianGradient),
                            "x", "y", children, node.positions);
            inner->m_BlendType = node.type;
            nodes.push_back(inner);
        }
    }
    return blob.Tree(nodes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const BlendTreeFuzz::Description description = BlendTreeFuzz::Decode(data, size);
    kinemot::testing::BlobBuilder blob;
    const BlendTreeConstant* tree = Build(blob, description);
    if (!ValidateBlendTreeConstant(*tree))
        return 0;
    memory::KinemotAllocator heap{kMemAnimation};
    ValueArrayConstant* parameters = blob.Values({{"x", kFloatType}, {"y", kFloatType}});
    ValueArray* values = CreateValueArray(*parameters, heap);
    values->m_FloatValues[0] = description.x;
    values->m_FloatValues[1] = description.y;
    BlendTreeInput input;
    input.m_Constant = parameters;
    input.m_Values = values;
    BlendTreeOutput* output = CreateBlendTreeOutput(GetBlendTreeMaxActiveLeaves(*tree), heap);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(tree->m_NodeCount, heap);
    const ClipTimeRange clipTimes[2] = {{0.f, 1.f, true}, {0.f, 2.f, false}};
    const ClipTable clips{clipTimes, 2};
    if (output && workspace)
        EvaluateBlendTree(*tree, input, *output, *workspace, clips, 0);
    DestroyBlendTreeWorkspace(workspace, heap);
    DestroyBlendTreeOutput(output, heap);
    DestroyValueArray(values, heap);
    return 0;
}
