#pragma once
// Test support: writes serialized files (nothing in the system writes them, but every
// area reads them). A file is a 20-byte big-endian header, a metadata block (engine
// version, build target, type-tree flag, long-ID flag, object table, externals,
// trailing string, each as its format version has them) in either byte order, and the
// objects' bytes. Object bytes come from a ByteStreamBuilder or from the engine's own
// write pass over a live object.
//
//   SerializedFileBuilder file;                    // version 9, little-endian
//   file.AddObject(1, ClassID(Texture2D), ByteStreamBuilder().I32(4).I32(4).Data());
//   file.AddExternal("sharedassets0.assets");
//   file.WriteToFile(folder + "/level0");
//
// Settings that real files never carry (a wrong size, a bad byte order, a table entry
// pointing past the data) are available as overrides so tests can build corrupt files.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Object;

// Little-endian (or big-endian) bytes in the layout of the engine's write pass: scalars
// unaligned, strings and arrays as int32 count + elements, Align4 where a class aligns.
class ByteStreamBuilder
{
public:
    explicit ByteStreamBuilder(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    ByteStreamBuilder& U8(uint8_t value);
    ByteStreamBuilder& Bool(bool value) { return U8(value ? 1 : 0); }
    ByteStreamBuilder& U16(uint16_t value);
    ByteStreamBuilder& U32(uint32_t value);
    ByteStreamBuilder& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    ByteStreamBuilder& U64(uint64_t value);
    ByteStreamBuilder& F32(float value);
    ByteStreamBuilder& Bytes(const void* data, size_t size);
    // Bytes up to and including a terminating zero.
    ByteStreamBuilder& CString(const std::string& text);
    // int32 length, the bytes, then alignment to 4 (a string field).
    ByteStreamBuilder& String(const std::string& text);
    // A reference in a serialized file: m_FileID, m_PathID.
    ByteStreamBuilder& PPtr(int32_t fileID, int32_t pathID) { return I32(fileID).I32(pathID); }
    ByteStreamBuilder& Align4();
    ByteStreamBuilder& Zeros(size_t count);

    size_t Size() const { return m_Data.size(); }
    const std::vector<uint8_t>& Data() const { return m_Data; }

private:
    std::vector<uint8_t> m_Data;
    bool m_BigEndian;
};

class SerializedFileBuilder
{
public:
    struct ObjectEntry
    {
        int64_t localId = 0;
        int32_t classId = 0;
        int32_t typeId = 0;
        uint16_t destroyed = 0;
        std::vector<uint8_t> bytes;
        // Overrides of the table's byte start (relative to the data offset) and size.
        std::optional<uint32_t> byteStart;
        std::optional<uint32_t> byteSize;
    };
    struct External
    {
        std::string path;
        uint32_t guid[4] = {0, 0, 0, 0};
        int32_t type = 0;
        std::string ignoredString;
    };

    SerializedFileBuilder& SetVersion(uint32_t version);
    SerializedFileBuilder& SetBigEndian(bool bigEndian);
    SerializedFileBuilder& SetLongObjectIds(bool longIds);
    SerializedFileBuilder& SetEngineVersion(const std::string& version);
    SerializedFileBuilder& SetBuildTarget(uint32_t target);
    SerializedFileBuilder& SetTypeTreeFlag(uint32_t flag);
    SerializedFileBuilder& SetTrailingString(const std::string& text);

    // Objects are written in the order added; keep local IDs ascending, as real files do.
    ObjectEntry& AddObject(int64_t localId, int32_t classId, const std::vector<uint8_t>& bytes);
    // The object's bytes from the engine's write pass. References are written through
    // the pairs given with MapReference (instance ID -> m_FileID, m_PathID); unmapped
    // references are written as (0, 0).
    ObjectEntry& AddObject(int64_t localId, Object& object);
    SerializedFileBuilder& MapReference(int32_t instanceId, int32_t fileID, int32_t pathID);
    External& AddExternal(const std::string& path);

    // Corruption overrides of header fields.
    SerializedFileBuilder& OverrideFileSize(uint32_t size);
    SerializedFileBuilder& OverrideDataOffset(uint32_t offset);
    SerializedFileBuilder& OverrideMetadataSize(uint32_t size);
    SerializedFileBuilder& OverrideByteOrderByte(uint8_t value);
    SerializedFileBuilder& OverrideObjectCount(uint32_t count);
    SerializedFileBuilder& OverrideExternalCount(uint32_t count);
    // Drops this many bytes from the end of the metadata block (a truncated table).
    SerializedFileBuilder& TruncateMetadata(uint32_t bytes);

    std::vector<uint8_t> BuildMetadata() const;
    std::vector<uint8_t> Build() const;
    bool WriteToFile(const std::string& path) const;

private:
    uint32_t m_Version = 9;
    bool m_BigEndian = false;
    bool m_LongObjectIds = false;
    std::string m_EngineVersion = "4.6.6f2";
    uint32_t m_BuildTarget = 9;
    uint32_t m_TypeTreeFlag = 0;
    std::string m_TrailingString;
    std::vector<ObjectEntry> m_Objects;
    std::vector<External> m_Externals;
    std::map<int32_t, std::pair<int32_t, int32_t>> m_References;

    std::optional<uint32_t> m_FileSize;
    std::optional<uint32_t> m_DataOffset;
    std::optional<uint32_t> m_MetadataSize;
    std::optional<uint8_t> m_ByteOrderByte;
    std::optional<uint32_t> m_ObjectCount;
    std::optional<uint32_t> m_ExternalCount;
    uint32_t m_TruncateMetadata = 0;
};

// Writes bytes to a file (created or truncated). False on failure.
bool WriteBytesToPath(const std::string& path, const std::vector<uint8_t>& bytes);
