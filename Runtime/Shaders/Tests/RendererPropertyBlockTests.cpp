#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
int LinearColorSpaceForBlocks()
{
    return 1;
}

class PropertyBlocks : public ::testing::Test
{
protected:
    void TearDown() override { SetActiveColorSpaceProvider(nullptr); }
    RendererPropertyBlock block;
};

TEST_F(PropertyBlocks, SetReplacesTheFirstRecordAndAddAppends)
{
    block.SetFloat(1, 2.0f);
    block.SetFloat(1, 3.0f);
    EXPECT_EQ(block.GetRecordCount(), 1u);
    EXPECT_FLOAT_EQ(*block.FindFloat(1), 3.0f);

    block.AddFloat(2, 4.0f);
    block.AddFloat(2, 5.0f);
    EXPECT_EQ(block.GetRecordCount(), 3u);
    EXPECT_FLOAT_EQ(*block.FindFloat(2), 4.0f);

    block.SetVectorComponent(3, 4, 2, 7.0f);
    const float* v = block.FindVector(3);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0], 0);
    EXPECT_FLOAT_EQ(v[2], 7.0f);
    EXPECT_FLOAT_EQ(v[3], 0);
}

TEST_F(PropertyBlocks, ShapeMismatchIsRefusedWithAnError)
{
    block.SetFloat(1, 2.0f);
    LogCapture log;
    const float vector[4] = {1, 1, 1, 1};
    block.SetVector(1, vector);
    EXPECT_TRUE(
        log.Contains(LogModeError, "The material property is different from already stored property."));
    EXPECT_FLOAT_EQ(*block.FindFloat(1), 2.0f);
    EXPECT_EQ(block.FindVector(1), nullptr);
}

TEST_F(PropertyBlocks, ColoursAreStoredLinearAndReadBackInGamma)
{
    SetActiveColorSpaceProvider(&LinearColorSpaceForBlocks);
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    block.AddColor(1, half);
    const float* stored = block.FindVector(1);
    EXPECT_NEAR(stored[0], 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(stored[3], 0.5f);
    float color[4];
    ASSERT_TRUE(block.GetColor(1, color));
    EXPECT_NEAR(color[0], 0.5f, 0.001f);
    block.SetColorComponent(1, 4, 3, 0.25f);
    EXPECT_FLOAT_EQ(block.FindVector(1)[3], 0.25f);
    EXPECT_FALSE(block.GetColor(9, color));
}

TEST_F(PropertyBlocks, TexturesTakeOneSlotAndReplayCopiesBeforeChange)
{
    block.AddFloat(1, 1.0f);
    block.SetTexture(2, 2, 77u);
    block.SetTexture(2, 3, 78u);
    EXPECT_EQ(block.GetValueCount(), 2u);
    EXPECT_EQ(block.GetRecords()[1].texDimension, 3);
    uint32_t id;
    std::memcpy(&id, block.FindValue(2, 1, 1), 4);
    EXPECT_EQ(id, 78u);

    std::vector<RendererPropertyBlock::Record> records(block.GetRecords(), block.GetRecords() + 2);
    std::vector<float> values(block.GetValues(), block.GetValues() + 2);
    RendererPropertyBlock replay(records.data(), records.size(), values.data(), values.size());
    EXPECT_FLOAT_EQ(*replay.FindFloat(1), 1.0f);
    replay.SetFloat(1, 9.0f);
    EXPECT_FLOAT_EQ(*replay.FindFloat(1), 9.0f);
    EXPECT_FLOAT_EQ(values[0], 1.0f); // the command's memory is never written

    GfxDeviceAreaScope deviceArea;
    RecordingGfxDevice device;
    block.ApplyToDevice(device);
    ASSERT_EQ(device.GetMaterialPropertyEntries().size(), 2u);
    EXPECT_EQ(device.GetMaterialPropertyEntries()[1].nameID, 2);
}
} // namespace

namespace
{
// A copy keeps its own records and values: it outlives the block it was copied from, and the
// two hash alike while they hold the same.
TEST_F(PropertyBlocks, ACopyOwnsItsValuesAndHashesAsTheOriginal)
{
    EXPECT_EQ(block.ComputeHash(), 0u) << "an empty block";
    auto original = std::make_unique<RendererPropertyBlock>();
    original->AddFloat(1, 2.0f);
    original->AddFloat(3, 4.0f);
    RendererPropertyBlock copy(*original);
    EXPECT_EQ(copy.ComputeHash(), original->ComputeHash());
    EXPECT_NE(copy.ComputeHash(), 0u);
    original.reset();
    ASSERT_EQ(copy.GetRecordCount(), 2u);
    EXPECT_FLOAT_EQ(*copy.FindFloat(3), 4.0f);
    block = copy;
    block.SetFloat(3, 5.0f);
    EXPECT_FLOAT_EQ(*copy.FindFloat(3), 4.0f);
    EXPECT_NE(block.ComputeHash(), copy.ComputeHash());
}
} // namespace
