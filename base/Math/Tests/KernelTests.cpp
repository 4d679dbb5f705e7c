#include "base/Math/MatrixKernels.h"
#include "base/Math/SkinningKernels.h"
#include "base/Math/VertexKernels.h"
#include "testing/math-kernels/ScalarKernelReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr uint8_t kGuard = 0xCD;
constexpr size_t kGuardBytes = 32;

std::mt19937& Random()
{
    static std::mt19937 generator(1234);
    return generator;
}

float RandomFloat(float lo = -2.0f, float hi = 2.0f)
{
    return std::uniform_real_distribution<float>(lo, hi)(Random());
}

Matrix4x4f RandomMatrix()
{
    Matrix4x4f m;
    for (float& v : m.m_Data)
        v = RandomFloat();
    return m;
}

std::vector<uint8_t> RandomBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i += 4)
    {
        const float v = RandomFloat(-10.0f, 10.0f);
        std::memcpy(&bytes[i], &v, std::min<size_t>(4, size - i));
    }
    return bytes;
}

// A destination with guard bytes after `size`; Untouched() checks they survived.
struct GuardedBuffer
{
    explicit GuardedBuffer(size_t size) : bytes(size + kGuardBytes, kGuard), size(size) {}
    uint8_t* data() { return bytes.data(); }
    bool Untouched() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
        {
            if (bytes[i] != kGuard)
                return false;
        }
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t size;
};

bool SameBits(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}
} // namespace

TEST(MatrixKernels, ProductsMatchScalarReferenceBitForBit)
{
    for (int trial = 0; trial < 50; ++trial)
    {
        const Matrix4x4f a = RandomMatrix(), b = RandomMatrix(), c = RandomMatrix();
        Matrix4x4f expected, actual;
        reference::Multiply(a, b, expected);
        MultiplyMatrices4x4(&a, &b, &actual);
        EXPECT_TRUE(SameBits(expected, actual));

        // The destination may be either operand.
        Matrix4x4f inPlace = a;
        MultiplyMatrices4x4(&inPlace, &b, &inPlace);
        EXPECT_TRUE(SameBits(expected, inPlace));
        inPlace = b;
        MultiplyMatrices4x4(&a, &inPlace, &inPlace);
        EXPECT_TRUE(SameBits(expected, inPlace));

        Matrix4x4f viaMember = a;
        viaMember.MultiplyInPlace(b);
        EXPECT_TRUE(SameBits(expected, viaMember));

        // base * a[i] * b[i] and the pair form.
        const Matrix4x4f arrayA[2] = {b, c}, arrayB[2] = {c, a};
        Matrix4x4f out[2];
        MultiplyMatrixArray4x4(&a, arrayA, arrayB, out, 2);
        for (int i = 0; i < 2; ++i)
        {
            Matrix4x4f first, full;
            reference::Multiply(a, arrayA[i], first);
            reference::Multiply(first, arrayB[i], full);
            EXPECT_TRUE(SameBits(full, out[i]));
        }
        MultiplyMatrixArrayPairs4x4(arrayA, arrayB, out, 2);
        for (int i = 0; i < 2; ++i)
        {
            reference::Multiply(arrayA[i], arrayB[i], expected);
            EXPECT_TRUE(SameBits(expected, out[i]));
        }
    }
}

TEST(MatrixKernels, IdentityTransposeAndCopy)
{
    const Matrix4x4f a = RandomMatrix(), b = RandomMatrix();
    const Matrix4x4f identity;

    Matrix4x4f out;
    MultiplyMatrices4x4(&identity, &a, &out);
    EXPECT_TRUE(SameBits(a, out));
    MultiplyMatrices4x4(&a, &identity, &out);
    EXPECT_TRUE(SameBits(a, out));

    // Count 1 with an identity base gives a[0] * b[0].
    MultiplyMatrixArray4x4(&identity, &a, &b, &out, 1);
    Matrix4x4f expected;
    reference::Multiply(a, b, expected);
    EXPECT_TRUE(SameBits(expected, out));

    Matrix4x4f transposed;
    Matrix4x4f::Transpose(a, transposed);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(transposed.Get(r, c), a.Get(c, r));
    Matrix4x4f twice = transposed;
    twice.TransposeInPlace();
    EXPECT_TRUE(SameBits(a, twice));

    float copy[20];
    std::memset(copy, 0, sizeof(copy));
    CopyMatrix4x4(a.m_Data, copy + 2);
    EXPECT_EQ(std::memcmp(copy + 2, a.m_Data, 64), 0);
    EXPECT_EQ(copy[1], 0.0f);
    EXPECT_EQ(copy[18], 0.0f);
}

TEST(VertexKernels, SpriteVerticesWriteTheirLayoutsExactly)
{
    struct Case
    {
        void (*kernel)(const void*, const void*, const Matrix4x4f&, void*, uint32_t);
        bool normal;
        bool tangent;
        size_t vertexSize;
    };
    const Case cases[] = {
        {TransformVerticesPos, false, false, 24},
        {TransformVerticesPosNormal, true, false, 36},
        {TransformVerticesPosNormalTangent, true, true, 52},
    };
    const Matrix4x4f m = RandomMatrix();
    const uint32_t color = 0x11223344u;
    for (const Case& c : cases)
    {
        for (size_t count : {size_t(0), size_t(1), size_t(5)})
        {
            const std::vector<uint8_t> source = RandomBytes(20 * count);
            GuardedBuffer destination(c.vertexSize * count);
            c.kernel(source.data(), source.data() + source.size(), m, destination.data(), color);
            EXPECT_TRUE(destination.Untouched()) << c.vertexSize << " bytes, count " << count;

            for (size_t i = 0; i < count; ++i)
            {
                const uint8_t* s = source.data() + 20 * i;
                const uint8_t* d = destination.data() + c.vertexSize * i;
                float p[3], expected[3];
                std::memcpy(p, s, 12);
                reference::Point(m.m_Data, p, expected);
                EXPECT_EQ(std::memcmp(d, expected, 12), 0);
                size_t offset = 12;
                if (c.normal)
                {
                    const float normal[3] = {-m.m_Data[8], -m.m_Data[9], -m.m_Data[10]};
                    EXPECT_EQ(std::memcmp(d + offset, normal, 12), 0);
                    offset += 12;
                }
                EXPECT_EQ(std::memcmp(d + offset, &color, 4), 0);
                EXPECT_EQ(std::memcmp(d + offset + 4, s + 12, 8), 0);
                offset += 12;
                if (c.tangent)
                {
                    const float tangent[4] = {m.m_Data[0], m.m_Data[1], m.m_Data[2], -1.0f};
                    EXPECT_EQ(std::memcmp(d + offset, tangent, 16), 0);
                    offset += 16;
                }
                EXPECT_EQ(offset, c.vertexSize);
            }
        }
    }
}

TEST(VertexKernels, StridedTablesMatchReferenceForEveryCopySize)
{
    struct Group
    {
        const TransformVerticesStridedFunction* table;
        bool normal;
        bool tangent;
    };
    const Group groups[] = {
        {g_TransformVerticesStridedPos, false, false},
        {g_TransformVerticesStridedPosNormal, true, false},
        {g_TransformVerticesStridedPosNormalTangent, true, true},
    };
    const Matrix4x4f m = RandomMatrix();
    for (const Group& g : groups)
    {
        for (int k = 0; k < kTransformVerticesStridedVariants; ++k)
        {
            // The tightest stride for the streams read, and a looser interleaved one.
            const size_t tight =
                std::max<size_t>({size_t(g.normal ? 24 : 12), size_t(4 * k), size_t(g.tangent ? 16 : 0)});
            for (size_t stride : {tight, size_t(48)})
            {
                for (size_t count : {size_t(0), size_t(1), size_t(7)})
                {
                    // Each stream in its own exactly sized buffer, so the sanitizer sees any over-read.
                    const std::vector<uint8_t> positions = RandomBytes(stride * count);
                    const std::vector<uint8_t> extra = RandomBytes(stride * count);
                    const std::vector<uint8_t> tangents = RandomBytes(stride * count);
                    const size_t vertexSize = 12 + (g.normal ? 12 : 0) + 4 * k + (g.tangent ? 16 : 0);

                    std::vector<uint8_t> expected(vertexSize * count);
                    reference::TransformStrided(positions.data(), count, extra.data(), m, expected.data(),
                                                stride, tangents.data(), g.normal, g.tangent, k);

                    GuardedBuffer destination(vertexSize * count);
                    g.table[k](positions.data(), positions.data() + positions.size(), extra.data(), m,
                               destination.data(), int(stride), tangents.data());
                    EXPECT_TRUE(destination.Untouched()) << "k " << k << " stride " << stride;
                    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), destination.bytes.begin()))
                        << "normal " << g.normal << " tangent " << g.tangent << " k " << k << " stride "
                        << stride;
                }
            }
        }
    }
}

TEST(VertexKernels, StridedVertexSizesForFiveExtraWords)
{
    // 44 bytes with normals, 60 with tangents: the last byte of the last vertex is written
    // and the byte after it is not.
    const Matrix4x4f m;
    const size_t stride = 48, count = 3;
    const std::vector<uint8_t> streams = RandomBytes(stride * count);
    for (auto [table, size] : {std::pair{g_TransformVerticesStridedPosNormal, size_t(44)},
                               std::pair{g_TransformVerticesStridedPosNormalTangent, size_t(60)}})
    {
        GuardedBuffer destination(size * count);
        std::memset(destination.data(), kGuard, size * count);
        table[5](streams.data(), streams.data() + streams.size(), streams.data() + 24, m, destination.data(),
                 int(stride), streams.data() + 8);
        EXPECT_TRUE(destination.Untouched());
        // The last written word is the extra data (normals) or the tangent's w (tangents).
        const uint8_t* lastWord = destination.data() + size * count - 4;
        const uint8_t* expectedLastWord =
            size == 44 ? streams.data() + 2 * stride + 24 + 16 : streams.data() + 2 * stride + 8 + 12;
        EXPECT_EQ(std::memcmp(lastWord, expectedLastWord, 4), 0);
    }
}

namespace
{
template <class Influence, class Kernel, class Reference>
void CheckSkinning(Kernel kernel, Reference referenceKernel, bool normal, bool tangent,
                   const std::vector<Influence>& influences, const std::vector<Matrix4x4f>& matrices)
{
    const size_t count = influences.size();
    const size_t vertexSize = 4 * size_t(reference::SkinVertexFloats(normal, tangent));
    const std::vector<uint8_t> source = RandomBytes(vertexSize * count);
    std::vector<float> expected(vertexSize * count / 4);
    std::vector<float> sourceFloats(vertexSize * count / 4);
    if (count)
        std::memcpy(sourceFloats.data(), source.data(), source.size());
    referenceKernel(matrices.data(), sourceFloats.data(), count, influences.data(), expected.data(), normal,
                    tangent);

    GuardedBuffer destination(vertexSize * count);
    kernel(matrices.data(), source.data(), source.data() + source.size(), influences.data(),
           destination.data());
    EXPECT_TRUE(destination.Untouched()) << vertexSize << " bytes, count " << count;
    if (count)
    {
        EXPECT_EQ(std::memcmp(destination.data(), expected.data(), vertexSize * count), 0)
            << vertexSize << " bytes, count " << count;
    }
}
} // namespace

TEST(SkinningKernels, AllNineMatchReferenceAndWriteExactly)
{
    std::vector<Matrix4x4f> matrices(6);
    for (Matrix4x4f& m : matrices)
        m = RandomMatrix();
    const bool layouts[3][2] = {{false, false}, {true, false}, {true, true}};

    for (size_t count : {size_t(0), size_t(1), size_t(9)})
    {
        std::vector<int32_t> one(count);
        std::vector<BoneInfluence2> two(count);
        std::vector<BoneInfluence4> four(count);
        for (size_t i = 0; i < count; ++i)
        {
            one[i] = int32_t(Random()() % 6);
            for (int b = 0; b < 2; ++b)
            {
                two[i].weight[b] = RandomFloat(0.0f, 1.0f);
                two[i].boneIndex[b] = int32_t(Random()() % 6);
            }
            for (int b = 0; b < 4; ++b)
            {
                four[i].weight[b] = RandomFloat(0.0f, 1.0f);
                four[i].boneIndex[b] = int32_t(Random()() % 6);
            }
        }

        using One = void (*)(const Matrix4x4f*, const void*, const void*, const int32_t*, void*);
        using Two = void (*)(const Matrix4x4f*, const void*, const void*, const BoneInfluence2*, void*);
        using Four = void (*)(const Matrix4x4f*, const void*, const void*, const BoneInfluence4*, void*);
        const One ones[3] = {SkinVertices1BonePos, SkinVertices1BonePosNormal,
                             SkinVertices1BonePosNormalTangent};
        const Two twos[3] = {SkinVertices2BonesPos, SkinVertices2BonesPosNormal,
                             SkinVertices2BonesPosNormalTangent};
        const Four fours[3] = {SkinVertices4BonesPos, SkinVertices4BonesPosNormal,
                               SkinVertices4BonesPosNormalTangent};
        for (int l = 0; l < 3; ++l)
        {
            CheckSkinning(ones[l], reference::Skin1, layouts[l][0], layouts[l][1], one, matrices);
            CheckSkinning(twos[l], reference::Skin2, layouts[l][0], layouts[l][1], two, matrices);
            CheckSkinning(fours[l], reference::Skin4, layouts[l][0], layouts[l][1], four, matrices);
        }
    }
}

TEST(SkinningKernels, TwoBoneWeightsReduceToOneBone)
{
    std::vector<Matrix4x4f> matrices = {RandomMatrix(), RandomMatrix(), RandomMatrix()};
    const size_t count = 4;
    const std::vector<uint8_t> source = RandomBytes(40 * count);
    std::vector<int32_t> one = {2, 0, 1, 2};

    std::vector<uint8_t> expected(40 * count);
    SkinVertices1BonePosNormalTangent(matrices.data(), source.data(), source.data() + source.size(),
                                      one.data(), expected.data());

    // Weights 1 and 0: exactly the first bone. Weights 0.5 and 0.5 of one bone: that bone.
    std::vector<BoneInfluence2> firstOnly(count), halfHalf(count);
    for (size_t i = 0; i < count; ++i)
    {
        firstOnly[i] = {{1.0f, 0.0f}, {one[i], int32_t((one[i] + 1) % 3)}};
        halfHalf[i] = {{0.5f, 0.5f}, {one[i], one[i]}};
    }
    for (const auto* influences : {&firstOnly, &halfHalf})
    {
        std::vector<uint8_t> actual(40 * count);
        SkinVertices2BonesPosNormalTangent(matrices.data(), source.data(), source.data() + source.size(),
                                           influences->data(), actual.data());
        EXPECT_EQ(actual, expected);
    }
}
