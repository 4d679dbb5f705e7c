#include "platform/prefs/TypedKeyValueStore.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr char kMagic[4] = {'Z', 'P', 'R', 'F'};
constexpr uint32_t kVersion = 1;

void AppendU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendText(std::string& out, const std::string& text)
{
    AppendU32(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

class Reader
{
public:
    explicit Reader(std::string_view bytes) : m_Bytes(bytes) {}

    bool U8(uint8_t& value)
    {
        if (m_Bytes.size() - m_Offset < 1)
            return false;
        value = static_cast<uint8_t>(m_Bytes[m_Offset++]);
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (m_Bytes.size() - m_Offset < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(m_Bytes[m_Offset + i])) << (8 * i);
        m_Offset += 4;
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t length = 0;
        if (!U32(length) || m_Bytes.size() - m_Offset < length)
            return false;
        text.assign(m_Bytes.substr(m_Offset, length));
        m_Offset += length;
        return true;
    }
    bool AtEnd() const { return m_Offset == m_Bytes.size(); }
    size_t Offset() const { return m_Offset; }

private:
    std::string_view m_Bytes;
    size_t m_Offset = 0;
};

// Reads to the end of the file; a read interrupted by a signal is read again. On failure
// errno says why.
bool ReadWholeFile(const std::string& path, std::string& bytes, bool& missing)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        missing = errno == ENOENT;
        return false;
    }
    char buffer[16384];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof(buffer))) != 0)
    {
        if (count > 0)
            bytes.append(buffer, static_cast<size_t>(count));
        else if (errno != EINTR)
            break;
    }
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return count == 0;
}

// Which file stands at the path now: every write replaces it by a rename, so another
// writer's file differs in its identity or its time of change.
TypedKeyValueStore::FileStamp StampOf(const std::string& path)
{
    TypedKeyValueStore::FileStamp stamp;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<int64_t>(info.st_size);
    stamp.changedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    stamp.changedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    return stamp;
}

// Moves a file that cannot be read as a store to "<path>.bad", so that no write destroys what it
// may still hold (a file of a newer player, or one damaged by hand), and says why and what
// becomes of the values (`then`, or `otherwise` where it cannot be moved).
bool SetAside(const std::string& path, const std::string& reason, const std::string& then,
              const std::string& otherwise)
{
    const std::string aside = path + ".bad";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
    {
        ErrorString("Preferences: " + path + " is damaged; it was moved to " + aside + " and " + then + " (" +
                    reason + ")");
        return true;
    }
    ErrorString("Preferences: " + path + " is damaged and cannot be moved to " + aside + ": " +
                std::strerror(errno) + "; " + otherwise + " (" + reason + ")");
    return false;
}

} // namespace

std::string TypedKeyValueStore::Serialize(const std::map<std::string, Value>& values)
{
    std::string out(kMagic, sizeof(kMagic));
    AppendU32(out, kVersion);
    AppendU32(out, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values)
    {
        out.push_back(static_cast<char>(value.type));
        AppendText(out, key);
        switch (value.type)
        {
        case ValueType::kInt:
            AppendU32(out, static_cast<uint32_t>(value.intValue));
            break;
        case ValueType::kFloat:
        {
            uint32_t bits;
            std::memcpy(&bits, &value.floatValue, sizeof(bits));
            AppendU32(out, bits);
            break;
        }
        case ValueType::kString:
            AppendText(out, value.stringValue);
            break;
        }
    }
    return out;
}

Status TypedKeyValueStore::Parse(std::string_view bytes, std::map<std::string, Value>& values)
{
    values.clear();
    if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
        return Failure("not a preferences file: it does not start with \"ZPRF\"");
    Reader reader(bytes.substr(sizeof(kMagic)));
    uint32_t version = 0, count = 0;
    if (!reader.U32(version))
        return Failure("the file ends before its version");
    if (version != kVersion)
        return Failure("version " + std::to_string(version) + ", not " + std::to_string(kVersion));
    if (!reader.U32(count))
        return Failure("the file ends before its value count");
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t type = 0;
        std::string key;
        Value value;
        // Where the value starts, named only when it is refused.
        const size_t start = sizeof(kMagic) + reader.Offset();
        const auto record = [i, start]
        { return "value " + std::to_string(i) + " at byte " + std::to_string(start); };
        const auto cut = [&record] { return Failure(record() + " is cut short"); };
        if (!reader.U8(type) || !reader.Text(key))
            return cut();
        switch (static_cast<ValueType>(type))
        {
        case ValueType::kInt:
        {
            uint32_t bits = 0;
            if (!reader.U32(bits))
                return cut();
            value.type = ValueType::kInt;
            value.intValue = static_cast<int32_t>(bits);
            break;
        }
        case ValueType::kFloat:
        {
            uint32_t bits = 0;
            if (!reader.U32(bits))
                return cut();
            value.type = ValueType::kFloat;
            std::memcpy(&value.floatValue, &bits, sizeof(bits));
            break;
        }
        case ValueType::kString:
            value.type = ValueType::kString;
            if (!reader.Text(value.stringValue))
                return cut();
            break;
        default:
            return Failure(record() + " has the unknown type " + std::to_string(type));
        }
        values[key] = std::move(value);
    }
    if (!reader.AtEnd())
        return Failure("bytes after the last value, from byte " +
                       std::to_string(sizeof(kMagic) + reader.Offset()));
    return Done{};
}

Status TypedKeyValueStore::Open(const std::string& path)
{
    Mutex::AutoLock guard(m_Lock);
    Forget();
    m_Path = path;
    // Taken before the reading, so a file replaced meanwhile is read again at the next reload.
    m_Stamp = StampOf(path);

    std::string bytes;
    bool missing = false;
    if (!ReadWholeFile(path, bytes, missing))
    {
        if (missing)
            return Done{};
        // Unbound, so a later Sync cannot overwrite a file that may hold values. The store
        // goes on in memory: the failure is handled here, and logged here.
        const std::string why = "cannot read " + path + ": " + std::strerror(errno);
        ErrorString("Preferences: " + why + "; preferences are kept in memory only");
        m_Path.clear();
        return Failure(why);
    }
    // An emptied file holds nothing to keep: it is an empty store, as a missing one is, and is
    // not moved over a file set aside before.
    if (bytes.empty())
        return Done{};
    const Status parsed = Parse(bytes, m_Values);
    if (parsed)
        return Done{};

    m_Values.clear();
    // Left where it is when it cannot be moved (a read-only folder): unbound, so that no Sync
    // writes over it.
    if (!SetAside(path, parsed.Error(), "the store starts empty", "preferences are kept in memory only"))
        m_Path.clear();
    return Failure(path + " is damaged: " + parsed.Error());
}

void TypedKeyValueStore::Close()
{
    Mutex::AutoLock guard(m_Lock);
    Forget();
}

void TypedKeyValueStore::Forget()
{
    m_Path.clear();
    m_Values.clear();
    m_Changes = m_ChangesTried = 0;
    m_WriteFailed = false;
    m_LastFailure.clear();
    m_Touched.clear();
    m_Claimed.clear();
    m_Cleared = false;
    m_Stamp = FileStamp{};
}

void TypedKeyValueStore::Put(const std::string& key, Value value)
{
    Mutex::AutoLock guard(m_Lock);
    m_Values[key] = std::move(value);
    m_Touched.insert(key);
    m_Claimed.erase(key);
    ++m_Changes;
}

void TypedKeyValueStore::SetInt(const std::string& key, int32_t value)
{
    Value stored;
    stored.type = ValueType::kInt;
    stored.intValue = value;
    Put(key, std::move(stored));
}

void TypedKeyValueStore::SetFloat(const std::string& key, float value)
{
    Value stored;
    stored.type = ValueType::kFloat;
    stored.floatValue = value;
    Put(key, std::move(stored));
}

void TypedKeyValueStore::SetString(const std::string& key, const std::string& value)
{
    Value stored;
    stored.type = ValueType::kString;
    stored.stringValue = value;
    Put(key, std::move(stored));
}

void TypedKeyValueStore::SetStringIfAbsent(const std::string& key, const std::string& value)
{
    Mutex::AutoLock guard(m_Lock);
    if (m_Values.count(key) != 0)
        return;
    Value stored;
    stored.type = ValueType::kString;
    stored.stringValue = value;
    m_Values[key] = std::move(stored);
    m_Touched.insert(key);
    m_Claimed.insert(key);
    ++m_Changes;
}

std::optional<TypedKeyValueStore::Value> TypedKeyValueStore::Get(const std::string& key) const
{
    Mutex::AutoLock guard(m_Lock);
    auto found = m_Values.find(key);
    if (found == m_Values.end())
        return std::nullopt;
    return found->second;
}

bool TypedKeyValueStore::Remove(const std::string& key)
{
    Mutex::AutoLock guard(m_Lock);
    // A value another process stored since this store read the file goes too: unseen here, it
    // would otherwise stay in the file at the next write. A write under way cannot be read
    // before; the value it may find in the file is removed from what it takes in, and then from
    // the file.
    TakeInChangedFile();
    if (m_Values.erase(key) == 0 && !m_Writing)
        return false;
    m_Touched.insert(key);
    m_Claimed.erase(key);
    ++m_Changes;
    return true;
}

std::vector<std::string> TypedKeyValueStore::Keys() const
{
    Mutex::AutoLock guard(m_Lock);
    std::vector<std::string> keys;
    keys.reserve(m_Values.size());
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

void TypedKeyValueStore::Clear()
{
    Mutex::AutoLock guard(m_Lock);
    m_Values.clear();
    m_Touched.clear();
    m_Claimed.clear();
    m_Cleared = true;
    ++m_Changes;
}

bool TypedKeyValueStore::HasChangesToWrite() const
{
    Mutex::AutoLock guard(m_Lock);
    return m_Changes != m_ChangesTried || m_WriteFailed;
}

Status TypedKeyValueStore::SyncChanges()
{
    Mutex::AutoLock writing(m_WriteLock);
    Pending pending;
    {
        Mutex::AutoLock guard(m_Lock);
        if (m_Changes == m_ChangesTried)
        {
            // What a failed write left unwritten is tried again now and then (the disk may have
            // room again), quietly while it fails for the same reason.
            if (!m_WriteFailed || ++m_CallsSinceFailure < kRetryEveryCalls)
                return Done{};
            pending.quiet = true;
        }
        TakePending(pending);
    }
    return WritePending(pending);
}

void TypedKeyValueStore::LayChangesOver(std::map<std::string, Value>& values) const
{
    LayOver(values, m_Cleared, m_Touched, m_Claimed, m_Values);
}

void TypedKeyValueStore::LayOver(std::map<std::string, Value>& values, bool cleared,
                                 const std::set<std::string>& touched, const std::set<std::string>& claimed,
                                 const std::map<std::string, Value>& own)
{
    if (cleared)
        values.clear();
    for (const std::string& key : touched)
    {
        if (claimed.count(key) != 0 && values.count(key) != 0)
            continue; // stored first elsewhere: that value holds
        const auto found = own.find(key);
        if (found != own.end())
            values[key] = found->second;
        else
            values.erase(key);
    }
}

void TypedKeyValueStore::ReloadIfChanged()
{
    Mutex::AutoLock guard(m_Lock);
    TakeInChangedFile();
}

void TypedKeyValueStore::TakeInChangedFile()
{
    // A write under way reads the file as it is and takes it in when it ends.
    if (m_Path.empty() || m_Writing)
        return;
    const FileStamp stamp = StampOf(m_Path);
    if (stamp == m_Stamp)
        return;
    m_Stamp = stamp;
    std::string bytes;
    bool missing = false;
    std::map<std::string, Value> values;
    // A file gone or unreadable changes nothing here; one that is not a store is left to the
    // next write, which sets it aside.
    if (!ReadWholeFile(m_Path, bytes, missing) || !Parse(bytes, values))
        return;
    LayChangesOver(values);
    m_Values = std::move(values);
}

std::map<std::string, TypedKeyValueStore::Value> TypedKeyValueStore::Merged(const Pending& pending)
{
    std::string bytes;
    bool missing = false;
    std::map<std::string, Value> merged;
    // Nothing readable or nothing at all (an emptied file) to keep: this store's values are the file.
    if (!ReadWholeFile(pending.path, bytes, missing) || bytes.empty())
        return pending.values;
    if (const Status parsed = Parse(bytes, merged); !parsed)
    {
        // Written meanwhile by something else: kept aside rather than written over.
        (void)SetAside(pending.path, parsed.Error(), "this player's values are written in its place",
                       "this player's values replace it");
        return pending.values;
    }
    LayOver(merged, pending.cleared, pending.touched, pending.claimed, pending.values);
    return merged;
}

Status TypedKeyValueStore::Sync()
{
    Mutex::AutoLock writing(m_WriteLock);
    Pending pending;
    {
        Mutex::AutoLock guard(m_Lock);
        TakePending(pending);
    }
    return WritePending(pending);
}

void TypedKeyValueStore::TakePending(Pending& pending)
{
    m_ChangesTried = m_Changes;
    pending.path = m_Path;
    if (m_Path.empty())
        return;
    pending.values = m_Values;
    pending.touched = m_Touched;
    pending.claimed = m_Claimed;
    pending.cleared = m_Cleared;
    // Changes made while the file is written are laid over what it wrote, and the next write
    // takes them.
    m_Touched.clear();
    m_Claimed.clear();
    m_Cleared = false;
    m_Writing = true;
}

// The file is written without the store's lock, so that readers and writers of values never
// wait on the disk (a slow flash chip, another player holding the folder's lock).
Status TypedKeyValueStore::WritePending(const Pending& pending)
{
    if (pending.path.empty())
        return Done{};
    std::map<std::string, Value> merged;
    FileStamp stamp;
    const std::string failure = WriteFile(pending, merged, stamp);

    Mutex::AutoLock guard(m_Lock);
    m_Writing = false;
    if (pending.path != m_Path) // closed or bound anew meanwhile: nothing of this store to update
        return failure.empty() ? Status(Done{}) : Status(Failure(failure));
    if (!failure.empty())
    {
        // Still to be written, with what changed meanwhile.
        for (const std::string& key : pending.claimed)
            if (m_Touched.count(key) == 0) // not set again meanwhile
                m_Claimed.insert(key);
        m_Touched.insert(pending.touched.begin(), pending.touched.end());
        m_Cleared = m_Cleared || pending.cleared;
        return WriteFailed(failure, pending.quiet);
    }
    if (m_WriteFailed)
        LogString("Preferences: " + m_Path + " is written again");
    m_WriteFailed = false;
    m_LastFailure.clear();
    m_Stamp = stamp;
    LayChangesOver(merged);
    m_Values = std::move(merged);
    return Done{};
}

std::string TypedKeyValueStore::WriteFile(const Pending& pending, std::map<std::string, Value>& merged,
                                          FileStamp& stamp)
{
    const std::string& path = pending.path;
    // The exclusive lock of the file's folder is held until the new file is in place, so two
    // writers of one file take turns (and share the one temporary file safely); the folder is
    // locked rather than a lock file, which would be left beside the values. Without it (a
    // folder that cannot be opened) the write still goes ahead.
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (lock >= 0 && ::flock(lock, LOCK_EX) != 0 && errno == EINTR)
    {
    }
    struct LockRelease
    {
        int fd;
        ~LockRelease()
        {
            if (fd >= 0)
                ::close(fd); // also releases the lock
        }
    } release{lock};

    merged = Merged(pending);
    const std::string bytes = Serialize(merged);
    Status replaced = ReplaceFileContents(path, bytes, {path + ".tmp", 0600, false, true});
    if (!replaced)
        return "Preferences: " + replaced.Error();
    stamp = StampOf(path); // still under the folder's lock: this write's own file
    return std::string();
}

Status TypedKeyValueStore::WriteFailed(const std::string& why, bool quietWhenUnchanged)
{
    if (!quietWhenUnchanged || why != m_LastFailure)
        ErrorString(why);
    m_WriteFailed = true;
    m_CallsSinceFailure = 0;
    m_LastFailure = why;
    return Failure(why);
}
