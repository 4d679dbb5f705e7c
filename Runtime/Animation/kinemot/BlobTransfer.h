#pragma once
// Stored form of the blob building blocks. Blobs are not stored as memory
// images: the transfer passes walk them field by field, and reads take every
// record and array from the blob's allocator.
//
// The allocator is passed beside the transfer. Record types whose fields hold
// offset pointers or blob arrays provide
//     template <class TransferFunction> void Transfer(TransferFunction&, memory::Allocator&)
// and plain records the usual Transfer(TransferFunction&).

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

template <> struct SerializeTraits<kinemot::float4>
{
    static const char* GetTypeString() { return "float4"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 16;
    template <class TransferFunction> static void Transfer(kinemot::float4& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <> struct SerializeTraits<kinemot::xform>
{
    static const char* GetTypeString() { return "xform"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 48;
    template <class TransferFunction> static void Transfer(kinemot::xform& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.t, "t");
        transfer.Transfer(data.q, "q");
        transfer.Transfer(data.s, "s");
    }
};

namespace kinemot
{
namespace detail
{
template <class T, class TransferFunction>
concept NeedsBlobAllocator = requires(T& t, TransferFunction& f, memory::Allocator& a)
{
    t.Transfer(f, a);
};

template <class T> constexpr bool kIsNumber = std::is_arithmetic_v<T> && sizeof(T) == 4;

// One element named "data", with the allocator when its type needs one.
template <class T, class TransferFunction>
void TransferElement(T& element, TransferFunction& transfer, memory::Allocator& alloc)
{
    if constexpr (NeedsBlobAllocator<T, TransferFunction>)
    {
        if constexpr (TransferFunction::IsTypeTree())
        {
            transfer.BeginNode("data", SerializeTraits<T>::GetTypeString(), &element, 0);
            element.Transfer(transfer, alloc);
            transfer.EndNode();
        }
        else
            element.Transfer(transfer, alloc);
    }
    else
        transfer.Transfer(element, "data");
}
} // namespace detail

// OffsetPtr: a null pointer gets a default target from the allocator before it
// is read or written, so every stored blob holds all its targets. Nothing is
// stored for the pointer itself.
template <class T, class TransferFunction>
void TransferOffsetPtr(OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer,
                       memory::Allocator& alloc)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        T description{};
        transfer.BeginNode(name, "OffsetPtr", &pointer, 0);
        detail::TransferElement(pointer.IsNull() ? description : *pointer, transfer, alloc);
        transfer.EndNode();
    }
    else
    {
        if (pointer.IsNull())
        {
            T* target = alloc.Construct<T>();
            if (!target)
                return;
            pointer = target;
        }
        detail::TransferElement(*pointer, transfer, alloc);
    }
}

// Blob array: uint32 count, then the elements. A read allocates a fresh element
// block (an earlier one is not freed: blob memory goes with its allocator) with
// every element default-constructed before it is read.
template <class T, class TransferFunction>
void TransferBlobArray(uint32_t& count, OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer,
                       memory::Allocator& alloc)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        int32_t size = static_cast<int32_t>(count);
        T description{};
        transfer.BeginNode(name, "vector", &count, 0);
        transfer.BeginArrayNode("Array", "Array", &size, 0);
        detail::TransferElement(description, transfer, alloc);
        transfer.EndArrayNode();
        transfer.EndNode();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        if (transfer.HasActiveResourceImage())
        {
            // The block lives in the resource image: consume (count, offset), end the
            // mode and leave the array as it is.
            uint32_t imageCount = 0, offset = 0;
            transfer.TransferBasicData(imageCount);
            transfer.TransferBasicData(offset);
            transfer.GetResourceImageData(offset, imageCount * static_cast<uint32_t>(sizeof(T)));
            transfer.SetActiveResourceImage(-1);
            return;
        }
        // A count whose elements cannot fit the bytes left fails the read (logged) as -1.
        const int32_t stored = transfer.ReadCount(detail::kIsNumber<T> ? 4 : 1);
        count = 0;
        pointer = nullptr;
        if (stored <= 0)
            return;
        T* elements = alloc.ConstructArray<T>(static_cast<size_t>(stored));
        if (!elements)
            return;
        pointer = elements;
        count = static_cast<uint32_t>(stored);
        if constexpr (detail::kIsNumber<T>)
            transfer.ReadDirect(elements, sizeof(T) * count);
        else
            for (uint32_t i = 0; i < count; ++i)
                detail::TransferElement(elements[i], transfer, alloc);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        transfer.TransferBasicData(count);
        for (uint32_t i = 0; i < count; ++i)
            detail::TransferElement(pointer[i], transfer, alloc);
    }
    else
    {
        for (uint32_t i = 0; i < count; ++i)
            detail::TransferElement(pointer[i], transfer, alloc);
    }
}

// Array of records held through offset pointers: stored as a blob array whose elements are
// "OffsetPtr" nodes, each record in place. Every record takes at least 4 stream bytes, which
// bounds the count a read accepts; a read gives every entry a fresh default record.
template <class T, class TransferFunction>
void TransferBlobPointerArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& pointer, const char* name,
                              TransferFunction& transfer, memory::Allocator& alloc)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        int32_t size = static_cast<int32_t>(count);
        OffsetPtr<T> description;
        transfer.BeginNode(name, "vector", &count, 0);
        transfer.BeginArrayNode("Array", "Array", &size, 0);
        TransferOffsetPtr(description, "data", transfer, alloc);
        transfer.EndArrayNode();
        transfer.EndNode();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        const int32_t stored = transfer.ReadCount(4);
        count = 0;
        pointer = nullptr;
        if (stored <= 0)
            return;
        OffsetPtr<T>* entries = alloc.ConstructArray<OffsetPtr<T>>(static_cast<size_t>(stored));
        if (!entries)
            return;
        pointer = entries;
        count = static_cast<uint32_t>(stored);
        for (uint32_t i = 0; i < count; ++i)
            TransferOffsetPtr(entries[i], "data", transfer, alloc);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        transfer.TransferBasicData(count);
        for (uint32_t i = 0; i < count; ++i)
            TransferOffsetPtr(pointer[i], "data", transfer, alloc);
    }
}

// staticvector: written as its capacity N and all N elements. A read clamps the
// stored count to N (a negative count counts as above N), fills that many
// elements, keeps the rest, and consumes the stream bytes of any excess elements
// so the fields after it are read from the right place.
template <class T, uint32_t N, class TransferFunction>
void TransferStaticVector(staticvector<T, N>& vector, const char* name, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        int32_t size = static_cast<int32_t>(N);
        transfer.BeginNode(name, "staticvector", &vector, 0);
        transfer.BeginArrayNode("Array", "Array", &size, 0);
        transfer.Transfer(vector[0], "data");
        transfer.EndArrayNode();
        transfer.EndNode();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        int32_t stored = 0;
        transfer.TransferBasicData(stored);
        const uint32_t take = stored < 0 ? N : std::min<uint32_t>(static_cast<uint32_t>(stored), N);
        for (uint32_t i = 0; i < take; ++i)
            transfer.Transfer(vector[i], "data");
        // A negative count names no number of elements to skip.
        for (int64_t i = N; stored >= 0 && i < stored && !transfer.HasFailed(); ++i)
        {
            T excess{};
            transfer.Transfer(excess, "data");
        }
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        int32_t capacity = static_cast<int32_t>(N);
        transfer.TransferBasicData(capacity);
        for (uint32_t i = 0; i < N; ++i)
            transfer.Transfer(vector[i], "data");
    }
}

// Copies a record with everything it points to into alloc by writing it through its stored form
// and reading that back: the stored form is the one shape every blob can be rebuilt from.
// transferRecord(record, transfer, allocator) is the record's stored-form function. Returns the
// stored size, 0 when the copy could not be read back.
template <class T, class TransferRecord>
size_t CopyThroughStoredForm(T& source, memory::Allocator& sourceAlloc, T& destination,
                             memory::Allocator& alloc, TransferRecord transferRecord)
{
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer write;
        write.SetOutput(&sink);
        transferRecord(source, write, sourceAlloc);
        write.CompleteWriting();
    }
    MemoryCacheReader input(bytes);
    ReadTransfer read;
    read.SetInput(&input, 0, bytes.size());
    transferRecord(destination, read, alloc);
    const bool failed = read.HasFailed();
    read.EndReading();
    return failed ? 0 : bytes.size();
}

} // namespace kinemot
