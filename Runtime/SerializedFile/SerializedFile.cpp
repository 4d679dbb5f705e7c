#include "Runtime/SerializedFile/SerializedFile.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/Cachers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr uint32_t kMemoryBlockSize = 102400;
constexpr int32_t kRenamedTypeId = 1012;
constexpr int32_t kRenamedTypeIdTarget = 1011;

uint32_t SwapBytes32(uint32_t value)
{
    return __builtin_bswap32(value);
}

// Reads the metadata block in the file's byte order. Every read is checked against the
// block: a field or count that does not fit fails the parse instead of reading past it.
class MetadataReader
{
public:
    MetadataReader(const uint8_t* data, size_t size, bool swap) : m_Data(data), m_Size(size), m_Swap(swap) {}

    bool Read32(uint32_t& value)
    {
        if (m_Size - m_Position < 4)
            return false;
        std::memcpy(&value, m_Data + m_Position, 4);
        m_Position += 4;
        if (m_Swap)
            value = SwapBytes32(value);
        return true;
    }
    bool Read16(uint16_t& value)
    {
        if (m_Size - m_Position < 2)
            return false;
        std::memcpy(&value, m_Data + m_Position, 2);
        m_Position += 2;
        if (m_Swap)
            value = static_cast<uint16_t>((value >> 8) | (value << 8));
        return true;
    }
    // Bytes up to a zero byte, which is skipped; a string reaching the end of the block
    // ends there.
    void ReadCString(std::string& out)
    {
        // At the end (or in an empty block, whose data may be null) the string is empty.
        if (m_Position >= m_Size)
        {
            out.clear();
            return;
        }
        const uint8_t* begin = m_Data + m_Position;
        const uint8_t* end = static_cast<const uint8_t*>(std::memchr(begin, 0, m_Size - m_Position));
        if (end == nullptr)
        {
            out.assign(reinterpret_cast<const char*>(begin), m_Size - m_Position);
            m_Position = m_Size;
            return;
        }
        out.assign(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
        m_Position += out.size() + 1;
    }
    size_t BytesLeft() const { return m_Size - m_Position; }
    size_t Position() const { return m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Swap;
};

bool IsAcceptedEngineVersion(const std::string& version)
{
    const size_t lineBreak = version.find('\n');
    if (lineBreak != std::string::npos)
        return version.compare(lineBreak + 1, std::string::npos, "1") == 0;
    return version == kSerializedFileEngineVersion;
}

// One object's entry of the table; its start made absolute by `dataOffset`. False when the
// table ends early or the object lies outside the data.
bool ReadObjectEntry(MetadataReader& reader, bool longObjectIds, bool lowWordFirst, uint32_t dataOffset,
                     uint32_t dataEnd, SerializedObjectEntry& entry)
{
    uint32_t localId = 0;
    if (!reader.Read32(localId))
        return false;
    if (longObjectIds)
    {
        // 64-bit IDs: only the low 32 bits are used.
        uint32_t second = 0;
        if (!reader.Read32(second))
            return false;
        localId = lowWordFirst ? localId : second;
    }
    uint32_t byteStart = 0;
    uint32_t byteSize = 0;
    uint32_t typeId = 0;
    uint16_t classId = 0;
    uint16_t destroyed = 0;
    if (!reader.Read32(byteStart) || !reader.Read32(byteSize) || !reader.Read32(typeId) ||
        !reader.Read16(classId) || !reader.Read16(destroyed))
        return false;
    // In 64 bits: a start near 4 GiB would wrap with the offset back into the metadata.
    const uint64_t absoluteStart = uint64_t(dataOffset) + byteStart;
    if (absoluteStart > uint64_t(INT32_MAX) || static_cast<int32_t>(byteSize) < 0 ||
        absoluteStart + byteSize > uint64_t(dataEnd))
        return false;
    entry.localId = static_cast<int32_t>(localId);
    entry.byteStart = static_cast<uint32_t>(absoluteStart);
    entry.byteSize = byteSize;
    entry.typeId =
        static_cast<int32_t>(typeId) == kRenamedTypeId ? kRenamedTypeIdTarget : static_cast<int32_t>(typeId);
    entry.classId = classId == kRenamedTypeId ? static_cast<int16_t>(kRenamedTypeIdTarget)
                                              : static_cast<int16_t>(classId);
    entry.destroyed = static_cast<int16_t>(destroyed);
    return true;
}

// One external reference: its GUID and type from version 5 on, then its path.
bool ReadExternal(MetadataReader& reader, uint32_t version, SerializedFileExternal& external)
{
    std::string ignored;
    if (version >= 6)
        reader.ReadCString(ignored);
    if (version >= 5)
    {
        for (uint32_t& word : external.guid)
        {
            if (!reader.Read32(word))
                return false;
        }
        uint32_t type = 0;
        if (!reader.Read32(type))
            return false;
        external.type = static_cast<int32_t>(type);
    }
    reader.ReadCString(external.pathName);
    return true;
}
} // namespace

SerializedFile::SerializedFile()
    : m_StartOffset(0), m_Swap(0), m_LoadedFromMemory(0), m_Options(0), m_BuildTarget(-2), m_FormatVersion(0),
      m_Source(nullptr)
{
}

SerializedFile::~SerializedFile()
{
    delete m_Source;
}

std::string SerializedFile::GetPathName() const
{
    return m_Source != nullptr ? m_Source->GetPathName() : std::string();
}

Status SerializedFile::InitializeRead(const std::string& path, const ResourceImageGroup& images,
                                      size_t blockSize, size_t blockCount, uint32_t options,
                                      uint32_t startOffset)
{
    m_Source = new FileCacherRead(path, blockSize, blockCount);
    m_ResourceImages = images;
    m_Options = options | kSerializedFileOption;
    m_StartOffset = startOffset;
    m_Swap = (options & kSwapEndianess) != 0 ? 1 : 0;
    return ReadHeader();
}

Status SerializedFile::InitializeMemoryBlocks(uint8_t** blocks, uint32_t startOffset, size_t length,
                                              uint32_t options)
{
    m_LoadedFromMemory = 1;
    m_Source = new MemoryCacherReadBlocks(blocks, length, kMemoryBlockSize);
    m_Options = options;
    m_StartOffset = startOffset;
    return ReadHeader();
}

Status SerializedFile::ReadHeader()
{
    const uint64_t sourceLength = m_Source->GetFileLength();
    const std::string name = GetPathName();
    if (sourceLength < static_cast<uint64_t>(m_StartOffset) + kSerializedFileHeaderSize)
        return Failure(FormatString("%s: %llu bytes, too few for the header at byte %u", name.c_str(),
                                    static_cast<unsigned long long>(sourceLength), m_StartOffset));

    uint8_t header[kSerializedFileHeaderSize];
    m_Source->DirectRead(header, m_StartOffset, sizeof(header));
    uint32_t words[4];
    std::memcpy(words, header, sizeof(words));
    for (uint32_t& word : words)
        word = SwapBytes32(word);
    const uint32_t metadataSize = words[0];
    const uint32_t fileSize = words[1];
    const uint32_t version = words[2];
    uint32_t dataOffset = words[3];

    if (metadataSize == 0xFFFFFFFFu)
        return Failure(name + ": the header's metadata size is not set");
    if (version == 1 || version > kSerializedFileNewestVersion)
        return Failure(FormatString("%s: format version %u is not read", name.c_str(), version));
    m_FormatVersion = version;

    uint64_t metadataPosition = 0;
    uint64_t metadataLength = 0;
    uint32_t dataEnd = 0;
    uint8_t byteOrder = 0;
    if (version >= 9)
    {
        if (static_cast<uint64_t>(m_StartOffset) + fileSize > sourceLength)
            return Failure(FormatString("%s: the header gives %u bytes, more than the source holds",
                                        name.c_str(), fileSize));
        if (dataOffset > fileSize)
            return Failure(FormatString("%s: the data offset %u lies past the file's %u bytes", name.c_str(),
                                        dataOffset, fileSize));
        // The metadata must lie inside the file, between the header and the file's end.
        if (static_cast<uint64_t>(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return Failure(FormatString("%s: %u bytes of metadata do not fit in the file's %u bytes",
                                        name.c_str(), metadataSize, fileSize));
        byteOrder = header[16];
        metadataPosition = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        dataEnd = fileSize;
    }
    else
    {
        if (metadataSize == 0 || static_cast<uint64_t>(m_StartOffset) + fileSize > sourceLength ||
            metadataSize > fileSize)
            return Failure(FormatString("%s: %u bytes of metadata do not fit in the file's %u bytes",
                                        name.c_str(), metadataSize, fileSize));
        m_Source->DirectRead(&byteOrder, static_cast<size_t>(m_StartOffset) + fileSize - metadataSize, 1);
        metadataPosition = static_cast<uint64_t>(fileSize) - metadataSize + 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    if (byteOrder > 1)
        return Failure(FormatString("%s: the byte order flag is %u, not 0 or 1", name.c_str(), byteOrder));
    m_Swap = byteOrder;

    std::vector<uint8_t> metadata(static_cast<size_t>(metadataLength));
    if (!metadata.empty())
        m_Source->DirectRead(metadata.data(), static_cast<size_t>(m_StartOffset + metadataPosition),
                             metadata.size());
    if (Status parsed = ParseMetadata(metadata.data(), metadata.size(), dataOffset, dataEnd); !parsed)
    {
        ErrorString(FormatString("Failed to read file '%s' because it is corrupted.", name.c_str()));
        m_Objects.clear();
        m_ConsecutiveIds = false;
        m_Externals.clear();
        return Failure(name + ": " + parsed.Error());
    }
    return Done{};
}

Status SerializedFile::ParseMetadata(const uint8_t* data, size_t size, uint32_t dataOffset, uint32_t dataEnd)
{
    MetadataReader reader(data, size, m_Swap != 0);
    const uint32_t version = m_FormatVersion;
    const auto endsBefore = [&reader](const char* field) {
        return Failure(
            FormatString("the metadata ends at byte %zu, before the %s", reader.Position(), field));
    };

    if (version >= 7)
        reader.ReadCString(m_EngineVersion);
    if (version >= 8)
    {
        uint32_t target = 0;
        if (!reader.Read32(target))
            return endsBefore("build target");
        m_BuildTarget = static_cast<int32_t>(target);
        if (m_BuildTarget != kSerializedFileBuildTarget)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build "
                                     "target that is not compatible "
                                     "with this platform.\nPlease make sure to build asset bundles using the "
                                     "build target platform that "
                                     "it is used by.\nFile's Build target is: %d\n",
                                     m_BuildTarget));
            return Failure(FormatString("made for build target %d", m_BuildTarget));
        }
    }
    uint32_t typeTreeFlag = 0;
    if (!reader.Read32(typeTreeFlag))
        return endsBefore("type tree flag");
    if (typeTreeFlag != 0)
        ErrorString(
            "Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");

    uint32_t longObjectIds = 0;
    if (version >= 7 && !reader.Read32(longObjectIds))
        return endsBefore("object ID width");
    uint32_t objectCount = 0;
    if (!reader.Read32(objectCount))
        return endsBefore("object count");
    const size_t entrySize = longObjectIds != 0 ? 24 : 20;
    if (static_cast<int32_t>(objectCount) < 0 || objectCount > reader.BytesLeft() / entrySize)
        return Failure(FormatString("%u objects cannot fit in the %zu bytes of metadata left", objectCount,
                                    reader.BytesLeft()));
    m_Objects.reserve(objectCount);
    for (uint32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectEntry entry;
        const size_t at = reader.Position();
        if (!ReadObjectEntry(reader, longObjectIds != 0, m_Swap == 0, dataOffset, dataEnd, entry))
            return Failure(
                FormatString("object entry %u at metadata byte %zu lies outside the data (which ends "
                             "at byte %u)",
                             i, at, dataEnd));
        // Entries are found by binary search on the local ID: a table out of that order would
        // hide some of them.
        if (!m_Objects.empty() && entry.localId < m_Objects.back().localId)
            return Failure(FormatString("object entry %u (local ID %d) comes after local ID %d: the "
                                        "object table is not in ascending order",
                                        i, entry.localId, m_Objects.back().localId));
        m_Objects.push_back(entry);
    }
    m_ConsecutiveIds = !m_Objects.empty();
    for (size_t i = 1; i < m_Objects.size() && m_ConsecutiveIds; ++i)
        m_ConsecutiveIds = static_cast<int64_t>(m_Objects[i].localId) ==
                           static_cast<int64_t>(m_Objects[0].localId) + static_cast<int64_t>(i);

    if (typeTreeFlag == 0 && !m_Objects.empty() && (m_Options & kIsBuiltinResourcesFile) == 0 &&
        !IsAcceptedEngineVersion(m_EngineVersion))
    {
        ErrorString(
            FormatString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual "
                         "version: %s.",
                         GetPathName().c_str(), kSerializedFileEngineVersion, m_EngineVersion.c_str()));
        return Failure("engine version \"" + m_EngineVersion + "\" is not accepted");
    }

    uint32_t externalCount = 0;
    if (!reader.Read32(externalCount))
        return endsBefore("external reference count");
    // Every entry holds at least its path's terminating byte.
    if (static_cast<int32_t>(externalCount) < 0 || externalCount > reader.BytesLeft())
        return Failure(FormatString("%u external references cannot fit in the %zu bytes of metadata left",
                                    externalCount, reader.BytesLeft()));
    m_Externals.resize(externalCount);
    for (uint32_t i = 0; i < externalCount; ++i)
    {
        if (!ReadExternal(reader, version, m_Externals[i]))
            return endsBefore(FormatString("end of external reference %u", i).c_str());
    }
    if (version >= 5)
    {
        std::string trailing;
        reader.ReadCString(trailing);
    }
    return Done{};
}

const SerializedObjectEntry* SerializedFile::FindEntry(int32_t localId) const
{
    if (m_ConsecutiveIds)
    {
        // A load asks for every object of the file: no search when the IDs are consecutive.
        const uint64_t offset =
            static_cast<uint64_t>(static_cast<int64_t>(localId) - m_Objects.front().localId);
        return offset < m_Objects.size() ? &m_Objects[offset] : nullptr;
    }
    auto it =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), localId,
                         [](const SerializedObjectEntry& entry, int32_t id) { return entry.localId < id; });
    if (it == m_Objects.end() || it->localId != localId)
        return nullptr;
    return &*it;
}

int32_t SerializedFile::GetClassID(int32_t localId) const
{
    const SerializedObjectEntry* entry = FindEntry(localId);
    return entry != nullptr ? entry->classId : -1;
}

bool SerializedFile::CanProduce(const SerializedObjectEntry& entry) const
{
    // The same conditions ReadObject needs: a live entry, data in this platform's byte
    // order, and a class with a factory.
    if (entry.destroyed != 0 || m_Swap != 0)
        return false;
    const ClassRecord* record = FindClassRecord(entry.classId);
    return record != nullptr && record->factory != nullptr && !record->isAbstract;
}

bool SerializedFile::IsAvailable(int32_t localId) const
{
    const SerializedObjectEntry* entry = FindEntry(localId);
    return entry != nullptr && entry->destroyed == 0;
}

bool SerializedFile::CanProduceObject(int32_t localId) const
{
    const SerializedObjectEntry* entry = FindEntry(localId);
    return entry != nullptr && CanProduce(*entry);
}

void SerializedFile::ListObjectIDs(std::vector<int32_t>& out) const
{
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        if (CanProduce(entry))
            out.push_back(entry.localId);
    }
}

bool SerializedFile::MarkDestroyed(int32_t localId)
{
    auto it =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), localId,
                         [](const SerializedObjectEntry& entry, int32_t id) { return entry.localId < id; });
    if (it != m_Objects.end() && it->localId == localId)
    {
        it->destroyed = 1;
        return true;
    }
    SerializedObjectEntry placeholder{};
    placeholder.localId = localId;
    placeholder.destroyed = 1;
    m_Objects.insert(it, placeholder);
    m_ConsecutiveIds = false;
    return false;
}

void SerializedFile::ReadObject(int32_t localId, int32_t instanceId, bool threaded, bool persistent,
                                Object** object)
{
    const SerializedObjectEntry* found = FindEntry(localId);
    if (found == nullptr || found->destroyed != 0)
        return;
    const SerializedObjectEntry entry = *found;

    // Object data in the other byte order cannot be read by the class routines; such
    // objects are refused rather than handed out in their constructed state. Said once
    // per file: every object of it is refused alike.
    if (m_Swap != 0)
    {
        if (!m_ByteOrderRefusalLogged)
            ErrorString(
                FormatString("Could not read the objects of file '%s': their data is big-endian, which "
                             "this platform does not read.",
                             GetPathName().c_str()));
        m_ByteOrderRefusalLogged = true;
        return;
    }

    if (*object == nullptr)
    {
        *object = CreateObjectByClassId(entry.classId, instanceId, kMemBaseObject,
                                        threaded ? CreateDeferRegistration : CreateDefault);
        if (*object == nullptr)
        {
            ErrorString(
                FormatString("Could not produce class with ID %d", static_cast<int32_t>(entry.classId)));
            return;
        }
    }
    Object& target = **object;
    target.SetPersistent(persistent);

    const size_t start = static_cast<size_t>(m_StartOffset) + entry.byteStart;
    ReadTransfer transfer(static_cast<int32_t>(m_Options | kReadWriteFromSerializedFile |
                                               (threaded ? kLoadOnLoadingThread : 0)),
                          nullptr);
    transfer.SetInput(m_Source, start, entry.byteSize);
    // The objects were written aligned from the file's start, wherever the file lies in its blocks.
    transfer.GetCachedReader().SetAlignmentOrigin(m_StartOffset);
    transfer.SetReferencedFileCount(static_cast<int32_t>(m_Externals.size()) + 1);
    for (int kind = 0; kind < 3; ++kind)
        transfer.SetResourceImage(kind, m_ResourceImages.images[kind]);
    target.TransferRead(transfer);
    const size_t bytesRead = transfer.EndReading() - start;
    // An object stored with no data at all keeps its defaults (files made by tools that write
    // a manager they have no fields for); one whose data runs out in the middle is damaged.
    if (transfer.HasFailed() && entry.byteSize > 0)
        m_HadDamagedRead.store(true, std::memory_order_release);

    if (bytesRead < entry.byteSize && IsPlaceholderClass(entry.classId))
    {
        // The object was read as its nearest implemented base; the rest of its data
        // belongs to a class this build does not implement.
        if (TakeFirstSkippedDataNotice(entry.classId))
            WarningString(
                FormatString("The class '%s' is not implemented in this build: the stored data of its "
                             "objects beyond its base class is skipped",
                             ClassIdToString(entry.classId).c_str()));
    }
    else if (bytesRead != entry.byteSize)
    {
        if (entry.classId == ClassID(MonoBehaviour))
            ErrorStringObject(
                FormatString("A script behaviour has a different serialization layout when loading. "
                             "(Read %d bytes but expected %d bytes)\nDid you #ifdef ZEMRA_EDITOR a "
                             "section of your serialized properties in any of your scripts?",
                             static_cast<int32_t>(bytesRead), static_cast<int32_t>(entry.byteSize)),
                instanceId);
        else
            ErrorStringObject(
                FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but "
                             "expected %d bytes)",
                             ClassIdToString(entry.classId).c_str(), static_cast<int32_t>(bytesRead),
                             static_cast<int32_t>(entry.byteSize)),
                instanceId);
    }
    if ((m_Options & kIsBuiltinResourcesFile) != 0)
        target.SetHideFlags(kHideFlagsMask);
}
