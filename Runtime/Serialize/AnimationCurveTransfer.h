#pragma once
// The stored form of an AnimationCurve field, shared by every class that keeps a float curve
// (the audio source's rolloff, pan-level and spread curves, the low-pass filter's level curve,
// script fields of curve type): a node of type "AnimationCurve" (version 2) around the curve's
// own fields. Binary, little-endian: the key count (int32), then per key time, value,
// inSlope and outSlope (four floats), then m_PreInfinity and m_PostInfinity (int32). An
// empty curve takes 12 bytes, a curve of three keys 60. Reading replaces the keys and resets
// both evaluation caches.

#include "Runtime/Serialize/SerializeTraits.h"
#include "base/Math/AnimationCurve.h"

template <> struct SerializeTraits<AnimationCurve>
{
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 12;
    template <class TransferFunction> static void Transfer(AnimationCurve& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        data.Transfer(transfer);
    }
};
