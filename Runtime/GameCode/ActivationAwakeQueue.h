#pragma once
// The queue an activation pass fills with the components of a whole subtree before any
// of them is awoken, so a component's awake sees its complete, already active hierarchy.
//
// The loader's awake-after-load queue can take this role once it is available: install a
// factory with SetActivationAwakeQueueFactory. Until then the direct queue below serves.

#include <cstdint>
#include <memory>
#include <vector>

class Object;

namespace Zemra
{
class ActivationAwakeQueue
{
public:
    virtual ~ActivationAwakeQueue() = default;
    virtual void Add(Object& object) = 0;
    // Awakes every queued object that still exists, with the given awake mode.
    virtual void AwakeAll(int32_t mode) = 0;
};

// Keeps instance IDs (an object destroyed by an earlier awake is skipped) and awakes
// them grouped by class ID in ascending order, script behaviours last; within a class
// the queue order is kept.
class DirectActivationAwakeQueue : public ActivationAwakeQueue
{
public:
    void Add(Object& object) override;
    void AwakeAll(int32_t mode) override;

private:
    struct Entry
    {
        int32_t classId;
        int32_t instanceId;
    };
    std::vector<Entry> m_Entries;
};

using ActivationAwakeQueueFactory = std::unique_ptr<ActivationAwakeQueue> (*)();
// Null restores the direct queue.
void SetActivationAwakeQueueFactory(ActivationAwakeQueueFactory factory);
std::unique_ptr<ActivationAwakeQueue> CreateActivationAwakeQueue();
} // namespace Zemra
