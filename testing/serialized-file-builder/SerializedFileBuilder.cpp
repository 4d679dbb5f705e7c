#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include <cstdio>
#include <cstring>

namespace
{
void PutBigEndian32(std::vector<uint8_t>& out, size_t position, uint32_t value)
{
    out[position + 0] = static_cast<uint8_t>(value >> 24);
    out[position + 1] = static_cast<uint8_t>(value >> 16);
    out[position + 2] = static_cast<uint8_t>(value >> 8);
    out[position + 3] = static_cast<uint8_t>(value);
}

size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// The reference pairs of the builder whose object is being written.
const std::map<int32_t, std::pair<int32_t, int32_t>>* gActiveReferences = nullptr;

const SerializedReferenceMapping kBuilderMapping = {
    [](int32_t instanceId, int32_t& fileID, int32_t& pathID)
    {
        fileID = 0;
        pathID = 0;
        if (gActiveReferences == nullptr)
            return;
        auto it = gActiveReferences->find(instanceId);
        if (it != gActiveReferences->end())
        {
            fileID = it->second.first;
            pathID = it->second.second;
        }
    },
    [](int32_t, int32_t, int32_t& instanceId) { instanceId = 0; },
};
} // namespace

// ---------------------------------------------------------------------------------
// ByteStreamBuilder

ByteStreamBuilder& ByteStreamBuilder::U8(uint8_t value)
{
    m_Data.push_back(value);
    return *this;
}

ByteStreamBuilder& ByteStreamBuilder::U16(uint16_t value)
{
    if (m_BigEndian)
        value = static_cast<uint16_t>((value >> 8) | (value << 8));
    return Bytes(&value, 2);
}

ByteStreamBuilder& ByteStreamBuilder::U32(uint32_t value)
{
    if (m_BigEndian)
        value = __builtin_bswap32(value);
    return Bytes(&value, 4);
}

ByteStreamBuilder& ByteStreamBuilder::U64(uint64_t value)
{
    if (m_BigEndian)
        value = __builtin_bswap64(value);
    return Bytes(&value, 8);
}

ByteStreamBuilder& ByteStreamBuilder::F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

ByteStreamBuilder& ByteStreamBuilder::Bytes(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Data.insert(m_Data.end(), bytes, bytes + size);
    return *this;
}

ByteStreamBuilder& ByteStreamBuilder::CString(const std::string& text)
{
    Bytes(text.data(), text.size());
    return U8(0);
}

ByteStreamBuilder& ByteStreamBuilder::String(const std::string& text)
{
    I32(static_cast<int32_t>(text.size()));
    Bytes(text.data(), text.size());
    return Align4();
}

ByteStreamBuilder& ByteStreamBuilder::Align4()
{
    while (m_Data.size() % 4 != 0)
        m_Data.push_back(0);
    return *this;
}

ByteStreamBuilder& ByteStreamBuilder::Zeros(size_t count)
{
    m_Data.insert(m_Data.end(), count, 0);
    return *this;
}

// ---------------------------------------------------------------------------------
// SerializedFileBuilder

SerializedFileBuilder& SerializedFileBuilder::SetVersion(uint32_t version)
{
    m_Version = version;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::SetBigEndian(bool bigEndian)
{
    m_BigEndian = bigEndian;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::SetLongObjectIds(bool longIds)
{
    m_LongObjectIds = longIds;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::SetEngineVersion(const std::string& version)
{
    m_EngineVersion = version;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::SetBuildTarget(uint32_t target)
{
    m_BuildTarget = target;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::SetTypeTreeFlag(uint32_t flag)
{
    m_TypeTreeFlag = flag;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::SetTrailingString(const std::string& text)
{
    m_TrailingString = text;
    return *this;
}

SerializedFileBuilder::ObjectEntry& SerializedFileBuilder::AddObject(int64_t localId, int32_t classId,
                                                                     const std::vector<uint8_t>& bytes)
{
    ObjectEntry entry;
    entry.localId = localId;
    entry.classId = classId;
    entry.typeId = classId;
    entry.bytes = bytes;
    m_Objects.push_back(std::move(entry));
    return m_Objects.back();
}

SerializedFileBuilder::ObjectEntry& SerializedFileBuilder::AddObject(int64_t localId, Object& object)
{
    std::vector<uint8_t> bytes;
    const SerializedReferenceMapping* previous = GetSerializedReferenceMapping();
    gActiveReferences = &m_References;
    SetSerializedReferenceMapping(&kBuilderMapping);
    {
        MemoryCacheWriter writer(bytes);
        WriteTransfer transfer(kReadWriteFromSerializedFile, nullptr);
        transfer.SetOutput(&writer);
        object.TransferWrite(transfer);
        (void)transfer.CompleteWriting();
    }
    SetSerializedReferenceMapping(previous);
    gActiveReferences = nullptr;
    return AddObject(localId, object.GetClassID(), bytes);
}

SerializedFileBuilder& SerializedFileBuilder::MapReference(int32_t instanceId, int32_t fileID, int32_t pathID)
{
    m_References[instanceId] = std::make_pair(fileID, pathID);
    return *this;
}

SerializedFileBuilder::External& SerializedFileBuilder::AddExternal(const std::string& path)
{
    External external;
    external.path = path;
    m_Externals.push_back(external);
    return m_Externals.back();
}

SerializedFileBuilder& SerializedFileBuilder::OverrideFileSize(uint32_t size)
{
    m_FileSize = size;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::OverrideDataOffset(uint32_t offset)
{
    m_DataOffset = offset;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::OverrideMetadataSize(uint32_t size)
{
    m_MetadataSize = size;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::OverrideByteOrderByte(uint8_t value)
{
    m_ByteOrderByte = value;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::OverrideObjectCount(uint32_t count)
{
    m_ObjectCount = count;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::OverrideExternalCount(uint32_t count)
{
    m_ExternalCount = count;
    return *this;
}

SerializedFileBuilder& SerializedFileBuilder::TruncateMetadata(uint32_t bytes)
{
    m_TruncateMetadata = bytes;
    return *this;
}

std::vector<uint8_t> SerializedFileBuilder::BuildMetadata() const
{
    ByteStreamBuilder meta(m_BigEndian);
    if (m_Version >= 7)
        meta.CString(m_EngineVersion);
    if (m_Version >= 8)
        meta.U32(m_BuildTarget);
    meta.U32(m_TypeTreeFlag);
    if (m_Version >= 7)
        meta.U32(m_LongObjectIds ? 1 : 0);
    meta.U32(m_ObjectCount.value_or(static_cast<uint32_t>(m_Objects.size())));
    // Objects lie 8-byte aligned; positions are relative to the data offset (version 9)
    // or to the file's start, after the header (older versions).
    size_t position = m_Version >= 9 ? 0 : AlignUp(20, 8);
    for (const ObjectEntry& entry : m_Objects)
    {
        if (m_LongObjectIds)
            meta.U64(static_cast<uint64_t>(entry.localId));
        else
            meta.U32(static_cast<uint32_t>(entry.localId));
        meta.U32(entry.byteStart.value_or(static_cast<uint32_t>(position)));
        meta.U32(entry.byteSize.value_or(static_cast<uint32_t>(entry.bytes.size())));
        meta.I32(entry.typeId);
        meta.U16(static_cast<uint16_t>(entry.classId));
        meta.U16(entry.destroyed);
        position = AlignUp(position + entry.bytes.size(), 8);
    }
    meta.U32(m_ExternalCount.value_or(static_cast<uint32_t>(m_Externals.size())));
    for (const External& external : m_Externals)
    {
        if (m_Version >= 6)
            meta.CString(external.ignoredString);
        if (m_Version >= 5)
        {
            for (uint32_t word : external.guid)
                meta.U32(word);
            meta.I32(external.type);
        }
        meta.CString(external.path);
    }
    if (m_Version >= 5)
        meta.CString(m_TrailingString);
    std::vector<uint8_t> bytes = meta.Data();
    bytes.resize(bytes.size() - std::min<size_t>(m_TruncateMetadata, bytes.size()));
    return bytes;
}

std::vector<uint8_t> SerializedFileBuilder::Build() const
{
    const std::vector<uint8_t> metadata = BuildMetadata();
    std::vector<uint8_t> file(20, 0);
    uint32_t metadataSize = 0;
    uint32_t dataOffset = 0;
    const uint8_t byteOrder = m_ByteOrderByte.value_or(m_BigEndian ? 1 : 0);
    if (m_Version >= 9)
    {
        file.insert(file.end(), metadata.begin(), metadata.end());
        metadataSize = static_cast<uint32_t>(metadata.size());
        file.resize(AlignUp(file.size(), 16), 0);
        dataOffset = static_cast<uint32_t>(file.size());
        for (const ObjectEntry& entry : m_Objects)
        {
            file.insert(file.end(), entry.bytes.begin(), entry.bytes.end());
            file.resize(dataOffset + AlignUp(file.size() - dataOffset, 8), 0);
        }
        file[16] = byteOrder;
    }
    else
    {
        file.resize(AlignUp(20, 8), 0);
        for (const ObjectEntry& entry : m_Objects)
        {
            file.insert(file.end(), entry.bytes.begin(), entry.bytes.end());
            file.resize(AlignUp(file.size(), 8), 0);
        }
        file.push_back(byteOrder);
        file.insert(file.end(), metadata.begin(), metadata.end());
        metadataSize = static_cast<uint32_t>(metadata.size() + 1);
    }
    PutBigEndian32(file, 0, m_MetadataSize.value_or(metadataSize));
    PutBigEndian32(file, 4, m_FileSize.value_or(static_cast<uint32_t>(file.size())));
    PutBigEndian32(file, 8, m_Version);
    PutBigEndian32(file, 12, m_DataOffset.value_or(dataOffset));
    return file;
}

bool SerializedFileBuilder::WriteToFile(const std::string& path) const
{
    return WriteBytesToPath(path, Build());
}

bool WriteBytesToPath(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
