#pragma once
// How a clip's keyframed curves travel: a "curve" node of type "AnimationCurve" (version 2)
// holding "m_Curve" (the keys, read and written as one block: in memory they are the same
// floats in the same order), then "m_PreInfinity" and "m_PostInfinity" with the stored wrap
// codes (0 ping-pong, 1 repeat, 2 clamp).

#include "Runtime/Serialize/Transfers.h"
#include "base/Math/AnimationCurve.h"

#include <cstdint>
#include <type_traits>

namespace Zemra
{
inline int32_t StoredWrapCode(int mode)
{
    return mode == AnimationCurve::kWrapModePingPong ? 0 : mode == AnimationCurve::kWrapModeLoop ? 1 : 2;
}

// Codes other than 0 and 1 clamp.
inline int WrapModeOfStoredCode(int32_t code)
{
    return code == 0   ? AnimationCurve::kWrapModePingPong
           : code == 1 ? AnimationCurve::kWrapModeLoop
                       : AnimationCurve::kWrapModeClampForever;
}

template <class T, class TransferFunction>
void TransferKeyedCurve(AnimationCurveTpl<T>& curve, const char* name, TransferFunction& transfer)
{
    using Key = Keyframe<T>;
    auto& keys = curve.GetKeys();
    int32_t preInfinity = StoredWrapCode(curve.GetPreWrapMode());
    int32_t postInfinity = StoredWrapCode(curve.GetPostWrapMode());
    if constexpr (TransferFunction::IsTypeTree())
    {
        // Vector values are shown as one row (meta flag 0x200000); float values are plain.
        constexpr int32_t kValueFlags = std::is_same_v<T, float> ? 0 : int32_t(kLocalTransformValueMask);
        transfer.BeginNode(name, "AnimationCurve", &curve, 0);
        transfer.SetVersion(2);
        transfer.BeginNode("m_Curve", "vector", &keys, kHideInEditorMask);
        int32_t size = int32_t(keys.size());
        transfer.BeginArrayNode("Array", "Array", &size, 0);
        Key key;
        transfer.BeginNode("data", Key::GetTypeString(), &key, 0);
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value", kValueFlags);
        transfer.Transfer(key.inSlope, "inSlope", kValueFlags);
        transfer.Transfer(key.outSlope, "outSlope", kValueFlags);
        transfer.EndNode();
        transfer.EndArrayNode();
        transfer.EndNode();
        transfer.Transfer(preInfinity, "m_PreInfinity", kHideInEditorMask);
        transfer.Transfer(postInfinity, "m_PostInfinity", kHideInEditorMask);
        transfer.EndNode();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        const int32_t count = transfer.ReadCount(sizeof(Key));
        keys.clear();
        if (count > 0)
        {
            keys.resize(size_t(count));
            transfer.ReadDirect(keys.data(), keys.size() * sizeof(Key));
        }
        transfer.Transfer(preInfinity, "m_PreInfinity");
        transfer.Transfer(postInfinity, "m_PostInfinity");
        curve.SetPreWrapMode(WrapModeOfStoredCode(preInfinity));
        curve.SetPostWrapMode(WrapModeOfStoredCode(postInfinity));
        curve.InvalidateCache();
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        int32_t count = int32_t(keys.size());
        transfer.TransferBasicData(count);
        if (count > 0)
            transfer.GetCachedWriter().WriteBlock(keys.data(), keys.size() * sizeof(Key));
        transfer.Transfer(preInfinity, "m_PreInfinity");
        transfer.Transfer(postInfinity, "m_PostInfinity");
    }
}
} // namespace Zemra
