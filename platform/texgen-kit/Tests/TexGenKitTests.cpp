#include "platform/texgen-kit/TexGenKit.h"
#include "platform/texgen-kit/TexGenPatterns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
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
    std::vector<uint8_t> image; // what the image input callback hands over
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
void OnImageInput(SubstanceHandle*, uint32_t, SubstanceTextureInput* request)
{
    request->mTexture.buffer = g_Completed.image.data();
    request->mTexture.width = uint16_t(request->width);
    request->mTexture.height = uint16_t(request->height);
}

SubstanceChannelsMapping Plain(uint32_t id)
{
    SubstanceChannelsMapping mapping{};
    for (uint32_t c = 0; c < 4; ++c)
        mapping.channels[c] = {id, c, 0, 0};
    return mapping;
}

struct Kit
{
    SubstanceContext* context = nullptr;
    SubstanceHandle* handle = nullptr;

    Kit()
    {
        EXPECT_EQ(substanceContextInit(&context, kSubstanceApiVersion, nullptr), 0);
        substanceContextSetCallback(context, kSubstanceCallbackOutputCompleted,
                                    reinterpret_cast<void*>(&OnCompleted));
        substanceContextSetCallback(context, kSubstanceCallbackOutOfMemory,
                                    reinterpret_cast<void*>(&OnOutOfMemory));
        substanceContextSetCallback(context, kSubstanceCallbackInputImage,
                                    reinterpret_cast<void*>(&OnImageInput));
    }
    ~Kit()
    {
        if (handle != nullptr)
            substanceHandleRelease(handle);
        substanceContextRelease(context);
    }

    // Links output 1 of the package shuffled into `format` (and any constants) into the handle.
    void Link(const std::vector<uint8_t>& package, uint8_t format = kSubstancePixelRGBA,
              const SubstanceChannelsMapping& mapping = Plain(1), uint8_t mips = 1,
              const std::vector<std::pair<uint32_t, std::vector<int32_t>>>& constants = {})
    {
        SubstanceLinkerContext* linkerContext = nullptr;
        SubstanceLinkerHandle* linker = nullptr;
        EXPECT_EQ(substanceLinkerContextInit(&linkerContext, 0x10001, 0x13), 0);
        EXPECT_EQ(substanceLinkerHandleInit(&linker, linkerContext), 0);
        EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()), 0);
        uint32_t id = 0;
        EXPECT_EQ(substanceLinkerHandleShuffleOutput(linker, &id, format, mips, 2, &mapping), 0);
        for (const auto& constant : constants)
            EXPECT_EQ(substanceLinkerHandleSetConstantInput(linker, constant.first, constant.second.data()),
                      0);
        EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, 2, 0), 0);
        EXPECT_EQ(substanceLinkerHandleSelectOutputs(linker, 1, 1), 0);
        const void* data = nullptr;
        size_t count = 0;
        EXPECT_EQ(substanceLinkerHandleLink(linker, &data, &count), 0);
        EXPECT_EQ(substanceHandleInit(&handle, context, data, count, nullptr), 0);
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(linkerContext);
    }

    void Push(uint32_t index, uint32_t kind, std::vector<float> values)
    {
        values.resize(4, 0.0f);
        const bool integer = kind == 4 || kind >= 8;
        int32_t ints[4];
        for (int i = 0; i < 4; ++i)
            ints[i] = int32_t(values[size_t(i)]);
        EXPECT_EQ(substanceHandlePushSetInput(handle, 0, index, kind,
                                              integer ? static_cast<const void*>(ints) : values.data()),
                  0);
    }

    // Computes the one linked output: its description and bytes.
    SubstanceTexture Generate(std::vector<uint8_t>& bytes)
    {
        SubstanceOutputDescription output{};
        EXPECT_EQ(substanceHandleGetOutputDesc(handle, 0, &output), 0);
        EXPECT_EQ(substanceHandlePushOutputs(handle, 2, &output.outputId, 1), 0);
        g_Completed.outputs.clear();
        EXPECT_EQ(substanceHandleStart(handle, 0), 0);
        EXPECT_EQ(g_Completed.outputs.size(), 1u);
        if (g_Completed.outputs.empty())
            return {};
        const SubstanceTexture texture = g_Completed.outputs[0];
        const auto* p = static_cast<const uint8_t*>(texture.buffer);
        bytes.assign(p, p + substanceImageSize(texture.pixelFormat, texture.width, texture.height,
                                               texture.mipmapCount));
        std::free(texture.buffer);
        return texture;
    }
    std::vector<uint8_t> Generate()
    {
        std::vector<uint8_t> bytes;
        Generate(bytes);
        return bytes;
    }
};

// RGBA bytes of pixel (x, y) of a width-wide RGBA level, bottom row first.
std::vector<int> Pixel(const std::vector<uint8_t>& bytes, int width, int x, int y)
{
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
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

    // Truncated, unknown and oversized packages, sizes that are no power of two, unknown
    // patterns, roles and kinds, and image inputs without a size or a readable format are
    // refused and change nothing.
    std::vector<uint8_t> withTrailingByte = package;
    withTrailingByte.push_back(0);
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'Z', 'T', 'G', 'P'},
        {'X', 'T', 'G', 'P', 0, 0, 0, 0, 0, 0, 0, 0},
        substanceBuildPackage({{1, 0, 4, 0}}, {}),
        substanceBuildPackage({{1, 6, 4, 0}}, {}),
        substanceBuildPackage({{1, 4, 4, 7}}, {}),
        substanceBuildPackage({{1, 4, 4, 0}}, {{2, 0, 9}}),
        substanceBuildPackage({{1, 4, 4, 0}}, {{2, 6, 0}}),
        substanceBuildPackage({{1, 4, 4, 0}}, {{2, 5, kSubstanceRoleImage, 9000, 1, 0}}),
        substanceBuildPackage({{1, 4, 4, 0}}, {{2, 5, kSubstanceRoleImage, 4, 4, kSubstancePixelDXT1}}),
        substanceBuildPackage({{1, 4, 4, 0}}, {{2, 0, kSubstanceRoleImage}}),
        substanceBuildPackage({{1, 8192, 4, 0}}, {}),
        substanceBuildPackage({{1, 4, 8192, 0}}, {}),
        withTrailingByte};
    for (const std::vector<uint8_t>& bytes : bad)
        EXPECT_NE(substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size()), 0);
    uint32_t id = 0;
    SubstanceChannelsMapping mapping = Plain(77);
    EXPECT_NE(substanceLinkerHandleShuffleOutput(linker, &id, kSubstancePixelRGBA, 0, 2, &mapping), 0);
    mapping = Plain(1);
    mapping.channels[2].channel = 4; // a fifth channel
    EXPECT_EQ(substanceLinkerHandleShuffleOutput(linker, &id, kSubstancePixelRGBA, 0, 2, &mapping),
              kSubstanceErrorIndex);
    mapping = Plain(1);
    // No encoder for block formats other than PVRTC.
    EXPECT_EQ(substanceLinkerHandleShuffleOutput(linker, &id, kSubstancePixelDXT1, 0, 2, &mapping),
              kSubstanceErrorFormat);
    EXPECT_NE(substanceLinkerHandleSelectOutputs(linker, 1, 1), 0); // no selection started

    // Without a selection every shuffled output is linked.
    uint32_t first = 0, second = 0;
    ASSERT_EQ(substanceLinkerHandleShuffleOutput(linker, &first, kSubstancePixelRGBA, 1, 2, &mapping), 0);
    ASSERT_EQ(substanceLinkerHandleShuffleOutput(linker, &second, kSubstancePixelL, 1, 2, &mapping), 0);
    const void* data = nullptr;
    size_t count = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker, &data, &count), 0);
    Kit kit;
    ASSERT_EQ(substanceHandleInit(&kit.handle, kit.context, data, count, nullptr), 0);
    SubstanceOutputDescription output{};
    EXPECT_EQ(substanceHandleGetOutputDesc(kit.handle, 0, &output), 0);
    EXPECT_EQ(output.outputId, first);
    EXPECT_EQ(substanceHandleGetOutputDesc(kit.handle, 1, &output), 0);
    EXPECT_EQ(output.outputId, second);
    EXPECT_NE(substanceHandleGetOutputDesc(kit.handle, 2, &output), 0);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
}

TEST(TexGenKitTest, PatternsDrawWhatTheirColourScaleAndTimeInputsSay)
{
    // Inputs 0 colour A, 1 colour B, 2 scale, 3 time.
    const std::vector<SubstancePackageInput> inputs = {{10, 3, kSubstanceRoleColorA},
                                                       {11, 3, kSubstanceRoleColorB},
                                                       {12, 0, kSubstanceRoleScale},
                                                       {13, 0, kSubstanceRoleTime}};
    const std::vector<float> red = {1, 0, 0, 1}, blue = {0, 0, 1, 0.5f};
    struct Case
    {
        uint32_t pattern;
        float scale, time;
        // Pixels of the 8 x 8 output as (x, y, is it colour B).
        std::vector<std::tuple<int, int, bool>> expected;
    };
    const Case cases[] = {
        {kSubstancePatternSolid, 4, 0, {{0, 0, false}, {7, 7, false}}},
        // Two squares a side: the lower left square is colour A, its neighbours B.
        {kSubstancePatternChecker, 2, 0, {{0, 0, false}, {5, 1, true}, {1, 5, true}, {6, 6, false}}},
        {kSubstancePatternChecker, 4, 0, {{0, 0, false}, {2, 0, true}, {2, 2, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        Kit kit;
        kit.Link(substanceBuildPackage({{1, 8, 8, c.pattern}}, inputs));
        kit.Push(0, 3, red);
        kit.Push(1, 3, blue);
        kit.Push(2, 0, {c.scale});
        kit.Push(3, 0, {c.time});
        const std::vector<uint8_t> bytes = kit.Generate();
        ASSERT_EQ(bytes.size(), 8u * 8u * 4u);
        for (const auto& [x, y, isB] : c.expected)
            EXPECT_EQ(Pixel(bytes, 8, x, y),
                      isB ? (std::vector<int>{0, 0, 255, 128}) : (std::vector<int>{255, 0, 0, 255}))
                << x << ", " << y;
    }

    // A colour of three components is opaque.
    {
        Kit kit;
        kit.Link(substanceBuildPackage({{1, 8, 8, kSubstancePatternSolid}}, {{10, 2, kSubstanceRoleColorA}}));
        kit.Push(0, 2, {0, 1, 0});
        EXPECT_EQ(Pixel(kit.Generate(), 8, 3, 3), (std::vector<int>{0, 255, 0, 255}));
    }

    // Bricks: scale 4 gives 4 rows of 2 bricks, every other row shifted by half a brick; balance
    // 0.5 gives mortar (colour A) a tenth of a row high and half that wide; bricks are colour B
    // shaded.
    {
        Kit kit;
        kit.Link(
            substanceBuildPackage({{1, 64, 64, kSubstancePatternBricks}}, {{10, 3, kSubstanceRoleColorA},
                                                                           {11, 3, kSubstanceRoleColorB},
                                                                           {12, 0, kSubstanceRoleScale},
                                                                           {13, 0, kSubstanceRoleBalance}}));
        kit.Push(0, 3, red);
        kit.Push(1, 3, {0, 0, 1, 1});
        kit.Push(2, 0, {4});
        kit.Push(3, 0, {0.5f});
        const std::vector<uint8_t> bytes = kit.Generate();
        const auto isMortar = [&bytes](int x, int y) {
            return Pixel(bytes, 64, x, y) == std::vector<int>{255, 0, 0, 255};
        };
        const auto isBrick = [&bytes](int x, int y)
        {
            const std::vector<int> p = Pixel(bytes, 64, x, y);
            return p[0] == 0 && p[1] == 0 && p[2] >= 190 && p[3] == 255;
        };
        EXPECT_TRUE(isMortar(20, 1)); // the bed joint at the bottom of row 0
        EXPECT_TRUE(isMortar(0, 8));  // the head joint of row 0 at its left edge
        EXPECT_TRUE(isBrick(2, 8));   // past the joint's width, inside a brick
        EXPECT_TRUE(isBrick(16, 8));
        EXPECT_TRUE(isMortar(16, 24)); // row 1's joints are shifted by half a brick
        EXPECT_TRUE(isBrick(0, 24));
    }

    // The gradient runs from A at the bottom to B at the top, and time moves it up.
    Kit kit;
    kit.Link(substanceBuildPackage({{1, 8, 8, kSubstancePatternGradient}}, inputs));
    kit.Push(0, 3, red);
    kit.Push(1, 3, blue);
    const std::vector<uint8_t> still = kit.Generate();
    EXPECT_GT(Pixel(still, 8, 0, 0)[0], 230);
    EXPECT_LT(Pixel(still, 8, 0, 7)[0], 25);
    EXPECT_GT(Pixel(still, 8, 0, 7)[2], 230);
    kit.Push(3, 0, {0.5f});
    const std::vector<uint8_t> moved = kit.Generate();
    EXPECT_EQ(Pixel(moved, 8, 0, 0), Pixel(still, 8, 0, 4));
}

TEST(TexGenKitTest, NoiseIsTheSameForEqualInputsAndChangesWithTheSeedOrAnyValue)
{
    const std::vector<uint8_t> package =
        substanceBuildPackage({{1, 16, 16, kSubstancePatternNoise}},
                              {{10, 4, kSubstanceRoleRandomSeed}, {11, 0, kSubstanceRoleNone}});
    const auto draw = [&package](int seed, float other)
    {
        Kit kit;
        kit.Link(package);
        kit.Push(0, 4, {float(seed)});
        kit.Push(1, 0, {other});
        return kit.Generate();
    };
    const std::vector<uint8_t> first = draw(1, 0.0f);
    EXPECT_EQ(draw(1, 0.0f), first);
    EXPECT_NE(draw(2, 0.0f), first);
    EXPECT_NE(draw(1, 0.25f), first);
    // Noise, not a flat fill: its pixels span much of the range between the colours.
    int lo = 255, hi = 0;
    for (size_t i = 0; i < first.size(); i += 4)
    {
        lo = std::min(lo, int(first[i]));
        hi = std::max(hi, int(first[i]));
    }
    EXPECT_GT(hi - lo, 100);
}

TEST(TexGenKitTest, TheOutputSizeInputAndLinkedConstantsSetTheSize)
{
    const std::vector<uint8_t> package =
        substanceBuildPackage({{1, 8, 8, kSubstancePatternChecker}}, {{10, 8, kSubstanceRoleOutputSize}});
    {
        Kit kit;
        kit.Link(package);
        std::vector<uint8_t> bytes;
        const SubstanceTexture unsized = kit.Generate(bytes);
        EXPECT_EQ(unsized.width, 8);
        kit.Push(0, 8, {5, 2});
        const SubstanceTexture sized = kit.Generate(bytes);
        EXPECT_EQ(sized.width, 32);
        EXPECT_EQ(sized.height, 4);
        EXPECT_EQ(bytes.size(), 32u * 4u * 4u);
        // A side stays within 1 to 4096, whatever the input asks.
        kit.Push(0, 8, {13, -2});
        const SubstanceTexture capped = kit.Generate(bytes);
        EXPECT_EQ(capped.width, 4096);
        EXPECT_EQ(capped.height, 1);
    }
    Kit kit;
    kit.Link(package, kSubstancePixelRGBA, Plain(1), 1, {{10, {3, 4, 0, 0}}});
    std::vector<uint8_t> bytes;
    const SubstanceTexture linked = kit.Generate(bytes);
    EXPECT_EQ(linked.width, 8);
    EXPECT_EQ(linked.height, 16);
    const int32_t values[4] = {1, 1, 0, 0};
    EXPECT_EQ(substanceHandlePushSetInput(kit.handle, 0, 0, 8, values), kSubstanceErrorState);
}

TEST(TexGenKitTest, ChannelMappingsTakeChannelsFromSiblingsWithLevelsAndFormatsPackThem)
{
    // Output 1 is solid colour A; output 2 an image pattern without image (colour A too), whose
    // red becomes output 1's alpha.
    const std::vector<uint8_t> package =
        substanceBuildPackage({{1, 4, 4, kSubstancePatternSolid}, {2, 4, 4, kSubstancePatternImage}},
                              {{10, 3, kSubstanceRoleColorA}, {11, 3, kSubstanceRoleColorB}});
    SubstanceChannelsMapping mapping = Plain(1);
    mapping.channels[3] = {2, 0, 0, 0};
    {
        Kit kit;
        kit.Link(package, kSubstancePixelRGBA, mapping);
        kit.Push(0, 3, {0.2f, 0.4f, 0.6f, 1});
        // Without an image the image pattern shows colour A: its red is 0.2.
        EXPECT_EQ(Pixel(kit.Generate(), 4, 1, 1), (std::vector<int>{51, 102, 153, 51}));
    }
    // Levels: green inverted (1 to 0), the others kept (0 to 1).
    SubstanceChannelsMapping levels = Plain(1);
    levels.useLevels = 1;
    for (int c = 0; c < 4; ++c)
        levels.channels[c] = {1, uint32_t(c), c == 1 ? 1.0f : 0.0f, c == 1 ? 0.0f : 1.0f};
    Kit kit;
    kit.Link(package, kSubstancePixelRGBA, levels);
    kit.Push(0, 3, {0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(Pixel(kit.Generate(), 4, 0, 0), (std::vector<int>{51, 153, 153, 255}));

    struct Format
    {
        uint8_t code;
        std::vector<uint8_t> firstPixel;
    };
    const Format formats[] = {{kSubstancePixelRGB, {51, 102, 153}},
                              {kSubstancePixelL, {51}},
                              {kSubstancePixelRGBA16, {0x33, 0x33, 0x66, 0x66, 0x99, 0x99, 0xff, 0xff}},
                              {kSubstancePixelRGB16, {0x33, 0x33, 0x66, 0x66, 0x99, 0x99}}};
    for (const Format& format : formats)
    {
        Kit packed;
        packed.Link(package, format.code, Plain(1), 0);
        packed.Push(0, 3, {0.2f, 0.4f, 0.6f, 1});
        std::vector<uint8_t> bytes;
        const SubstanceTexture texture = packed.Generate(bytes);
        EXPECT_EQ(texture.mipmapCount, 0); // the full chain: 4 x 4, 2 x 2, 1 x 1
        ASSERT_EQ(bytes.size(), substanceImageSize(format.code, 4, 4, 3));
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(format.firstPixel.size())),
                  format.firstPixel);
        // The last level of a flat colour is the same colour.
        EXPECT_EQ(std::vector<uint8_t>(bytes.end() - long(format.firstPixel.size()), bytes.end()),
                  format.firstPixel);
    }
}

TEST(TexGenKitTest, ImageInputsAreAskedForAndDrawnUpright)
{
    // A 2 x 2 image, top row first: white, black / red, green.
    g_Completed.image = {255, 255, 255, 255, 0, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    Kit kit;
    kit.Link(substanceBuildPackage({{1, 2, 2, kSubstancePatternImage}},
                                   {{10, 5, kSubstanceRoleImage, 2, 2, kSubstancePixelRGBA}}));
    SubstanceTextureInput descriptor{};
    ASSERT_EQ(substanceHandlePushSetInput(kit.handle, 0, 0, 5, &descriptor), 0);
    const std::vector<uint8_t> bytes = kit.Generate();
    // Bottom row first: red, green, then white, black.
    EXPECT_EQ(Pixel(bytes, 2, 0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(bytes, 2, 1, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(bytes, 2, 0, 1), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(bytes, 2, 1, 1), (std::vector<int>{0, 0, 0, 255}));

    // An engine that hands over no pixels leaves the image pattern to colour A.
    std::vector<uint8_t>().swap(g_Completed.image);
    EXPECT_EQ(Pixel(kit.Generate(), 2, 0, 0), (std::vector<int>{0, 0, 0, 255}));
}

TEST(TexGenKitTest, TheBudgetCallsForMemoryAndBadCallsAreRefused)
{
    Kit kit;
    kit.Link(substanceBuildPackage({{1, 4, 2, kSubstancePatternNoise}}, {{2, 0}}));
    SubstanceInputDescription input{};
    ASSERT_EQ(substanceHandleGetInputDesc(kit.handle, 0, &input), 0);
    EXPECT_EQ(input.inputId, 2u);
    EXPECT_NE(substanceHandleGetInputDesc(kit.handle, 1, &input), 0);

    SubstanceHardResources resources{};
    resources.systemMemoryBudget = 16; // fewer bytes than the 32 of the output
    ASSERT_EQ(substanceHandleSetHardResources(kit.handle, &resources), 0);
    g_Completed.outOfMemory = 0;
    kit.Generate();
    EXPECT_EQ(g_Completed.outOfMemory, 1);

    EXPECT_NE(substanceHandlePushSetInput(kit.handle, 0, 5, 0, nullptr), 0); // no such input
    uint32_t unknown = 999;
    EXPECT_NE(substanceHandlePushOutputs(kit.handle, 2, &unknown, 1), 0);
    const uint8_t garbage[] = {'Z', 'T', 'G', 'L', 1, 0, 0, 0};
    SubstanceHandle* refused = nullptr;
    EXPECT_NE(substanceHandleInit(&refused, kit.context, garbage, sizeof(garbage), nullptr), 0);
    // A link with nowhere to put its result is refused, whichever place is missing.
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    ASSERT_EQ(substanceLinkerContextInit(&linkerContext, 0x10001, 0x13), 0);
    ASSERT_EQ(substanceLinkerHandleInit(&linker, linkerContext), 0);
    const void* linked = nullptr;
    size_t linkedCount = 0;
    EXPECT_EQ(substanceLinkerHandleLink(linker, nullptr, &linkedCount), kSubstanceErrorArgument);
    EXPECT_EQ(substanceLinkerHandleLink(linker, &linked, nullptr), kSubstanceErrorArgument);
    EXPECT_EQ(substanceLinkerHandleLink(nullptr, &linked, &linkedCount), kSubstanceErrorArgument);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);

    EXPECT_EQ(substanceImageSize(kSubstancePixelRGBA, 8, 4, 0), 4u * (32 + 8 + 2 + 1));
    EXPECT_EQ(substanceImageSize(kSubstancePixelRGBA, 4, 8, 0), 4u * (32 + 8 + 2 + 1));
    EXPECT_EQ(substanceImageSize(kSubstancePixelDXT1, 8, 8, 1), 32u);
    EXPECT_EQ(substanceImageSize(99, 8, 8, 1), 0u);
}

// A mip level's pixel is the mean of the 2 x 2 above it; an edge of 1 stays 1 and the means
// run along the other edge.
TEST(TexGenKitTest, EachMipPixelIsTheMeanOfThePixelsAboveIt)
{
    const auto level = [](uint32_t width, uint32_t height)
    {
        TexGen::Level l;
        l.width = width;
        l.height = height;
        l.channels.assign(size_t(width) * height * 4, 0.0f);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                l.channels[(size_t(y) * width + x) * 4] = float(x + 10 * y);
                l.channels[(size_t(y) * width + x) * 4 + 3] = float(y);
            }
        return l;
    };
    const TexGen::Level wide = TexGen::Downsample(level(4, 2));
    ASSERT_EQ(wide.width, 2u);
    ASSERT_EQ(wide.height, 1u);
    EXPECT_FLOAT_EQ(wide.channels[0], 5.5f); // 0, 1, 10, 11
    EXPECT_FLOAT_EQ(wide.channels[4], 7.5f); // 2, 3, 12, 13
    EXPECT_FLOAT_EQ(wide.channels[3], 0.5f);
    const TexGen::Level column = TexGen::Downsample(level(1, 4));
    ASSERT_EQ(column.width, 1u);
    ASSERT_EQ(column.height, 2u);
    EXPECT_FLOAT_EQ(column.channels[0], 5.0f);  // 0, 10
    EXPECT_FLOAT_EQ(column.channels[4], 25.0f); // 20, 30
}

// Image inputs of 16 bits a channel hold each channel low byte first.
TEST(TexGenKitTest, ImageInputPixelsReadInTheirFormat)
{
    const uint8_t wide[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x80, 0x34, 0x12, 0, 0};
    const TexGen::Color rgba16 = TexGen::ReadImagePixel(kSubstancePixelRGBA16, wide, 1);
    EXPECT_FLOAT_EQ(rgba16.r, 1.0f);
    EXPECT_FLOAT_EQ(rgba16.g, float(0x8000) / 65535.0f);
    EXPECT_FLOAT_EQ(rgba16.b, float(0x1234) / 65535.0f);
    EXPECT_FLOAT_EQ(rgba16.a, 0.0f);
    const TexGen::Color rgb16 = TexGen::ReadImagePixel(kSubstancePixelRGB16, wide + 4, 0);
    EXPECT_FLOAT_EQ(rgb16.r, 0.0f);
    EXPECT_FLOAT_EQ(rgb16.b, 1.0f);
    EXPECT_FLOAT_EQ(rgb16.a, 1.0f);
    const uint8_t grey[2] = {0, 51};
    const TexGen::Color l = TexGen::ReadImagePixel(kSubstancePixelL, grey, 1);
    EXPECT_FLOAT_EQ(l.r, 0.2f);
    EXPECT_FLOAT_EQ(l.g, 0.2f);
    EXPECT_FLOAT_EQ(l.a, 1.0f);
    const uint8_t rgb[6] = {0, 0, 0, 10, 20, 255};
    const TexGen::Color three = TexGen::ReadImagePixel(kSubstancePixelRGB, rgb, 1);
    EXPECT_FLOAT_EQ(three.r, 10 / 255.0f);
    EXPECT_FLOAT_EQ(three.b, 1.0f);
    EXPECT_FLOAT_EQ(three.a, 1.0f);
}

// Values far outside an int's range, pushed as floats or linked as constants, are held at the
// ends of the range: the size at its smallest, the seed at some seed.
TEST(TexGenKitTest, ValuesBeyondTheIntegerRangeAreHeldAtItsEnds)
{
    const std::vector<uint8_t> package =
        substanceBuildPackage({{1, 8, 8, kSubstancePatternNoise}},
                              {{10, 1, kSubstanceRoleOutputSize}, {11, 0, kSubstanceRoleRandomSeed}});
    {
        Kit kit;
        kit.Link(package);
        kit.Push(0, 1, {-1e10f, 1e10f});
        kit.Push(1, 0, {1e30f});
        std::vector<uint8_t> bytes;
        const SubstanceTexture texture = kit.Generate(bytes);
        EXPECT_EQ(texture.width, 1);
        EXPECT_EQ(texture.height, 4096);
        EXPECT_EQ(bytes.size(), 4096u * 4u);
    }
    const std::vector<uint8_t> seeded =
        substanceBuildPackage({{1, 8, 8, kSubstancePatternNoise}}, {{10, 4, kSubstanceRoleRandomSeed}});
    const auto draw = [&seeded](int32_t seed)
    {
        Kit kit;
        kit.Link(seeded, kSubstancePixelRGBA, Plain(1), 1, {{10, {seed, 0, 0, 0}}});
        return kit.Generate();
    };
    EXPECT_EQ(draw(std::numeric_limits<int32_t>::max()).size(), 8u * 8u * 4u);
    EXPECT_EQ(draw(std::numeric_limits<int32_t>::min()).size(), 8u * 8u * 4u);
}
