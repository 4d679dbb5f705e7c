#pragma once
// The stored form of a rotation curve in a clip whose rotation curves are compressed: key
// times, quaternion values and slopes quantised into bit vectors (values packed least
// significant bit first). Lossy: times keep 1/100 s, each quaternion 32 bits (the largest
// component is rebuilt from the other three), each slope 6 bits over the curve's slope range.

#include "Runtime/Math/AnimationCurve.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zemra
{
struct QuaternionCurve;

// One packed vector. The times use m_BitSize; the values 32 bits per key; the slopes
// m_Range, m_Start and 6 bits per value.
struct PackedBitVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;
};

struct CompressedAnimationCurve
{
    std::string m_Path;
    PackedBitVector m_Times;
    PackedBitVector m_Values;
    PackedBitVector m_Slopes;
    int32_t m_PreInfinity = 2;
    int32_t m_PostInfinity = 2;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Packs the curve's keys, wrap modes and path. Key times below 0 come back shifted so that
// the earliest is 0.
void CompressRotationCurve(const QuaternionCurve& source, CompressedAnimationCurve& compressed);
// Rebuilds the curve from a record. A record whose counts promise more than its bytes hold
// decodes only the keys its bytes describe.
void DecompressRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& destination);
} // namespace Zemra
