#pragma once
// The toolkit's growable list (script class "BetterList`1"): vertex streams, pools and
// registries of the toolkit live in one. Unlike the class library's list its storage is open
// and reused:
// - `buffer` (its length is the capacity) and `size` (the items are its first `size` slots)
//   are public; inner loops read them directly. Whoever writes them keeps 0 <= size <=
//   capacity, and size 0 without a buffer.
// - Clear keeps the storage and the old items in it, so per-frame refills allocate nothing.
// - Storage grows to 32 slots, then doubles (from a trimmed buffer of n slots to max(2n, 32)).
// - ToArray hands out the list's own storage trimmed to the items (no copy): the next Add or
//   Insert moves the list to a new array, anything else before that changes the caller's too.
// - Nothing watches for changes during enumeration: each step reads size and buffer afresh,
//   so appended items are visited and Clear ends the walk at the next step.
// Elements are stored by value (value types) or by reference (script objects). Contains,
// IndexOf and Remove compare with the element's own equality: engine objects by the engine's
// object equality (a destroyed object equals null), strings by text, other objects by
// identity, floats and float vectors per component with NaN equal to NaN, records by their
// Equals. Not a serialisable type: scene data never holds one. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace BetterListDetail
{
// The open definitions "BetterList`1" and its nested "Enumerator" ("Assembly-CSharp.dll").
zrt::Class* ListDefinition();
zrt::Class* EnumeratorDefinition();

template <class T> zrt::Class* ElementClass()
{
    return zrt::ClassOf<typename zrt::detail::Referent<T>::type>();
}

template <class T>
concept HasEquals = requires(const T& a, const T& b)
{
    {
        a.Equals(b)
        } -> std::convertible_to<bool>;
};

template <class T> [[nodiscard]] bool ElementEquals(const T& a, const T& b)
{
    if constexpr (std::is_pointer_v<T>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_base_of_v<ZemraEngine::Object, Pointee>)
            return ZemraEngine::Object::Equals(a, b);
        else if constexpr (std::is_same_v<Pointee, zrt::String>)
            return (a == nullptr || b == nullptr) ? a == b : zrt::String::Equals(a, b);
        else
            return a == b;
    }
    else if constexpr (std::is_floating_point_v<T>)
        return a == b || (a != a && b != b);
    else if constexpr (HasEquals<T>)
        return a.Equals(b);
    else
        return a == b;
}

// The script form of an element: value types boxed, references as they are.
template <class T> zrt::Object* ToScriptObject(const T& value)
{
    if constexpr (zrt::kIsReference<T>)
        return value;
    else
        return zrt::Box(value);
}
} // namespace BetterListDetail

template <class T> class BetterList;

// An enumeration of one list (script class "Enumerator" of "BetterList`1"): MoveNext reads the
// list's size and buffer at every step. State 0 not started, 1 running, -1 finished.
template <class T> class BetterListEnumerator : public zrt::Object
{
public:
    using Super = zrt::Object;
    using ZrtSelf = BetterListEnumerator;
    static zrt::Class* StaticClass()
    {
        static std::atomic<zrt::Class*> s_Class{nullptr};
        return zrt::detail::ObtainGenericClass<BetterListEnumerator>(
            s_Class, BetterListDetail::EnumeratorDefinition(), BetterListDetail::ElementClass<T>());
    }
    static void ZrtDescribe(zrt::ClassBuilder<BetterListEnumerator>& builder);

    BetterList<T>* mList = nullptr;
    int32_t mPos = 0;
    int32_t mState = 0;
    T mCurrent{};

    T Current() const { return mCurrent; }
    zrt::Object* get_Current() { return BetterListDetail::ToScriptObject(mCurrent); }
    [[nodiscard]] bool MoveNext();
    void Dispose() { mState = -1; }
    // Not supported: raises NotSupportedException.
    void Reset() { zrt::RaiseNotSupportedException("Specified method is not supported."); }
};

template <class T> class BetterList : public zrt::Object
{
public:
    using Super = zrt::Object;
    using ZrtSelf = BetterList;
    static zrt::Class* StaticClass()
    {
        static std::atomic<zrt::Class*> s_Class{nullptr};
        return zrt::detail::ObtainGenericClass<BetterList>(s_Class, BetterListDetail::ListDefinition(),
                                                           BetterListDetail::ElementClass<T>());
    }
    static void ZrtDescribe(zrt::ClassBuilder<BetterList>& builder);

    // Positive: `left` belongs after `right`.
    using CompareFunc = int32_t (*)(T left, T right);

    zrt::Array<T>* buffer = nullptr;
    int32_t size = 0;

    static BetterList* New() { return zrt::New<BetterList>(); }

    BetterListEnumerator<T>* GetEnumerator()
    {
        BetterListEnumerator<T>* enumerator = zrt::New<BetterListEnumerator<T>>();
        enumerator->mList = this;
        return enumerator;
    }

    // Any slot of the buffer (size plays no part); no buffer raises NullReferenceException,
    // an index outside the capacity IndexOutOfRangeException.
    T& operator[](int32_t i)
    {
        zrt::RaiseIfNull(buffer);
        return (*buffer)[i];
    }
    T get_Item(int32_t i) { return (*this)[i]; }
    void set_Item(int32_t i, T value) { (*this)[i] = value; }

    void Add(T item)
    {
        if (buffer == nullptr || size == buffer->Length())
            AllocateMore();
        buffer->begin()[size++] = item;
    }

    // Before position `index`; any index outside 0..size-1 appends. Grows first when full.
    void Insert(int32_t index, T item)
    {
        if (buffer == nullptr || size == buffer->Length())
            AllocateMore();
        if (index < 0 || index >= size)
        {
            buffer->begin()[size++] = item;
            return;
        }
        T* items = buffer->begin();
        for (int32_t i = size; i > index; --i)
            items[i] = items[i - 1];
        items[index] = item;
        ++size;
    }

    // Appends count items at once (native callers): the storage grows as it would by Add.
    void AddRange(const T* items, int32_t count)
    {
        if (count <= 0)
            return;
        while (buffer == nullptr || size + count > buffer->Length())
            AllocateMore();
        std::copy(items, items + count, buffer->begin() + size);
        size += count;
    }

    [[nodiscard]] bool Contains(T item) { return IndexOf(item) != -1; }

    int32_t IndexOf(T item)
    {
        if (buffer == nullptr)
            return -1;
        for (int32_t i = 0; i < size; ++i)
            if (BetterListDetail::ElementEquals(buffer->begin()[i], item))
                return i;
        return -1;
    }

    // The first equal item.
    [[nodiscard]] bool Remove(T item)
    {
        if (buffer == nullptr)
            return false;
        for (int32_t i = 0; i < size; ++i)
            if (BetterListDetail::ElementEquals(buffer->begin()[i], item))
            {
                RemoveSlot(i);
                return true;
            }
        return false;
    }

    // Ignores an index outside 0..size-1.
    void RemoveAt(int32_t index)
    {
        if (buffer != nullptr && index >= 0 && index < size)
            RemoveSlot(index);
    }

    // The last item, its slot reset; the default value when empty.
    T Pop()
    {
        if (buffer == nullptr || size == 0)
            return T{};
        --size;
        T item = buffer->begin()[size];
        buffer->begin()[size] = T{};
        return item;
    }

    void Clear() { size = 0; }

    void Release()
    {
        size = 0;
        buffer = nullptr;
    }

    // The list's own storage trimmed to the items; no array (and no buffer) when empty.
    zrt::Array<T>* ToArray()
    {
        Trim();
        return buffer;
    }

    // A stable bubble sort in place; the comparer only sees neighbours. A missing comparer
    // raises NullReferenceException (with two or more items) before anything moves.
    void Sort(CompareFunc comparer);

    // C++ range-for over the items, reading size and buffer at every step as the enumerator does.
    class Iterator
    {
    public:
        Iterator(BetterList* list, int32_t index) : m_List(list), m_Index(index) {}
        T& operator*() const { return m_List->buffer->begin()[m_Index]; }
        Iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator&) const { return m_Index < m_List->size; }

    private:
        BetterList* m_List;
        int32_t m_Index;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, 0); }

private:
    void AllocateMore()
    {
        const int32_t capacity = buffer != nullptr ? std::max(buffer->Length() * 2, 32) : 32;
        zrt::Array<T>* grown = zrt::Array<T>::New(capacity);
        // The whole old buffer, every slot, when it holds items.
        if (buffer != nullptr && size > 0)
            std::copy(buffer->begin(), buffer->end(), grown->begin());
        buffer = grown;
    }

    void Trim()
    {
        if (size <= 0)
        {
            buffer = nullptr;
            return;
        }
        if (size < buffer->Length())
        {
            zrt::Array<T>* trimmed = zrt::Array<T>::New(size);
            std::copy(buffer->begin(), buffer->begin() + size, trimmed->begin());
            buffer = trimmed;
        }
    }

    void RemoveSlot(int32_t index)
    {
        T* items = buffer->begin();
        --size;
        items[index] = T{};
        for (int32_t i = index; i < size; ++i)
            items[i] = items[i + 1];
        items[size] = T{};
    }
};

template <class T> bool BetterListEnumerator<T>::MoveNext()
{
    if (mState == -1)
        return false;
    if (mState == 0)
    {
        if (mList->buffer == nullptr)
        {
            mState = -1;
            return false;
        }
        mPos = 0;
    }
    else
        ++mPos;
    if (mPos >= mList->size)
    {
        mState = -1;
        return false;
    }
    mCurrent = mList->buffer->begin()[mPos];
    mState = 1;
    return true;
}

template <class T> void BetterList<T>::Sort(CompareFunc comparer)
{
    if (size < 2)
        return;
    if (comparer == nullptr)
        zrt::RaiseNullReferenceException("Object reference not set to an instance of an object");
    T* items = buffer->begin();
    const int32_t last = size - 2;
    int32_t start = 0;
    bool changed = true;
    while (changed)
    {
        changed = false;
        for (int32_t i = start; i <= last; ++i)
        {
            if (comparer(items[i], items[i + 1]) > 0)
            {
                std::swap(items[i], items[i + 1]);
                changed = true;
            }
            else if (!changed)
                start = i == 0 ? 0 : i - 1;
        }
    }
}

template <class T> void BetterList<T>::ZrtDescribe(zrt::ClassBuilder<BetterList>& builder)
{
    builder.Field("buffer", &BetterList::buffer);
    builder.Field("size", &BetterList::size);
    builder.template Method<&BetterList::GetEnumerator>("GetEnumerator");
    builder.template Method<&BetterList::get_Item>("get_Item");
    builder.template Method<&BetterList::set_Item>("set_Item");
    builder.template Method<&BetterList::Add>("Add");
    builder.template Method<&BetterList::Insert>("Insert");
    builder.template Method<&BetterList::Contains>("Contains");
    builder.template Method<&BetterList::IndexOf>("IndexOf");
    builder.template Method<&BetterList::Remove>("Remove");
    builder.template Method<&BetterList::RemoveAt>("RemoveAt");
    builder.template Method<&BetterList::Pop>("Pop");
    builder.template Method<&BetterList::Clear>("Clear");
    builder.template Method<&BetterList::Release>("Release");
    builder.template Method<&BetterList::ToArray>("ToArray");
}

template <class T> void BetterListEnumerator<T>::ZrtDescribe(zrt::ClassBuilder<BetterListEnumerator>& builder)
{
    builder.template Implements<zrt::IEnumerator>();
    builder.template Implements<zrt::IDisposable>();
    builder.Field("mList", &BetterListEnumerator::mList).Private();
    builder.Field("mPos", &BetterListEnumerator::mPos).Private();
    builder.Field("mState", &BetterListEnumerator::mState).Private();
    builder.Field("mCurrent", &BetterListEnumerator::mCurrent).Private();
    builder.template Method<&BetterListEnumerator::get_Current>("get_Current");
    builder.template Method<&BetterListEnumerator::MoveNext>("MoveNext");
    builder.template Method<&BetterListEnumerator::Dispose>("Dispose");
    builder.template Method<&BetterListEnumerator::Reset>("Reset");
}
