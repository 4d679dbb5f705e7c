#pragma once
// The object model's state: what the area keeps between its "object statics" step and that
// step's clean-up, reached through one pointer the step sets and the clean-up clears. Each
// part is made and ended by the file that owns it; null before the step and after its
// clean-up, so a second start in the same process begins from nothing. Private to
// Runtime/BaseClasses.

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectTableMutex.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CommonStringTable;
class InstanceIdTable;
class MemoryPool;
class MessageForwarder;
class MessageHandler;
struct MessageIdentifier;
class PersistentManagerInterface;
struct ClassRegistryState;
struct ClassCallbackEntry;
struct ScriptingObjectBindings;

// The first run-time instance ID handed out is this minus two.
constexpr int32_t kFirstRunTimeInstanceIdCounter = -10;

struct ObjectModelState
{
    ClassRegistryState* classRegistry = nullptr;
    // Per class ID: the registration, start-up and clean-up callbacks of the "classes" and
    // "messages" steps.
    std::vector<ClassCallbackEntry>* classCallbacks = nullptr;
    InstanceIdTable* instanceIds = nullptr;
    int32_t instanceIdCounter GUARDED_BY(GetObjectTableMutex()) = kFirstRunTimeInstanceIdCounter;
    // One entry per object event registration.
    MemoryPool* eventPool = nullptr;
    // The managers in their slots and the slots' class IDs (-1 until the classes step).
    GameManagerTable gameManagers = {};
    // Above zero while destruction must be delayed (DisallowImmediateDestroy).
    int32_t disallowImmediateDestroy = 0;
    // Read by the loading thread.
    std::atomic<PersistentManagerInterface*> persistentManager{nullptr};
    // The scripting layer's (ScriptingObjectBindings.h); read by any thread that binds a wrapper.
    std::atomic<const ScriptingObjectBindings*> scriptingBindings{nullptr};
    // The shared common strings (SharedConstString.cpp); read by any thread that makes strings.
    CommonStringTable* commonStrings = nullptr;
    // The eight arrays the player invokes at fixed moments (CallbackArray.cpp).
    CallbackArray globalCallbacks[kGlobalCallbackArrayCount] = {};

    // Messages (MessageHandler.cpp): the registered records in registration order, and beside
    // each the record numbering writes to (null for a built-in one, whose ID is fixed).
    std::vector<const MessageIdentifier*> registeredMessages;
    std::vector<MessageIdentifier*> numberedMessages;
    bool builtinMessagesRegistered = false;
    // The numbered table from numbering to the "messages" clean-up; the handlers registered
    // before the build; the largest class ID derived from Component (0 until found).
    MessageHandler* messageTable = nullptr;
    std::vector<MessageForwarder>* pendingForwarders = nullptr;
    int32_t largestComponentClassId = 0;
};

namespace ObjectModelDetail
{
// The one pointer to the state (ObjectModelStartup.cpp); look-ups of objects read it inline.
extern ObjectModelState* gState;
} // namespace ObjectModelDetail

// The state while the object model runs, else null.
inline ObjectModelState* FindObjectModelState()
{
    return ObjectModelDetail::gState;
}
// The "object statics" step makes it first and ends it last.
void BeginObjectModelState();
void EndObjectModelState();
// Empties every game manager slot and forgets the slots' class IDs (GameManager.cpp): the
// steps that register and forget the classes. A manager's own deletion empties its slots.
void ClearGameManagerTable();
