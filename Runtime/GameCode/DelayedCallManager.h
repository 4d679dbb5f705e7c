#pragma once
// Native functions run later: after a delay in seconds, optionally repeating at a fixed
// rate, in chosen passes of the frame, and only while the object the call is about still
// exists. Main thread only.
//
// Times are kept in float64 (the frame clock's precision): a float32 time stops
// advancing by small repeat rates once the game has run for long.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace Zemra
{
// Pass bits and flags of a delayed call; the same bits make the mask of Update.
enum DelayedCallMode : int32_t
{
    kDelayedCallFixedStep = 1,
    kDelayedCallFrame = 2,
    kDelayedCallStartOfFrame = 4,
    kDelayedCallNextFrame = 8,
    kDelayedCallAfterLevelLoad = 16,
    kDelayedCallEndOfFrame = 32,
};

class DelayedCallManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(DelayedCallManager, DelayedCallManager, GlobalGameManager, false)
public:
    using DelayedCallFunction = void (*)(Object* object, void* userData);
    using CleanupFunction = void (*)(void* userData);
    using ShouldCancelFunction = bool (*)(void* userData, void* cancelData);

    struct DelayedCall
    {
        // What a pass reads of a record it passes over comes first.
        double time = 0.0;
        // Scheduling order: records of an equal time run in it.
        uint64_t sequence = 0;
        int32_t frame = -1;
        int32_t mode = 0;
        int32_t timeStamp = 0;
        int32_t object = 0;
        // A call repeating without delay is due at once but counts its repeats from the time
        // it was scheduled; NaN for every other call.
        double repeatFrom = std::numeric_limits<double>::quiet_NaN();
        float repeatRate = 0.0f;
        bool repeat = false;
        void* userData = nullptr;
        DelayedCallFunction call = nullptr;
        CleanupFunction cleanup = nullptr;
    };

    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    void CallDelayed(DelayedCallFunction call, Object* object, float delay, void* userData, float repeatRate,
                     CleanupFunction cleanup, int32_t mode);
    void CancelCallDelayed(Object* object, DelayedCallFunction call, ShouldCancelFunction shouldCancel,
                           void* cancelData);
    void CancelAllForObject(Object* object, DelayedCallFunction callA, DelayedCallFunction callB);
    virtual void Update(int32_t mask);
    void ClearAll();

    size_t GetCallCount() const { return m_CallQueue.size() + m_LaneLiveCount; }

private:
    // Records are ordered by (time, sequence) across two stores: calls without delay of one
    // mode (a coroutine's next step, due in the next frame) append to the lane while their
    // times do not decrease; every other record sits in the tree.
    using Container = std::multimap<double, DelayedCall>;
    struct LaneEntry
    {
        bool live;
        DelayedCall call;
    };
    // A position in both stores: the tree's next record and the lane's next entry.
    struct Cursor
    {
        Container::iterator tree;
        uint64_t lane;
    };

    // The order of records: by time, records of an equal time by sequence. (A NaN time,
    // equal to every time, goes by sequence alone.)
    [[nodiscard]] static bool RunsBefore(const DelayedCall& a, const DelayedCall& b)
    {
        return a.time < b.time || (!(b.time < a.time) && a.sequence < b.sequence);
    }
    // Removes a record, re-pointing the running Update's cursor when it points there.
    void Remove(Container::iterator it);
    void RemoveFromLane(uint64_t position);
    LaneEntry& LaneAt(uint64_t position) { return m_Lane[position & (m_Lane.size() - 1)]; }
    void AppendToLane(const DelayedCall& call);
    Container::iterator Insert(const DelayedCall& call);
    Container::iterator Insert(Container::node_type&& node);
    // Skips dead lane entries; answers whether the next record comes from the lane (false at
    // the end of both stores when the tree is at its end too).
    [[nodiscard]] bool NextIsInLane(Cursor& cursor);
    const DelayedCall* RecordAt(Cursor& cursor, bool& inLane);
    void CompactLane();
    void CancelMatching(int32_t instanceId, DelayedCallFunction callA, DelayedCallFunction callB,
                        ShouldCancelFunction shouldCancel, void* cancelData);

    Container m_CallQueue;
    // The tree's records by object, so that a cancellation for one object (a behaviour's
    // start, when it is switched off in the frame it came) looks at its records alone, not at
    // every record of a screen of thousands of new behaviours. Keyed by object and the record's
    // place, so that taking one record out (each repeating call moves to its next time every
    // run) finds it at once among its object's many.
    std::map<std::pair<int32_t, const DelayedCall*>, Container::iterator> m_TreeByObject;
    Container::iterator InsertUnindexed(Container::node_type&& node);
    void IndexTreeRecord(Container::iterator it);
    void UnindexTreeRecord(Container::iterator it);
    // Nodes of removed records, reused by the next inserts (up to kMaxSpareNodes kept).
    std::vector<Container::node_type> m_SpareNodes;
    Container::iterator m_NextIterator;
    // A ring (a power-of-two count of entries) of the positions m_LaneBegin to m_LaneEnd, which
    // only grow: a position names its entry for as long as it is in the lane, also when the
    // ring grows. Dead entries are skipped, and dropped while no walk is under way (Update and
    // the cancellations hold positions).
    std::vector<LaneEntry> m_Lane;
    uint64_t m_LaneBegin = 0;
    uint64_t m_LaneEnd = 0;
    size_t m_LaneLiveCount = 0;
    int32_t m_LaneWalks = 0;
    // The mode of every entry: an empty lane takes the mode of the call it first receives.
    int32_t m_LaneMode = 0;
    uint64_t m_NextSequence = 0;
    int32_t m_CallObjectsCounter = 0;
};

// The manager in game-manager slot 8, or null.
DelayedCallManager* GetDelayedCallManagerPtr();
inline DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}
} // namespace Zemra
