#include "scripting-api/UI/Events/ExecuteEvents.h"

#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include "platform/script-runtime/Invoke.h"

#include <string>

namespace ZemraEngine::EventSystems
{
using UI::GetScriptingUIState;
using UI::ScriptingUIState;
ZRT_BEGIN_INTERFACE(IEventSystemHandler, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)
ZRT_END_CLASS()

#define ZEMRA_UI_REGISTER_HANDLER(Interface, Operation, Record, Accessor)                                    \
    ZRT_BEGIN_INTERFACE(Interface, ZemraUI::kUIAssemblyName, ZemraUI::kEventSystemsNamespace)                \
        ZRT_IMPLEMENTS(IEventSystemHandler);                                                                 \
        ZRT_ABSTRACT_METHOD(Operation, void(Record*));                                                       \
    ZRT_END_CLASS()
ZEMRA_UI_HANDLER_INTERFACES(ZEMRA_UI_REGISTER_HANDLER)
#undef ZEMRA_UI_REGISTER_HANDLER

namespace
{
using UI::ObjectPool;
using HandlerList = zrt::List<zrt::Object*>;

void ClearHandlerList(HandlerList* list)
{
    list->Clear();
}

ObjectPool<HandlerList*>* HandlerListPool()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.handlerListPool == nullptr)
        state.handlerListPool = ObjectPool<HandlerList*>::New(nullptr, &ClearHandlerList);
    return state.handlerListPool;
}

zrt::List<Transform*>* InternalTransformList()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.eventPathTransforms == nullptr)
        state.eventPathTransforms = zrt::List<Transform*>::New(30);
    return state.eventPathTransforms;
}

// Calls the interface's operation on the handler; the handler's exceptions propagate.
template <class Interface> void CallOperation(zrt::Object* handler, BaseEventData* eventData)
{
    using Record = typename Interface::RecordType;
    Record* record = ExecuteEvents::ValidateEventData<Record>(eventData);
    static zrt::Method* const s_Operation =
        zrt::ClassOf<Interface>()->GetMethodFromName(Interface::kOperation, 1);
    zrt::Method* method = zrt::ObjectGetVirtualMethod(handler, s_Operation);
    void* args[] = {record};
    zrt::CallMethod(method, handler, args);
}

bool IsEligible(Component* component)
{
    if (!component->GetClass()->IsSubclassOf(zrt::ClassOf<Behaviour>()))
        return true;
    auto* behaviour = static_cast<Behaviour*>(component);
    return behaviour->enabled() && behaviour->isActiveAndEnabled();
}
} // namespace

#define ZEMRA_UI_DEFINE_ACCESSOR(Interface, Operation, Record, Accessor)                                     \
    EventFunction<Interface> ExecuteEvents::Accessor()                                                       \
    {                                                                                                        \
        return &CallOperation<Interface>;                                                                    \
    }
ZEMRA_UI_HANDLER_INTERFACES(ZEMRA_UI_DEFINE_ACCESSOR)
#undef ZEMRA_UI_DEFINE_ACCESSOR

BaseEventData* ExecuteEvents::ValidateEventDataOf(BaseEventData* data, zrt::Class* expected)
{
    if (data != nullptr && data->GetClass()->IsSubclassOf(expected))
        return data;
    const std::string actual = data == nullptr ? std::string("null") : data->GetClass()->GetFullName();
    zrt::RaiseArgumentException("Invalid type: %s passed to event expecting %s", actual.c_str(),
                                expected->GetFullName().c_str());
}

void ExecuteEvents::GetEventList(zrt::Class* handlerType, GameObject* go, zrt::List<zrt::Object*>* results)
{
    if (results == nullptr)
        zrt::RaiseArgumentException("Results array is null\nParameter name: results");
    if (!ZemraEngine::Object::Alive(go) || !go->activeInHierarchy())
        return;
    UI::ComponentListPool::ComponentList* components = UI::ComponentListPool::Get();
    for (Component* component : go->GetComponents<Component>())
        components->Add(component);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Component* component = (*components)[i];
        if (component != nullptr && component->GetClass()->IsSubclassOf(handlerType) && IsEligible(component))
            results->Add(component);
    }
    UI::ComponentListPool::Release(components);
}

bool ExecuteEvents::ExecuteOf(zrt::Class* handlerType, GameObject* target, BaseEventData* data,
                              void (*functor)(zrt::Object*, BaseEventData*))
{
    HandlerList* handlers = HandlerListPool()->Get();
    GetEventList(handlerType, target, handlers);
    for (int32_t i = 0; i < handlers->Count(); ++i)
    {
        zrt::Object* handler = (*handlers)[i];
        if (!handler->GetClass()->IsSubclassOf(handlerType))
        {
            zrt::Exception* failure = zrt::NewException(zrt::ClassOf<zrt::Exception>(),
                                                        ("Type " + handlerType->GetFullName() + " expected " +
                                                         handler->GetClass()->GetFullName() + " received.")
                                                            .c_str());
            Debug::LogException(failure);
            continue;
        }
        try
        {
            functor(handler, data);
        }
        catch (const zrt::ManagedException& failure)
        {
            Debug::LogException(failure.GetException());
        }
    }
    const int32_t count = handlers->Count();
    HandlerListPool()->Release(handlers);
    return count > 0;
}

void ExecuteEvents::GetEventChain(GameObject* root, zrt::List<Transform*>* eventChain)
{
    zrt::RaiseIfNull(eventChain);
    eventChain->Clear();
    if (!ZemraEngine::Object::Alive(root))
        return;
    for (Transform* t = root->transform(); ZemraEngine::Object::Alive(t); t = t->parent())
        eventChain->Add(t);
}

GameObject* ExecuteEvents::ExecuteHierarchyOf(zrt::Class* handlerType, GameObject* root, BaseEventData* data,
                                              void (*functor)(zrt::Object*, BaseEventData*))
{
    zrt::List<Transform*>* chain = InternalTransformList();
    GetEventChain(root, chain);
    // A dispatch started from a handler refills the same list; the walk goes on over its content.
    for (int32_t i = 0; i < chain->Count(); ++i)
    {
        GameObject* go = (*chain)[i]->gameObject();
        if (ExecuteOf(handlerType, go, data, functor))
            return go;
    }
    return nullptr;
}

bool ExecuteEvents::CanHandleEventOf(zrt::Class* handlerType, GameObject* go)
{
    HandlerList* handlers = HandlerListPool()->Get();
    GetEventList(handlerType, go, handlers);
    const int32_t count = handlers->Count();
    HandlerListPool()->Release(handlers);
    return count != 0;
}

GameObject* ExecuteEvents::GetEventHandlerOf(zrt::Class* handlerType, GameObject* root)
{
    if (!ZemraEngine::Object::Alive(root))
        return nullptr;
    for (Transform* t = root->transform(); ZemraEngine::Object::Alive(t); t = t->parent())
    {
        if (CanHandleEventOf(handlerType, t->gameObject()))
            return t->gameObject();
    }
    return nullptr;
}

void RegisterExecuteEventsClasses()
{
    zrt::ClassOf<IEventSystemHandler>();
#define ZEMRA_UI_TOUCH_HANDLER(Interface, Operation, Record, Accessor) zrt::ClassOf<Interface>();
    ZEMRA_UI_HANDLER_INTERFACES(ZEMRA_UI_TOUCH_HANDLER)
#undef ZEMRA_UI_TOUCH_HANDLER
}
} // namespace ZemraEngine::EventSystems
