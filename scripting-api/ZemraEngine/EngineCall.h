#pragma once
// How a wrapper reaches the engine: through the internal call "ZemraEngine.<Class::Method>",
// resolved by name on first use into one slot per call and signature, then called through it.
// Value types go by address, as the native side expects them:
//
//   float Time::deltaTime() { return EngineCall<"Time::get_deltaTime", float()>(); }
//   Quaternion Quaternion::Inverse(const Quaternion& q)
//   {
//       return EngineCall<"Quaternion::INTERNAL_CALL_Inverse", Quaternion(const Quaternion*)>(&q);
//   }
//
// A name the engine did not register raises MissingMethodException at the call.

#include "platform/script-runtime/InternalCalls.h"

#include <cstddef>

namespace ZemraEngine
{
namespace detail
{
// "ZemraEngine." + the name, built at compile time (a template argument).
template <size_t N> struct EngineCallName
{
    static constexpr char kPrefix[] = "ZemraEngine.";
    static constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
    char text[kPrefixLength + N] = {};

    constexpr EngineCallName(const char (&name)[N])
    {
        for (size_t i = 0; i < kPrefixLength; ++i)
            text[i] = kPrefix[i];
        for (size_t i = 0; i < N; ++i)
            text[kPrefixLength + i] = name[i];
    }
};

template <EngineCallName Name, class Signature> zrt::InternalCall<Signature>& EngineCallSlot()
{
    static zrt::InternalCall<Signature> s_Slot(Name.text);
    return s_Slot;
}
} // namespace detail

template <detail::EngineCallName Name, class Signature, class... A> auto EngineCall(A... arguments)
{
    return detail::EngineCallSlot<Name, Signature>()(arguments...);
}
} // namespace ZemraEngine
