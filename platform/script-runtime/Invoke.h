#pragma once
// Calling script methods through their metadata.
//
// Invoke follows the pointer-array convention: one pointer per parameter (a value
// type: the address of its data; a script reference: the reference itself; a
// by-reference parameter: the address of the variable); at most 10. The result is
// the returned reference, a new box for a value-type result, or null for void. An
// exception raised inside (a script exception, or any C++ exception, which becomes
// a System.Exception with its what() text) is stored in the exception slot and the
// result is null: nothing ever leaves an invoked method. With a null slot the
// exception is logged.
//
// Abstract methods (interface members) run the override of the object's class.

#include "platform/script-runtime/InvokerThunks.h"
#include "platform/script-runtime/Metadata.h"
#include "platform/script-runtime/TypeTraits.h"

#include <cstddef>
#include <type_traits>

namespace zrt
{
Object* Invoke(Method* method, Object* self, void** args, Object** exception);
// Invoke of a method whose result is read as a bool (a box's first byte; false for null), without
// boxing it when the method is registered as answering bool. False when the slot got an exception.
[[nodiscard]] bool InvokeBool(Method* method, Object* self, void** args, Object** exception);

// `args` are `count` objects. With `convert`, boxed values are converted to the
// parameter types first (numeric primitives widen or narrow as by a cast; a null
// argument for a value parameter is its zero value; a reference of the wrong class
// raises ArgumentException into the slot). Without it, `args` is taken as the
// pointer array of Invoke.
Object* InvokeConvertArgs(Method* method, Object* self, Object** args, int32_t count, Object** exception,
                          bool convert);

// The pointer array of Invoke made from `count` boxed arguments, converted to the method's
// parameter types as InvokeConvertArgs converts them. `args` must outlive the call (by-reference
// parameters point into it). Raises ArgumentException for a wrong count or an argument that does
// not fit its parameter; nothing is called.
struct ConvertedArguments
{
    void* pointers[kMaxInvokeParameters] = {};
    uint64_t storage[kMaxInvokeParameters] = {}; // primitives converted to another width
};
void ConvertArguments(Method* method, Object** args, int32_t count, ConvertedArguments& converted);

// Calls the method directly: exceptions propagate to the caller as ManagedException
// (or whatever C++ exception the method throws). For C++ code that wants them.
Object* CallMethod(Method* method, Object* self, void** args);

// Runs the class's parameterless script constructor (".ctor", the nearest one up
// the parents; none is fine). Answers false with the exception in the slot.
[[nodiscard]] bool ObjectInit(Object* object, Object** exception);
// As ObjectInit; an exception is logged. A null object is skipped.
void ObjectInitLogException(Object* object);

// The override of `method` in the object's class (static methods unchanged).
Method* ObjectGetVirtualMethod(Object* object, Method* method);

namespace detail
{
// The script call stack of the calling thread (methods entered through Invoke): a chain of
// records on the native stack, innermost first, so entering and leaving a method costs two
// stores and no allocation.
struct FrameRecord
{
    const Method* method;
    const FrameRecord* caller;
};
extern constinit thread_local const FrameRecord* t_InnermostFrame;
struct FrameScope
{
    explicit FrameScope(const Method* method) : m_Record{method, t_InnermostFrame}
    {
        t_InnermostFrame = &m_Record;
    }
    ~FrameScope() { t_InnermostFrame = m_Record.caller; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    FrameRecord m_Record;
};

// The method that runs for `self` (the override of an abstract one); raises what calling a
// missing method or a method of a missing object raises.
Method* ResolveInvokedMethod(Method* method, Object* self);
inline Method* InvokedMethod(Method* method, Object* self)
{
    if (method && method->m_Invoker && (self || method->IsStatic())) [[likely]]
        return method;
    return ResolveInvokedMethod(method, self);
}

// Called in a catch handler: the exception being handled goes to the slot, or to the log
// without one (a C++ exception as a System.Exception with its text). Thread cancellation is
// thrown on.
void StoreCaughtException(Object** exception);

template <class T> void* ArgumentPointer(const T& value)
{
    if constexpr (std::is_same_v<T, std::nullptr_t>)
        return nullptr;
    else if constexpr (kIsReference<T>)
        return static_cast<Object*>(value);
    else
        return const_cast<T*>(&value);
}
} // namespace detail

// Invoke, expanded at the call: for the engine's calls of every behaviour in every frame.
inline Object* InvokeInline(Method* method, Object* self, void** args, Object** exception)
{
    if (exception)
        *exception = nullptr;
    try
    {
        Method* target = detail::InvokedMethod(method, self);
        detail::FrameScope frame(target);
        return target->m_Invoker(self, args);
    }
    catch (...)
    {
        detail::StoreCaughtException(exception);
        return nullptr;
    }
}

// InvokeInline of a method already resolved for `self`: its invoker is set and `self` is not
// null (or the method is static). For callers that checked once and call again and again.
inline Object* InvokeResolvedInline(Method* method, Object* self, void** args, Object** exception)
{
    *exception = nullptr;
    try
    {
        detail::FrameScope frame(method);
        return method->m_Invoker(self, args);
    }
    catch (...)
    {
        detail::StoreCaughtException(exception);
        return nullptr;
    }
}

namespace detail
{
// Raises what calling `method` on `self` through a typed entry that cannot run raises: a null
// method or object (NullReferenceException), or a method without an entry of the signature
// called (MissingMethodException).
[[noreturn]] void RaiseUncallableTyped(const Method* method, const Object* self);
} // namespace detail

// A method called through its typed entry: the arguments go to its C++ function as they are and
// the result comes back unboxed, so a call allocates nothing of its own. For calls whose types
// the caller knows in advance (the box path, Invoke, serves the others). Made once per method
// and kept:
//
//   static const zrt::TypedMethod<int32_t(int32_t, int32_t)> add(klass->GetMethodFromName("Add", 2));
//   int32_t sum = add.Invoke(self, &exception, 1, 2);
//
// The signature is the C++ one with parameters taken by value (const T& is T) except by-reference
// ones (T&). A method registered with another signature, an abstract one (find the override
// first: ObjectGetVirtualMethod) or none gives an entry that is not callable (false); calling it
// raises as calling a missing method does.
template <class Sig> class TypedMethod;
template <class R, class... A> class TypedMethod<R(A...)>
{
public:
    using Result = std::remove_cvref_t<R>;
    using Function = detail::TypedFunction<R, A...>;

    TypedMethod() = default;
    explicit TypedMethod(Method* method) : m_Method(method)
    {
        if (method != nullptr && method->m_Typed.function != nullptr &&
            *method->m_Typed.signature == typeid(Function))
        {
            m_Function = reinterpret_cast<Function>(method->m_Typed.function);
            m_Static = method->IsStatic();
        }
    }
    explicit operator bool() const { return m_Function != nullptr; }
    Method* GetMethod() const { return m_Method; }

    // As Invoke: an exception raised inside goes to the slot (logged without one) and the result
    // is the value-initialised R.
    Result Invoke(Object* self, Object** exception, detail::TypedPass<A>... args) const
    {
        if (exception)
            *exception = nullptr;
        try
        {
            return Call(self, std::forward<detail::TypedPass<A>>(args)...);
        }
        catch (...)
        {
            detail::StoreCaughtException(exception);
            if constexpr (!std::is_void_v<Result>)
                return Result();
        }
    }
    // As CallMethod: exceptions propagate.
    Result Call(Object* self, detail::TypedPass<A>... args) const
    {
        if (m_Function == nullptr || (self == nullptr && !m_Static)) [[unlikely]]
            detail::RaiseUncallableTyped(m_Method, self);
        detail::FrameScope frame(m_Method);
        return m_Function(self, std::forward<detail::TypedPass<A>>(args)...);
    }

private:
    Method* m_Method = nullptr;
    Function m_Function = nullptr;
    bool m_Static = false;
};

// Invoke with C++ arguments: zrt::InvokeArgs(method, self, &exception, 3, 1.5f, name).
template <class... A> Object* InvokeArgs(Method* method, Object* self, Object** exception, const A&... args)
{
    void* pointers[sizeof...(A) + 1] = {detail::ArgumentPointer(args)..., nullptr};
    return Invoke(method, self, pointers, exception);
}

} // namespace zrt
