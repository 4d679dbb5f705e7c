#pragma once
// The engine's callbacks and events (namespace ZemraEngine.Events).
//
// ZemraAction: a callback without arguments that script code combines and removes by function
// and target.
//
// ZemraEvent<T>: a serializable event with one argument, and ZemraEvent<> (script class
// "ZemraEvent") its argument-less form: a list of calls stored with the component that holds
// the event, and listeners that code adds at run time. Invoke runs the stored calls in their
// order, then the run-time listeners in the order they were added; an exception of a call
// passes to the caller of Invoke.
//
// A stored call names a target object and one of its methods that stored data may name (marked
// CallableFromData, on the target's class or a parent), taking the event's argument
// (EventDefined; for the argument-less form, nothing) or nothing (Void). A call that is off, whose target is
// missing or destroyed, or whose method is not there is skipped; a method that is not there (or takes other
// parameters) is reported once per stored call. So a scene file reaches only what its classes offer to data.
//
// Declaring an event type: a serializable subclass of ZemraEvent<T> in the holder's image,
//
//   class ClickedEvent : public ZemraEngine::Events::ZemraEvent<float>   (or ZemraEvent<>)
//   {
//       ZRT_CLASS(ClickedEvent, ZemraEngine::Events::ZemraEvent<float>)
//   };
//   ZRT_BEGIN_CLASS_NAMED(ClickedEvent, kImage, "Menu", "ClickedEvent")
//       ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
//   ZRT_END_CLASS()
//
// Main thread only.

#include "scripting-api/ZemraEngine/CallbackChain.h"
#include "scripting-api/ZemraEngine/GenericClasses.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace ZemraEngine::Events
{
// A callback without arguments: a function with the object it acts on, and the callbacks combined
// after it. Null is the empty callback.
class ZemraAction : public CallbackChain<ZemraAction>
{
    ZRT_CLASS(ZemraAction, zrt::MulticastDelegate)
};

// What a stored call hands its method.
enum class PersistentListenerMode : int32_t
{
    EventDefined = 0, // the event's argument
    Void = 1,         // nothing
};
ZRT_ENUM(PersistentListenerMode);

// When a stored call runs; the player has no editor, so both states but Off run.
enum class ZemraEventCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};
ZRT_ENUM(ZemraEventCallState);

class PersistentCall : public zrt::Object
{
    ZRT_CLASS(PersistentCall, zrt::Object)
public:
    ZemraEngine::Object* m_Target = nullptr;
    zrt::String* m_MethodName = nullptr;
    PersistentListenerMode m_Mode = PersistentListenerMode::EventDefined;
    ZemraEventCallState m_CallState = ZemraEventCallState::RuntimeOnly;
    // Run time: the missing method was reported.
    bool m_Reported = false;

    static PersistentCall* New(ZemraEngine::Object* target, const std::string& methodName,
                               PersistentListenerMode mode);
    ZemraEngine::Object* target() const { return m_Target; }
    std::string methodName() const { return zrt::String::ToUTF8(m_MethodName); }
};

class PersistentCallGroup : public zrt::Object
{
    ZRT_CLASS(PersistentCallGroup, zrt::Object)
public:
    zrt::List<PersistentCall*>* m_Calls = zrt::List<PersistentCall*>::New();
};

// The argument-type-independent part of every event.
class ZemraEventBase : public zrt::Object
{
    ZRT_CLASS(ZemraEventBase, zrt::Object)
public:
    PersistentCallGroup* m_PersistentCalls = zrt::New<PersistentCallGroup>();
    // Run time: the listeners' targets and functions, in the order added.
    zrt::List<zrt::Object*>* m_ListenerTargets = zrt::List<zrt::Object*>::New();
    zrt::List<int64_t>* m_ListenerFunctions = zrt::List<int64_t>::New();

    int32_t GetPersistentEventCount() { return m_PersistentCalls->m_Calls->Count(); }
    ZemraEngine::Object* GetPersistentTarget(int32_t index);
    std::string GetPersistentMethodName(int32_t index);
    // Stored calls are made by data; code adds one with this (for tools and tests).
    void AddPersistentCall(ZemraEngine::Object* target, const std::string& methodName,
                           PersistentListenerMode mode);
    void SetPersistentListenerState(int32_t index, ZemraEventCallState state);
    // Run-time listeners only; stored calls stay.
    void RemoveAllListeners();

protected:
    using ListenerCall = void (*)(int64_t function, zrt::Object* target, void* argument);
    void AddListenerFunction(int64_t function, zrt::Object* target);
    void RemoveListenerFunction(int64_t function, zrt::Object* target);
    // `argument` as a method invocation takes it (a reference itself, a value by address); a
    // null `argumentClass` is the argument-less form (its calls take nothing).
    void InvokeWith(void* argument, zrt::Class* argumentClass, bool argumentIsValue,
                    ListenerCall callListener);
};

namespace EventDetail
{
zrt::Class* EventDefinition();
}

// ZemraEvent<> takes no argument, ZemraEvent<T> one.
template <class... T> class ZemraEvent;

// An event without arguments. Script class "ZemraEvent".
template <> class ZemraEvent<> : public ZemraEventBase
{
    ZRT_CLASS(ZemraEvent, ZemraEventBase)
public:
    // A run-time listener: a function with the object it acts on (which the event keeps alive).
    using Listener = void (*)(zrt::Object* target);

    void AddListener(Listener listener, zrt::Object* target = nullptr)
    {
        AddListenerFunction(reinterpret_cast<int64_t>(listener), target);
    }
    // The last listener with this function and target; nothing when there is none.
    void RemoveListener(Listener listener, zrt::Object* target = nullptr)
    {
        RemoveListenerFunction(reinterpret_cast<int64_t>(listener), target);
    }
    void Invoke();
};

// An event with one argument of type T: a script class pointer (BaseEventData*) or a value
// type (float, bool, Vector2, Color ...). Script class "ZemraEvent`1".
template <class T> class ZemraEvent<T> : public ZemraEventBase
{
    using Argument = std::remove_pointer_t<T>;
    static constexpr bool kIsValue = !std::is_pointer_v<T>;

public:
    using Super = ZemraEventBase;
    using ZrtSelf = ZemraEvent;
    // A run-time listener: a function with the object it acts on (which the event keeps alive).
    using Listener = void (*)(zrt::Object* target, T argument);
    static zrt::Class* StaticClass()
    {
        return GenericClassOf<ZemraEvent>(EngineApiGenericClasses(), EventDetail::EventDefinition(),
                                          zrt::ClassOf<Argument>());
    }
    static void ZrtDescribe(zrt::ClassBuilder<ZemraEvent>& builder)
    {
        builder.Flags(zrt::kTypeSerializable);
        builder.template Method<&ZemraEvent::Invoke>("Invoke");
    }

    void AddListener(Listener listener, zrt::Object* target = nullptr)
    {
        AddListenerFunction(reinterpret_cast<int64_t>(listener), target);
    }
    // The last listener with this function and target; nothing when there is none.
    void RemoveListener(Listener listener, zrt::Object* target = nullptr)
    {
        RemoveListenerFunction(reinterpret_cast<int64_t>(listener), target);
    }
    void Invoke(T argument)
    {
        InvokeWith(ArgumentPointer(argument), zrt::ClassOf<Argument>(), kIsValue,
                   [](int64_t function, zrt::Object* target, void* value)
                   {
                       auto listener = reinterpret_cast<Listener>(function);
                       if constexpr (kIsValue)
                           listener(target, *static_cast<T*>(value));
                       else
                           listener(target, static_cast<T>(value));
                   });
    }

private:
    static void* ArgumentPointer(T& argument)
    {
        if constexpr (kIsValue)
            return &argument;
        else
            return argument;
    }
};

void RegisterEventClasses();
} // namespace ZemraEngine::Events
