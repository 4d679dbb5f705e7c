#include "Runtime/BaseClasses/PersistentManagerInterface.h"

#include "Runtime/BaseClasses/ObjectModelState.h"
#include "base/Utilities/Log.h"

PersistentManagerInterface* GetPersistentManagerInterface()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->persistentManager.load(std::memory_order_acquire) : nullptr;
}

void SetPersistentManagerInterface(PersistentManagerInterface* manager)
{
    ObjectModelState* state = FindObjectModelState();
    if (state != nullptr)
        state->persistentManager.store(manager, std::memory_order_release);
    else if (manager != nullptr)
        ErrorString("SetPersistentManagerInterface: the object model is not running");
}
