#include "scripting-api/ZemraEngine/Events.h"

#include "scripting-api/ZemraEngine/DataMembers.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include "platform/script-runtime/Invoke.h"

namespace ZemraEngine::Events
{
ZRT_BEGIN_CLASS(ZemraAction, zrt::kEngineAssemblyName, "ZemraEngine.Events")
    ZRT_METHOD(Invoke);
ZRT_END_CLASS()
ZRT_BEGIN_ENUM(PersistentListenerMode, zrt::kEngineAssemblyName, "ZemraEngine.Events")
    ZRT_ENUM_VALUE(EventDefined);
    ZRT_ENUM_VALUE(Void);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(ZemraEventCallState, zrt::kEngineAssemblyName, "ZemraEngine.Events")
    ZRT_ENUM_VALUE(Off);
    ZRT_ENUM_VALUE(EditorAndRuntime);
    ZRT_ENUM_VALUE(RuntimeOnly);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(PersistentCall, zrt::kEngineAssemblyName, "ZemraEngine.Events")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(m_Target);
    ZRT_FIELD(m_MethodName);
    ZRT_FIELD(m_Mode);
    ZRT_FIELD(m_CallState);
    ZRT_FIELD(m_Reported).Private().NotSerialized();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(PersistentCallGroup, zrt::kEngineAssemblyName, "ZemraEngine.Events")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(m_Calls);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ZemraEventBase, zrt::kEngineAssemblyName, "ZemraEngine.Events")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(m_PersistentCalls);
    ZRT_FIELD(m_ListenerTargets).Private().NotSerialized();
    ZRT_FIELD(m_ListenerFunctions).Private().NotSerialized();
    ZRT_METHOD(GetPersistentEventCount);
    ZRT_METHOD(RemoveAllListeners);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(ZemraEvent<>, zrt::kEngineAssemblyName, "ZemraEngine.Events", "ZemraEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_METHOD(Invoke);
ZRT_END_CLASS()

namespace EventDetail
{
zrt::Class* EventDefinition()
{
    static zrt::Class* const s_Definition = zrt::detail::CreateGenericDefinition(
        zrt::kEngineAssemblyName, "ZemraEngine.Events", "ZemraEvent`1", zrt::ClassOf<ZemraEventBase>(),
        int32_t(sizeof(ZemraEvent<float>)));
    return s_Definition;
}
} // namespace EventDetail

namespace
{
// The parameter the mode asks for: one that takes the event's argument, or none (also for an
// event without an argument, a null argument class).
bool TakesArgument(const zrt::Method* method, PersistentListenerMode mode, zrt::Class* argumentClass,
                   bool argumentIsValue)
{
    if (mode == PersistentListenerMode::Void || argumentClass == nullptr)
        return method->GetParamCount() == 0;
    if (mode != PersistentListenerMode::EventDefined || method->GetParamCount() != 1)
        return false;
    const zrt::Type* parameter = method->GetParamType(0);
    if (parameter->byRef || parameter->GetClass() == nullptr)
        return false;
    return argumentIsValue ? parameter->GetClass() == argumentClass
                           : argumentClass->IsSubclassOf(parameter->GetClass());
}

// The marked method of the call on the target's class or its nearest parent, or null.
zrt::Method* FindCallMethod(zrt::Class* klass, const std::string& name)
{
    for (; klass != nullptr; klass = klass->GetParent())
        if (zrt::Method* method = DataMembers::FindDeclaredMethod(klass, name))
            return method;
    return nullptr;
}
} // namespace

PersistentCall* PersistentCall::New(ZemraEngine::Object* target, const std::string& methodName,
                                    PersistentListenerMode mode)
{
    PersistentCall* call = zrt::New<PersistentCall>();
    call->m_Target = target;
    call->m_MethodName = zrt::String::New(methodName);
    call->m_Mode = mode;
    return call;
}

ZemraEngine::Object* ZemraEventBase::GetPersistentTarget(int32_t index)
{
    return (*m_PersistentCalls->m_Calls)[index]->m_Target;
}

std::string ZemraEventBase::GetPersistentMethodName(int32_t index)
{
    return (*m_PersistentCalls->m_Calls)[index]->methodName();
}

void ZemraEventBase::AddPersistentCall(ZemraEngine::Object* target, const std::string& methodName,
                                       PersistentListenerMode mode)
{
    m_PersistentCalls->m_Calls->Add(PersistentCall::New(target, methodName, mode));
}

void ZemraEventBase::SetPersistentListenerState(int32_t index, ZemraEventCallState state)
{
    (*m_PersistentCalls->m_Calls)[index]->m_CallState = state;
}

void ZemraEventBase::RemoveAllListeners()
{
    m_ListenerTargets->Clear();
    m_ListenerFunctions->Clear();
}

void ZemraEventBase::AddListenerFunction(int64_t function, zrt::Object* target)
{
    m_ListenerFunctions->Add(function);
    m_ListenerTargets->Add(target);
}

void ZemraEventBase::RemoveListenerFunction(int64_t function, zrt::Object* target)
{
    for (int32_t i = m_ListenerFunctions->Count() - 1; i >= 0; --i)
    {
        if ((*m_ListenerFunctions)[i] == function && (*m_ListenerTargets)[i] == target)
        {
            m_ListenerFunctions->RemoveAt(i);
            m_ListenerTargets->RemoveAt(i);
            return;
        }
    }
}

void ZemraEventBase::InvokeWith(void* argument, zrt::Class* argumentClass, bool argumentIsValue,
                                ListenerCall callListener)
{
    zrt::List<PersistentCall*>* calls = m_PersistentCalls != nullptr ? m_PersistentCalls->m_Calls : nullptr;
    // A call may add or remove calls: each list's entries are read by index while there are any.
    for (int32_t i = 0; calls != nullptr && i < calls->Count(); ++i)
    {
        PersistentCall* call = (*calls)[i];
        if (call == nullptr || call->m_CallState == ZemraEventCallState::Off ||
            !ZemraEngine::Object::Alive(call->m_Target))
            continue;
        zrt::Method* method = FindCallMethod(call->m_Target->GetClass(), call->methodName());
        if (method == nullptr || !TakesArgument(method, call->m_Mode, argumentClass, argumentIsValue))
        {
            if (!call->m_Reported)
                Debug::LogError("The event's stored call " + call->m_Target->GetClass()->GetFullName() + "." +
                                    call->methodName() + " finds no method stored data may call with " +
                                    (call->m_Mode == PersistentListenerMode::Void || argumentClass == nullptr
                                         ? std::string("no argument")
                                         : "an argument of " + argumentClass->GetFullName()),
                                call->m_Target);
            call->m_Reported = true;
            continue;
        }
        zrt::Method* target = zrt::ObjectGetVirtualMethod(call->m_Target, method);
        void* arguments[] = {argument};
        zrt::CallMethod(target, call->m_Target,
                        call->m_Mode == PersistentListenerMode::Void || argumentClass == nullptr ? nullptr
                                                                                                 : arguments);
    }
    for (int32_t i = 0; i < m_ListenerFunctions->Count(); ++i)
        callListener((*m_ListenerFunctions)[i], (*m_ListenerTargets)[i], argument);
}

void ZemraEvent<>::Invoke()
{
    InvokeWith(nullptr, nullptr, false,
               [](int64_t function, zrt::Object* target, void*)
               { reinterpret_cast<Listener>(function)(target); });
}

void RegisterEventClasses()
{
    zrt::RegisterClasses<ZemraAction, PersistentCall, PersistentCallGroup, ZemraEventBase, ZemraEvent<>>();
    zrt::ClassOf<PersistentListenerMode>();
    zrt::ClassOf<ZemraEventCallState>();
    EventDetail::EventDefinition();
}
} // namespace ZemraEngine::Events
