#include "Runtime/Animation/kinemot/Clip.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kinemot
{
namespace
{
using testing::BlobBuilder;

// Curve 0: u from 0 s, then 1 - u from 1 s. Curve 1: 5 from 0 s, 7 from 2 s.
std::vector<uint32_t> TwoCurveStream()
{
    return BlobBuilder::StreamWords(
        {{0.f, {{0, 0, 0, 1, 0}, {1, 0, 0, 0, 5}}}, {1.f, {{0, 0, 0, -1, 1}}}, {2.f, {{1, 0, 0, 0, 7}}}});
}

class ClipTest : public ::testing::Test
{
protected:
    ClipMemory* Memory(const Clip& clip, uint32_t total)
    {
        ClipMemory* m = CreateClipMemory(clip, total, heap);
        if (m)
            memories.push_back(m);
        return m;
    }
    void TearDown() override
    {
        for (ClipMemory* m : memories)
            DestroyClipMemory(m, heap);
        for (ClipOutput* o : outputs)
            DestroyClipOutput(o, heap);
    }
    ClipOutput* Output(uint32_t count) { return outputs.emplace_back(CreateClipOutput(count, heap)); }
    // Overwrites the constant coefficient of the first key of the stream's first block.
    static void PatchFirstKey(Clip& clip, float value)
    {
        std::memcpy(&clip.m_StreamedClip.data[6], &value, 4);
    }

    BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
    std::vector<ClipMemory*> memories;
    std::vector<ClipOutput*> outputs;
};

TEST_F(ClipTest, StreamedCurvesFollowTheLastKeyAtOrBeforeTheTime)
{
    Clip* clip = blob.MakeClip(TwoCurveStream(), 2, {}, 0, 0, {});
    ClipMemory* memory = Memory(*clip, 2);
    ASSERT_NE(memory, nullptr);
    ClipOutput* out = Output(2);
    EvaluateClip(*clip, 0.5f, *memory, *out);
    EXPECT_FLOAT_EQ(out->m_Values[0], 0.5f);
    EXPECT_FLOAT_EQ(out->m_Values[1], 5.f);
    EvaluateClip(*clip, 1.5f, *memory, *out);
    EXPECT_FLOAT_EQ(out->m_Values[0], 0.5f);
    EvaluateClip(*clip, 2.f, *memory, *out);
    EXPECT_FLOAT_EQ(out->m_Values[0], 0.f);
    EXPECT_FLOAT_EQ(out->m_Values[1], 7.f);
    // Past the last block the walk stops at the end of the stream.
    EvaluateClip(*clip, 50.f, *memory, *out);
    EXPECT_FLOAT_EQ(out->m_Values[1], 7.f);
    EXPECT_EQ(memory->m_ReadPosition, clip->m_StreamedClip.m_DataSize * 4);
}

TEST_F(ClipTest, StreamIsReadIncrementallyAndRestartedOnABackwardJump)
{
    Clip* clip = blob.MakeClip(TwoCurveStream(), 2, {}, 0, 0, {});
    ClipMemory* memory = Memory(*clip, 2);
    ClipOutput* out = Output(2);
    EvaluateClip(*clip, 0.5f, *memory, *out);
    const uint32_t position = memory->m_ReadPosition;
    EXPECT_EQ(position, (2 + 10) * 4u); // past the first block only

    // Blocks already read are not read again, neither at the same time nor moving forward.
    PatchFirstKey(*clip, 100.f);
    EvaluateClip(*clip, 0.5f, *memory, *out);
    EXPECT_FLOAT_EQ(out->m_Values[0], 0.5f);
    EXPECT_EQ(memory->m_ReadPosition, position);
    EvaluateClip(*clip, 0.75f, *memory, *out);
    EXPECT_FLOAT_EQ(out->m_Values[0], 0.75f);

    // A backward jump rereads from the first block.
    EvaluateClip(*clip, 0.25f, *memory, *out);
    EXPECT_FLOAT_EQ(out->m_Values[0], 100.25f);
}

TEST_F(ClipTest, BackwardSampleMatchesAFreshSample)
{
    Clip* clip = blob.MakeClip(TwoCurveStream(), 2, {}, 0, 0, {});
    ClipMemory* jumped = Memory(*clip, 2);
    ClipMemory* fresh = Memory(*clip, 2);
    ClipOutput* a = Output(2);
    ClipOutput* b = Output(2);
    EvaluateClip(*clip, 2.f, *jumped, *a);
    EvaluateClip(*clip, 1.f, *jumped, *a);
    EvaluateClip(*clip, 1.f, *fresh, *b);
    EXPECT_EQ(a->m_Values[0], b->m_Values[0]);
    EXPECT_EQ(a->m_Values[1], b->m_Values[1]);
    EXPECT_FLOAT_EQ(a->m_Values[0], 1.f);
    EXPECT_FLOAT_EQ(a->m_Values[1], 5.f);
}

TEST_F(ClipTest, DenseSamplingClampsAndExtrapolatesHalfAFrame)
{
    std::vector<std::vector<float>> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back({10.f * i, 1.f});
    Clip* clip = blob.MakeClip({}, 0, frames, 30.f, 1.f, {});
    struct Case
    {
        float time;
        float expected;
    };
    const Case cases[] = {
        {5.f, 90.f},               // past the end: the last frame
        {1.f + 1.5f / 30.f, 15.f}, // between frames 1 and 2
        {1.f - 1.f / 60.f, -5.f},  // half a frame before the first: along the first segment
        {0.f, 0.f},                // further back: the first frame
        {-1e30f, 0.f},
        {1e30f, 90.f},
    };
    ClipMemory* memory = Memory(*clip, 2);
    ClipOutput* out = Output(2);
    for (const Case& c : cases)
    {
        EvaluateClip(*clip, c.time, *memory, *out);
        EXPECT_NEAR(out->m_Values[0], c.expected, 1e-3f) << c.time;
        EXPECT_NEAR(EvaluateClipAtIndex(*clip, c.time, *memory, 0), c.expected, 1e-3f) << c.time;
        EXPECT_FLOAT_EQ(out->m_Values[1], 1.f);
    }
}

TEST_F(ClipTest, ConstantClipsAndCurveNumberingAcrossTheThreeForms)
{
    Clip* constants = blob.MakeClip({}, 0, {}, 0, 0, {3.f, 4.f});
    ClipMemory* memory = Memory(*constants, 2);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_Cache, nullptr);
    ClipOutput* out = Output(2);
    EvaluateClip(*constants, 0.f, *memory, *out);
    EXPECT_EQ(out->m_Values[0], 3.f);
    EXPECT_EQ(out->m_Values[1], 4.f);

    Clip* mixed = blob.MakeClip(TwoCurveStream(), 2, {{1.f}, {3.f}}, 1.f, 0.f, {8.f, 9.f});
    ClipMemory* mixedMemory = Memory(*mixed, 5);
    ClipOutput* all = Output(5);
    EvaluateClip(*mixed, 0.5f, *mixedMemory, *all);
    const float expected[] = {0.5f, 5.f, 2.f, 8.f, 9.f};
    ClipMemory* single = Memory(*mixed, 5);
    for (uint32_t k = 0; k < 5; ++k)
    {
        EXPECT_FLOAT_EQ(all->m_Values[k], expected[k]) << k;
        EXPECT_FLOAT_EQ(EvaluateClipAtIndex(*mixed, 0.5f, *single, k), expected[k]) << k;
    }
    ClipOutput* none = Output(0);
    EXPECT_EQ(none->m_Values, nullptr);
    DestroyClipMemory(nullptr, heap);
    DestroyClipOutput(nullptr, heap);
}

TEST_F(ClipTest, BadClipsAreRefusedBeforeTheyAreSampled)
{
    LogCapture log;
    // A key naming curve 2 of 2 streamed curves.
    Clip* badCurve = blob.MakeClip(BlobBuilder::StreamWords({{0.f, {{2, 0, 0, 0, 1}}}}), 2, {}, 0, 0, {});
    EXPECT_EQ(CreateClipMemory(*badCurve, 2, heap), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "names curve 2 of 2"));

    // A block announcing more keys than the stream holds.
    std::vector<uint32_t> words = TwoCurveStream();
    words[1] = 50;
    EXPECT_FALSE(ValidateClip(*blob.MakeClip(words, 2, {}, 0, 0, {})));
    EXPECT_TRUE(log.Contains(LogModeError, "more keys than the stream"));
    words.resize(words.size() - 1);
    words[1] = 2;
    EXPECT_FALSE(ValidateClip(*blob.MakeClip(words, 2, {}, 0, 0, {})));

    // A dense table smaller than frames x curves.
    Clip* dense = blob.MakeClip({}, 0, {{1.f, 2.f}, {3.f, 4.f}}, 30.f, 0.f, {});
    dense->m_DenseClip.m_FrameCount = 3;
    EXPECT_FALSE(ValidateClip(*dense));

    // More streamed and dense curves than curves to evaluate, or too few constants.
    Clip* good = blob.MakeClip(TwoCurveStream(), 2, {{1.f}}, 1.f, 0.f, {5.f});
    EXPECT_EQ(CreateClipMemory(*good, 2, heap), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "more than the 2 curves"));
    EXPECT_EQ(CreateClipMemory(*good, 5, heap), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "1 constant values for 2 constant curves"));
    ClipMemory* ok = Memory(*good, 4);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->m_ConstantCurveCount, 1u);
}

} // namespace
} // namespace kinemot
