#pragma once
// The records of objects read on the loading thread that wait for the main thread, in the
// order they were queued, with a look-up by instance ID.
//
// Records live in one array (reserved once for a whole file) and are found through an
// open-addressing table of sequence numbers: queuing a file's objects costs no allocation
// per object. A record taken out of the middle is marked and passed over at the front.
// Not locked: the persistent manager holds its integration mutex around every call.

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

class ThreadedActivationQueue
{
public:
    struct Record
    {
        int32_t instanceId = 0;
        Object* object = nullptr;
        bool loaded = false;
        bool erased = false;
    };

    ThreadedActivationQueue();

    [[nodiscard]] bool Empty() const { return m_Live == 0; }
    size_t Size() const { return m_Live; }
    // Room for this many more records without growing.
    void Reserve(size_t more);

    // Queues a record that is not loaded yet. A record of this ID still waiting for its
    // read is the one the read will complete, so none is added; otherwise a new record is
    // queued and the look-up answers it from now on.
    void Queue(int32_t instanceId);
    // The record the look-up answers for this ID, or null.
    Record* Find(int32_t instanceId);
    [[nodiscard]] bool Contains(int32_t instanceId) const
    {
        return m_Index.find(instanceId) != m_Index.end();
    }

    // The oldest record; the queue must not be empty.
    const Record& Front() const { return m_Records[m_Head]; }
    // Removes the oldest record and the look-up's entry for its ID.
    void PopFront();
    // Removes the record the look-up answers for this ID, and that entry; false if none.
    [[nodiscard]] bool Erase(int32_t instanceId);

    // Every record in queue order.
    template <class Function> void ForEach(Function&& function)
    {
        for (size_t i = m_Head; i < m_Records.size(); ++i)
        {
            if (!m_Records[i].erased)
                function(m_Records[i]);
        }
    }
    void Clear();

private:
    Record& At(uint64_t sequence) { return m_Records[static_cast<size_t>(sequence - m_Base)]; }
    // Passes over erased records at the front, and gives the array back for reuse once
    // the front has moved far enough.
    void SkipErasedAndCompact();

    std::vector<Record> m_Records;
    size_t m_Head = 0;   // index of the oldest record still queued
    uint64_t m_Base = 0; // sequence number of m_Records[0]
    size_t m_Live = 0;
    google::dense_hash_map<int32_t, uint64_t> m_Index; // instance ID -> sequence number
};
