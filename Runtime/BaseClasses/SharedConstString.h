#pragma once
// The pointer-sized name of named objects and game objects: either a pointer to an entry
// of the process-wide common-string table (shared, never freed), or (text | 1) of an
// owned, reference-counted copy that carries the memory label it was allocated under.

#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdint>

class SharedConstString
{
public:
    SharedConstString() : m_Value(0) {}
    SharedConstString(const SharedConstString& other) : m_Value(0) { CopyFrom(other); }
    SharedConstString& operator=(const SharedConstString& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ~SharedConstString() { Release(); }

    void Release();
    void AssignEmpty();
    void Assign(const char* text, MemoryLabel label);
    void CopyFrom(const SharedConstString& other);

    // "" for a released value.
    const char* c_str() const
    {
        return m_Value != 0 ? reinterpret_cast<const char*>(m_Value & ~uintptr_t(1)) : "";
    }
    [[nodiscard]] bool IsOwnedCopy() const { return (m_Value & 1u) != 0; }
    uintptr_t GetRawValue() const { return m_Value; }
    // The owned copy's reference count; 0 for shared or empty values.
    uint32_t GetReferenceCount() const;
    // A holder count saturates here; a further copy makes a new block instead.
    static constexpr uint32_t kMaxReferenceCount = 0xFFFF;

private:
    uintptr_t m_Value;
};

// The common strings: "" and "TextMesh" first, then whatever is added.
class CommonStringTable
{
public:
    const char* Find(const char* text) const;
    void Add(const char* text);
    size_t Size() const { return m_Strings.size(); }
    void Clear();

private:
    DynamicArray<const char*> m_Strings{kMemDynamicArray};
};

// Exists between these two (a start-up and shutdown pair).
void CreateCommonStringTable();
void DestroyCommonStringTable();
CommonStringTable* GetCommonStringTable();
