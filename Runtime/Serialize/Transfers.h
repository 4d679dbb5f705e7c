#pragma once
// The four passes every class's one transfer routine is instantiated for:
//   WriteTransfer    appends each field's bytes to a stream
//   ReadTransfer     fills each field from a stream
//   RemapTransfer    passes every object reference through an ID functor
//   TypeTreeTransfer builds a TypeTree node per field
//
// A class routine calls its base's routine first, then its own fields in order:
//
//   template <class TransferFunction>
//   void Mesh::Transfer(TransferFunction& transfer)
//   {
//       Super::Transfer(transfer);
//       transfer.SetVersion(2);
//       transfer.Transfer(m_IsReadable, "m_IsReadable");
//       transfer.Transfer(m_KeepIndices, "m_KeepIndices");
//       transfer.Align();
//       transfer.Transfer(m_Vertices, "m_Vertices");
//   }

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Serialize/CachedStreams.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Object-model hooks the reference transfers need (instance ID <-> file-local pair).
// They are filled by the object model; without them references travel as raw IDs.
struct SerializedReferenceMapping
{
    void (*instanceIdToSerialized)(int32_t instanceId, int32_t& fileID, int32_t& pathID);
    void (*serializedToInstanceId)(int32_t fileID, int32_t pathID, int32_t& instanceId);
};
void SetSerializedReferenceMapping(const SerializedReferenceMapping* mapping);
const SerializedReferenceMapping* GetSerializedReferenceMapping();

// Bulk data kept beside a serialized file.
struct ResourceImage
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    std::string path;
};

struct StreamedResource
{
    uint64_t offset = 0;
    uint64_t size = 0;
    std::string path;
};

class TransferBase
{
public:
    int32_t GetFlags() const { return m_Flags; }
    void SetFlags(int32_t flags) { m_Flags = flags; }
    [[nodiscard]] bool NeedsInstanceIDRemapping() const
    {
        return (m_Flags & kReadWriteFromSerializedFile) != 0;
    }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

protected:
    TransferBase(int32_t flags, void* userData) : m_Flags(flags), m_UserData(userData) {}
    int32_t m_Flags;
    void* m_UserData;
};

// ---------------------------------------------------------------------------------

class WriteTransfer : public TransferBase
{
public:
    WriteTransfer(int32_t flags = 0, void* userData = nullptr) : TransferBase(flags, userData) {}

    [[nodiscard]] static constexpr bool IsReading() { return false; }
    [[nodiscard]] static constexpr bool IsWriting() { return true; }
    [[nodiscard]] static constexpr bool IsRemapping() { return false; }
    [[nodiscard]] static constexpr bool IsTypeTree() { return false; }

    void SetOutput(CacheWriterBase* sink) { m_Writer.Init(sink); }
    CachedWriter& GetCachedWriter() { return m_Writer; }
    [[nodiscard]] bool CompleteWriting() { return m_Writer.CompleteWriting(); }

    template <class T> void Transfer(T& data, const char* /*name*/, int32_t /*metaFlags*/ = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferBasicData(T& data) { m_Writer.Write(&data, sizeof(T)); }
    void SetVersion(int32_t) {}
    void Align() { m_Writer.AlignTo4(); }

    // int32 byte count and the bytes; no padding.
    void TransferString(const std::string& text);
    void TransferStringField(std::string& text)
    {
        TransferString(text);
        Align();
    }
    void WriteTypelessDataSize(uint32_t size) { m_Writer.Write(&size, 4); }
    // The bytes in chunks of one block, then alignment.
    void WriteTypelessData(uint32_t size, const void* source);
    void TransferTypeless(TypelessData& data, const char* name, int32_t metaFlags = 0);

    // Two int32 words: (file ID, path ID) when writing a serialized file, else (ID, 0).
    void TransferPPtrInstanceID(int32_t& instanceId, const char* typeName, int32_t metaFlags = 0);

    template <class Container> void TransferSTLStyleArray(Container& data)
    {
        int32_t count = static_cast<int32_t>(data.size());
        m_Writer.Write(&count, 4);
        using Element = typename Container::value_type;
        if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>)
        {
            if (count > 0)
                m_Writer.WriteBlock(data.data(), data.size() * sizeof(Element));
        }
        else if constexpr (std::is_same_v<Element, bool>)
        {
            for (bool element : data)
                Transfer(element, "data");
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }
    template <class Set> void TransferSTLStyleSet(Set& data)
    {
        int32_t count = static_cast<int32_t>(data.size());
        m_Writer.Write(&count, 4);
        for (auto element : data)
            Transfer(element, "data");
    }
    template <class Map> void TransferSTLStyleMap(Map& data)
    {
        int32_t count = static_cast<int32_t>(data.size());
        m_Writer.Write(&count, 4);
        for (auto& entry : data)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> pair(entry.first, entry.second);
            Transfer(pair, "data");
        }
    }

private:
    CachedWriter m_Writer;
};

// ---------------------------------------------------------------------------------

class ReadTransfer : public TransferBase
{
public:
    ReadTransfer(int32_t flags = 0, void* userData = nullptr) : TransferBase(flags, userData) {}

    [[nodiscard]] static constexpr bool IsReading() { return true; }
    [[nodiscard]] static constexpr bool IsWriting() { return false; }
    [[nodiscard]] static constexpr bool IsRemapping() { return false; }
    [[nodiscard]] static constexpr bool IsTypeTree() { return false; }

    void SetInput(CacheReaderBase* source, size_t position, size_t size)
    {
        m_Reader.Init(source, position, size);
    }
    CachedReader& GetCachedReader() { return m_Reader; }
    size_t EndReading() { return m_Reader.End(); }
    [[nodiscard]] bool HasFailed() const { return m_Reader.HasFailed(); }

    template <class T> void Transfer(T& data, const char* /*name*/, int32_t /*metaFlags*/ = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored byte other than 0 or 1 is true; it is never copied into the bool.
            uint8_t stored = 0;
            m_Reader.Read(&stored, 1);
            data = stored != 0;
        }
        else
        {
            m_Reader.Read(&data, sizeof(T));
        }
    }
    void SetVersion(int32_t) {}
    void Align() { m_Reader.AlignTo4(); }
    void ReadDirect(void* destination, size_t size) { m_Reader.ReadBlock(destination, size); }

    // A count read from data, checked against the bytes left: a count that cannot fit
    // fails the pass with the corruption message and answers -1.
    int32_t ReadCount(size_t minElementSize);

    void TransferString(std::string& text);
    void TransferStringField(std::string& text)
    {
        TransferString(text);
        Align();
    }
    uint32_t ReadTypelessDataSize();
    // n = 0 reads nothing and does not align; a null destination skips the bytes.
    void ReadTypelessData(uint32_t size, void* destination);
    void TransferTypeless(TypelessData& data, const char* name, int32_t metaFlags = 0);

    void TransferPPtrInstanceID(int32_t& instanceId, const char* typeName, int32_t metaFlags = 0);

    // Stored values a field cannot hold: damage, as data running past its object is. The read
    // fails (every later value reads as zero) with the corruption message, which names the file
    // and the field. Once the read has failed nothing more is said. A class's read calls these
    // through the helpers below (CheckedTransfer, StoredValueHolds, RefuseStoredValue), which the
    // other passes pass over.
    // Answers whether value lies in [first, last].
    [[nodiscard]] bool StoredValueInRange(const char* field, int64_t value, int64_t first, int64_t last);
    // Fails the read: `field` holds what its object cannot use, for the reason given.
    void RefuseStoredValue(const char* field, const char* reason);

    // A serialized file's reads: the files its references may name, the file itself (0) and its
    // externals (1 to count - 1). A reference naming another file fails the pass, with the file's
    // name in the message; without a count (other sources) references are not checked.
    void SetReferencedFileCount(int32_t count) { m_ReferencedFileCount = count; }

    // Resource images: kinds 0, 1 and 2; the next string or array of a field whose data
    // lies in an image reads (size, offset) and takes its bytes from the image.
    void SetResourceImage(int kind, const ResourceImage* image);
    void SetActiveResourceImage(int kind);
    [[nodiscard]] bool HasActiveResourceImage() const { return m_ActiveImage != nullptr; }
    // Null (and a logged message) without an active image or for a block it does not hold.
    const uint8_t* GetResourceImageData(uint32_t offset, uint32_t size);
    // Logs the message of a block the image does not hold and answers null.
    const uint8_t* RefuseResourceImageData();
    void GetStreamedResourceInfo(StreamedResource& out);

    // Arrays of this many bytes or more have their memory advised onto large pages before they
    // are read (see LowLevelAllocator::AdviseLargePages). Their pages are not made present
    // ahead: the process's heap keeps freed memory, so a load mostly reuses present pages,
    // and asking again cost more than the faults it saved.
    static constexpr size_t kLargeArrayBytes = 256 * 1024;

    template <class Container> void TransferSTLStyleArray(Container& data)
    {
        using Element = typename Container::value_type;
        if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>)
        {
            if (m_ActiveImage != nullptr)
            {
                int32_t count = 0;
                uint32_t offset = 0;
                m_Reader.Read(&count, 4);
                m_Reader.Read(&offset, 4);
                // In 64 bits: a count near 2^30 must not wrap to a small size.
                const uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(count)) * sizeof(Element);
                const uint8_t* bytes = count >= 0 && size <= UINT32_MAX
                                           ? GetResourceImageData(offset, static_cast<uint32_t>(size))
                                           : RefuseResourceImageData();
                m_ActiveImage = nullptr;
                data.clear();
                if (bytes != nullptr && count > 0)
                {
                    data.resize(static_cast<size_t>(count));
                    std::memcpy(static_cast<void*>(data.data()), bytes, data.size() * sizeof(Element));
                }
                return;
            }
        }
        // Every element takes at least one byte, so a count is bounded by the bytes left even
        // for a struct that does not state its least size.
        const int32_t count = ReadCount(std::max<size_t>(SerializeTraits<Element>::kMinByteSize, 1));
        data.clear();
        if (count <= 0)
            return;
        if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>)
        {
            const size_t bytes = static_cast<size_t>(count) * sizeof(Element);
            if constexpr (sizeof(Element) == 1 && requires(const Element* p) { data.assign(p, p); })
            {
                // A short byte array inside the read block is copied from it in one step,
                // without clearing the new storage first.
                if (const uint8_t* inBlock = m_Reader.TakeInBlock(bytes))
                {
                    const Element* first = reinterpret_cast<const Element*>(inBlock);
                    data.assign(first, first + count);
                    return;
                }
            }
            if constexpr (requires { data.reserve(data.size()); })
            {
                if (bytes >= kLargeArrayBytes)
                {
                    data.reserve(static_cast<size_t>(count));
                    LowLevelAllocator::AdviseLargePages(data.data(), bytes);
                }
            }
            data.resize(static_cast<size_t>(count));
            m_Reader.ReadBlock(data.data(), bytes);
        }
        else
        {
            // Grown as elements arrive and stopped at the first failed read (which drops the
            // element it cut short): a struct's stored size may be far above its least size.
            for (int32_t i = 0; i < count; ++i)
            {
                Element element{};
                Transfer(element, "data");
                if (m_Reader.HasFailed())
                    break;
                data.push_back(std::move(element));
            }
        }
    }
    template <class Set> void TransferSTLStyleSet(Set& data)
    {
        using Element = typename Set::value_type;
        const int32_t count = ReadCount(std::max<size_t>(SerializeTraits<Element>::kMinByteSize, 1));
        data.clear();
        for (int32_t i = 0; i < count && !m_Reader.HasFailed(); ++i)
        {
            Element element{};
            Transfer(element, "data");
            data.insert(std::move(element));
        }
    }
    template <class Map> void TransferSTLStyleMap(Map& data)
    {
        using Pair = std::pair<typename Map::key_type, typename Map::mapped_type>;
        const int32_t count = ReadCount(std::max<size_t>(SerializeTraits<Pair>::kMinByteSize, 1));
        data.clear();
        for (int32_t i = 0; i < count && !m_Reader.HasFailed(); ++i)
        {
            Pair pair{};
            Transfer(pair, "data");
            data.insert(std::move(pair));
        }
    }

private:
    CachedReader m_Reader;
    const ResourceImage* m_Images[3] = {nullptr, nullptr, nullptr};
    const ResourceImage* m_ActiveImage = nullptr;
    int32_t m_ReferencedFileCount = 0;
};

// ---------------------------------------------------------------------------------

class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() = default;
    virtual int32_t GenerateInstanceID(int32_t instanceId, int32_t metaFlags) = 0;
};

class RemapTransfer : public TransferBase
{
public:
    RemapTransfer(int32_t flags = 0, bool writeBack = true);

    [[nodiscard]] static constexpr bool IsReading() { return false; }
    [[nodiscard]] static constexpr bool IsWriting() { return false; }
    [[nodiscard]] static constexpr bool IsRemapping() { return true; }
    [[nodiscard]] static constexpr bool IsTypeTree() { return false; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    [[nodiscard]] bool IsWritingBack() const { return m_WriteBack; }

    template <class T> void Transfer(T& data, const char* /*name*/, int32_t metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kMightContainPPtr)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }
    template <class T> void TransferBasicData(T&) {}
    void SetVersion(int32_t) {}
    void Align() {}
    void TransferStringField(std::string&) {}
    void TransferTypeless(TypelessData&, const char*, int32_t = 0) {}

    void PushMetaFlag(int32_t flag);
    void PopMetaFlag();
    int32_t GetMetaFlags() const { return m_CurrentMetaFlags; }

    // A reference: the functor's answer replaces it when writing back.
    void TransferPPtrInstanceID(int32_t& instanceId, const char* typeName, int32_t metaFlags = 0);

    template <class Container> void TransferSTLStyleArray(Container& data)
    {
        if constexpr (SerializeTraits<typename Container::value_type>::kMightContainPPtr)
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }
    template <class Set> void TransferSTLStyleSet(Set& data)
    {
        Set remapped;
        for (auto element : data)
        {
            Transfer(element, "data");
            remapped.insert(element);
        }
        if (m_WriteBack)
            data.swap(remapped);
    }
    template <class Map> void TransferSTLStyleMap(Map& data)
    {
        Map remapped;
        for (auto& entry : data)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> pair(entry.first, entry.second);
            Transfer(pair, "data");
            remapped.insert(std::move(pair));
        }
        if (m_WriteBack)
            data.swap(remapped);
    }

private:
    GenerateIDFunctor* m_Functor = nullptr;
    std::vector<int32_t> m_MetaFlagStack;
    int32_t m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};

// ---------------------------------------------------------------------------------

class TypeTreeTransfer : public TransferBase
{
public:
    // root: the node to fill (owned by the caller); objectBase and objectSize: the
    // described object, for byte offsets.
    TypeTreeTransfer(int32_t flags, TypeTree& root, const void* objectBase, int32_t objectSize);

    [[nodiscard]] static constexpr bool IsReading() { return false; }
    [[nodiscard]] static constexpr bool IsWriting() { return false; }
    [[nodiscard]] static constexpr bool IsRemapping() { return false; }
    [[nodiscard]] static constexpr bool IsTypeTree() { return true; }

    template <class T> void Transfer(T& data, const char* name, int32_t metaFlags = 0)
    {
        BeginNode(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            m_Current->m_ByteSize = static_cast<int32_t>(sizeof(T));
        else
            SerializeTraits<T>::Transfer(data, *this);
        EndNode();
    }
    template <class T> void TransferBasicData(T&) { m_Current->m_ByteSize = static_cast<int32_t>(sizeof(T)); }

    void BeginNode(const char* name, const char* type, const void* fieldAddress, int32_t metaFlags);
    void EndNode();
    void BeginArrayNode(const char* name, const char* type, const void* countAddress, int32_t metaFlags);
    void EndArrayNode();
    void SetVersion(int32_t version);
    void Align();
    void BeginTypelessData(const char* name, int32_t metaFlags);
    void EndTypelessData();
    TypeTree* GetCurrentNode() { return m_Current; }

    void TransferStringField(std::string& text);
    void TransferTypeless(TypelessData& data, const char* name, int32_t metaFlags = 0);
    void TransferPPtrInstanceID(int32_t& instanceId, const char* typeName, int32_t metaFlags = 0);

    template <class Container> void TransferSTLStyleArray(Container& data)
    {
        TransferArrayNodeOf<typename Container::value_type>(data.size());
    }
    template <class Set> void TransferSTLStyleSet(Set& data)
    {
        TransferArrayNodeOf<typename Set::value_type>(data.size());
    }
    template <class Map> void TransferSTLStyleMap(Map& data)
    {
        TransferArrayNodeOf<std::pair<typename Map::key_type, typename Map::mapped_type>>(data.size());
    }

private:
    // "Array" with its "size" and one "data" node describing the element type.
    template <class Element> void TransferArrayNodeOf(size_t size)
    {
        int32_t count = static_cast<int32_t>(size);
        BeginArrayNode("Array", "Array", &count, 0);
        Element element{};
        Transfer(element, "data");
        EndArrayNode();
    }

    TypeTree& m_Root;
    TypeTree* m_Current = nullptr;
    const uint8_t* m_ObjectBase;
    int32_t m_ObjectSize;
    int32_t m_NextIndex = 0;
    int32_t m_AlignedPosition = 0;
    bool m_InsideTypelessData = false;
};

// ---------------------------------------------------------------------------------
// Checked fields. Every pass transfers the field; the read also checks the stored value and
// fails (ReadTransfer::StoredValueInRange) when it lies outside [first, last], leaving the field
// at `first`. Enumerations, and integers whose range the class knows while reading them.
template <class TransferFunction, class T>
void CheckedTransfer(TransferFunction& transfer, T& data, const char* name, T first, T last,
                     int32_t metaFlags = 0)
{
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
    if constexpr (std::is_enum_v<T>)
    {
        // Stored as its underlying integer.
        using Stored = std::underlying_type_t<T>;
        Stored stored = static_cast<Stored>(data);
        CheckedTransfer(transfer, stored, name, static_cast<Stored>(first), static_cast<Stored>(last),
                        metaFlags);
        data = static_cast<T>(stored);
    }
    else
    {
        transfer.Transfer(data, name, metaFlags);
        if constexpr (TransferFunction::IsReading())
        {
            if (!transfer.StoredValueInRange(name, static_cast<int64_t>(data), static_cast<int64_t>(first),
                                             static_cast<int64_t>(last)))
                data = first;
        }
    }
}

// A value the class checks once its related fields are read (an index against what it indexes,
// a count against a size): true in every pass but a read, where a value outside [first, last]
// fails it and answers false, the caller then making the object safe to use.
template <class TransferFunction>
[[nodiscard]] bool StoredValueHolds(TransferFunction& transfer, const char* field, int64_t value,
                                    int64_t first, int64_t last)
{
    if constexpr (TransferFunction::IsReading())
        return transfer.StoredValueInRange(field, value, first, last);
    else
        return true;
}

// An index into `count` elements.
template <class TransferFunction>
[[nodiscard]] bool StoredIndexHolds(TransferFunction& transfer, const char* field, int64_t index,
                                    int64_t count)
{
    return StoredValueHolds(transfer, field, index, 0, count - 1);
}

// A relation between stored fields that does not hold: a read fails with the reason; the other
// passes do nothing.
template <class TransferFunction>
void RefuseStoredValue(TransferFunction& transfer, const char* field, const char* reason)
{
    if constexpr (TransferFunction::IsReading())
        transfer.RefuseStoredValue(field, reason);
}

// Field renames: data of a class that carries the old field name reads into the new one.
void RegisterFieldRename(const char* className, const char* oldName, const char* newName);
// The former names of a field, empty when none.
std::vector<const char*> GetFormerFieldNames(const char* className, const char* fieldName);
void ClearFieldRenames();

// The transfer core's slot; the object model's start-up declares it (the transfer core has no
// start-up of its own).
void DeclareSerializeSeams();
