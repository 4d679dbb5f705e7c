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
        double time = 0.0;
        // A call repeating without delay is due at once but counts its repeats from the time
        // it was scheduled; NaN for every other call.
        double repeatFrom = std::numeric_limits<double>::quiet_NaN();
        int32_t frame = -1;
        float repeatRate = 0.0f;
        bool repeat = false;
        void* userData = nullptr;
        DelayedCallFunction call = nullptr;
        CleanupFunction cleanup = nullptr;
        int32_t object = 0;
        int32_t mode = 0;
        int32_t timeStamp = 0;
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

    size_t GetCallCount() const { return m_CallQueue.size(); }

private:
    using Container = std::multimap<double, DelayedCall>;
    // Removes a record, re-pointing the running Update's cursor when it points there.
    void Remove(Container::iterator it);
    Container::iterator Insert(const DelayedCall& call);
    Container::iterator Insert(Container::node_type&& node);
    void CancelMatching(int32_t instanceId, DelayedCallFunction callA, DelayedCallFunction callB,
                        ShouldCancelFunction shouldCancel, void* cancelData);

    Container m_CallQueue;
    Container::iterator m_NextIterator;
    int32_t m_CallObjectsCounter = 0;
};

// The manager in game-manager slot 8, or null.
DelayedCallManager* GetDelayedCallManagerPtr();
inline DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}
} // namespace Zemra
