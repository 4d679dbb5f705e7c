#pragma once
// The stored form of a rotation curve in a clip whose rotation curves are compressed: key
// times, quaternion values and slopes quantised into packed bit vectors. Lossy: times keep
// 1/100 s, each quaternion 32 bits (the largest component is rebuilt from the other three),
// each slope 6 bits over the curve's slope range.

#include "Runtime/Serialize/PackedBitVector.h"

#include <cstdint>
#include <string>

namespace Zemra
{
struct QuaternionCurve;

struct CompressedAnimationCurve
{
    std::string m_Path;
    PackedBitVector m_Times;
    PackedQuatBitVector m_Values;
    PackedFloatBitVector m_Slopes;
    int32_t m_PreInfinity = 2;
    int32_t m_PostInfinity = 2;

    // Packs the curve's keys, wrap modes and path. Key times below 0 come back shifted so
    // that the earliest is 0.
    void Compress(const QuaternionCurve& source);
    // Rebuilds the curve from a record. A record whose counts promise more than its bytes
    // hold decodes only the keys its bytes describe.
    void Decompress(QuaternionCurve& destination) const;
    // The key times as delta-coded hundredths of a second, and back.
    void CompressTimes(const QuaternionCurve& source);
    void DecompressTimes(QuaternionCurve& destination, uint32_t keyCount) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
} // namespace Zemra
