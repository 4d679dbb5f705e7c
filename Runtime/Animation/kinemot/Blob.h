#pragma once
// Building blocks of the runtime blobs: records that point at each other by
// self-relative offsets, so a whole blob can be copied as one block of bytes.

#include <cstddef>
#include <cstdint>

namespace kinemot
{

struct alignas(16) float4
{
    float x, y, z, w;
};
static_assert(sizeof(float4) == 16 && alignof(float4) == 16);

// Translation, rotation quaternion (x, y, z, w) and scale.
struct alignas(16) xform
{
    float4 t{0.f, 0.f, 0.f, 0.f};
    float4 q{0.f, 0.f, 0.f, 1.f};
    float4 s{1.f, 1.f, 1.f, 1.f};
};
static_assert(sizeof(xform) == 48 && alignof(xform) == 16);

// Relative pointer: word 0 is the signed byte distance from this OffsetPtr to
// its target (0 = null); word 1 is a plain copy of the target address, written
// whenever the offset is set. Reads always resolve through the offset, so a
// copied blob resolves to its own records, and shared blobs are never written
// by the threads that read them.
template <class T> class OffsetPtr
{
public:
    OffsetPtr() = default;
    // A copy keeps pointing at the same target from its own address.
    OffsetPtr(const OffsetPtr& other) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }

    void Set(T* target)
    {
        m_Offset = target ? reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this) : 0;
        m_Pointer = target;
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + static_cast<intptr_t>(m_Offset));
    }
    [[nodiscard]] bool IsNull() const { return m_Offset == 0; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t i) const { return Get()[i]; }
    int64_t GetOffset() const { return m_Offset; }

private:
    int64_t m_Offset = 0;
    T* m_Pointer = nullptr;
};
static_assert(sizeof(OffsetPtr<int>) == 16);

// Fixed array stored inside its owning record; its element count is always the
// capacity.
template <class T, uint32_t N> struct staticvector
{
    T m_Data[N]{};

    static constexpr uint32_t size() { return N; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + N; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + N; }
};

} // namespace kinemot
