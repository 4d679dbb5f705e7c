#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/GameCode/TimeManager.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Zemra
{
namespace
{
constexpr size_t kMaxSpareNodes = 64;
// Dead lane entries kept before a compaction, and the smallest ring.
constexpr size_t kLaneSlack = 64;
constexpr size_t kLaneMinimumSize = 64;
// How many lane entries ahead Update asks for the object look-up.
constexpr uint64_t kLaneLookupAhead = 4;

double CurrentTime(const TimeManager* time)
{
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int32_t CurrentFrame(const TimeManager* time)
{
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
    if (m_SpareNodes.empty())
    {
        auto inserted = m_CallQueue.insert(m_CallQueue.end(), Container::value_type(call.time, call));
        inserted->second.sequence = m_NextSequence++;
        IndexTreeRecord(inserted);
        return inserted;
    }
    Container::node_type node = std::move(m_SpareNodes.back());
    m_SpareNodes.pop_back();
    node.key() = call.time;
    node.mapped() = call;
    return Insert(std::move(node));
}

DelayedCallManager::Container::iterator DelayedCallManager::Insert(Container::node_type&& node)
{
    // A multimap inserts after all records of an equal key: equal times keep their order.
    // Hinted at the end: a record due after all others (the common repetition) goes there
    // in constant time; any other lands after all records of an equal time.
    const auto inserted = InsertUnindexed(std::move(node));
    IndexTreeRecord(inserted);
    return inserted;
}

DelayedCallManager::Container::iterator DelayedCallManager::InsertUnindexed(Container::node_type&& node)
{
    node.mapped().sequence = m_NextSequence++;
    return m_CallQueue.insert(m_CallQueue.end(), std::move(node));
}

void DelayedCallManager::IndexTreeRecord(Container::iterator it)
{
    m_TreeByObject.emplace(std::make_pair(it->second.object, &it->second), it);
}

void DelayedCallManager::UnindexTreeRecord(Container::iterator it)
{
    m_TreeByObject.erase(std::make_pair(it->second.object, &it->second));
}

void DelayedCallManager::Remove(Container::iterator it)
{
    UnindexTreeRecord(it);
    if (it == m_NextIterator)
        ++m_NextIterator;
    if (m_SpareNodes.size() < kMaxSpareNodes)
        m_SpareNodes.push_back(m_CallQueue.extract(it));
    else
        m_CallQueue.erase(it);
}

void DelayedCallManager::RemoveFromLane(uint64_t position)
{
    LaneAt(position).live = false;
    --m_LaneLiveCount;
}

void DelayedCallManager::AppendToLane(const DelayedCall& call)
{
    if (m_LaneEnd - m_LaneBegin == m_Lane.size())
    {
        // Twice the entries, each at its position's place in the larger ring.
        std::vector<LaneEntry> grown(std::max<size_t>(kLaneMinimumSize, m_Lane.size() * 2));
        for (uint64_t position = m_LaneBegin; position != m_LaneEnd; ++position)
            grown[position & (grown.size() - 1)] = LaneAt(position);
        m_Lane.swap(grown);
    }
    LaneEntry& entry = LaneAt(m_LaneEnd++);
    entry.live = true;
    entry.call = call;
    ++m_LaneLiveCount;
}

void DelayedCallManager::CompactLane()
{
    if (m_LaneWalks != 0)
        return;
    while (m_LaneBegin != m_LaneEnd && !LaneAt(m_LaneBegin).live)
        ++m_LaneBegin;
    // Dead entries behind a waiting one (a call for another pass) are dropped once they
    // outnumber the live ones: the live ones close up towards the end.
    const size_t dead = static_cast<size_t>(m_LaneEnd - m_LaneBegin) - m_LaneLiveCount;
    if (dead <= kLaneSlack || dead <= m_LaneLiveCount)
        return;
    uint64_t to = m_LaneEnd;
    for (uint64_t from = m_LaneEnd; from != m_LaneBegin;)
    {
        --from;
        if (LaneAt(from).live)
            LaneAt(--to) = LaneAt(from);
    }
    m_LaneBegin = to;
}

bool DelayedCallManager::NextIsInLane(Cursor& cursor)
{
    while (cursor.lane != m_LaneEnd && !LaneAt(cursor.lane).live)
        ++cursor.lane;
    if (cursor.lane == m_LaneEnd)
        return false;
    return cursor.tree == m_CallQueue.end() || !RunsBefore(cursor.tree->second, LaneAt(cursor.lane).call);
}

const DelayedCallManager::DelayedCall* DelayedCallManager::RecordAt(Cursor& cursor, bool& inLane)
{
    inLane = NextIsInLane(cursor);
    if (inLane)
        return &LaneAt(cursor.lane).call;
    return cursor.tree != m_CallQueue.end() ? &cursor.tree->second : nullptr;
}

void DelayedCallManager::CallDelayed(DelayedCallFunction call, Object* object, float delay, void* userData,
                                     float repeatRate, CleanupFunction cleanup, int32_t mode)
{
    // A delay that is not a number has no place in the time order: kept, its record would
    // stand before records scheduled after it and, never due, hold them all back.
    if (std::isnan(delay))
    {
        ErrorStringObject("The delay of a delayed call is not a number; the call is made without delay",
                          object != nullptr ? object->GetInstanceID() : 0);
        delay = 0.0f;
    }
    DelayedCall record;
    // A delay of exactly 0 is due at once, not at an equal time. A call repeating at a
    // positive rate still counts its repeats from now: from a second early it would catch up
    // about 1/rate runs in its first pass.
    const TimeManager* time = GetTimeManagerPtr();
    const double now = CurrentTime(time);
    record.time = static_cast<double>(delay == 0.0f ? -1.0f : delay) + now;
    if (delay == 0.0f && now + static_cast<double>(repeatRate) > now)
        record.repeatFrom = now;
    record.frame = (mode & kDelayedCallNextFrame) ? CurrentFrame(time) + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.call = call;
    record.cleanup = cleanup;
    record.object = object != nullptr ? object->GetInstanceID() : 0;
    record.mode = mode;
    record.timeStamp = m_CallObjectsCounter;
    if (delay == 0.0f && (m_LaneBegin == m_LaneEnd ||
                          (record.mode == m_LaneMode && LaneAt(m_LaneEnd - 1).call.time <= record.time)))
    {
        CompactLane();
        if (m_LaneBegin == m_LaneEnd)
            m_LaneMode = record.mode;
        record.sequence = m_NextSequence++;
        AppendToLane(record);
        return;
    }
    Insert(record);
}

void DelayedCallManager::CancelMatching(int32_t instanceId, DelayedCallFunction callA,
                                        DelayedCallFunction callB, ShouldCancelFunction shouldCancel,
                                        void* cancelData)
{
    const auto callMatches = [&](const DelayedCall& record)
    { return record.object == instanceId && (record.call == callA || record.call == callB); };
    ++m_LaneWalks;
    // The object's records of the tree (from its index) and of the lane, in the order of the
    // records: the order in which they are asked and their clean-ups run.
    std::vector<Container::iterator> tree;
    for (auto entry = m_TreeByObject.lower_bound({instanceId, nullptr});
         entry != m_TreeByObject.end() && entry->first.first == instanceId; ++entry)
        if (callMatches(entry->second->second))
            tree.push_back(entry->second);
    std::sort(tree.begin(), tree.end(),
              [](Container::iterator a, Container::iterator b) { return RunsBefore(a->second, b->second); });
    std::vector<uint64_t> lane;
    for (uint64_t position = m_LaneBegin; position != m_LaneEnd; ++position)
        if (LaneAt(position).live && callMatches(LaneAt(position).call))
            lane.push_back(position);
    std::vector<DelayedCall> removed;
    for (size_t t = 0, l = 0; t < tree.size() || l < lane.size();)
    {
        const bool inLane =
            l < lane.size() && (t == tree.size() || !RunsBefore(tree[t]->second, LaneAt(lane[l]).call));
        const DelayedCall& record = inLane ? LaneAt(lane[l]).call : tree[t]->second;
        if (shouldCancel == nullptr || shouldCancel(record.userData, cancelData))
        {
            removed.push_back(record);
            if (inLane)
                RemoveFromLane(lane[l]);
            else
                Remove(tree[t]);
        }
        if (inLane)
            ++l;
        else
            ++t;
    }
    --m_LaneWalks;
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
    ASSERT_MAIN_THREAD("DelayedCallManager::Update");
    const TimeManager* time = GetTimeManagerPtr();
    const double now = CurrentTime(time);
    const int32_t currentFrame = CurrentFrame(time);
    ++m_CallObjectsCounter;

    const auto skipped = [&](const DelayedCall& record)
    {
        return (record.mode & mask) == 0 || record.timeStamp == m_CallObjectsCounter ||
               record.frame > currentFrame;
    };
    ++m_LaneWalks;
    // A pass of other modes passes over the whole lane (its entries share one mode).
    Cursor cursor{m_CallQueue.begin(), (m_LaneMode & mask) != 0 ? m_LaneBegin : m_LaneEnd};
    for (;;)
    {
        // The next record by (time, sequence) that this pass runs: the walk ends at the first
        // record not yet due. The lane's entries before the tree's next record are passed in
        // a loop of their own (a pass passes over every due record of other passes).
        const DelayedCall* tree = cursor.tree != m_CallQueue.end() ? &cursor.tree->second : nullptr;
        const DelayedCall* found = nullptr;
        bool ended = false;
        for (; cursor.lane != m_LaneEnd; ++cursor.lane)
        {
            const LaneEntry& entry = LaneAt(cursor.lane);
            if (!entry.live)
                continue;
            if (tree != nullptr && RunsBefore(*tree, entry.call))
                break;
            ended = !(entry.call.time <= now);
            if (ended || !skipped(entry.call))
            {
                found = &entry.call;
                break;
            }
            // Entries added during this run are the lane's last: none of them runs in it.
            if (entry.call.timeStamp == m_CallObjectsCounter)
            {
                cursor.lane = m_LaneEnd;
                break;
            }
        }
        if (ended)
            break;
        const bool inLane = found != nullptr;
        if (!inLane)
        {
            if (tree == nullptr || !(tree->time <= now))
                break;
            if (skipped(*tree))
            {
                ++cursor.tree;
                continue;
            }
            found = tree;
            m_NextIterator = std::next(cursor.tree);
        }
        else
        {
            // Cursors past the record: a call may remove records (the tree's cursor is
            // re-pointed then) or add them (at the lane's end, or in the tree).
            m_NextIterator = cursor.tree;
        }
        const uint64_t laneNext = inLane ? cursor.lane + 1 : cursor.lane;
        // The look-up of a lane entry's object misses the cache (one random bucket each): it
        // is asked for a few entries ahead, during the calls before.
        if (inLane && cursor.lane + kLaneLookupAhead < m_LaneEnd)
            PrefetchObjectLookup(LaneAt(cursor.lane + kLaneLookupAhead).call.object);
        const DelayedCall& record = *found;
        Object* object = FindObjectNoLock(record.object);
        if (object == nullptr)
        {
            const DelayedCall gone = record;
            if (inLane)
                RemoveFromLane(cursor.lane);
            else
                Remove(cursor.tree);
            if (gone.cleanup != nullptr && gone.userData != nullptr)
                gone.cleanup(gone.userData);
        }
        else if (record.repeat)
        {
            // The record's own node moves to its next time: no allocation per repetition.
            // Taking it out first leaves every other position as inserting a copy and
            // removing the old record would (the cursor already points past it). A record of
            // the lane moves to the tree.
            // A record of the tree keeps its entry in the index (same object, same node): only
            // the entry's iterator is set again once the node is back in the tree.
            Container::node_type node;
            auto indexed = m_TreeByObject.end();
            if (inLane)
            {
                const auto copied = Insert(record);
                UnindexTreeRecord(copied);
                node = m_CallQueue.extract(copied);
                RemoveFromLane(cursor.lane);
            }
            else
            {
                indexed = m_TreeByObject.find({cursor.tree->second.object, &cursor.tree->second});
                node = m_CallQueue.extract(cursor.tree);
            }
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
            auto inserted = m_CallQueue.end();
            if (indexed != m_TreeByObject.end())
            {
                inserted = InsertUnindexed(std::move(node));
                indexed->second = inserted;
            }
            else
                inserted = Insert(std::move(node));
            // A catch-up copy placed before the cursor must still be visited in this run.
            if (m_NextIterator == m_CallQueue.end() || m_NextIterator->first > inserted->first)
                m_NextIterator = inserted;
            call(object, userData);
        }
        else
        {
            const DelayedCall once = record;
            if (inLane)
                RemoveFromLane(cursor.lane);
            else
                Remove(cursor.tree);
            once.call(object, once.userData);
            if (once.cleanup != nullptr && once.userData != nullptr)
                once.cleanup(once.userData);
        }
        cursor.tree = m_NextIterator;
        cursor.lane = laneNext;
    }
    m_NextIterator = m_CallQueue.end();
    --m_LaneWalks;
    CompactLane();
}

void DelayedCallManager::ClearAll()
{
    std::vector<DelayedCall> records;
    Cursor cursor{m_CallQueue.begin(), m_LaneBegin};
    bool inLane = false;
    while (const DelayedCall* found = RecordAt(cursor, inLane))
    {
        records.push_back(*found);
        if (inLane)
            ++cursor.lane;
        else
            ++cursor.tree;
    }
    m_CallQueue.clear();
    m_TreeByObject.clear();
    m_NextIterator = m_CallQueue.end();
    // Positions stay: a running Update may hold one.
    for (uint64_t position = m_LaneBegin; position != m_LaneEnd; ++position)
        LaneAt(position).live = false;
    m_LaneLiveCount = 0;
    CompactLane();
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
