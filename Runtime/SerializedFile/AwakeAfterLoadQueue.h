#pragma once
// Objects that arrive together (a level, the objects a loading thread hands over, the
// copies of an instantiation, the global managers) are entered into the instance-ID
// table first and then woken in an order that lets each kind rely on the kinds woken
// before it. Eight buckets by class, woken from 0 to 7:
//   0 game managers, 1 assets and other non-components, 2 rigid bodies, 3 canvases,
//   4 game objects and components, 5 animators, 6 terrain data, 7 script behaviours.
//
// A queue is used by one thread at a time; awakening runs on the main thread.

#include "Runtime/Allocator/MemoryManager.h"

#include <cstdint>

class Object;

// Wakes one object with the mode. An object read from a file (the mode carries
// kDidLoadFromDisk) gets its consistency check first: the check repairs what damaged,
// partly missing or older data left behind, and the awake then builds on the repaired
// values (the time manager derives its fixed-step rate from the clamped timestep). Copies
// and activations are only woken.
void AwakeObjectAfterLoad(Object& object, int32_t mode);

class AwakeAfterLoadQueue
{
public:
    static constexpr int32_t kBucketCount = 8;

    struct Item
    {
        Object* object;
        int32_t instanceId;
        int32_t classId;
    };

    explicit AwakeAfterLoadQueue(MemoryLabel label);
    ~AwakeAfterLoadQueue();
    AwakeAfterLoadQueue(const AwakeAfterLoadQueue&) = delete;
    AwakeAfterLoadQueue& operator=(const AwakeAfterLoadQueue&) = delete;

    static int32_t DetermineBucket(int32_t classId);

    // Room for n entries in buckets 1 to 7 (bucket 0 grows on demand).
    void Reserve(size_t n);
    void Add(Object& object);
    // Enters every queued object into the instance-ID table under its own ID.
    void RegisterInstanceIDs();
    // Sorted form (level loads, thread-loaded hand-over): each bucket by instance ID.
    void AwakeAllSorted(int32_t mode);
    // Ordered form (instantiation, activation): buckets 0..6 in the order added; bucket 7
    // by script execution order ascending, then instance ID descending.
    void AwakeAllOrdered(int32_t mode);
    void AwakeBucket(int32_t bucket, int32_t mode);
    void ClearBucket(int32_t bucket);
    void Clear();

    size_t GetBucketSize(int32_t bucket) const { return m_Buckets[bucket].size; }
    size_t GetBucketCapacity(int32_t bucket) const { return m_Buckets[bucket].capacity; }
    const Item& GetItem(int32_t bucket, size_t index) const { return m_Buckets[bucket].items[index]; }
    [[nodiscard]] bool IsEmpty() const;

    // The execution order of a behaviour's script (the scripting bridge installs it;
    // without one every behaviour counts as order 0). Kept by the running loading state
    // (SerializedFileState.h) until its clean-up; outside a run setting it keeps nothing.
    using ExecutionOrderCallback = int32_t (*)(Object& behaviour);
    static void SetExecutionOrderCallback(ExecutionOrderCallback callback);
    [[nodiscard]] static bool HasExecutionOrderCallback();

private:
    struct Bucket
    {
        Item* items = nullptr;
        size_t size = 0;
        size_t capacity = 0;
    };
    void Grow(Bucket& bucket, size_t capacity);
    void AwakeItems(const Bucket& bucket, int32_t mode);
    void SortByInstanceID(Bucket& bucket);

    MemoryLabel m_Label;
    Bucket m_Buckets[kBucketCount];
};
