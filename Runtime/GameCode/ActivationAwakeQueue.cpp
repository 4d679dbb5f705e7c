#include "Runtime/GameCode/ActivationAwakeQueue.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"

#include <algorithm>

namespace Zemra
{
namespace
{
ActivationAwakeQueueFactory gFactory = nullptr;

// Script behaviours are awoken after every native component.
int64_t SortKey(int32_t classId)
{
    return classId == ClassID(MonoBehaviour) ? (int64_t(1) << 32) : classId;
}
} // namespace

void DirectActivationAwakeQueue::Add(Object& object)
{
    m_Entries.push_back({object.GetClassID(), object.GetInstanceID()});
}

void DirectActivationAwakeQueue::AwakeAll(int32_t mode)
{
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const Entry& a, const Entry& b) { return SortKey(a.classId) < SortKey(b.classId); });
    // The list is copied out: an awake may activate other objects and fill a new queue.
    std::vector<Entry> entries;
    entries.swap(m_Entries);
    for (const Entry& entry : entries)
    {
        Object* object = FindObjectNoLock(entry.instanceId);
        if (object != nullptr)
            object->AwakeAfterLoad(mode);
    }
}

void SetActivationAwakeQueueFactory(ActivationAwakeQueueFactory factory)
{
    gFactory = factory;
}

std::unique_ptr<ActivationAwakeQueue> CreateActivationAwakeQueue()
{
    if (gFactory != nullptr)
        return gFactory();
    return std::make_unique<DirectActivationAwakeQueue>();
}
} // namespace Zemra
