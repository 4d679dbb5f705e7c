#include "Runtime/Animation/kinemot/ValueArray.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

namespace kinemot
{
namespace
{
using testing::BlobBuilder;

void ExpectValueFloat4(const float4& a, const float4& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// One value of every stored type: float, int, bool, position, rotation, scale, trigger.
class ValueArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        constant = blob.Values({{"f", kFloatType},
                                {"i", kIntType},
                                {"b", kBoolType},
                                {"p", kPositionType},
                                {"q", kQuaternionType},
                                {"s", kScaleType},
                                {"t", kTriggerType}});
    }
    ValueArray* Make() { return arrays.emplace_back(CreateValueArray(*constant, heap)); }
    ValueArrayMask* MakeMask(uint8_t value)
    {
        ValueArrayMask* m = masks.emplace_back(CreateValueArrayMask(*constant, heap));
        SetValueArrayMask(*m, value);
        return m;
    }
    void TearDown() override
    {
        for (ValueArray* a : arrays)
            DestroyValueArray(a, heap);
        for (ValueArrayMask* m : masks)
            DestroyValueArrayMask(m, heap);
    }

    BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    std::vector<ValueArray*> arrays;
    std::vector<ValueArrayMask*> masks;
};

TEST_F(ValueArrayTest, CreationCountsTypesAndFillsDefaults)
{
    ValueArray* v = Make();
    EXPECT_EQ(v->m_BoolCount, 2u); // bool and trigger share the bool storage
    EXPECT_EQ(v->m_IntCount, 1u);
    EXPECT_EQ(v->m_FloatCount, 1u);
    EXPECT_EQ(v->m_PositionCount, 1u);
    EXPECT_EQ(v->m_QuaternionCount, 1u);
    EXPECT_EQ(v->m_ScaleCount, 1u);
    EXPECT_FALSE(v->m_BoolValues[0] || v->m_BoolValues[1]);
    EXPECT_EQ(v->m_IntValues[0], 0);
    EXPECT_EQ(v->m_FloatValues[0], 0.f);
    ExpectValueFloat4(v->m_PositionValues[0], {0, 0, 0, 0});
    ExpectValueFloat4(v->m_QuaternionValues[0], {0, 0, 0, 1});
    ExpectValueFloat4(v->m_ScaleValues[0], {1, 1, 1, 1});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v->m_PositionValues.Get()) % 16, 0u);

    ValueArrayMask* m = MakeMask(0);
    EXPECT_EQ(m->m_BoolCount, 0u);
    EXPECT_TRUE(m->m_BoolValues.IsNull());
    EXPECT_EQ(m->m_FloatCount, 1u);
    EXPECT_EQ(m->m_FloatValues[0], 0);
}

TEST_F(ValueArrayTest, ConstantsWithoutStoredTypesGiveEmptyArrays)
{
    for (const std::vector<BlobBuilder::Value>& values :
         {std::vector<BlobBuilder::Value>{}, std::vector<BlobBuilder::Value>{{"a", 2}, {"b", 5}, {"c", 10}}})
    {
        ValueArrayConstant* c = blob.Values(values);
        ValueArray* v = CreateValueArray(*c, heap);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->m_BoolCount + v->m_IntCount + v->m_FloatCount + v->m_PositionCount +
                      v->m_QuaternionCount + v->m_ScaleCount,
                  0u);
        EXPECT_TRUE(v->m_BoolValues.IsNull() && v->m_FloatValues.IsNull() && v->m_ScaleValues.IsNull());
        DestroyValueArray(v, heap);
    }
    DestroyValueArray(nullptr, heap);
    DestroyValueArrayMask(nullptr, heap);
    DestroyArrayCopy16(nullptr, heap);
}

TEST_F(ValueArrayTest, IndexedRecordsAndPrefixCopiesOfConstants)
{
    ValueArrayConstant* floats = CreateIndexedRecord24(kFloatType, 3, heap);
    ASSERT_EQ(floats->m_Count, 3u);
    EXPECT_EQ(floats->m_ValueArray[2].m_Type, uint32_t(kFloatType));
    EXPECT_EQ(floats->m_ValueArray[2].m_Index, 2u);
    ValueArrayConstant* copy = CreateArrayCopy16(*constant, 2, heap);
    ASSERT_EQ(copy->m_Count, 2u);
    EXPECT_EQ(copy->m_ValueArray[1].m_ID, constant->m_ValueArray[1].m_ID);
    ValueArrayConstant* empty = CreateArrayCopy16(*constant, 0, heap);
    EXPECT_TRUE(empty->m_ValueArray.IsNull());
    DestroyArrayCopy16(floats, heap);
    DestroyArrayCopy16(copy, heap);
    DestroyArrayCopy16(empty, heap);
}

TEST_F(ValueArrayTest, FindValueIndexTakesTheFirstMatch)
{
    EXPECT_EQ(FindValueIndex(nullptr, CRC32("f")), -1);
    EXPECT_EQ(FindValueIndex(constant, CRC32("s")), 5);
    EXPECT_EQ(FindValueIndex(constant, CRC32("missing")), -1);
    ValueArrayConstant* twice = blob.Values({{"x", kFloatType}, {"x", kFloatType}});
    EXPECT_EQ(FindValueIndex(twice, CRC32("x")), 0);
}

TEST_F(ValueArrayTest, CopiesBetweenArraysOfDifferentSizesTouchOnlyTheCommonPrefix)
{
    ValueArrayConstant* two = blob.Values({{"a", kFloatType}, {"b", kFloatType}});
    ValueArrayConstant* three = blob.Values({{"a", kFloatType}, {"b", kFloatType}, {"c", kFloatType}});
    ValueArray* small = CreateValueArray(*two, heap);
    ValueArray* large = CreateValueArray(*three, heap);
    small->m_FloatValues[0] = 1.f;
    small->m_FloatValues[1] = 2.f;
    large->m_FloatValues[2] = 9.f;
    ValueArrayCopy(*small, *large);
    EXPECT_EQ(large->m_FloatValues[1], 2.f);
    EXPECT_EQ(large->m_FloatValues[2], 9.f);
    large->m_FloatValues[0] = 5.f;
    ValueArrayCopy(*large, *small);
    EXPECT_EQ(small->m_FloatValues[0], 5.f);
    DestroyValueArray(small, heap);
    DestroyValueArray(large, heap);
}

TEST_F(ValueArrayTest, IndexListCopiesSkipUnmappedEntriesAndTypeMismatches)
{
    // destination: float "f", int "i", bool "b"
    ValueArrayConstant* destinationConstant =
        blob.Values({{"f", kFloatType}, {"i", kIntType}, {"b", kTriggerType}});
    ValueArray* source = Make();
    ValueArray* destination = CreateValueArray(*destinationConstant, heap);
    source->m_FloatValues[0] = 3.f;
    source->m_IntValues[0] = 7;
    source->m_BoolValues[0] = true; // "b" (bool) -> destination trigger: types differ
    destination->m_IntValues[0] = -1;
    // one entry per source entry: f->0, i->-1, b->2, p->0 (position to float: mismatch)
    const int32_t list[] = {0, -1, 2, 0, -1, -1, -1};
    ValueArrayCopyByIndexList(*constant, *source, *destinationConstant, *destination, list);
    EXPECT_EQ(destination->m_FloatValues[0], 3.f);
    EXPECT_EQ(destination->m_IntValues[0], -1);
    EXPECT_FALSE(destination->m_BoolValues[0]);

    // one entry per destination entry: f<-0, i<-1, b<-6 (trigger to trigger)
    source->m_BoolValues[1] = true;
    const int32_t reverse[] = {0, 1, 6};
    ValueArrayCopyByReverseIndexList(*constant, *source, *destinationConstant, *destination, reverse);
    EXPECT_EQ(destination->m_IntValues[0], 7);
    EXPECT_TRUE(destination->m_BoolValues[0]);
    DestroyValueArray(destination, heap);
}

TEST_F(ValueArrayTest, MaskOperationsAndMaskedCopy)
{
    ValueArrayMask* a = MakeMask(0);
    ValueArrayMask* b = MakeMask(1);
    a->m_FloatValues[0] = 1;
    b->m_IntValues[0] = 0;
    OrValueArrayMask(*a, *b);
    EXPECT_EQ(a->m_IntValues[0], 0);
    EXPECT_EQ(a->m_ScaleValues[0], 1);
    AndValueArrayMask(*a, *b);
    EXPECT_EQ(a->m_FloatValues[0], 1);
    InvertValueArrayMask(*a);
    EXPECT_EQ(a->m_FloatValues[0], 0);
    EXPECT_EQ(a->m_IntValues[0], 1);
    CopyValueArrayMask(*b, *a);
    EXPECT_EQ(b->m_FloatValues[0], 0);

    ValueArray* source = Make();
    ValueArray* destination = Make();
    source->m_FloatValues[0] = 4.f;
    source->m_IntValues[0] = 4;
    source->m_BoolValues[0] = true;
    ValueArrayMaskedCopy(*source, *destination, *a); // int selected, float not, no bool entries
    EXPECT_EQ(destination->m_IntValues[0], 4);
    EXPECT_EQ(destination->m_FloatValues[0], 0.f);
    EXPECT_FALSE(destination->m_BoolValues[0]);
}

TEST_F(ValueArrayTest, BlendWeighsInputsAndGivesTheRestToTheDefaults)
{
    ValueArray* defaults = Make();
    ValueArray* x = Make();
    ValueArray* y = Make();
    ValueArray* out = Make();
    ValueArrayMask* all = MakeMask(1);
    defaults->m_FloatValues[0] = 10.f;
    defaults->m_PositionValues[0] = {10, 0, 0, 0};
    x->m_FloatValues[0] = 1.f;
    y->m_FloatValues[0] = 3.f;
    x->m_PositionValues[0] = {1, 2, 0, 0};
    y->m_PositionValues[0] = {3, 0, 0, 0};
    const ValueArray* inputs[] = {x, y};

    const float full[] = {0.5f, 0.5f};
    ValueArrayBlend(defaults, *out, inputs, full, 2, *all);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 2.f);
    ExpectValueFloat4(out->m_PositionValues[0], {2, 1, 0, 0});

    const float partial[] = {0.3f, 0.2f};
    ValueArrayBlend(defaults, *out, inputs, partial, 2, *all);
    EXPECT_NEAR(out->m_FloatValues[0], 0.3f + 0.6f + 5.f, 1e-5f);
    ExpectValueFloat4(out->m_PositionValues[0], {0.3f + 0.6f + 5.f, 0.6f, 0, 0});
    ExpectValueFloat4(out->m_ScaleValues[0], {1, 1, 1, 1});

    ValueArrayBlend(nullptr, *out, inputs, partial, 2, *all);
    EXPECT_NEAR(out->m_FloatValues[0], 0.9f, 1e-5f);
}

TEST_F(ValueArrayTest, BlendEdgeCasesOfRotationsIntsAndMasks)
{
    ValueArray* a = Make();
    ValueArray* b = Make();
    ValueArray* c = Make();
    ValueArray* out = Make();
    ValueArrayMask* all = MakeMask(1);
    const float h = 0.70710678f;
    a->m_QuaternionValues[0] = {0, h, 0, h};
    b->m_QuaternionValues[0] = {0, -h, 0, -h};
    c->m_QuaternionValues[0] = {0, h, 0, h};
    a->m_IntValues[0] = 1;
    b->m_IntValues[0] = 2;
    c->m_IntValues[0] = 3;
    out->m_BoolValues[0] = true;
    const ValueArray* inputs[] = {a, b, c};
    const float weights[] = {0.4f, 0.4f, 0.2f};
    ValueArrayBlend(nullptr, *out, inputs, weights, 3, *all);
    ExpectValueFloat4(out->m_QuaternionValues[0], {0, h, 0, h}, 1e-4f);
    EXPECT_EQ(out->m_IntValues[0], 1);
    EXPECT_TRUE(out->m_BoolValues[0]); // bools are not written

    const float later[] = {0.2f, 0.4f, 0.3f};
    ValueArrayBlend(nullptr, *out, inputs, later, 3, *all);
    EXPECT_EQ(out->m_IntValues[0], 2);

    ValueArrayMask* none = MakeMask(0);
    out->m_FloatValues[0] = 42.f;
    ValueArrayBlend(nullptr, *out, inputs, weights, 3, *none);
    EXPECT_EQ(out->m_FloatValues[0], 42.f);
}

TEST_F(ValueArrayTest, LayerAccumulationOverrideAdditiveAndIntThreshold)
{
    ValueArray* defaults = Make();
    ValueArray* layer = Make();
    ValueArray* out = Make();
    ValueArrayMask* layerMask = MakeMask(1);
    ValueArrayMask* pending = MakeMask(1);
    defaults->m_IntValues[0] = 5;
    defaults->m_FloatValues[0] = 2.f;
    layer->m_IntValues[0] = 9;
    layer->m_FloatValues[0] = 4.f;

    // Exactly 0.5 keeps the base (the default, since nothing was written yet).
    ValueArrayAccumulateLayer(*defaults, *layer, *layerMask, false, *out, *pending, 0.5f);
    EXPECT_EQ(out->m_IntValues[0], 5);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 3.f);
    EXPECT_EQ(pending->m_FloatValues[0], 0);

    ValueArrayAccumulateLayer(*defaults, *layer, *layerMask, false, *out, *pending, 0.6f);
    EXPECT_EQ(out->m_IntValues[0], 9);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 0.6f * 4.f + 0.4f * 3.f);

    ValueArrayAccumulateLayer(*defaults, *layer, *layerMask, true, *out, *pending, 0.5f);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 0.6f * 4.f + 0.4f * 3.f + 2.f);

    // An override layer of weight 1 sets every selected value.
    const float h = 0.70710678f;
    layer->m_QuaternionValues[0] = {h, 0, 0, h};
    layer->m_PositionValues[0] = {1, 2, 3, 0};
    layer->m_ScaleValues[0] = {2, 2, 2, 1};
    SetValueArrayMask(*pending, 1);
    ValueArrayAccumulateLayer(*defaults, *layer, *layerMask, false, *out, *pending, 1.f);
    ExpectValueFloat4(out->m_QuaternionValues[0], layer->m_QuaternionValues[0]);
    ExpectValueFloat4(out->m_PositionValues[0], layer->m_PositionValues[0]);
    ExpectValueFloat4(out->m_ScaleValues[0], layer->m_ScaleValues[0]);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 4.f);
    EXPECT_EQ(pending->m_QuaternionValues[0] + pending->m_PositionValues[0] + pending->m_ScaleValues[0] +
                  pending->m_FloatValues[0] + pending->m_IntValues[0],
              0);

    // Values outside the layer mask keep output and pending state.
    SetValueArrayMask(*layerMask, 0);
    SetValueArrayMask(*pending, 1);
    layer->m_FloatValues[0] = -7.f;
    ValueArrayAccumulateLayer(*defaults, *layer, *layerMask, false, *out, *pending, 1.f);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 4.f);
    EXPECT_EQ(pending->m_FloatValues[0], 1);
}

TEST_F(ValueArrayTest, LayerAccumulationOfPositionsAndScales)
{
    ValueArray* defaults = Make();
    ValueArray* layer = Make();
    ValueArray* out = Make();
    ValueArrayMask* all = MakeMask(1);
    ValueArrayMask* pending = MakeMask(1);
    defaults->m_PositionValues[0] = {2, 0, 0, 0};
    layer->m_PositionValues[0] = {4, 2, 0, 0};
    layer->m_ScaleValues[0] = {3, 1, 1, 1};
    // Override at 0.5 from the defaults: halfway.
    ValueArrayAccumulateLayer(*defaults, *layer, *all, false, *out, *pending, 0.5f);
    ExpectValueFloat4(out->m_PositionValues[0], {3, 1, 0, 0});
    ExpectValueFloat4(out->m_ScaleValues[0], {2, 1, 1, 1});
    // Additive at 0.5 on top of what is there now: p + w * v.
    ValueArrayAccumulateLayer(*defaults, *layer, *all, true, *out, *pending, 0.5f);
    ExpectValueFloat4(out->m_PositionValues[0], {5, 2, 0, 0});
    ExpectValueFloat4(out->m_ScaleValues[0], {3.5f, 1.5f, 1.5f, 1.5f});
}

TEST_F(ValueArrayTest, OverrideRotationTakesTheShortWayAndAdditiveRotationComposes)
{
    ValueArray* defaults = Make();
    ValueArray* layer = Make();
    ValueArray* out = Make();
    ValueArrayMask* all = MakeMask(1);
    ValueArrayMask* pending = MakeMask(1);
    // -identity blended at 0.5 with the identity base stays the identity.
    layer->m_QuaternionValues[0] = {0, 0, 0, -1};
    ValueArrayAccumulateLayer(*defaults, *layer, *all, false, *out, *pending, 0.5f);
    ExpectValueFloat4(out->m_QuaternionValues[0], {0, 0, 0, 1});

    // Additive: base * normalize(w * v.xyz, v.w); a 90 degree turn about z at weight 1.
    const float h = 0.70710678f;
    layer->m_QuaternionValues[0] = {0, 0, h, h};
    ValueArrayAccumulateLayer(*defaults, *layer, *all, true, *out, *pending, 1.f);
    ExpectValueFloat4(out->m_QuaternionValues[0], {0, 0, h, h});
}

TEST_F(ValueArrayTest, SubtractingAReferenceAndAddingItBackRestoresTheValues)
{
    ValueArray* reference = Make();
    ValueArray* values = Make();
    ValueArray* out = Make();
    ValueArrayMask* all = MakeMask(1);
    const float h = 0.70710678f;
    reference->m_QuaternionValues[0] = {0, h, 0, h};
    reference->m_PositionValues[0] = {1, 1, 1, 0};
    reference->m_FloatValues[0] = 2.f;
    values->m_QuaternionValues[0] = {h, 0, 0, h};
    values->m_PositionValues[0] = {3, 1, 0, 0};
    values->m_FloatValues[0] = 5.f;
    values->m_IntValues[0] = 4;

    ValueArray* delta = Make();
    ValueArrayCopy(*values, *delta);
    ValueArraySubtractReference(*reference, *delta, *all);
    ExpectValueFloat4(delta->m_PositionValues[0], {2, 0, -1, 0});
    EXPECT_FLOAT_EQ(delta->m_FloatValues[0], 3.f);
    EXPECT_EQ(delta->m_IntValues[0], 4);

    // reference * (reference^-1 * value) = value
    ValueArrayCopy(*reference, *out);
    ValueArrayAddAdditive(*values, *reference, *out, *all, 1.f);
    ExpectValueFloat4(out->m_QuaternionValues[0], values->m_QuaternionValues[0], 1e-4f);
    ExpectValueFloat4(out->m_PositionValues[0], values->m_PositionValues[0]);
    EXPECT_FLOAT_EQ(out->m_FloatValues[0], 5.f);
}

TEST_F(ValueArrayTest, ValidationRefusesIndicesOutsideTheirTypedArray)
{
    EXPECT_TRUE(ValidateValueArrayConstant(*constant));
    ValueArrayConstant* bad = blob.Values({{"a", kFloatType}, {"b", kFloatType}});
    bad->m_ValueArray[1].m_Index = 2;
    LogCapture log;
    EXPECT_FALSE(ValidateValueArrayConstant(*bad));
    EXPECT_TRUE(log.Contains(LogModeError, "index 2 outside its 2 values"));
}

} // namespace
} // namespace kinemot
