#pragma once
// References between objects: PPtr<T> holds the target's instance ID; LazyObjectPtr<T>
// holds either the target's address or (instance ID | 1), resolved on first use.

#include "Runtime/BaseClasses/Object.h"

#include <cstdint>
#include <type_traits>

template <class T> class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int32_t instanceId) : m_InstanceID(instanceId) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    PPtr(const PPtr<U>& other) : m_InstanceID(other.GetInstanceID())
    {
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceId) { m_InstanceID = instanceId; }

    // Null for ID 0, for a dead run-time ID, for a file ID no file holds, and for an
    // object of another class.
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }
    operator T*() const { return Resolve(); }
    [[nodiscard]] bool IsNull() const { return Resolve() == nullptr; }
    [[nodiscard]] bool IsValid() const { return !IsNull(); }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator!=(const PPtr& a, const PPtr& b) { return a.m_InstanceID != b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }

private:
    T* Resolve() const
    {
        Object* object = PPtrToObject(m_InstanceID);
        if constexpr (std::is_same_v<T, Object>)
            return object;
        else
            return object != nullptr && object->IsDerivedFromClassID(T::kClassID)
                       ? CheckedObjectCast<T>(object)
                       : nullptr;
    }

    int32_t m_InstanceID;
};

template <class T> class LazyObjectPtr
{
public:
    LazyObjectPtr() : m_Value(0) {}
    LazyObjectPtr(T* object) : m_Value(reinterpret_cast<uintptr_t>(object)) {}

    LazyObjectPtr& operator=(T* object)
    {
        m_Value = reinterpret_cast<uintptr_t>(object);
        return *this;
    }
    // Reading a file or remapping stores (ID | 1).
    void SetInstanceID(int32_t instanceId)
    {
        m_Value = instanceId != 0 ? (static_cast<uintptr_t>(static_cast<uint32_t>(instanceId)) | 1u) : 0;
    }
    int32_t GetInstanceID() const
    {
        if (m_Value & 1u)
            return static_cast<int32_t>(static_cast<uint32_t>(m_Value & ~uintptr_t(1)));
        return m_Value != 0 ? reinterpret_cast<T*>(m_Value)->GetInstanceID() : 0;
    }
    [[nodiscard]] bool HoldsInstanceID() const { return (m_Value & 1u) != 0; }

    T* Get()
    {
        if (m_Value & 1u)
        {
            // Resolving writes the field back: main thread only.
            CheckMainThreadFastPath("LazyObjectPtr resolution");
            const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(m_Value & ~uintptr_t(1)));
            m_Value = reinterpret_cast<uintptr_t>(static_cast<T*>(PPtr<T>(id)));
        }
        return reinterpret_cast<T*>(m_Value);
    }
    T* operator->() { return Get(); }
    operator T*() { return Get(); }
    // The address without resolving: null while only the instance ID is known.
    const T* GetIfResolved() const { return (m_Value & 1u) ? nullptr : reinterpret_cast<const T*>(m_Value); }

private:
    uintptr_t m_Value;
};

// ---------------------------------------------------------------------------------
// Serialization of references: two int32 words, (m_FileID, m_PathID) in a serialized
// file, else (instance ID, 0). Type name "PPtr<" + class name + ">".

#include "Runtime/Serialize/SerializeTraits.h"

#include <string>

template <class T> const char* PPtrTypeString()
{
    static const std::string name = std::string("PPtr<") + T::GetClassStringStatic() + ">";
    return name.c_str();
}

template <class T> struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString() { return PPtrTypeString<T>(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = true;
    static constexpr size_t kMinByteSize = 8;
    template <class TransferFunction> static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        int32_t instanceId = data.GetInstanceID();
        transfer.TransferPPtrInstanceID(instanceId, GetTypeString());
        if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapping())
            data.SetInstanceID(instanceId);
    }
};

template <class T> struct SerializeTraits<LazyObjectPtr<T>>
{
    static const char* GetTypeString() { return PPtrTypeString<T>(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = true;
    static constexpr size_t kMinByteSize = 8;
    template <class TransferFunction> static void Transfer(LazyObjectPtr<T>& data, TransferFunction& transfer)
    {
        int32_t instanceId = data.GetInstanceID();
        transfer.TransferPPtrInstanceID(instanceId, GetTypeString());
        if constexpr (TransferFunction::IsReading())
            data.SetInstanceID(instanceId);
        else if constexpr (TransferFunction::IsRemapping())
        {
            if (transfer.IsWritingBack())
                data.SetInstanceID(instanceId);
        }
    }
};
