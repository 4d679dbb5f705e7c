// The loops' pass sort: the same order as std::sort with PassPrecedes on every input.

#include "Runtime/Camera/RenderLoops/PassRuns.h"
#include "testing/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace
{
// How the records' keys are drawn: from few values each (so that most of them tie), with
// distances of one sign or of both (zeros of both signs, infinities, the smallest
// subnormals), or from the whole range of each key's type.
enum class KeyRange
{
    kFewValues,
    kBothSigns,
    kWhole,
};

struct PassListShape
{
    const char* name;
    size_t records;
    int maxPasses; // pass indices above 255 wrap to the same 8 bits
    bool nan;
    KeyRange keys;
    bool recordsOutOfOrder;
};

std::vector<Zemra::RenderRecord> DrawRecords(const PassListShape& shape,
                                             const std::vector<Material*>& materials, std::mt19937& random)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> distances = {0.0f, -0.0f, 1.0f, 1.5f, 2.0f};
    if (shape.keys == KeyRange::kBothSigns)
        distances.insert(distances.end(), {-1.0f, inf, -inf, -2.5f, 1e-45f, -1e-45f});
    if (shape.nan)
        distances.push_back(std::numeric_limits<float>::quiet_NaN());
    auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    auto wide = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Zemra::RenderRecord> records(shape.records);
    for (Zemra::RenderRecord& record : records)
    {
        const int slot = pick(static_cast<int>(materials.size()) + 1);
        // The last slot: no material and no shader (instance ID 0 for both).
        record.material =
            slot < static_cast<int>(materials.size()) ? materials[static_cast<size_t>(slot)] : nullptr;
        record.shader = record.material ? record.material->GetShader() : nullptr;
        if (shape.keys == KeyRange::kWhole)
        {
            record.sortingLayer = static_cast<int16_t>(wide(-32768, 32767));
            record.sortingOrder = static_cast<int16_t>(wide(-32768, 32767));
            record.queue = static_cast<int16_t>(wide(-32768, 32767));
            record.lightmapIndex = static_cast<uint16_t>(wide(0, 65535));
            record.staticBatchIndex = static_cast<int32_t>(random());
            record.materialIndex = static_cast<uint16_t>(wide(0, 65535));
            record.distanceSortingOrder = static_cast<uint16_t>(wide(0, 65535));
            const uint32_t bits = static_cast<uint32_t>(random());
            std::memcpy(&record.sortDistance, &bits, sizeof(bits));
            if (std::isnan(record.sortDistance))
                record.sortDistance = shape.nan ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
        }
        else
        {
            const bool bothSigns = shape.keys == KeyRange::kBothSigns;
            record.sortingLayer = static_cast<int16_t>(bothSigns ? pick(3) - 1 : pick(2));
            record.sortingOrder = static_cast<int16_t>(bothSigns ? pick(3) - 1 : 0);
            record.queue = static_cast<int16_t>(2000 + pick(2));
            record.lightmapIndex =
                static_cast<uint16_t>(bothSigns ? (pick(2) == 0 ? 254 : pick(2)) : 253 + pick(2));
            record.staticBatchIndex = bothSigns ? pick(3) - 1 : pick(2);
            record.materialIndex = static_cast<uint16_t>(pick(2));
            record.distanceSortingOrder = static_cast<uint16_t>(bothSigns ? pick(2) * 65535 : pick(2));
            record.sortDistance = distances[static_cast<size_t>(pick(static_cast<int>(distances.size())))];
        }
    }
    return records;
}

// Passes as the loops make them: per record in order, rising pass indices (8 bits kept), the
// first one marked, and the other bits (the forward loop's light mode) drawn at random.
std::vector<uint64_t> DrawPasses(const PassListShape& shape, size_t recordCount, uint64_t firstPassBit,
                                 std::mt19937& random)
{
    std::vector<uint64_t> passes;
    for (size_t i = 0; i < recordCount; ++i)
    {
        bool first = true;
        for (int p = 0; p < shape.maxPasses; ++p)
        {
            if (shape.maxPasses > 1 && random() % 3 == 0)
                continue;
            uint64_t pass = (static_cast<uint64_t>(p & 0xFF) << 32) |
                            (static_cast<uint64_t>(random() & 0xFF) << 40) | static_cast<uint32_t>(i);
            if (first)
                pass |= firstPassBit;
            first = false;
            passes.push_back(pass);
        }
    }
    if (shape.recordsOutOfOrder)
        std::shuffle(passes.begin(), passes.end(), random);
    return passes;
}
} // namespace

TEST_F(RenderTest, PassSortGivesTheComparatorsOrderOnEveryInput)
{
    std::vector<Material*> materials;
    for (int s = 0; s < 3; ++s)
    {
        Shader* shader = NewShader("Test/Order" + std::to_string(s));
        for (int m = 0; m < 2; ++m)
            materials.push_back(NewMaterial(*shader, "m"));
    }
    const PassListShape shapes[] = {
        {"one pass", 1, 1, false, KeyRange::kFewValues, false},
        {"a list short enough for an insertion sort", 12, 3, false, KeyRange::kBothSigns, false},
        {"a long list", 1000, 2, false, KeyRange::kFewValues, false},
        {"a long list, distances of both signs", 3000, 3, false, KeyRange::kBothSigns, false},
        {"a long list with NaN distances", 3000, 3, true, KeyRange::kBothSigns, false},
        {"keys over the whole range of their types", 2000, 2, false, KeyRange::kWhole, false},
        {"the same, with NaN", 2000, 2, true, KeyRange::kWhole, false},
        {"pass indices that wrap, so passes of one record tie", 20, 300, false, KeyRange::kFewValues, false},
        {"passes out of record order", 800, 2, false, KeyRange::kFewValues, true},
    };
    // The forward loop's and the vertex-lit loop's rules and first-pass bits.
    const struct
    {
        Zemra::PassOrderRules rules;
        uint64_t firstPassBit;
    } loops[] = {{{true, true}, uint64_t{1} << 56}, {{false, false}, uint64_t{1} << 48}};
    std::mt19937 random(11);
    for (const PassListShape& shape : shapes)
    {
        for (const auto& loop : loops)
        {
            for (const bool opaque : {true, false})
            {
                const std::vector<Zemra::RenderRecord> records = DrawRecords(shape, materials, random);
                const std::vector<uint64_t> passes =
                    DrawPasses(shape, records.size(), loop.firstPassBit, random);
                std::vector<uint64_t> expected = passes;
                std::sort(expected.begin(), expected.end(),
                          [&](uint64_t a, uint64_t b)
                          {
                              const uint32_t ia = static_cast<uint32_t>(a);
                              const uint32_t ib = static_cast<uint32_t>(b);
                              return Zemra::PassPrecedes(
                                  records[ia],
                                  {(a & loop.firstPassBit) != 0, static_cast<uint32_t>(a >> 32) & 0xFF, ia},
                                  records[ib],
                                  {(b & loop.firstPassBit) != 0, static_cast<uint32_t>(b >> 32) & 0xFF, ib},
                                  opaque, loop.rules);
                          });
                std::vector<uint64_t> sorted = passes;
                Zemra::SortPassRecords(sorted, records, opaque, loop.rules, loop.firstPassBit);
                const size_t firstDifference = static_cast<size_t>(
                    std::mismatch(sorted.begin(), sorted.end(), expected.begin()).first - sorted.begin());
                EXPECT_EQ(firstDifference, expected.size())
                    << "the first pass out of place; " << shape.name
                    << (opaque ? ", opaque" : ", transparent")
                    << (loop.rules.byShader ? ", forward" : ", vertex-lit");
            }
        }
    }
}
