#include "Runtime/BaseClasses/PersistentManagerInterface.h"

#include <atomic>

namespace
{
std::atomic<PersistentManagerInterface*> gManager{nullptr};
}

PersistentManagerInterface* GetPersistentManagerInterface()
{
    return gManager.load(std::memory_order_acquire);
}

void SetPersistentManagerInterface(PersistentManagerInterface* manager)
{
    gManager.store(manager, std::memory_order_release);
}
