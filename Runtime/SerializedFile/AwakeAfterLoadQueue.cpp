#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/SerializedFile/SerializedFileState.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
int32_t ExecutionOrderOf(int32_t instanceId)
{
    Object* object = PPtrToObject(instanceId);
    if (object == nullptr || !object->IsDerivedFromClassID(ClassID(MonoBehaviour)))
        return 0;
    const SerializedFileState* state = GetSerializedFileState();
    AwakeAfterLoadQueue::ExecutionOrderCallback callback =
        state != nullptr ? state->executionOrder.load(std::memory_order_acquire) : nullptr;
    return callback != nullptr ? callback(*object) : 0;
}
} // namespace

void AwakeObjectAfterLoad(Object& object, int32_t mode)
{
    if ((mode & kDidLoadFromDisk) != 0)
        object.CheckConsistency();
    object.AwakeAfterLoad(mode);
}

AwakeAfterLoadQueue::AwakeAfterLoadQueue(MemoryLabel label) : m_Label(label) {}

AwakeAfterLoadQueue::~AwakeAfterLoadQueue()
{
    Clear();
}

void AwakeAfterLoadQueue::SetExecutionOrderCallback(ExecutionOrderCallback callback)
{
    if (SerializedFileState* state = GetSerializedFileState())
        state->executionOrder.store(callback, std::memory_order_release);
}

bool AwakeAfterLoadQueue::HasExecutionOrderCallback()
{
    const SerializedFileState* state = GetSerializedFileState();
    return state != nullptr && state->executionOrder.load(std::memory_order_acquire) != nullptr;
}

int32_t AwakeAfterLoadQueue::DetermineBucket(int32_t classId)
{
    if (classId == ClassID(MonoBehaviour))
        return 7;
    if (classId == ClassID(Animator))
        return 5;
    if (classId == ClassID(TerrainData))
        return 6;
    if (classId == ClassID(Rigidbody2D) || classId == ClassID(Rigidbody))
        return 2;
    if (classId == ClassID(GameObject))
        return 4;
    if (classId == ClassID(Canvas))
        return 3;
    if (IsDerivedFrom(classId, ClassID(Component)))
        return 4;
    if (IsDerivedFrom(classId, ClassID(GameManager)))
        return 0;
    return 1;
}

void AwakeAfterLoadQueue::Grow(Bucket& bucket, size_t capacity)
{
    if (capacity <= bucket.capacity)
        return;
    Item* items = static_cast<Item*>(
        MemoryAllocate(capacity * sizeof(Item), alignof(Item), m_Label, 0, __FILE__, __LINE__));
    if (bucket.size > 0)
        std::memcpy(items, bucket.items, bucket.size * sizeof(Item));
    if (bucket.items != nullptr)
        MemoryFree(bucket.items, m_Label);
    bucket.items = items;
    bucket.capacity = capacity;
}

void AwakeAfterLoadQueue::Reserve(size_t n)
{
    for (int32_t i = 1; i < kBucketCount; ++i)
        Grow(m_Buckets[i], n);
}

void AwakeAfterLoadQueue::Add(Object& object)
{
    const int32_t classId = object.GetClassID();
    Bucket& bucket = m_Buckets[DetermineBucket(classId)];
    if (bucket.size == bucket.capacity)
        Grow(bucket, std::max<size_t>(1, bucket.capacity * 2));
    bucket.items[bucket.size++] = Item{&object, object.GetInstanceID(), classId};
}

void AwakeAfterLoadQueue::RegisterInstanceIDs()
{
    ObjectTableLock lock;
    for (const Bucket& bucket : m_Buckets)
    {
        for (size_t i = 0; i < bucket.size; ++i)
            RegisterObjectWithExistingId(bucket.items[i].object);
    }
}

void AwakeAfterLoadQueue::SortByInstanceID(Bucket& bucket)
{
    std::sort(bucket.items, bucket.items + bucket.size,
              [](const Item& a, const Item& b) { return a.instanceId < b.instanceId; });
}

void AwakeAfterLoadQueue::AwakeItems(const Bucket& bucket, int32_t mode)
{
    for (size_t i = 0; i < bucket.size; ++i)
    {
        // An object destroyed since it was queued is skipped.
        if (Object* object = PPtrToObject(bucket.items[i].instanceId))
            AwakeObjectAfterLoad(*object, mode);
    }
}

void AwakeAfterLoadQueue::AwakeBucket(int32_t bucket, int32_t mode)
{
    if (bucket < 0 || bucket >= kBucketCount)
        return;
    SortByInstanceID(m_Buckets[bucket]);
    AwakeItems(m_Buckets[bucket], mode);
}

void AwakeAfterLoadQueue::AwakeAllSorted(int32_t mode)
{
    for (int32_t i = 0; i < kBucketCount; ++i)
        AwakeBucket(i, mode);
}

void AwakeAfterLoadQueue::AwakeAllOrdered(int32_t mode)
{
    for (int32_t i = 0; i < kBucketCount - 1; ++i)
        AwakeItems(m_Buckets[i], mode);

    Bucket& behaviours = m_Buckets[kBucketCount - 1];
    struct Keyed
    {
        int32_t order;
        Item item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(behaviours.size);
    for (size_t i = 0; i < behaviours.size; ++i)
        keyed.push_back(Keyed{ExecutionOrderOf(behaviours.items[i].instanceId), behaviours.items[i]});
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b)
              { return a.order != b.order ? a.order < b.order : a.item.instanceId > b.item.instanceId; });
    for (size_t i = 0; i < keyed.size(); ++i)
        behaviours.items[i] = keyed[i].item;
    AwakeItems(behaviours, mode);
}

void AwakeAfterLoadQueue::ClearBucket(int32_t bucket)
{
    if (bucket < 0 || bucket >= kBucketCount)
        return;
    Bucket& b = m_Buckets[bucket];
    if (b.items != nullptr)
        MemoryFree(b.items, m_Label);
    b = Bucket();
}

void AwakeAfterLoadQueue::Clear()
{
    for (int32_t i = 0; i < kBucketCount; ++i)
        ClearBucket(i);
}

bool AwakeAfterLoadQueue::IsEmpty() const
{
    for (const Bucket& bucket : m_Buckets)
    {
        if (bucket.size != 0)
            return false;
    }
    return true;
}
