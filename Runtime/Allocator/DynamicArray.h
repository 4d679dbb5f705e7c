#pragma once
// The engine's growable array over a labelled allocation: {data, label, size,
// capacity}. The top bit of the capacity marks storage the array does not own
// (borrowed from the caller with AssignExternal): it is never freed and is copied
// into owned storage before the array grows. Growing by one element doubles the
// capacity (from 1).
//
// When memory cannot be had the memory manager has already logged the report; the
// array then stays as it was (a push is dropped, Reserve answers false).

#include "Runtime/Allocator/MemoryManager.h"
#include "base/Utilities/Log.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T> class DynamicArray
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    explicit DynamicArray(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}
    DynamicArray(const DynamicArray& other) : m_Label(other.m_Label)
    {
        (void)Assign(other.begin(), other.end());
    }
    DynamicArray(DynamicArray&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    DynamicArray& operator=(const DynamicArray& other)
    {
        if (this != &other)
            (void)Assign(other.begin(), other.end());
        return *this;
    }
    DynamicArray& operator=(DynamicArray&& other) noexcept
    {
        if (this != &other)
        {
            ClearAndFree();
            m_Data = other.m_Data;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            m_Label = other.m_Label;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }
    ~DynamicArray() { ClearAndFree(); }

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    [[nodiscard]] bool empty() const { return m_Size == 0; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& front() { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& front() const { return m_Data[0]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    [[nodiscard]] bool OwnsData() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemoryLabel GetLabel() const { return m_Label; }
    // The label of later allocations; only while the array holds no owned storage.
    void SetLabel(MemoryLabel label) { m_Label = label; }

    void push_back(const T& value)
    {
        if (m_Size == capacity())
        {
            // The value may live in this array: copy it before the storage moves.
            T copy(value);
            if (GrowForOneMore())
                new (m_Data + m_Size++) T(std::move(copy));
            return;
        }
        new (m_Data + m_Size++) T(value);
    }
    void push_back(T&& value)
    {
        if (m_Size == capacity())
        {
            T moved(std::move(value));
            if (GrowForOneMore())
                new (m_Data + m_Size++) T(std::move(moved));
            return;
        }
        new (m_Data + m_Size++) T(std::move(value));
    }
    // Adds one element and answers it; null when no memory could be had.
    template <class... Args> T* emplace_back(Args&&... args)
    {
        if (m_Size == capacity() && !GrowForOneMore())
            return nullptr;
        return new (m_Data + m_Size++) T(std::forward<Args>(args)...);
    }
    // A default-constructed new last element, or null.
    T* GrowByOne() { return emplace_back(); }
    void pop_back()
    {
        if (m_Size > 0)
            m_Data[--m_Size].~T();
    }

    // Destroys the elements and keeps the storage.
    void clear()
    {
        DestroyRange(m_Data, m_Data + m_Size);
        m_Size = 0;
    }
    // Destroys the elements and frees owned storage; size and capacity become 0.
    void ClearAndFree()
    {
        clear();
        if (OwnsData() && m_Data != nullptr)
            MemoryFree(m_Data, m_Label);
        m_Data = nullptr;
        m_Capacity = 0;
    }

    // Capacity becomes at least `count`; borrowed storage is copied into owned storage.
    [[nodiscard]] bool Reserve(size_t count)
    {
        if (count <= capacity())
            return true;
        return Reallocate(count);
    }
    // New elements are copies of `value`. With doubleOnGrow a capacity that must grow
    // becomes at least twice the old one.
    [[nodiscard]] bool Resize(size_t count, const T& value = T(), bool doubleOnGrow = false)
    {
        if (count > capacity())
        {
            size_t wanted = count;
            if (doubleOnGrow && wanted < capacity() * 2)
                wanted = capacity() * 2;
            if (!Reallocate(wanted))
                return false;
        }
        if (count < m_Size)
            DestroyRange(m_Data + count, m_Data + m_Size);
        for (size_t i = m_Size; i < count; ++i)
            new (m_Data + i) T(value);
        m_Size = count;
        return true;
    }
    // Replaces the contents with a copy of [first, last) (not aliasing this array).
    [[nodiscard]] bool Assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        clear();
        if (!Reserve(count))
            return false;
        for (size_t i = 0; i < count; ++i)
            new (m_Data + i) T(first[i]);
        m_Size = count;
        return true;
    }
    // Inserts copies of [first, last) (not aliasing this array) before `position`;
    // answers the first inserted element, or null when no memory could be had. The
    // capacity grows to the larger of twice the old one and the new size.
    T* Insert(T* position, const T* first, const T* last)
    {
        const size_t index = static_cast<size_t>(position - m_Data);
        const size_t count = static_cast<size_t>(last - first);
        const size_t newSize = m_Size + count;
        if (newSize > capacity())
        {
            const size_t doubled = capacity() * 2;
            if (!Reallocate(doubled > newSize ? doubled : newSize))
                return nullptr;
        }
        // Move the tail up, from the back.
        for (size_t i = m_Size; i > index; --i)
        {
            new (m_Data + i - 1 + count) T(std::move(m_Data[i - 1]));
            m_Data[i - 1].~T();
        }
        for (size_t i = 0; i < count; ++i)
            new (m_Data + index + i) T(first[i]);
        m_Size = newSize;
        return m_Data + index;
    }
    T* Insert(T* position, const T& value) { return Insert(position, &value, &value + 1); }
    // Removes [first, last); answers the element now at `first`.
    T* Erase(T* first, T* last)
    {
        const size_t index = static_cast<size_t>(first - m_Data);
        const size_t count = static_cast<size_t>(last - first);
        for (size_t i = index; i + count < m_Size; ++i)
            m_Data[i] = std::move(m_Data[i + count]);
        DestroyRange(m_Data + m_Size - count, m_Data + m_Size);
        m_Size -= count;
        return m_Data + index;
    }
    T* Erase(T* position) { return Erase(position, position + 1); }

    // Adopts caller-owned storage holding [begin, end) without copying it; the array
    // frees its own storage first and never frees the borrowed one.
    void AssignExternal(T* begin, T* end)
    {
        ClearAndFree();
        m_Data = begin;
        m_Size = static_cast<size_t>(end - begin);
        m_Capacity = m_Size | kNotOwnedBit;
    }

private:
    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);
    static constexpr int32_t kAlignment = alignof(T) > 16 ? static_cast<int32_t>(alignof(T)) : 16;

    static void DestroyRange(T* first, T* last)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (T* element = first; element != last; ++element)
                element->~T();
    }

    [[nodiscard]] bool GrowForOneMore()
    {
        const size_t current = capacity();
        return Reallocate(current == 0 ? 1 : current * 2);
    }

    [[nodiscard]] bool Reallocate(size_t count)
    {
        if (count > (~kNotOwnedBit) / sizeof(T))
        {
            ErrorString("DynamicArray: the requested capacity does not fit in memory");
            return false;
        }
        const size_t bytes = count * sizeof(T);
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (OwnsData())
            {
                void* grown = MemoryReallocate(m_Data, bytes, kAlignment, m_Label, 0, __FILE__, __LINE__);
                if (grown == nullptr)
                    return false;
                m_Data = static_cast<T*>(grown);
                m_Capacity = count;
                return true;
            }
        }
        T* fresh = static_cast<T*>(MemoryAllocate(bytes, kAlignment, m_Label, 0, __FILE__, __LINE__));
        if (fresh == nullptr)
            return false;
        for (size_t i = 0; i < m_Size; ++i)
        {
            new (fresh + i) T(std::move(m_Data[i]));
            m_Data[i].~T();
        }
        if (OwnsData() && m_Data != nullptr)
            MemoryFree(m_Data, m_Label);
        m_Data = fresh;
        m_Capacity = count;
        return true;
    }

    T* m_Data = nullptr;
    MemoryLabel m_Label;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};
