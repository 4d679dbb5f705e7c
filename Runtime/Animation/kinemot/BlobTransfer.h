#pragma once
// Stored form of the blob building blocks. Blobs are not stored as memory
// images: the transfer passes walk them field by field, and reads take every
// record and array from the blob's allocator.
//
// The allocator is passed beside the transfer. Record types whose fields hold
// offset pointers or blob arrays provide
//     template <class TransferFunction> void Transfer(TransferFunction&, memory::Allocator&)
// and plain records the usual Transfer(TransferFunction&).
//
// The same members also drive BlobLayoutTransfer, which lays a record and everything it points
// to out as one blob in the running platform's in-memory layout (BuildBlob).

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Serialize/BlobWrite.h"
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
// Blob-writing pass over the records' Transfer members, through a BlobWriteTransfer: scalars at
// their alignment, records and fixed arrays in place, offset pointers (and blob arrays: a count,
// then an offset pointer) by the writer's protocol, each target pushed as a block of its own
// behind them. Every member is checked against its place in the record it belongs to, and every
// pushed record's walked size against its in-memory size, so a walk that would not give the
// platform's layout fails (logged) instead of producing a blob that reads wrong in place.
//
// While it measures (Measure), the same walk runs on a scratch writer, without following
// pointers, to give the size of one record.
class BlobLayoutTransfer
{
public:
    explicit BlobLayoutTransfer(BlobWriteTransfer& writer) : m_Writer(&writer) {}
    BlobLayoutTransfer(const BlobLayoutTransfer&) = delete;
    BlobLayoutTransfer& operator=(const BlobLayoutTransfer&) = delete;

    [[nodiscard]] static constexpr bool IsReading() { return false; }
    [[nodiscard]] static constexpr bool IsWriting() { return false; }
    [[nodiscard]] static constexpr bool IsTypeTree() { return false; }
    void SetVersion(int32_t) {}
    // Stored-form padding; every member here is placed at its own alignment.
    void Align() {}
    [[nodiscard]] bool HasFailed() const { return m_Failed; }

    template <class T> void Transfer(T& data, const char* name)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        {
            if (Member(&data, alignof(T), name))
                m_Writer->WriteValue(data);
        }
        else
            Record(data, name, [&] { SerializeTraits<T>::Transfer(data, *this); });
    }

    // A record or fixed array in place: starts at its alignment, ends on it.
    template <class T, class Body> void Record(T& record, const char* name, Body body)
    {
        if (!Member(&record, alignof(T), name))
            return;
        body();
        m_Writer->AlignCursor(alignof(T));
    }

    // An offset pointer member whose target holds count records of T one after the other (1 for
    // a record, the count for a blob array); element(T&) walks one of them. A null pointer or an
    // empty array is stored as offset 0.
    template <class T, class Element>
    void OffsetPointer(OffsetPtr<T>& pointer, uint32_t count, const char* name, Element element)
    {
        const bool fieldBlock = m_Writer->NeedsBlock() && !m_Failed;
        if (fieldBlock)
            PushBlock(m_Writer->GetOffsetPointerSize(), &pointer, alignof(OffsetPtr<T>));
        if (Member(&pointer, alignof(OffsetPtr<T>), name))
        {
            const bool present = !m_Measuring && count > 0 && !pointer.IsNull();
            BlobPointerRecord record;
            m_Writer->WriteOffsetPointer(present, &record, alignof(T));
            if (present && m_Writer->NeedsBlock())
            {
                T* target = pointer.Get();
                const size_t size = Measure(*target, name, [&] { element(*target); });
                if (size != 0)
                {
                    PushBlock(size * count, target, alignof(T));
                    for (uint32_t i = 0; i < count && !m_Failed; ++i)
                        Record(target[i], name, [&] { element(target[i]); });
                    PopBlock();
                }
            }
            m_Writer->ShareDuplicateData(record, alignof(T));
        }
        if (fieldBlock)
            PopBlock();
    }

    // The size of one record as the walk lays it out (its members, not what they point to); 0
    // (failed) when it is not the record's in-memory size. The walk of a record does not depend
    // on its values, so each type is measured once.
    template <class T, class Body> size_t Measure(T& record, const char* name, Body body)
    {
        for (const MeasuredType& measured : m_MeasuredTypes)
            if (measured.type == &kTypeKey<T>)
                return measured.size;
        m_Scratch.clear();
        BlobWriteTransfer* const writer = m_Writer;
        m_Writer = &m_Measurer;
        m_Measuring = true;
        PushBlock(0, &record, alignof(T));
        body();
        m_Writer->AlignCursor(alignof(T));
        const size_t size = static_cast<size_t>(m_Writer->GetPosition());
        PopBlock();
        m_Writer = writer;
        m_Measuring = false;
        if (m_Failed)
            return 0;
        if (size != sizeof(T))
        {
            Fail(name, "walks to a size other than its record's");
            return 0;
        }
        m_MeasuredTypes.push_back({&kTypeKey<T>, size});
        return size;
    }

    // Opens a block for the record at data (the writer's PushData) and checks members against it.
    void PushBlock(size_t size, const void* data, size_t alignment);
    void PopBlock();

private:
    struct Frame
    {
        int64_t base;
        const uint8_t* data;
    };
    struct MeasuredType
    {
        const void* type;
        size_t size;
    };
    // One address per record type.
    template <class T> static constexpr char kTypeKey = 0;

    // Aligns the cursor for the member at address; false (failed) when that is not where the
    // member sits in the record of the top block, or after an earlier failure.
    [[nodiscard]] bool Member(const void* address, size_t alignment, const char* name);
    void Fail(const char* name, const char* what);

    BlobWriteTransfer* m_Writer;
    // Measuring writes its walk here, one record at a time.
    DynamicArray<uint8_t> m_Scratch{kMemAnimation};
    BlobWriteTransfer m_Measurer{m_Scratch, 0, kBlobRunningPlatform};
    std::vector<Frame> m_Frames;
    std::vector<MeasuredType> m_MeasuredTypes;
    bool m_Measuring = false;
    bool m_Failed = false;
};

namespace detail
{
template <class T, class TransferFunction>
concept NeedsBlobAllocator = requires(T& t, TransferFunction& f, memory::Allocator& a)
{
    t.Transfer(f, a);
};

template <class T> constexpr bool kIsNumber = std::is_arithmetic_v<T> && sizeof(T) == 4;

template <class TransferFunction>
constexpr bool kLaysOutBlob = std::is_same_v<TransferFunction, BlobLayoutTransfer>;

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
    if constexpr (detail::kLaysOutBlob<TransferFunction>)
        transfer.OffsetPointer(pointer, 1, name,
                               [&](T& target) { detail::TransferElement(target, transfer, alloc); });
    else if constexpr (TransferFunction::IsTypeTree())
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
    if constexpr (detail::kLaysOutBlob<TransferFunction>)
    {
        transfer.Transfer(count, name);
        transfer.OffsetPointer(pointer, count, name,
                               [&](T& element) { detail::TransferElement(element, transfer, alloc); });
    }
    else if constexpr (TransferFunction::IsTypeTree())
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
    if constexpr (detail::kLaysOutBlob<TransferFunction>)
    {
        transfer.Transfer(count, name);
        transfer.OffsetPointer(pointer, count, name,
                               [&](OffsetPtr<T>& entry)
                               { TransferOffsetPtr(entry, "data", transfer, alloc); });
    }
    else if constexpr (TransferFunction::IsTypeTree())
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
    if constexpr (detail::kLaysOutBlob<TransferFunction>)
        transfer.Record(vector, name,
                        [&]
                        {
                            for (T& element : vector)
                                transfer.Transfer(element, "data");
                        });
    else if constexpr (TransferFunction::IsTypeTree())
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

// The finished blob in a block of exactly its size from alloc, 16-byte aligned; null (logged)
// when alloc has no room.
void* CopyBlob(const DynamicArray<uint8_t>& blob, memory::Allocator& alloc, size_t& size);

// Lays root and every record it points to out as one blob in the running platform's layout
// (offset pointers self-relative, null pointers and empty arrays as offset 0) and copies it into
// one block of exactly its size, 16-byte aligned, from alloc. transferRecord(record, transfer,
// allocator) is the record's transfer function; the blob pass allocates nothing through the
// allocator it is given. Returns the root in the block with size set to the block's size, or
// null with size 0 (logged) when a record's walk disagrees with its layout or alloc has no room.
template <class T, class TransferRecord>
T* BuildBlob(T& root, memory::Allocator& alloc, size_t& size, TransferRecord transferRecord)
{
    size = 0;
    DynamicArray<uint8_t> blob(kMemAnimation);
    BlobWriteTransfer writer(blob, 0, kBlobRunningPlatform);
    BlobLayoutTransfer layout(writer);
    const size_t rootSize = layout.Measure(root, "root", [&] { transferRecord(root, layout, alloc); });
    if (rootSize == 0)
        return nullptr;
    layout.PushBlock(rootSize, &root, 16);
    writer.AlignCursor(16);
    transferRecord(root, layout, alloc);
    layout.PopBlock();
    return layout.HasFailed() ? nullptr : static_cast<T*>(CopyBlob(blob, alloc, size));
}

} // namespace kinemot
