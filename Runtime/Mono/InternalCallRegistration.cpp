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

#include <iterator>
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

// The options argument (SendMessageOptions) is accepted and not used; a message without a
// receiver is silent.
void Component_SendMessage(zrt::Object* self, zrt::String* methodName, zrt::Object* value,
                           int32_t /*options*/)
{
    Zemra::Component* component = ScriptingWrapperToNativeOrThrow<Zemra::Component>(self);
    if (Zemra::GameObject* gameObject = component->GetGameObjectPtr())
        SendMessageToScripts(*gameObject, ScriptingStringArg{methodName}.ToUTF8().c_str(), value);
}

void GameObject_SendMessage(zrt::Object* self, zrt::String* methodName, zrt::Object* value,
                            int32_t /*options*/)
{
    SendMessageToScripts(*ScriptingWrapperToNativeOrThrow<Zemra::GameObject>(self),
                         ScriptingStringArg{methodName}.ToUTF8().c_str(), value);
}

void Component_BroadcastMessage(zrt::Object* self, zrt::String* methodName, zrt::Object* parameter,
                                int32_t /*options*/)
{
    Zemra::Component* component = ScriptingWrapperToNativeOrThrow<Zemra::Component>(self);
    if (Zemra::GameObject* gameObject = component->GetGameObjectPtr())
        BroadcastMessageToScripts(*gameObject, ScriptingStringArg{methodName}.ToUTF8().c_str(), parameter);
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
