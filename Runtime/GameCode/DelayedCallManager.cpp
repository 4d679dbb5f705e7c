#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/GameCode/TimeManager.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Zemra
{
namespace
{
double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int32_t CurrentFrame()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextIterator(m_CallQueue.end())
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

DelayedCallManager::Container::iterator DelayedCallManager::Insert(const DelayedCall& call)
{
    // A multimap inserts after all records of an equal key: equal times keep their order.
    return m_CallQueue.insert(Container::value_type(call.time, call));
}

DelayedCallManager::Container::iterator DelayedCallManager::Insert(Container::node_type&& node)
{
    // Hinted at the end: a record due after all others (the common repetition) goes there
    // in constant time; any other lands after all records of an equal time, as above.
    return m_CallQueue.insert(m_CallQueue.end(), std::move(node));
}

void DelayedCallManager::Remove(Container::iterator it)
{
    if (it == m_NextIterator)
        ++m_NextIterator;
    m_CallQueue.erase(it);
}

void DelayedCallManager::CallDelayed(DelayedCallFunction call, Object* object, float delay, void* userData,
                                     float repeatRate, CleanupFunction cleanup, int32_t mode)
{
    DelayedCall record;
    // A delay of exactly 0 is due at once, not at an equal time. A call repeating at a
    // positive rate still counts its repeats from now: from a second early it would catch up
    // about 1/rate runs in its first pass.
    const double now = CurrentTime();
    record.time = static_cast<double>(delay == 0.0f ? -1.0f : delay) + now;
    if (delay == 0.0f && now + static_cast<double>(repeatRate) > now)
        record.repeatFrom = now;
    record.frame = (mode & kDelayedCallNextFrame) ? CurrentFrame() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.call = call;
    record.cleanup = cleanup;
    record.object = object != nullptr ? object->GetInstanceID() : 0;
    record.mode = mode;
    record.timeStamp = m_CallObjectsCounter;
    Insert(record);
}

void DelayedCallManager::CancelMatching(int32_t instanceId, DelayedCallFunction callA,
                                        DelayedCallFunction callB, ShouldCancelFunction shouldCancel,
                                        void* cancelData)
{
    std::vector<DelayedCall> removed;
    for (auto it = m_CallQueue.begin(); it != m_CallQueue.end();)
    {
        const DelayedCall& record = it->second;
        const bool matches = record.object == instanceId && (record.call == callA || record.call == callB) &&
                             (shouldCancel == nullptr || shouldCancel(record.userData, cancelData));
        auto next = std::next(it);
        if (matches)
        {
            removed.push_back(record);
            Remove(it);
        }
        it = next;
    }
    // Clean-ups run after the removal: they may schedule or cancel again.
    for (const DelayedCall& record : removed)
        if (record.cleanup != nullptr && record.userData != nullptr)
            record.cleanup(record.userData);
}

void DelayedCallManager::CancelCallDelayed(Object* object, DelayedCallFunction call,
                                           ShouldCancelFunction shouldCancel, void* cancelData)
{
    CancelMatching(object != nullptr ? object->GetInstanceID() : 0, call, call, shouldCancel, cancelData);
}

void DelayedCallManager::CancelAllForObject(Object* object, DelayedCallFunction callA,
                                            DelayedCallFunction callB)
{
    CancelMatching(object != nullptr ? object->GetInstanceID() : 0, callA, callB, nullptr, nullptr);
}

void DelayedCallManager::Update(int32_t mask)
{
    const double now = CurrentTime();
    const int32_t currentFrame = CurrentFrame();
    ++m_CallObjectsCounter;

    auto it = m_CallQueue.begin();
    while (it != m_CallQueue.end() && it->first <= now)
    {
        m_NextIterator = std::next(it);
        DelayedCall& record = it->second;
        if ((record.mode & mask) == 0 || record.timeStamp == m_CallObjectsCounter ||
            record.frame > currentFrame)
        {
            it = m_NextIterator;
            continue;
        }
        Object* object = FindObjectNoLock(record.object);
        if (object == nullptr)
        {
            const DelayedCall gone = record;
            Remove(it);
            if (gone.cleanup != nullptr && gone.userData != nullptr)
                gone.cleanup(gone.userData);
        }
        else if (record.repeat)
        {
            // The record's own node moves to its next time: no allocation per repetition.
            // Taking it out first leaves every other position as inserting a copy and
            // removing the old record would (the cursor already points past it).
            auto node = m_CallQueue.extract(it);
            DelayedCall& next = node.mapped();
            const double previousTime = next.time;
            const double base = std::isnan(next.repeatFrom) ? previousTime : next.repeatFrom;
            next.repeatFrom = std::numeric_limits<double>::quiet_NaN();
            next.time = base + static_cast<double>(next.repeatRate);
            if (next.mode & kDelayedCallNextFrame)
                next.frame = currentFrame + 1;
            // A repeat whose time does not advance (a rate of 0 or below, or one too small
            // for the time's precision) would run again and again in this run: it waits
            // for the next run instead.
            if (!(next.time > previousTime))
                next.timeStamp = m_CallObjectsCounter;
            node.key() = next.time;
            const DelayedCallFunction call = next.call;
            void* const userData = next.userData;
            auto inserted = Insert(std::move(node));
            // A catch-up copy placed before the cursor must still be visited in this run.
            if (m_NextIterator == m_CallQueue.end() || m_NextIterator->first > inserted->first)
                m_NextIterator = inserted;
            call(object, userData);
        }
        else
        {
            const DelayedCall once = record;
            Remove(it);
            once.call(object, once.userData);
            if (once.cleanup != nullptr && once.userData != nullptr)
                once.cleanup(once.userData);
        }
        it = m_NextIterator;
    }
    m_NextIterator = m_CallQueue.end();
}

void DelayedCallManager::ClearAll()
{
    std::vector<DelayedCall> records;
    for (auto& entry : m_CallQueue)
        records.push_back(entry.second);
    m_CallQueue.clear();
    m_NextIterator = m_CallQueue.end();
    for (const DelayedCall& record : records)
        if (record.cleanup != nullptr && record.userData != nullptr)
            record.cleanup(record.userData);
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    Object* manager = GetGameManager(ManagerContext_DelayedCallManager);
    return manager != nullptr && manager->GetClassID() == ClassID(DelayedCallManager)
               ? CheckedObjectCast<DelayedCallManager>(manager)
               : nullptr;
}
} // namespace Zemra
