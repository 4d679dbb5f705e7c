#pragma once
// Invoker thunks generated from member and function pointers: each unpacks the
// pointer-array arguments, calls the C++ function and boxes the result.

#include "platform/script-runtime/Metadata.h"
#include "platform/script-runtime/TypeTraits.h"

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zrt
{
// Longest parameter list an invoked method may have.
constexpr int32_t kMaxInvokeParameters = 10;

// A script IEnumerator held by C++ code; the return type of coroutines (Coroutine.h).
class Enumerator
{
public:
    Enumerator() = default;
    explicit Enumerator(Object* object) : m_Object(object) {}
    Object* Get() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

    // IEnumerator's members, dispatched to the object's class. Exceptions raised
    // inside propagate as ManagedException.
    [[nodiscard]] bool MoveNext() const;
    Object* Current() const;
    void Dispose() const;

private:
    Object* m_Object = nullptr;
};

namespace detail
{
template <class P> decltype(auto) UnpackArgument(void* argument)
{
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_lvalue_reference_v<P>)
        return *static_cast<std::remove_reference_t<P>*>(argument);
    else if constexpr (kIsReference<D>)
        return static_cast<D>(static_cast<Object*>(argument));
    else if constexpr (std::is_same_v<D, Enumerator>)
        return Enumerator(static_cast<Object*>(argument));
    else
        return static_cast<const D&>(*static_cast<D*>(argument));
}

template <class R> Object* PackResult(R&& result)
{
    using D = std::remove_cvref_t<R>;
    if constexpr (kIsReference<D>)
        return static_cast<Object*>(result);
    else if constexpr (std::is_same_v<D, Enumerator>)
        return result.Get();
    else
        return Box<D>(result);
}

// The object pointer as `this` of C: script classes use the object itself, value
// types the boxed value behind the header.
template <class C> C* SelfPointer(Object* self)
{
    if constexpr (std::is_base_of_v<Object, C>)
        return static_cast<C*>(self);
    else
        return reinterpret_cast<C*>(reinterpret_cast<char*>(self) + 16);
}

// How a typed call passes a parameter: by-reference parameters (ref, out) as references,
// everything else by value. Results come back by value.
template <class P>
using TypedPass =
    std::conditional_t<std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>, P,
                       std::remove_cvref_t<P>>;
// The typed entry's C++ type for a method R(A...).
template <class R, class... A>
using TypedFunction = std::remove_cvref_t<R> (*)(Object* self, TypedPass<A>... args);

// The typed entry of a thunk whose RunTyped(self, args...) calls the function.
template <class Thunk, class R, class... A> TypedEntry MakeTypedEntry()
{
    return TypedEntry{reinterpret_cast<void (*)()>(static_cast<TypedFunction<R, A...>>(&Thunk::RunTyped)),
                      &typeid(TypedFunction<R, A...>)};
}

template <class R, class... A> struct SignatureTypes
{
    static_assert(sizeof...(A) <= size_t(kMaxInvokeParameters), "at most 10 parameters");
    static Type* ReturnType() { return TypeOf<R>(); }
    static std::vector<Type*> ParamTypes() { return std::vector<Type*>{TypeOf<A>()...}; }
};
template <class R, class... A> struct SignatureTypes<R(A...)> : SignatureTypes<R, A...>
{
};

// The invokers of a thunk whose Run(self, args) calls the function: Call boxes the result
// (void as null), CallBool hands a bool answer back unboxed, BoolCall names CallBool for
// functions answering bool (null for the others).
template <class Thunk, class R> struct ThunkCalls
{
    static Object* Call(Object* self, void** args)
    {
        if constexpr (std::is_void_v<R>)
        {
            Thunk::Run(self, args);
            return nullptr;
        }
        else
            return PackResult<R>(Thunk::Run(self, args));
    }
    [[nodiscard]] static bool CallBool(Object* self, void** args) { return Thunk::Run(self, args); }
    static BoolInvoker BoolCall()
    {
        if constexpr (std::is_same_v<std::remove_cvref_t<R>, bool>)
            return &CallBool;
        else
            return nullptr;
    }
};

template <auto Fn, class C, class R, class... A>
struct MemberThunk : SignatureTypes<R, A...>, ThunkCalls<MemberThunk<Fn, C, R, A...>, R>
{
    static constexpr bool kIsStatic = false;
    using Self = C;
    static decltype(auto) Run(Object* self, void** args)
    {
        return Expand(self, args, std::index_sequence_for<A...>{});
    }
    static std::remove_cvref_t<R> RunTyped(Object* self, TypedPass<A>... args)
    {
        return (SelfPointer<C>(self)->*Fn)(std::forward<TypedPass<A>>(args)...);
    }
    static TypedEntry Typed() { return MakeTypedEntry<MemberThunk, R, A...>(); }
    template <size_t... I>
    static decltype(auto) Expand(Object* self, [[maybe_unused]] void** args, std::index_sequence<I...>)
    {
        return (SelfPointer<C>(self)->*Fn)(UnpackArgument<A>(args[I])...);
    }
};

template <auto Fn, class R, class... A>
struct StaticThunk : SignatureTypes<R, A...>, ThunkCalls<StaticThunk<Fn, R, A...>, R>
{
    static constexpr bool kIsStatic = true;
    using Self = void;
    static decltype(auto) Run(Object*, void** args) { return Expand(args, std::index_sequence_for<A...>{}); }
    static std::remove_cvref_t<R> RunTyped(Object*, TypedPass<A>... args)
    {
        return Fn(std::forward<TypedPass<A>>(args)...);
    }
    static TypedEntry Typed() { return MakeTypedEntry<StaticThunk, R, A...>(); }
    template <size_t... I>
    static decltype(auto) Expand([[maybe_unused]] void** args, std::index_sequence<I...>)
    {
        return Fn(UnpackArgument<A>(args[I])...);
    }
};

template <auto Fn, class F = decltype(Fn)> struct ThunkFor;
template <auto Fn, class C, class R, class... A>
struct ThunkFor<Fn, R (C::*)(A...)> : MemberThunk<Fn, C, R, A...>
{
};
template <auto Fn, class C, class R, class... A>
struct ThunkFor<Fn, R (C::*)(A...) const> : MemberThunk<Fn, C, R, A...>
{
};
template <auto Fn, class C, class R, class... A>
struct ThunkFor<Fn, R (C::*)(A...) noexcept> : MemberThunk<Fn, C, R, A...>
{
};
template <auto Fn, class C, class R, class... A>
struct ThunkFor<Fn, R (C::*)(A...) const noexcept> : MemberThunk<Fn, C, R, A...>
{
};
template <auto Fn, class R, class... A> struct ThunkFor<Fn, R (*)(A...)> : StaticThunk<Fn, R, A...>
{
};
template <auto Fn, class R, class... A> struct ThunkFor<Fn, R (*)(A...) noexcept> : StaticThunk<Fn, R, A...>
{
};
} // namespace detail
} // namespace zrt
