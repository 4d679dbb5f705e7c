#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Seams.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <atomic>
#include <cstring>
#include <map>
#include <set>

namespace
{
std::atomic<const SerializedReferenceMapping*> gReferenceMapping{nullptr};
}

void SetSerializedReferenceMapping(const SerializedReferenceMapping* mapping)
{
    gReferenceMapping.store(mapping, std::memory_order_release);
}

const SerializedReferenceMapping* GetSerializedReferenceMapping()
{
    return gReferenceMapping.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------------------------
// WriteTransfer

void WriteTransfer::TransferString(const std::string& text)
{
    int32_t length = static_cast<int32_t>(text.size());
    m_Writer.Write(&length, 4);
    for (char c : text)
        m_Writer.WriteChar(&c);
}

void WriteTransfer::WriteTypelessData(uint32_t size, const void* source)
{
    if (size > 0)
        m_Writer.WriteBlock(source, size);
    Align();
}

void WriteTransfer::TransferTypeless(TypelessData& data, const char*, int32_t)
{
    WriteTypelessDataSize(static_cast<uint32_t>(data.bytes.size()));
    WriteTypelessData(static_cast<uint32_t>(data.bytes.size()), data.bytes.data());
}

void WriteTransfer::TransferPPtrInstanceID(int32_t& instanceId, const char*, int32_t)
{
    int32_t words[2] = {instanceId, 0};
    if (NeedsInstanceIDRemapping())
    {
        if (const SerializedReferenceMapping* mapping = GetSerializedReferenceMapping())
            mapping->instanceIdToSerialized(instanceId, words[0], words[1]);
    }
    m_Writer.Write(words, 8);
}

// ---------------------------------------------------------------------------------
// ReadTransfer

int32_t ReadTransfer::ReadCount(size_t minElementSize)
{
    int32_t count = 0;
    m_Reader.Read(&count, 4);
    if (count < 0)
    {
        m_Reader.FailRead(m_Reader.GetPosition() + static_cast<size_t>(static_cast<uint32_t>(count)));
        return -1;
    }
    // count > left / size, without the division: count * size > left (or overflows).
    const size_t left = m_Reader.BytesLeft();
    size_t needed = 0;
    if (minElementSize > 0 &&
        (__builtin_mul_overflow(static_cast<size_t>(count), minElementSize, &needed) || needed > left))
    {
        m_Reader.FailRead(m_Reader.GetPosition() + static_cast<size_t>(count) * minElementSize);
        return -1;
    }
    return count;
}

void ReadTransfer::TransferString(std::string& text)
{
    if (m_ActiveImage != nullptr)
    {
        uint32_t size = 0;
        uint32_t offset = 0;
        m_Reader.Read(&size, 4);
        m_Reader.Read(&offset, 4);
        GetResourceImageData(offset, size);
        m_ActiveImage = nullptr;
        return;
    }
    const int32_t length = ReadCount(1);
    if (length <= 0)
    {
        text.clear();
        return;
    }
    text.resize(static_cast<size_t>(length));
    ReadDirect(text.data(), text.size());
}

uint32_t ReadTransfer::ReadTypelessDataSize()
{
    const int32_t size = ReadCount(1);
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

void ReadTransfer::ReadTypelessData(uint32_t size, void* destination)
{
    if (size == 0)
        return;
    if (destination != nullptr)
        m_Reader.ReadBlock(destination, size);
    else
        m_Reader.Skip(size);
    Align();
}

void ReadTransfer::TransferTypeless(TypelessData& data, const char*, int32_t)
{
    const uint32_t size = ReadTypelessDataSize();
    data.bytes.resize(size);
    ReadTypelessData(size, data.bytes.data());
}

void ReadTransfer::TransferPPtrInstanceID(int32_t& instanceId, const char*, int32_t)
{
    int32_t words[2] = {0, 0};
    m_Reader.Read(words, 8);
    // A reference to a file the data does not list is damage, as data running past its object is.
    if (m_ReferencedFileCount > 0 && words[1] != 0 && (words[0] < 0 || words[0] >= m_ReferencedFileCount) &&
        !m_Reader.HasFailed())
    {
        ErrorString(
            FormatString("The file '%s' is corrupted! A reference names file %d of the %d it may name.",
                         m_Reader.GetSource()->GetPathName().c_str(), words[0], m_ReferencedFileCount));
        m_Reader.Fail();
        instanceId = 0;
        return;
    }
    if (NeedsInstanceIDRemapping())
    {
        instanceId = 0;
        if (const SerializedReferenceMapping* mapping = GetSerializedReferenceMapping())
            mapping->serializedToInstanceId(words[0], words[1], instanceId);
    }
    else
    {
        instanceId = words[0];
    }
}

bool ReadTransfer::StoredValueInRange(const char* field, int64_t value, int64_t first, int64_t last)
{
    if (value >= first && value <= last)
        return true;
    if (!m_Reader.HasFailed())
        RefuseStoredValue(field, FormatString("%lld is not in %lld..%lld", static_cast<long long>(value),
                                              static_cast<long long>(first), static_cast<long long>(last))
                                     .c_str());
    return false;
}

void ReadTransfer::RefuseStoredValue(const char* field, const char* reason)
{
    if (m_Reader.HasFailed())
        return;
    ErrorString(FormatString("The file '%s' is corrupted! Remove it and launch zemra again!\n"
                             "[Value out of range! %s: %s]",
                             m_Reader.GetSource()->GetPathName().c_str(), field, reason));
    m_Reader.Fail();
}

void ReadTransfer::SetResourceImage(int kind, const ResourceImage* image)
{
    if (kind >= 0 && kind < 3)
        m_Images[kind] = image;
}

void ReadTransfer::SetActiveResourceImage(int kind)
{
    m_ActiveImage = kind >= 0 && kind < 3 ? m_Images[kind] : nullptr;
}

const uint8_t* ReadTransfer::GetResourceImageData(uint32_t offset, uint32_t size)
{
    // A block the image does not hold is refused like a missing image.
    if (m_ActiveImage == nullptr || m_ActiveImage->data == nullptr || offset > m_ActiveImage->size ||
        m_ActiveImage->size - offset < size)
        return RefuseResourceImageData();
    return m_ActiveImage->data + offset;
}

const uint8_t* ReadTransfer::RefuseResourceImageData()
{
    ErrorString(std::string("Resource image for '") + m_Reader.GetSource()->GetPathName() +
                "' couldn't be loaded!");
    return nullptr;
}

void ReadTransfer::GetStreamedResourceInfo(StreamedResource& out)
{
    uint32_t size = 0;
    uint32_t offset = 0;
    m_Reader.Read(&size, 4);
    m_Reader.Read(&offset, 4);
    out.offset = offset;
    out.size = size;
    out.path = m_ActiveImage != nullptr ? m_ActiveImage->path : std::string();
    m_ActiveImage = nullptr;
}

// ---------------------------------------------------------------------------------
// RemapTransfer

RemapTransfer::RemapTransfer(int32_t flags, bool writeBack)
    : TransferBase(flags, nullptr), m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(0);
}

void RemapTransfer::PushMetaFlag(int32_t flag)
{
    m_MetaFlagStack.push_back(flag | m_MetaFlagStack.back());
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}

void RemapTransfer::PopMetaFlag()
{
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}

void RemapTransfer::TransferPPtrInstanceID(int32_t& instanceId, const char*, int32_t metaFlags)
{
    if (m_Functor == nullptr)
        return;
    if (metaFlags != 0)
        PushMetaFlag(metaFlags);
    const int32_t result = m_Functor->GenerateInstanceID(instanceId, m_CurrentMetaFlags);
    if (m_WriteBack)
        instanceId = result;
    if (metaFlags != 0)
        PopMetaFlag();
}

// ---------------------------------------------------------------------------------
// TypeTreeTransfer

TypeTreeTransfer::TypeTreeTransfer(int32_t flags, TypeTree& root, const void* objectBase, int32_t objectSize)
    : TransferBase(flags, nullptr), m_Root(root), m_ObjectBase(static_cast<const uint8_t*>(objectBase)),
      m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::BeginNode(const char* name, const char* type, const void* fieldAddress,
                                 int32_t metaFlags)
{
    TypeTree* node;
    if (m_Current != nullptr)
    {
        node = &m_Current->AddChild();
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~kAnyChildUsesAlignBytesFlag;
    }
    else
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    node->m_Type = type;
    node->m_Name = name;
    node->m_ByteSize = 0;
    node->m_Index = m_NextIndex++;
    node->m_DirectPtr = fieldAddress;
    const uint8_t* address = static_cast<const uint8_t*>(fieldAddress);
    if (m_ObjectBase != nullptr && address != nullptr && address >= m_ObjectBase &&
        address - m_ObjectBase < m_ObjectSize)
        node->m_ByteOffset = static_cast<int32_t>(address - m_ObjectBase);
    m_Current = node;
}

void TypeTreeTransfer::EndNode()
{
    TypeTree* child = m_Current;
    TypeTree* father = child->m_Father;
    if (father == nullptr)
        return;
    if (child->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else if (father->m_ByteSize != -1)
        father->m_ByteSize += child->m_ByteSize;
    if (child->m_MetaFlag & kAnyChildUsesAlignBytesFlag)
        father->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
    m_Current = father;
}

void TypeTreeTransfer::BeginArrayNode(const char* name, const char* type, const void* countAddress,
                                      int32_t metaFlags)
{
    BeginNode(name, type, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    BeginNode("size", "int", countAddress, 0);
    m_Current->m_ByteSize = 4;
    EndNode();
}

void TypeTreeTransfer::EndArrayNode()
{
    m_Current->m_ByteSize = -1;
    EndNode();
}

void TypeTreeTransfer::SetVersion(int32_t version)
{
    if (m_Current != nullptr)
        m_Current->m_Version = version;
}

void TypeTreeTransfer::Align()
{
    m_AlignedPosition = (m_AlignedPosition + 3) & ~3;
    if (m_Current != nullptr && !m_Current->m_Children.empty())
    {
        m_Current->m_Children.back()->m_MetaFlag |= kAlignBytesFlag;
        m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
    }
}

void TypeTreeTransfer::BeginTypelessData(const char* name, int32_t metaFlags)
{
    int32_t size = 0;
    BeginArrayNode(name, "TypelessData", &size, metaFlags);
    BeginNode("data", "UInt8", nullptr, 0);
    m_Current->m_ByteSize = 1;
    EndNode();
    EndArrayNode();
    m_InsideTypelessData = true;
    Align();
}

void TypeTreeTransfer::EndTypelessData()
{
    m_InsideTypelessData = false;
}

void TypeTreeTransfer::TransferStringField(std::string& text)
{
    int32_t count = static_cast<int32_t>(text.size());
    BeginArrayNode("Array", "Array", &count, kHideInEditorMask);
    BeginNode("data", "char", nullptr, 0);
    m_Current->m_ByteSize = 1;
    EndNode();
    EndArrayNode();
    Align();
}

void TypeTreeTransfer::TransferTypeless(TypelessData&, const char* name, int32_t metaFlags)
{
    BeginTypelessData(name, metaFlags);
    EndTypelessData();
}

void TypeTreeTransfer::TransferPPtrInstanceID(int32_t& instanceId, const char*, int32_t)
{
    // The caller opened the "PPtr<...>" node; its two words follow.
    int32_t fileID = 0;
    int32_t pathID = 0;
    (void)instanceId;
    BeginNode("m_FileID", "int", &fileID, kHideInEditorMask);
    m_Current->m_ByteSize = 4;
    EndNode();
    BeginNode("m_PathID", "int", &pathID, kHideInEditorMask);
    m_Current->m_ByteSize = 4;
    EndNode();
}

// ---------------------------------------------------------------------------------
// Field renames

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
struct ClassFieldLess
{
    bool operator()(const std::pair<const char*, const char*>& a,
                    const std::pair<const char*, const char*>& b) const
    {
        const int byClass = std::strcmp(a.first, b.first);
        if (byClass != 0)
            return byClass < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};
std::map<std::pair<const char*, const char*>, std::set<const char*, CStringLess>, ClassFieldLess>& Renames()
{
    static std::map<std::pair<const char*, const char*>, std::set<const char*, CStringLess>, ClassFieldLess>
        table;
    return table;
}
} // namespace

void RegisterFieldRename(const char* className, const char* oldName, const char* newName)
{
    Renames()[{className, newName}].insert(oldName);
}

std::vector<const char*> GetFormerFieldNames(const char* className, const char* fieldName)
{
    auto it = Renames().find({className, fieldName});
    if (it == Renames().end())
        return {};
    return std::vector<const char*>(it->second.begin(), it->second.end());
}

void ClearFieldRenames()
{
    Renames().clear();
}

void DeclareSerializeSeams()
{
    ZEMRA_DECLARE_SEAM(
        SetSerializedReferenceMapping, SeamKind::Required, StartupLevel::Objects,
        [] { return GetSerializedReferenceMapping() != nullptr; },
        "the object model's statics (instance IDs to file identifiers)");
}
