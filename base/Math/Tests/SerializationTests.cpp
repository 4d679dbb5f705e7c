#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/Gradient.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
template <class T> std::vector<uint8_t> WriteValue(T& value)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    value.Transfer(transfer);
    (void)transfer.CompleteWriting();
    return bytes;
}

template <class T> void ReadValue(T& value, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    value.Transfer(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
}
} // namespace

TEST(MathSerialization, CurveKeysAndWrapCodesRoundTrip)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe<float>(0.0f, 1.0f, 0.5f, 0.5f));
    curve.AddKey(Keyframe<float>(2.0f, 3.0f));
    const float before = curve.Evaluate(1.0f);
    std::vector<uint8_t> bytes = WriteValue(curve);
    ASSERT_EQ(bytes.size(), 4u + 2u * 16u + 8u);
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);

    AnimationCurve copy;
    ReadValue(copy, bytes);
    EXPECT_EQ(copy.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(copy.Evaluate(1.0f), before);

    AnimationCurveQuaternion rotations;
    rotations.AddKey(Keyframe<Quaternionf>(1.0f, Quaternionf(0, 0, 0, 1)));
    EXPECT_EQ(WriteValue(rotations).size(), 4u + 52u + 8u);
}

TEST(MathSerialization, GradientLayoutAndCountRepair)
{
    Gradient gradient;
    std::vector<uint8_t> bytes = WriteValue(gradient);
    // 8 colours, 16 times, 2 counts, 2 bytes of padding.
    ASSERT_EQ(bytes.size(), 32u + 32u + 4u);
    EXPECT_EQ(bytes[64], 2); // m_NumColorKeys
    EXPECT_EQ(bytes[65], 2);
    EXPECT_EQ(bytes[66], 0);

    bytes[64] = 200; // a damaged count
    bytes[65] = 0;
    Gradient read;
    ReadValue(read, bytes);
    EXPECT_EQ(read.GetNumColorKeys(), 8);
    EXPECT_EQ(read.GetNumAlphaKeys(), 2);

    TypeTree root;
    TypeTreeTransfer typeTree(0, root, &gradient, sizeof(Gradient));
    typeTree.Transfer(gradient, "maxGradient");
    EXPECT_EQ(root.m_Type, "GradientNEW");
    const TypeTree* key0 = root.FindChild("key0");
    ASSERT_NE(key0, nullptr);
    EXPECT_EQ(key0->m_Type, "ColorRGBA");
    EXPECT_EQ(key0->m_Version, 2);
    EXPECT_EQ(key0->m_Children[0]->m_Name, "rgba");
    EXPECT_EQ(root.FindChild("m_NumAlphaKeys")->m_MetaFlag & kAlignBytesFlag, kAlignBytesFlag);
    EXPECT_EQ(root.FindChild("ctime3")->m_ByteSize, 2);
    EXPECT_EQ(root.FindChild("ctime3")->m_MetaFlag & 1, 1);
}
