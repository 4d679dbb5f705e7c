#pragma once
// The calling form of an internal call, so that a script-API wrapper and the native function it
// reaches agree on it, checked when the wrapper first resolves the name.
//
// The two sides name their types differently (a wrapper passes `ZemraEngine::Behaviour*` where
// the native function takes `zrt::Object*`, a `ZemraEngine::Vector3` where it takes a native
// vector), so both are reduced to one canonical form: every pointer and reference is `void*`,
// an enumeration is its underlying integer, an integer is the fixed-width integer of its size
// and signedness, and a class passed or returned by value is a block of bytes of its size and
// alignment (it must be trivially copyable). Registration wraps the native function in a thunk
// of the canonical type that converts back and calls the function with its own type; the
// wrapper converts its arguments to the canonical form and calls the thunk through a pointer of
// exactly that type. No call goes through a pointer of another function type.
//
// The signature's text names the canonical form: "f(p,i)" is a function returning float that
// takes a pointer and a 32-bit integer (v void, b bool, c/C 8-bit, s/S 16-bit, i/I 32-bit, l/L
// 64-bit integers (upper case unsigned), f float, d double, p pointer or reference, B<size>.<align>
// a block of bytes).

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zrt
{
namespace icall
{
// A class passed or returned by value, as bytes.
template <size_t Size, size_t Align> struct alignas(Align) Bytes
{
    unsigned char data[Size];
};

template <class T, class = void> struct Canonical;

template <class T> using CanonicalType = typename Canonical<std::remove_cv_t<T>>::Type;

template <size_t Size, bool Signed> struct IntegerOf;
template <> struct IntegerOf<1, true>
{
    using Type = int8_t;
};
template <> struct IntegerOf<1, false>
{
    using Type = uint8_t;
};
template <> struct IntegerOf<2, true>
{
    using Type = int16_t;
};
template <> struct IntegerOf<2, false>
{
    using Type = uint16_t;
};
template <> struct IntegerOf<4, true>
{
    using Type = int32_t;
};
template <> struct IntegerOf<4, false>
{
    using Type = uint32_t;
};
template <> struct IntegerOf<8, true>
{
    using Type = int64_t;
};
template <> struct IntegerOf<8, false>
{
    using Type = uint64_t;
};

template <> struct Canonical<void>
{
    using Type = void;
};
template <> struct Canonical<bool>
{
    using Type = bool;
};
template <> struct Canonical<float>
{
    using Type = float;
};
template <> struct Canonical<double>
{
    using Type = double;
};
template <> struct Canonical<std::nullptr_t>
{
    using Type = void*;
};
template <class T> struct Canonical<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    using Type = typename IntegerOf<sizeof(T), std::is_signed_v<T>>::Type;
};
template <class T> struct Canonical<T, std::enable_if_t<std::is_enum_v<T>>>
{
    using Type = CanonicalType<std::underlying_type_t<T>>;
};
template <class T> struct Canonical<T*>
{
    using Type = void*;
};
template <class T> struct Canonical<T&>
{
    using Type = void*;
};
template <class T> struct Canonical<T&&>
{
    using Type = void*;
};
template <class T> struct Canonical<T, std::enable_if_t<std::is_class_v<T> || std::is_union_v<T>>>
{
    static_assert(std::is_trivially_copyable_v<T>,
                  "a class crossing an internal call by value must be trivially copyable");
    using Type = Bytes<sizeof(T), alignof(T)>;
};

// The canonical form of a value of type T, and back.
template <class T> CanonicalType<T> ToCanonical(T value)
{
    using C = CanonicalType<T>;
    if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>)
        return reinterpret_cast<void*>(value);
    else if constexpr (std::is_pointer_v<T>)
        return const_cast<void*>(static_cast<const volatile void*>(value));
    else if constexpr (std::is_reference_v<T>)
        return const_cast<void*>(static_cast<const volatile void*>(&value));
    else if constexpr (std::is_null_pointer_v<T>)
        return nullptr;
    else if constexpr (std::is_class_v<std::remove_cv_t<T>> || std::is_union_v<std::remove_cv_t<T>>)
        return std::bit_cast<C>(value);
    else
        return static_cast<C>(value);
}

template <class T> T FromCanonical(CanonicalType<T> value)
{
    if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>)
        return reinterpret_cast<T>(value);
    else if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(value);
    else if constexpr (std::is_reference_v<T>)
        return static_cast<T>(*static_cast<std::remove_reference_t<T>*>(value));
    else if constexpr (std::is_null_pointer_v<T>)
        return nullptr;
    else if constexpr (std::is_class_v<std::remove_cv_t<T>> || std::is_union_v<std::remove_cv_t<T>>)
        return std::bit_cast<std::remove_cv_t<T>>(value);
    else
        return static_cast<T>(value);
}

// The text of one canonical type (see the top).
template <class C> struct Code;
template <> struct Code<void>
{
    static constexpr std::array<char, 1> text{'v'};
};
template <> struct Code<bool>
{
    static constexpr std::array<char, 1> text{'b'};
};
template <> struct Code<int8_t>
{
    static constexpr std::array<char, 1> text{'c'};
};
template <> struct Code<uint8_t>
{
    static constexpr std::array<char, 1> text{'C'};
};
template <> struct Code<int16_t>
{
    static constexpr std::array<char, 1> text{'s'};
};
template <> struct Code<uint16_t>
{
    static constexpr std::array<char, 1> text{'S'};
};
template <> struct Code<int32_t>
{
    static constexpr std::array<char, 1> text{'i'};
};
template <> struct Code<uint32_t>
{
    static constexpr std::array<char, 1> text{'I'};
};
template <> struct Code<int64_t>
{
    static constexpr std::array<char, 1> text{'l'};
};
template <> struct Code<uint64_t>
{
    static constexpr std::array<char, 1> text{'L'};
};
template <> struct Code<float>
{
    static constexpr std::array<char, 1> text{'f'};
};
template <> struct Code<double>
{
    static constexpr std::array<char, 1> text{'d'};
};
template <> struct Code<void*>
{
    static constexpr std::array<char, 1> text{'p'};
};

constexpr size_t DecimalLength(size_t value)
{
    size_t length = 1;
    while (value >= 10)
    {
        value /= 10;
        ++length;
    }
    return length;
}

template <size_t Size, size_t Align> struct Code<Bytes<Size, Align>>
{
    static constexpr size_t kLength = 2 + DecimalLength(Size) + DecimalLength(Align);
    static constexpr std::array<char, kLength> Make()
    {
        std::array<char, kLength> text{};
        size_t at = 0;
        text[at++] = 'B';
        auto put = [&](size_t value)
        {
            const size_t digits = DecimalLength(value);
            for (size_t i = 0; i < digits; ++i)
            {
                text[at + digits - 1 - i] = char('0' + value % 10);
                value /= 10;
            }
            at += digits;
        };
        put(Size);
        text[at++] = '.';
        put(Align);
        return text;
    }
    static constexpr std::array<char, kLength> text = Make();
};

// "r(a,b,...)" with a terminating zero.
template <class R, class... A> struct SignatureText
{
    static constexpr size_t kLength = Code<R>::text.size() + 2 + (Code<A>::text.size() + ... + 0) +
                                      (sizeof...(A) > 0 ? sizeof...(A) - 1 : 0) + 1;
    static constexpr std::array<char, kLength> Make()
    {
        std::array<char, kLength> text{};
        size_t at = 0;
        for (char c : Code<R>::text)
            text[at++] = c;
        text[at++] = '(';
        size_t index = 0;
        [[maybe_unused]] auto append = [&](const auto& code)
        {
            if (index++ > 0)
                text[at++] = ',';
            for (char c : code)
                text[at++] = c;
        };
        (append(Code<A>::text), ...);
        text[at++] = ')';
        text[at] = '\0';
        return text;
    }
    static constexpr std::array<char, kLength> text = Make();
};

template <class Signature> struct FunctionTraits;
template <class R, class... A> struct FunctionTraits<R(A...)>
{
    using CanonicalFunction = CanonicalType<R>(CanonicalType<A>...);
    static constexpr const char* Signature()
    {
        return SignatureText<CanonicalType<R>, CanonicalType<A>...>::text.data();
    }
};
template <class R, class... A> struct FunctionTraits<R(A...) noexcept> : FunctionTraits<R(A...)>
{
};

// The thunk of native function F: the canonical form in, F's own types on the call.
template <auto F> struct Thunk;
template <class R, class... A, R (*F)(A...)> struct Thunk<F>
{
    static CanonicalType<R> Call(CanonicalType<A>... arguments)
    {
        if constexpr (std::is_void_v<R>)
            F(FromCanonical<A>(arguments)...);
        else
            return ToCanonical<R>(F(FromCanonical<A>(arguments)...));
    }
};
template <class R, class... A, R (*F)(A...) noexcept> struct Thunk<F>
{
    static CanonicalType<R> Call(CanonicalType<A>... arguments)
    {
        if constexpr (std::is_void_v<R>)
            F(FromCanonical<A>(arguments)...);
        else
            return ToCanonical<R>(F(FromCanonical<A>(arguments)...));
    }
};

template <auto F> struct NativeTraits;
template <class R, class... A, R (*F)(A...)> struct NativeTraits<F> : FunctionTraits<R(A...)>
{
};
template <class R, class... A, R (*F)(A...) noexcept> struct NativeTraits<F> : FunctionTraits<R(A...)>
{
};
} // namespace icall
} // namespace zrt
