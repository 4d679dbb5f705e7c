#pragma once
// From C++ types to script class and type records.
//
//   ClassOf<T>()  the class record of a script type: a primitive (int32_t is
//                 System.Int32, float System.Single, bool System.Boolean, char16_t
//                 System.Char, void* System.IntPtr ...), zrt::Object, zrt::String,
//                 Array<E>, List<E>, a class or struct with ZRT_CLASS / ZRT_STRUCT /
//                 ZRT_INTERFACE in its body, or an enum declared with ZRT_ENUM.
//   TypeOf<T>()   the type record of a field, parameter or result declared as T:
//                 `Player*` is the class type of Player, `int32_t` System.Int32,
//                 `Array<float>*` float[], `T&` the by-reference type of T.

#include "platform/script-runtime/Metadata.h"
#include "platform/script-runtime/Object.h"

#include <new>
#include <type_traits>

namespace zrt
{
template <class T> class List;
class Enumerator;
struct IEnumerator;

// The core library's classes, filled when the core library registers (on first use).
struct CoreClasses
{
    Class* object;
    Class* valueType;
    Class* enumClass;
    Class* voidClass;
    Class* boolean;
    Class* charClass;
    Class* sbyte;
    Class* byte;
    Class* int16;
    Class* uint16;
    Class* int32;
    Class* uint32;
    Class* int64;
    Class* uint64;
    Class* single;
    Class* doubleClass;
    Class* intPtr;
    Class* string;
    Class* array;
    Class* systemType;
    Class* attribute;
    Class* delegate;
    Class* multicastDelegate;
    Class* exception;
    Class* systemException;
    Class* nullReferenceException;
    Class* argumentException;
    Class* argumentOutOfRangeException;
    Class* indexOutOfRangeException;
    Class* invalidCastException;
    Class* invalidOperationException;
    Class* notSupportedException;
    Class* missingMethodException;
    Class* overflowException;
    Class* securityException;
    Class* ienumerator;
    Class* idisposable;
    Class* listDefinition;
    Class* coroutineIterator;
};
const CoreClasses& GetCoreClasses();

namespace detail
{
template <class T> inline constexpr bool kAlwaysFalse = false;

// The class a declared type names: `Player*` names Player, `int32_t` Int32.
template <class T> struct Referent
{
    using type = T;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct Referent<T*>
{
    using type = T;
};

template <class T>
concept HasStaticClass = requires
{
    T::StaticClass();
};

template <class T> struct ClassOfImpl
{
    static Class* Get()
    {
        const CoreClasses& core = GetCoreClasses();
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, void>)
            return core.voidClass;
        else if constexpr (std::is_same_v<U, bool>)
            return core.boolean;
        else if constexpr (std::is_same_v<U, char16_t>)
            return core.charClass;
        else if constexpr (std::is_same_v<U, int8_t>)
            return core.sbyte;
        else if constexpr (std::is_same_v<U, uint8_t>)
            return core.byte;
        else if constexpr (std::is_same_v<U, int16_t>)
            return core.int16;
        else if constexpr (std::is_same_v<U, uint16_t>)
            return core.uint16;
        else if constexpr (std::is_same_v<U, int32_t>)
            return core.int32;
        else if constexpr (std::is_same_v<U, uint32_t>)
            return core.uint32;
        else if constexpr (std::is_same_v<U, int64_t> || std::is_same_v<U, long long>)
            return core.int64;
        else if constexpr (std::is_same_v<U, uint64_t> || std::is_same_v<U, unsigned long long>)
            return core.uint64;
        else if constexpr (std::is_same_v<U, float>)
            return core.single;
        else if constexpr (std::is_same_v<U, double>)
            return core.doubleClass;
        else if constexpr (std::is_pointer_v<U>)
            return core.intPtr; // a native pointer is an IntPtr to script code
        else if constexpr (std::is_same_v<U, Object>)
            return core.object;
        else if constexpr (std::is_same_v<U, String>)
            return core.string;
        else if constexpr (std::is_same_v<U, ArrayBase>)
            return core.array;
        else if constexpr (std::is_same_v<U, Enumerator>)
            return core.ienumerator;
        else if constexpr (std::is_enum_v<U>)
            return ZrtStaticClass(static_cast<U*>(nullptr)); // declared by ZRT_ENUM
        else if constexpr (HasStaticClass<U>)
        {
            static_assert(std::is_same_v<typename U::ZrtSelf, U>,
                          "this class has no ZRT_CLASS / ZRT_STRUCT of its own in its body");
            return U::StaticClass();
        }
        else
            static_assert(kAlwaysFalse<U>, "not a script type");
    }
};

// Gives the array class the C++ type Array<E> for its instances, so arrays made
// from metadata alone have the dynamic type C++ code casts them to.
Class* SetArrayConstructor(Class* arrayClass, void (*constructor)(void*));

template <class E> struct ClassOfImpl<Array<E>>
{
    static Class* Get()
    {
        static Class* const s_Class =
            SetArrayConstructor(ClassOfImpl<typename Referent<E>::type>::Get()->GetArrayClass(1),
                                [](void* memory) { ::new (memory) Array<E>; });
        return s_Class;
    }
};

} // namespace detail

template <class T> Class* ClassOf()
{
    return detail::ClassOfImpl<std::remove_cv_t<T>>::Get();
}

template <class T> Type* TypeOf()
{
    if constexpr (std::is_reference_v<T>)
    {
        using U = std::remove_cvref_t<T>;
        return ClassOf<typename detail::Referent<U>::type>()->GetByRefType();
    }
    else
        return ClassOf<typename detail::Referent<std::remove_cv_t<T>>::type>()->GetType();
}

// True when T is stored as a script reference (a pointer to a script object).
template <class T>
inline constexpr bool kIsReference =
    std::is_pointer_v<T>&& std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T> Array<T>* Array<T>::New(int32_t length)
{
    ClassOf<Array<T>>();
    return static_cast<Array<T>*>(ArrayBase::New(ClassOf<typename detail::Referent<T>::type>(), length));
}

template <class T> T* Cast(Object* object)
{
    return object && object->IsInstanceOf(ClassOf<T>()) ? static_cast<T*>(object) : nullptr;
}

// The value of a box; no type check.
template <class T> T& Unbox(Object* boxed)
{
    return *static_cast<T*>(static_cast<Boxed*>(boxed)->Value());
}

template <class T> Object* Box(const T& value)
{
    return ClassOf<T>()->Box(&value);
}

} // namespace zrt
