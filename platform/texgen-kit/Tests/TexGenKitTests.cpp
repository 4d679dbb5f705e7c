#include "platform/texgen-kit/TexGenKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
std::vector<std::pair<int, std::pair<uint32_t, uint32_t>>> g_Renames;
void RecordRename(int kind, uint32_t oldId, uint32_t newId)
{
    g_Renames.push_back({kind, {oldId, newId}});
}

struct Completed
{
    std::vector<SubstanceTexture> outputs;
    int outOfMemory = 0;
};
Completed g_Completed;
void OnCompleted(SubstanceHandle* handle, uint32_t index)
{
    SubstanceTexture texture{};
    ASSERT_EQ(substanceHandleGetOutputs(handle, 0, index, 1, &texture), 0);
    g_Completed.outputs.push_back(texture);
}
void OnOutOfMemory(SubstanceHandle*)
{
    ++g_Completed.outOfMemory;
}

SubstanceChannelsMapping Plain(uint32_t id)
{
    SubstanceChannelsMapping mapping{};
    for (uint32_t c = 0; c < 4; ++c)
        mapping.channels[c] = {id, c, 0, 0};
    return mapping;
}

// Links a package's output 1 shuffled to RGBA and makes a handle of it.
SubstanceHandle* LinkOne(SubstanceContext* context, const std::vector<uint8_t>& package)
{
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    EXPECT_EQ(substanceLinkerContextInit(&linkerContext, 0x10001, 0x13), 0);
    EXPECT_EQ(substanceLinkerHandleInit(&linker, linkerContext), 0);
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
    uint32_t id = 0;
    SubstanceChannelsMapping mapping = Plain(1);
    EXPECT_EQ(substanceLinkerHandleShuffleOutput(linker, &id, kSubstancePixelRGBA, 1, 2, &mapping), 0);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, 2, 0), 0);
    EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, 1, 1), 0);
    const void* data = nullptr;
    size_t count = 0;
    EXPECT_EQ(substanceLinkerHandleLink(linker, &data, &count), 0);
    SubstanceHandle* handle = nullptr;
    EXPECT_EQ(substanceHandleInit(&handle, context, data, count, nullptr), 0);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
    return handle;
}
} // namespace

TEST(TexGenKitTest, PushingAPackageTwiceRenamesTheCollidingIdentifiers)
{
    const std::vector<uint8_t> package = substanceBuildPackage({{1, 4, 4, 0}}, {{2, 0}});
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    ASSERT_EQ(substanceLinkerContextInit(&context, 0x10001, 0x13), 0);
    ASSERT_EQ(substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision,
                                                reinterpret_cast<void*>(&RecordRename)),
              0);
    ASSERT_EQ(substanceLinkerHandleInit(&linker, context), 0);
    g_Renames.clear();
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
    EXPECT_TRUE(g_Renames.empty());
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
    ASSERT_EQ(g_Renames.size(), 2u);
    EXPECT_EQ(g_Renames[0].first, 0);
    EXPECT_EQ(g_Renames[0].second.first, 1u);
    EXPECT_EQ(g_Renames[1].first, 1);
    EXPECT_NE(g_Renames[0].second.second, g_Renames[1].second.second);

    // Truncated, unknown and oversized packages are refused and change nothing.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'Z', 'T', 'G', 'P'},
        {'X', 'T', 'G', 'P', 0, 0, 0, 0, 0, 0, 0, 0},
        substanceBuildPackage({{1, 0, 4, 0}}, {}),
        substanceBuildPackage({{1, 4, 4, 0}}, {{1, 0, 9000, 1, 0}})};
    for (const std::vector<uint8_t>& bytes : bad)
        EXPECT_NE(substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size()), 0);
    uint32_t id = 0;
    SubstanceChannelsMapping mapping = Plain(77);
    EXPECT_NE(substanceLinkerHandleShuffleOutput(linker, &id, kSubstancePixelRGBA, 0, 2, &mapping), 0);
    EXPECT_NE(substanceLinkerHandleSelectOutputs(linker, 1, 1), 0); // no selection started
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
}

TEST(TexGenKitTest, PixelsFollowTheValuesAndTheBudgetCallsForMemory)
{
    SubstanceContext* context = nullptr;
    ASSERT_EQ(substanceContextInit(&context, kSubstanceApiVersion, nullptr), 0);
    substanceContextSetCallback(context, kSubstanceCallbackOutputCompleted,
                                reinterpret_cast<void*>(&OnCompleted));
    substanceContextSetCallback(context, kSubstanceCallbackOutOfMemory,
                                reinterpret_cast<void*>(&OnOutOfMemory));
    const std::vector<uint8_t> package = substanceBuildPackage({{1, 4, 2, 5}}, {{2, 0}});
    SubstanceHandle* handle = LinkOne(context, package);
    ASSERT_NE(handle, nullptr);
    SubstanceOutputDescription output{};
    ASSERT_EQ(substanceHandleGetOutputDesc(handle, 0, &output), 0);
    SubstanceInputDescription input{};
    ASSERT_EQ(substanceHandleGetInputDesc(handle, 0, &input), 0);
    EXPECT_EQ(input.inputId, 2u);
    EXPECT_NE(substanceHandleGetInputDesc(handle, 1, &input), 0);

    auto generate = [&](float value)
    {
        const float values[4] = {value, 0, 0, 0};
        EXPECT_EQ(substanceHandlePushSetInput(handle, 0, 0, 0, values), 0);
        EXPECT_EQ(substanceHandlePushOutputs(handle, 2, &output.outputId, 1), 0);
        g_Completed = Completed();
        EXPECT_EQ(substanceHandleStart(handle, 0), 0);
        EXPECT_EQ(g_Completed.outputs.size(), 1u);
        std::vector<uint8_t> bytes;
        if (!g_Completed.outputs.empty())
        {
            const SubstanceTexture& texture = g_Completed.outputs[0];
            EXPECT_EQ(texture.width, 4);
            EXPECT_EQ(texture.height, 2);
            const auto* p = static_cast<const uint8_t*>(texture.buffer);
            bytes.assign(p, p + 32);
            std::free(texture.buffer);
        }
        return bytes;
    };
    const std::vector<uint8_t> first = generate(0.5f);
    EXPECT_EQ(generate(0.5f), first);
    EXPECT_NE(generate(0.75f), first);

    SubstanceHardResources resources{};
    resources.systemMemoryBudget = 16; // fewer bytes than the 32 of the output
    ASSERT_EQ(substanceHandleSetHardResources(handle, &resources), 0);
    generate(1.0f);
    EXPECT_EQ(g_Completed.outOfMemory, 1);

    EXPECT_NE(substanceHandlePushSetInput(handle, 0, 5, 0, nullptr), 0); // no such input
    uint32_t unknown = 999;
    EXPECT_NE(substanceHandlePushOutputs(handle, 2, &unknown, 1), 0);
    const uint8_t garbage[] = {'Z', 'T', 'G', 'L', 1, 0, 0, 0};
    SubstanceHandle* refused = nullptr;
    EXPECT_NE(substanceHandleInit(&refused, context, garbage, sizeof(garbage), nullptr), 0);
    substanceHandleRelease(handle);
    substanceContextRelease(context);

    EXPECT_EQ(substanceImageSize(kSubstancePixelRGBA, 8, 4, 0), 4u * (32 + 8 + 2 + 1));
    EXPECT_EQ(substanceImageSize(kSubstancePixelDXT1, 8, 8, 1), 32u);
    EXPECT_EQ(substanceImageSize(99, 8, 8, 1), 0u);
}
