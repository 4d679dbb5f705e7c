#pragma once
// Delivery of UI events to the components that handle them. A component handles an event by
// implementing one of the handler interfaces below (ZRT_IMPLEMENTS plus a registered method of
// the interface's operation name taking the record). ExecuteEvents finds the handling
// components on an object, or on the first object up its transform chain that has one, and
// calls them with the record; it is the only dispatch path of the UI. A handler's exception is
// logged and the other handlers still run. Main thread only.

#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/UI/Support/ObjectPool.h"

#include <cstdint>

namespace ZemraEngine::EventSystems
{
// The marker interface all handler interfaces derive from.
struct IEventSystemHandler
{
    ZRT_INTERFACE(IEventSystemHandler)
};

#define ZEMRA_UI_HANDLER_INTERFACES(X)                                                                       \
    X(IPointerEnterHandler, OnPointerEnter, PointerEventData, pointerEnterHandler)                           \
    X(IPointerExitHandler, OnPointerExit, PointerEventData, pointerExitHandler)                              \
    X(IPointerDownHandler, OnPointerDown, PointerEventData, pointerDownHandler)                              \
    X(IPointerUpHandler, OnPointerUp, PointerEventData, pointerUpHandler)                                    \
    X(IPointerClickHandler, OnPointerClick, PointerEventData, pointerClickHandler)                           \
    X(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData, initializePotentialDrag) \
    X(IBeginDragHandler, OnBeginDrag, PointerEventData, beginDragHandler)                                    \
    X(IDragHandler, OnDrag, PointerEventData, dragHandler)                                                   \
    X(IEndDragHandler, OnEndDrag, PointerEventData, endDragHandler)                                          \
    X(IDropHandler, OnDrop, PointerEventData, dropHandler)                                                   \
    X(IScrollHandler, OnScroll, PointerEventData, scrollHandler)                                             \
    X(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData, updateSelectedHandler)                        \
    X(ISelectHandler, OnSelect, BaseEventData, selectHandler)                                                \
    X(IDeselectHandler, OnDeselect, BaseEventData, deselectHandler)                                          \
    X(IMoveHandler, OnMove, AxisEventData, moveHandler)                                                      \
    X(ISubmitHandler, OnSubmit, BaseEventData, submitHandler)                                                \
    X(ICancelHandler, OnCancel, BaseEventData, cancelHandler)

// Each interface names its operation and the record type it takes.
#define ZEMRA_UI_DECLARE_HANDLER(Interface, Operation, Record, Accessor)                                     \
    struct Interface                                                                                         \
    {                                                                                                        \
        ZRT_INTERFACE(Interface)                                                                             \
        using RecordType = Record;                                                                           \
        static constexpr const char* kOperation = #Operation;                                                \
    };
ZEMRA_UI_HANDLER_INTERFACES(ZEMRA_UI_DECLARE_HANDLER)
#undef ZEMRA_UI_DECLARE_HANDLER

// The call of one handler interface's operation: the handler (a component implementing T)
// and the record.
template <class T> using EventFunction = void (*)(zrt::Object* handler, BaseEventData* eventData);

class ExecuteEvents
{
public:
    // The record as T when it is a T (or derived); else raises ArgumentException
    // "Invalid type: {actual} passed to event expecting {T}".
    template <class T> static T* ValidateEventData(BaseEventData* data)
    {
        return static_cast<T*>(ValidateEventDataOf(data, zrt::ClassOf<T>()));
    }
    static BaseEventData* ValidateEventDataOf(BaseEventData* data, zrt::Class* expected);

    // Calls the functor for every enabled handler of T on the target itself; true when at least
    // one was found.
    template <class T>
    [[nodiscard]] static bool Execute(GameObject* target, BaseEventData* data, EventFunction<T> functor)
    {
        return ExecuteOf(zrt::ClassOf<T>(), target, data, functor);
    }
    // The first object of the chain from root upwards on which Execute found a handler, or null.
    template <class T>
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData* data, EventFunction<T> functor)
    {
        return ExecuteHierarchyOf(zrt::ClassOf<T>(), root, data, functor);
    }
    // The root or its nearest ancestor that handles T; null when none does. Sends nothing.
    template <class T> static GameObject* GetEventHandler(GameObject* root)
    {
        return GetEventHandlerOf(zrt::ClassOf<T>(), root);
    }
    template <class T> [[nodiscard]] static bool CanHandleEvent(GameObject* go)
    {
        return CanHandleEventOf(zrt::ClassOf<T>(), go);
    }
    // Empties the list, then appends the root's transform and each parent, nearest first.
    static void GetEventChain(GameObject* root, zrt::List<Transform*>* eventChain);

#define ZEMRA_UI_DECLARE_ACCESSOR(Interface, Operation, Record, Accessor)                                    \
    static EventFunction<Interface> Accessor();
    ZEMRA_UI_HANDLER_INTERFACES(ZEMRA_UI_DECLARE_ACCESSOR)
#undef ZEMRA_UI_DECLARE_ACCESSOR

    // The handlers of `handlerType` on the object, in component order: components implementing it
    // that are not behaviours, or are enabled and active behaviours. A null list raises
    // ArgumentException.
    static void GetEventList(zrt::Class* handlerType, GameObject* go, zrt::List<zrt::Object*>* results);

    [[nodiscard]] static bool ExecuteOf(zrt::Class* handlerType, GameObject* target, BaseEventData* data,
                                        void (*functor)(zrt::Object*, BaseEventData*));
    static GameObject* ExecuteHierarchyOf(zrt::Class* handlerType, GameObject* root, BaseEventData* data,
                                          void (*functor)(zrt::Object*, BaseEventData*));
    static GameObject* GetEventHandlerOf(zrt::Class* handlerType, GameObject* root);
    [[nodiscard]] static bool CanHandleEventOf(zrt::Class* handlerType, GameObject* go);
};

void RegisterExecuteEventsClasses();
} // namespace ZemraEngine::EventSystems
