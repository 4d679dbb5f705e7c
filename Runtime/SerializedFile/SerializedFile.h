#pragma once
// The reader of one serialized file: a 20-byte big-endian header, a metadata block
// (object table and external references) and the objects' data. The persistent
// manager owns every SerializedFile and calls it under its main mutex; the file has no
// lock of its own.
//
// Layout (positions relative to the file's start inside its byte source):
//   header   metadata size, file size, format version, data offset (all uint32,
//            big-endian), byte-order byte, 3 reserved bytes
//   version 9:   metadata at 20; data from the data offset to the file size
//   versions <9: metadata at the end, after its byte-order byte; data from 0
// Format versions 0 and 2..9 are read.

#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Expected.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CacheReaderBase;
class Object;

// The engine version and build target this player reads.
constexpr const char* kSerializedFileEngineVersion = "4.6.6f2";
constexpr int32_t kSerializedFileBuildTarget = 9;
constexpr uint32_t kSerializedFileHeaderSize = 20;
constexpr uint32_t kSerializedFileNewestVersion = 9;

// The three resource images beside a file: kinds 0 "resG", 1 "res", 2 "resS".
struct ResourceImageGroup
{
    const ResourceImage* images[3] = {nullptr, nullptr, nullptr};
};

struct SerializedObjectEntry
{
    int32_t localId;
    uint32_t byteStart; // absolute: data offset + the table's byte start
    uint32_t byteSize;
    int32_t typeId;
    int16_t classId;
    int16_t destroyed;
};

struct SerializedFileExternal
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
};

class SerializedFile
{
public:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // A file on disk through a block cache of blockCount blocks of blockSize bytes.
    // A failure names the file and what in its header or metadata is wrong.
    Status InitializeRead(const std::string& path, const ResourceImageGroup& images, size_t blockSize,
                          size_t blockCount, uint32_t options, uint32_t startOffset);
    // A file lying in equal memory blocks of 102400 bytes owned by the caller.
    Status InitializeMemoryBlocks(uint8_t** blocks, uint32_t startOffset, size_t length, uint32_t options);

    // Reads one object. With *object null a new one is produced by the entry's class
    // (registered at once unless threaded); an existing object is read into.
    void ReadObject(int32_t localId, int32_t instanceId, bool threaded, bool persistent, Object** object);

    // True when the file holds an entry of that ID that is not destroyed, whatever its class
    // or byte order.
    [[nodiscard]] bool IsAvailable(int32_t localId) const;
    // True when ReadObject can produce the object: its entry is live, its class has a
    // factory and the file's data is in this platform's byte order. The persistent
    // manager's answers (IsObjectAvailable, ListObjectIDs, ReloadFromDisk) are this one.
    [[nodiscard]] bool CanProduceObject(int32_t localId) const;
    // -1 when the file has no entry of that ID.
    int32_t GetClassID(int32_t localId) const;
    // Table order; the local IDs CanProduceObject accepts.
    void ListObjectIDs(std::vector<int32_t>& out) const;
    // True when the entry existed; otherwise a destroyed placeholder entry is inserted.
    [[nodiscard]] bool MarkDestroyed(int32_t localId);

    void AddExternalRef(const SerializedFileExternal& external) { m_Externals.push_back(external); }
    size_t GetExternalCount() const { return m_Externals.size(); }
    const SerializedFileExternal& GetExternal(size_t index) const { return m_Externals[index]; }
    // Whether the data of an object read from the file ran past its stored range (the read's
    // corruption message was logged): the file is damaged. Set on the reading thread.
    [[nodiscard]] bool HadDamagedRead() const { return m_HadDamagedRead.load(std::memory_order_acquire); }
    void NoteDamagedRead() { m_HadDamagedRead.store(true, std::memory_order_release); }

    const std::vector<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    [[nodiscard]] bool ShouldSwapEndian() const { return m_Swap != 0; }
    [[nodiscard]] bool IsLoadedFromMemory() const { return m_LoadedFromMemory != 0; }
    uint32_t GetOptions() const { return m_Options; }
    int32_t GetBuildTarget() const { return m_BuildTarget; }
    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    CacheReaderBase* GetSource() const { return m_Source; }
    std::string GetPathName() const;

private:
    Status ReadHeader();
    Status ParseMetadata(const uint8_t* data, size_t size, uint32_t dataOffset, uint32_t dataEnd);
    const SerializedObjectEntry* FindEntry(int32_t localId) const;
    [[nodiscard]] bool CanProduce(const SerializedObjectEntry& entry) const;

    uint32_t m_StartOffset;
    std::vector<SerializedObjectEntry> m_Objects;
    // Whether each entry's local ID is the first one's plus its index, so an entry is found
    // at its offset (otherwise by the binary search).
    bool m_ConsecutiveIds = false;
    uint8_t m_Swap;
    uint8_t m_LoadedFromMemory;
    uint32_t m_Options;
    int32_t m_BuildTarget;
    uint32_t m_FormatVersion;
    std::string m_EngineVersion;
    // Block-allocated, so entries keep their addresses while the list grows.
    std::deque<SerializedFileExternal> m_Externals;
    CacheReaderBase* m_Source;
    ResourceImageGroup m_ResourceImages;
    bool m_ByteOrderRefusalLogged = false;
    std::atomic<bool> m_HadDamagedRead{false};
};
