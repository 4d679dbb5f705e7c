#pragma once

#include "base/Threads/Mutex.h"
#include "base/Utilities/Expected.h"
// A typed key-value store kept in one file: the stand-in for the device's user defaults.
//
// Values are 32-bit integers, 32-bit floats or texts, and keep their type: a reader asks
// for the value under a key and inspects its type itself. Writes change memory at once;
// Sync writes the store to its file: a temporary file beside it with mode 0600, flushed to
// disk, then renamed over the old one, so a crash leaves the old or the new file, never a
// torn one. Another process may hold the same file open (a second player in the same home):
// Sync takes the exclusive lock of the file's folder, reads the file as it now is and writes
// it back with this store's own changes since its last write on top (the keys it set or
// removed, and a Clear), so neither process undoes what the other saved; the store then holds
// the merged values. A file missing, emptied or unreadable at that moment is written from this
// store alone; one that cannot be read as a store (a newer player's) is first moved to "<path>.bad",
// as Open does, saying why. SyncChanges writes it only when something changed since the last
// write was tried, so its owner may call it often (the device's own periodic flush).
//
// File layout, little-endian: "ZPRF", uint32 version 1, uint32 record count, then per
// record: uint8 type (1 int, 2 float, 3 text), uint32 key length, key bytes, then the
// value: int32, float bits (uint32), or uint32 length and the text bytes.
//
// Every operation takes the store's own lock, so any thread may use it. A write holds that lock
// only to take the values and to take in what it wrote, never while the disk works: readers and
// setters on another thread go on meanwhile, and their changes are written by the next write.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TypedKeyValueStore
{
public:
    enum class ValueType : uint8_t
    {
        kInt = 1,
        kFloat = 2,
        kString = 3,
    };

    struct Value
    {
        ValueType type = ValueType::kInt;
        int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };

    // Binds the store to a file and loads it: a missing or empty file is an empty store. A file that
    // cannot be read as a store is logged with the reason, moved aside to "<path>.bad" (so the
    // next Sync does not destroy it) and the store starts empty; the answer is then a failure.
    // A file that exists but cannot be read leaves the store unbound (kept in memory only).
    Status Open(const std::string& path);
    // Forgets the file and every value (the store becomes an unbound, empty one).
    void Close();
    const std::string& GetPath() const { return m_Path; }

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // Stores the text under the key unless a value is there already: in this store now, or in the
    // file when the next write reads it (another process stored one first, unseen here). That
    // write keeps the file's value, which the store then holds: of two processes claiming one key
    // at once, the first to write gives its value to both.
    void SetStringIfAbsent(const std::string& key, const std::string& value);
    std::optional<Value> Get(const std::string& key) const;
    // Removes the key here and, at the next write, from the file, taking in a file another
    // process wrote first (one stat when unchanged); true when a value was there, or a write
    // under way may find one in the file (the removal is then written too).
    [[nodiscard]] bool Remove(const std::string& key);
    std::vector<std::string> Keys() const;
    void Clear();

    // Takes in what another process wrote to the file since this store last read or wrote it
    // (this store's own changes not yet written stay on top), so values another player saved
    // are seen while this one runs. Cheap when the file is unchanged (one stat); its owner
    // calls it at each frame's end and before reading a secret.
    void ReloadIfChanged();

    // Writes the store to its file (nothing to do when no file is bound). A failure, with its
    // reason also logged, when the file could not be written; the old file is then untouched.
    Status Sync();
    // Sync when a value was set or removed since the last Sync was tried (successful or not: a
    // file that cannot be written is tried again at the next change, not at every call). After a
    // failed write, every kRetryEveryCalls-th call tries again without a change (a disk that had
    // no room may have some now), logging only a failure whose reason differs from the last.
    Status SyncChanges();
    // Whether SyncChanges has anything to do: a change not yet tried, or a failed write to try
    // again.
    [[nodiscard]] bool HasChangesToWrite() const;
    static constexpr uint32_t kRetryEveryCalls = 60; // about a second of the player's frames

    // The file's bytes for these values, and their reading (a failure names what is malformed
    // and its byte offset).
    static std::string Serialize(const std::map<std::string, Value>& values);
    static Status Parse(std::string_view bytes, std::map<std::string, Value>& values);

    // Which file was last read or written, to tell when another writer replaced it.
    struct FileStamp
    {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t changedSeconds = 0;
        int64_t changedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    // A write's view of the store, taken under the lock; the file is written from it alone.
    struct Pending
    {
        std::string path;
        std::map<std::string, Value> values;
        std::set<std::string> touched;
        std::set<std::string> claimed; // of touched: a value the file holds stays
        bool cleared = false;
        bool quiet = false; // a retry: a failure for the same reason as the last is not logged
    };

    void Put(const std::string& key, Value value);
    // ReloadIfChanged under the lock held.
    void TakeInChangedFile() REQUIRES(m_Lock);
    // Unbound and empty, as Open starts and Close leaves the store.
    void Forget() REQUIRES(m_Lock);
    void TakePending(Pending& pending) REQUIRES(m_Lock);
    Status WritePending(const Pending& pending) REQUIRES(m_WriteLock) EXCLUDES(m_Lock);
    // Writes the file, and answers the values written and the file's stamp, or why it failed.
    static std::string WriteFile(const Pending& pending, std::map<std::string, Value>& merged,
                                 FileStamp& stamp);
    Status WriteFailed(const std::string& why, bool quietWhenUnchanged) REQUIRES(m_Lock);
    // This store's changes since its last write, laid over other values.
    void LayChangesOver(std::map<std::string, Value>& values) const REQUIRES(m_Lock);
    static void LayOver(std::map<std::string, Value>& values, bool cleared,
                        const std::set<std::string>& touched, const std::set<std::string>& claimed,
                        const std::map<std::string, Value>& own);
    // The values to write: the file's present values with the write's changes on top.
    static std::map<std::string, Value> Merged(const Pending& pending);

    // Held for a whole write, so writes take turns; taken before m_Lock, never while holding it.
    Mutex m_WriteLock ACQUIRED_BEFORE(m_Lock);
    mutable Mutex m_Lock;
    std::string m_Path GUARDED_BY(m_Lock);
    std::map<std::string, Value> m_Values GUARDED_BY(m_Lock);
    // Changes made, and the count the last tried Sync covered.
    uint64_t m_Changes GUARDED_BY(m_Lock) = 0;
    uint64_t m_ChangesTried GUARDED_BY(m_Lock) = 0;
    // The last write failed (its reason kept), and the SyncChanges calls since.
    bool m_WriteFailed GUARDED_BY(m_Lock) = false;
    uint32_t m_CallsSinceFailure GUARDED_BY(m_Lock) = 0;
    std::string m_LastFailure GUARDED_BY(m_Lock);
    // What changed since the last successful write: the keys set or removed, and whether the
    // store was cleared first.
    std::set<std::string> m_Touched GUARDED_BY(m_Lock);
    // Of those, the keys set only where nothing was stored (SetStringIfAbsent).
    std::set<std::string> m_Claimed GUARDED_BY(m_Lock);
    bool m_Cleared GUARDED_BY(m_Lock) = false;
    FileStamp m_Stamp GUARDED_BY(m_Lock);
    // A write is under way without the lock; a reload waits for it to take the file in.
    bool m_Writing GUARDED_BY(m_Lock) = false;
};
