#pragma once
// What the graphics and controls share: the set-if-changed operations through which their
// property setters store values (each stores the new value only when it differs and answers
// whether it stored), and the destruction helpers.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <concepts>
#include <type_traits>

namespace ZemraEngine::UI
{
class SetPropertyUtility
{
public:
    // Differs unless all four components are exactly equal.
    [[nodiscard]] static bool SetColor(Color& currentValue, const Color& newValue)
    {
        if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
            currentValue.a == newValue.a)
            return false;
        currentValue = newValue;
        return true;
    }

    // Value types by their own equality (a NaN float equals a NaN).
    template <class T> [[nodiscard]] static bool SetStruct(T& currentValue, const T& newValue)
    {
        if (SameValue(currentValue, newValue))
            return false;
        currentValue = newValue;
        return true;
    }

    // References: unchanged when both are null or the current one equals the new one (engine
    // objects: the same object; strings: the same text).
    template <class T> [[nodiscard]] static bool SetClass(T*& currentValue, T* newValue)
    {
        if ((currentValue == nullptr && newValue == nullptr) ||
            (currentValue != nullptr && SameReference(currentValue, newValue)))
            return false;
        currentValue = newValue;
        return true;
    }

private:
    template <class T> [[nodiscard]] static bool SameValue(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (a != a && b != b);
        else if constexpr (requires { a.Equals(b); })
            return a.Equals(b);
        else
            return a == b;
    }
    template <class T> [[nodiscard]] static bool SameReference(T* current, T* other)
    {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, zrt::String>)
            return other != nullptr && zrt::String::Equals(current, other);
        else
            return current == other;
    }
};

class Misc
{
public:
    // Nothing for a null or destroyed object. While playing, a game object is first detached
    // from its parent, then destroyed at the end of the frame; otherwise at once.
    static void Destroy(Object* obj);
    // Nothing for a null or destroyed object; at once in the editor, else at the end of the frame.
    static void DestroyImmediate(Object* obj);
};
} // namespace ZemraEngine::UI
