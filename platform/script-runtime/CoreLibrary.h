#pragma once
// The slice of the core library ("mscorlib.dll") that script code and the engine's
// bridge rely on: System.Object, System.ValueType, System.Enum, the primitive types,
// System.String, System.Array, System.Type, System.Attribute, the delegate bases,
// the exception classes (Exception.h), System.Collections.IEnumerator,
// System.IDisposable and System.Collections.Generic.List`1.

#include "platform/script-runtime/Exception.h"
#include "platform/script-runtime/Registration.h"

#include <algorithm>

namespace zrt
{
// The System.Type object of a class (Class::GetTypeObject).
class SystemType : public Object
{
    ZRT_CLASS(SystemType, Object)
public:
    Class* _impl;
};

// Base of attribute classes (ZemraEngine.SerializeField and the like).
class Attribute : public Object
{
    ZRT_CLASS(Attribute, Object)
};

// The delegate bases. The engine only tests derivation from MulticastDelegate (such
// fields are never serialized); C++ callbacks use their own types.
class Delegate : public Object
{
    ZRT_CLASS(Delegate, Object)
public:
    Object* m_target;
    void* method;
};
class MulticastDelegate : public Delegate
{
    ZRT_CLASS(MulticastDelegate, Delegate)
};

// Interfaces: metadata only (script objects cannot have two C++ bases). A class
// that implements one lists it with ZRT_IMPLEMENTS and registers methods of the
// same names.
struct IEnumerator
{
    ZRT_INTERFACE(IEnumerator)
};
struct IDisposable
{
    ZRT_INTERFACE(IDisposable)
};

namespace detail
{
// The List`1 instance for one element class; made once per element class.
Class* ObtainListClass(Class* elementClass, int32_t instanceSize, Class::Constructor constructor,
                       void (*describe)(Class*));
} // namespace detail

[[noreturn]] void RaiseListCapacityBelowCount();

// System.Collections.Generic.List<T>. Fields in declaration order: the static
// DefaultCapacity, `_items` (the second field, which the bridge reads), `_size`
// (the int32 right after `_items`), `_version`.
template <class T> class List : public Object
{
public:
    using ZrtSelf = List;
    static constexpr int32_t DefaultCapacity = 4;

    Array<T>* _items;
    int32_t _size;
    int32_t _version;

    static Class* StaticClass();
    static List* New(int32_t capacity = 0);
    // Public for the runtime's allocation only: lists live on the script heap (New).
    List() = default;

    int32_t get_Count() const { return _size; }
    int32_t Count() const { return _size; }
    // Elements the list holds before its array grows. Setting it reallocates the array to
    // exactly that size (none for 0); below Count raises ArgumentOutOfRangeException.
    int32_t Capacity() const { return _items ? _items->Length() : 0; }
    void set_Capacity(int32_t value)
    {
        if (value < _size)
            RaiseListCapacityBelowCount();
        if (value == Capacity())
            return;
        Array<T>* items = value > 0 ? Array<T>::New(value) : nullptr;
        if (_items)
            std::copy(_items->begin(), _items->begin() + _size, items->begin());
        _items = items;
        ++_version;
    }
    // Raises ArgumentOutOfRangeException outside [0, Count()).
    T& operator[](int32_t index)
    {
        CheckIndex(index);
        return _items->begin()[index];
    }
    T get_Item(int32_t index) { return (*this)[index]; }
    void set_Item(int32_t index, T value)
    {
        (*this)[index] = value;
        ++_version;
    }
    void Add(T value)
    {
        if (!_items || _size == _items->Length())
            Grow(_size + 1);
        _items->begin()[_size++] = value;
        ++_version;
    }
    void Clear()
    {
        if (_items)
            std::fill(_items->begin(), _items->begin() + _size, T{});
        _size = 0;
        ++_version;
    }
    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        T* items = _items->begin();
        std::move(items + index + 1, items + _size, items + index);
        items[--_size] = T{};
        ++_version;
    }
    int32_t IndexOf(const T& value) const
    {
        for (int32_t i = 0; i < _size; ++i)
            if (_items->begin()[i] == value)
                return i;
        return -1;
    }
    [[nodiscard]] bool Contains(const T& value) const { return IndexOf(value) >= 0; }
    [[nodiscard]] bool Remove(const T& value)
    {
        const int32_t index = IndexOf(value);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    T* begin() { return _items ? _items->begin() : nullptr; }
    T* end() { return _items ? _items->begin() + _size : nullptr; }

private:
    void CheckIndex(int32_t index) const;
    void Grow(int32_t minimum)
    {
        int32_t capacity = _items ? _items->Length() * 2 : DefaultCapacity;
        if (capacity < minimum)
            capacity = minimum;
        Array<T>* items = Array<T>::New(capacity);
        if (_items)
            std::copy(_items->begin(), _items->begin() + _size, items->begin());
        _items = items;
    }
    static void Describe(Class* klass);
};

[[noreturn]] void RaiseListIndexOutOfRange();

template <class T> void List<T>::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= _size)
        RaiseListIndexOutOfRange();
}

template <class T> Class* List<T>::StaticClass()
{
    static std::atomic<Class*> s_Class{nullptr};
    if (Class* klass = s_Class.load(std::memory_order_acquire))
        return klass;
    detail::RegistrationLock lock;
    if (Class* klass = s_Class.load(std::memory_order_acquire))
        return klass;
    Class* klass = detail::ObtainListClass(
        ClassOf<typename detail::Referent<T>::type>(), int32_t(sizeof(List)),
        [](void* memory) { ::new (memory) List; }, &List::Describe);
    s_Class.store(klass, std::memory_order_release);
    return klass;
}

template <class T> void List<T>::Describe(Class* klass)
{
    ClassBuilder<List> builder(klass);
    builder.Field("DefaultCapacity", &List::DefaultCapacity).Private().Flags(kFieldLiteral);
    builder.Field("_items", &List::_items).Private();
    builder.Field("_size", &List::_size).Private();
    builder.Field("_version", &List::_version).Private();
    builder.template Method<&List::get_Count>("get_Count");
    builder.template Method<&List::get_Item>("get_Item");
    builder.template Method<&List::set_Item>("set_Item");
    builder.template Method<&List::Add>("Add");
    builder.template Method<&List::Clear>("Clear");
    builder.template Method<&List::RemoveAt>("RemoveAt");
}

template <class T> List<T>* List<T>::New(int32_t capacity)
{
    List* list = static_cast<List*>(StaticClass()->New());
    if (capacity > 0)
        list->_items = Array<T>::New(capacity);
    return list;
}

} // namespace zrt
