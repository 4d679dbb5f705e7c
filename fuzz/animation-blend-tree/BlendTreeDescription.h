#pragma once
// A compact description of a blend-tree blob, as the animation-blend-tree target reads it from
// its input and its seeds write it:
//
//   uint8 node count (1..kMaxNodes after the modulo), then per node:
//     uint8 blend type (kLeafType: a leaf; 0..3 the blend types; anything else stays as it is),
//     leaf:  uint32 clip ID, float duration, float cycle offset
//     inner: uint8 child count (1..kMaxChildren after the modulo), uint8 per child index (unchecked),
//            then per child float threshold (1D) or two floats position (2D)
//   float x and y parameters of the evaluation.
//
// The indices are not checked here: the blob validator has to refuse what is wrong.

#include "Runtime/Animation/kinemot/BlendTree.h"
#include "base/Math/Vector2.h"
#include "fuzz/FuzzTarget.h"

#include <vector>

namespace BlendTreeFuzz
{
constexpr uint8_t kLeafType = 0xFF;
constexpr uint32_t kMaxNodes = 48;
constexpr uint32_t kMaxChildren = 6;

struct Node
{
    uint8_t type = kLeafType;
    uint32_t clipID = 0;
    float duration = 1.f, cycleOffset = 0.f;
    std::vector<uint8_t> children;
    std::vector<float> thresholds;   // 1D
    std::vector<Vector2f> positions; // 2D
};

struct Description
{
    std::vector<Node> nodes;
    float x = 0.f, y = 0.f;
};

inline std::vector<uint8_t> Encode(const Description& description)
{
    std::vector<uint8_t> bytes{uint8_t(description.nodes.size() - 1)};
    for (const Node& node : description.nodes)
    {
        bytes.push_back(node.type);
        if (node.type == kLeafType)
        {
            AppendFuzzBytes(bytes, node.clipID);
            AppendFuzzBytes(bytes, node.duration);
            AppendFuzzBytes(bytes, node.cycleOffset);
            continue;
        }
        bytes.push_back(uint8_t(node.children.size() - 1));
        bytes.insert(bytes.end(), node.children.begin(), node.children.end());
        for (size_t i = 0; i < node.children.size(); ++i)
        {
            if (node.type == kinemot::kBlend1d)
                AppendFuzzBytes(bytes, node.thresholds[i]);
            else
                AppendFuzzBytes(bytes, node.positions[i]);
        }
    }
    AppendFuzzBytes(bytes, description.x);
    AppendFuzzBytes(bytes, description.y);
    return bytes;
}

inline Description Decode(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    Description description;
    description.nodes.resize(1 + input.Take<uint8_t>() % kMaxNodes);
    for (Node& node : description.nodes)
    {
        node.type = input.Take<uint8_t>();
        if (node.type == kLeafType)
        {
            node.clipID = input.Take<uint32_t>();
            node.duration = input.Take<float>();
            node.cycleOffset = input.Take<float>();
            continue;
        }
        node.children.resize(1 + input.Take<uint8_t>() % kMaxChildren);
        for (uint8_t& child : node.children)
            child = input.Take<uint8_t>();
        for (size_t i = 0; i < node.children.size(); ++i)
        {
            if (node.type == kinemot::kBlend1d)
                node.thresholds.push_back(input.Take<float>());
            else
                node.positions.push_back(input.Take<Vector2f>());
        }
    }
    description.x = input.Take<float>();
    description.y = input.Take<float>();
    return description;
}
} // namespace BlendTreeFuzz
