#include "Runtime/Mono/InternalCallRegistration.h"

#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/DownloadBindings.h"
#include "Runtime/Mono/EngineServiceBindings.h"
#include "Runtime/Mono/ObjectInternalCalls.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingState.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"

#include <iterator>
#include <string>
#include <vector>

namespace
{
// ---- The bridge's own calls ---------------------------------------------------------------

int32_t Behaviour_get_enabled(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<Zemra::Behaviour>(self)->GetEnabled() ? 1 : 0;
}

void Behaviour_set_enabled(zrt::Object* self, int32_t value)
{
    ScriptingWrapperToNativeOrThrow<Zemra::Behaviour>(self)->SetEnabled(value != 0);
}

// SendMessageOptions: a message that no behaviour receives is reported unless the sender said
// it needs no receiver. (A message that was received may have destroyed the game object.)
constexpr int32_t kRequireReceiver = 0;

void ReportMissingReceiver(const char* call, const std::string& methodName, bool received, int32_t options,
                           int32_t gameObjectID)
{
    if (!received && options == kRequireReceiver)
        ErrorStringObject(std::string(call) + " " + methodName + " has no receiver!", gameObjectID);
}

void SendMessageTo(Zemra::GameObject& gameObject, zrt::String* methodName, zrt::Object* value,
                   int32_t options)
{
    const std::string name = ScriptingStringArg{methodName}.ToUTF8();
    const int32_t id = gameObject.GetInstanceID();
    ReportMissingReceiver("SendMessage", name, SendMessageToScripts(gameObject, name.c_str(), value), options,
                          id);
}

void Component_SendMessage(zrt::Object* self, zrt::String* methodName, zrt::Object* value, int32_t options)
{
    Zemra::Component* component = ScriptingWrapperToNativeOrThrow<Zemra::Component>(self);
    if (Zemra::GameObject* gameObject = component->GetGameObjectPtr())
        SendMessageTo(*gameObject, methodName, value, options);
}

void GameObject_SendMessage(zrt::Object* self, zrt::String* methodName, zrt::Object* value, int32_t options)
{
    SendMessageTo(*ScriptingWrapperToNativeOrThrow<Zemra::GameObject>(self), methodName, value, options);
}

void Component_BroadcastMessage(zrt::Object* self, zrt::String* methodName, zrt::Object* parameter,
                                int32_t options)
{
    Zemra::Component* component = ScriptingWrapperToNativeOrThrow<Zemra::Component>(self);
    Zemra::GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const std::string name = ScriptingStringArg{methodName}.ToUTF8();
    const int32_t id = gameObject->GetInstanceID();
    ReportMissingReceiver("BroadcastMessage", name,
                          BroadcastMessageToScripts(*gameObject, name.c_str(), parameter), options, id);
}

const EngineInternalCall kBridgeInternalCalls[] = {
    {"ZemraEngine.Component::SendMessage", ZEMRA_INTERNAL_CALL(Component_SendMessage)},
    {"ZemraEngine.GameObject::SendMessage", ZEMRA_INTERNAL_CALL(GameObject_SendMessage)},
    {"ZemraEngine.Component::BroadcastMessage", ZEMRA_INTERNAL_CALL(Component_BroadcastMessage)},
    {"ZemraEngine.Behaviour::get_enabled", ZEMRA_INTERNAL_CALL(Behaviour_get_enabled)},
    {"ZemraEngine.Behaviour::set_enabled", ZEMRA_INTERNAL_CALL(Behaviour_set_enabled)},
};

// The bridge's own lists, then those the areas handed in during this run.
std::vector<std::pair<const EngineInternalCall*, size_t>> AllLists()
{
    std::vector<std::pair<const EngineInternalCall*, size_t>> all;
    all.emplace_back(kBridgeInternalCalls, std::size(kBridgeInternalCalls));
    size_t objectModelCalls = 0;
    const EngineInternalCall* objectModel = GetObjectModelInternalCalls(objectModelCalls);
    all.emplace_back(objectModel, objectModelCalls);
    const EngineInternalCallList services = GetEngineServiceInternalCalls();
    all.emplace_back(services.entries, services.count);
    const EngineInternalCallList resources = GetResourceInternalCalls();
    all.emplace_back(resources.entries, resources.count);
    const EngineInternalCallList downloads = GetDownloadInternalCalls();
    all.emplace_back(downloads.entries, downloads.count);
    if (ScriptingState* state = GetScriptingState())
    {
        Mutex::AutoLock lock(state->callListsMutex);
        all.insert(all.end(), state->callLists.begin(), state->callLists.end());
    }
    return all;
}
} // namespace

namespace Scripting
{
void RegisterInternalCall(const char* name, zrt::InternalCallEntry call)
{
    zrt::AddInternalCall(name, call);
}
} // namespace Scripting

void AddEngineInternalCallList(const EngineInternalCall* entries, size_t count)
{
    if (!entries || count == 0)
        return;
    // Handed in by a start-up step: the run's state is there (made at once when the run did
    // not register it).
    ScriptingState* state = EnsureScriptingState();
    if (state == nullptr)
        return;
    Mutex::AutoLock lock(state->callListsMutex);
    for (const auto& kept : state->callLists)
        if (kept.first == entries)
            return;
    state->callLists.emplace_back(entries, count);
}

void RegisterEngineInternalCalls()
{
    for (const auto& [entries, count] : AllLists())
        for (size_t i = 0; i < count; ++i)
            Scripting::RegisterInternalCall(entries[i].name, entries[i].call);
}

void RegisterEngineInternalCallsAndModules()
{
    RegisterEngineInternalCalls();
}

size_t GetEngineInternalCallCount()
{
    size_t total = 0;
    for (const auto& list : AllLists())
        total += list.second;
    return total;
}
