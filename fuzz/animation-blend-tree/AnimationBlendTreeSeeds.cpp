// Valid trees of each blend type, nested, and a node shared by two parents (which the validator
// must refuse: the leaf count and the evaluation would visit it once per path).

#include "fuzz/animation-blend-tree/BlendTreeDescription.h"

using namespace BlendTreeFuzz;

namespace
{
Node Leaf(uint32_t clip)
{
    Node node;
    node.clipID = clip;
    return node;
}
Node Inner1d(std::vector<uint8_t> children, std::vector<float> thresholds)
{
    Node node;
    node.type = kinemot::kBlend1d;
    node.children = std::move(children);
    node.thresholds = std::move(thresholds);
    return node;
}
Node Inner2d(uint8_t type, std::vector<uint8_t> children, std::vector<Vector2f> positions)
{
    Node node;
    node.type = type;
    node.children = std::move(children);
    node.positions = std::move(positions);
    return node;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.Add("leaf", Encode({{Leaf(0)}, 0.f, 0.f}));
    seeds.Add("blend-1d",
              Encode({{Inner1d({1, 2, 3}, {0.f, 0.5f, 1.f}), Leaf(0), Leaf(1), Leaf(0)}, 0.7f, 0.f}));
    for (const uint8_t type :
         {kinemot::kBlend2dDirectional, kinemot::kBlend2dPolarGradient, kinemot::kBlend2dCartesianGradient})
    {
        seeds.Add("blend-2d-type" + std::to_string(type),
                  Encode({{Inner2d(type, {1, 2, 3}, {{0, 0}, {1, 0}, {0, 1}}), Leaf(0), Leaf(1), Leaf(0)},
                          0.3f,
                          0.4f}));
    }
    seeds.Add("nested", Encode({{Inner1d({1, 2}, {0.f, 1.f}),
                                 Inner2d(kinemot::kBlend2dCartesianGradient, {3, 4}, {{0, 0}, {1, 1}}),
                                 Leaf(1), Leaf(0), Leaf(1)},
                                0.5f,
                                0.5f}));
    seeds.Add(
        "shared-child",
        Encode(
            {{Inner1d({1, 2}, {0.f, 1.f}), Inner1d({3}, {0.f}), Inner1d({3}, {0.f}), Leaf(0)}, 0.5f, 0.f}));
}
