#include "toolkit/Interaction/Events/UIEventListener.h"

using ZemraEngine::GameObject;

#define ZEMRA_LISTENER_CALLBACK(Type)                                                                        \
    ZRT_BEGIN_CLASS(UIEventListener::Type, zrt::kGameAssemblyName, "UIEventListener")                        \
    ZRT_END_CLASS()
ZEMRA_LISTENER_CALLBACK(VoidDelegate)
ZEMRA_LISTENER_CALLBACK(BoolDelegate)
ZEMRA_LISTENER_CALLBACK(FloatDelegate)
ZEMRA_LISTENER_CALLBACK(VectorDelegate)
ZEMRA_LISTENER_CALLBACK(ObjectDelegate)
ZEMRA_LISTENER_CALLBACK(KeyCodeDelegate)
#undef ZEMRA_LISTENER_CALLBACK

ZRT_BEGIN_CLASS(UIEventListener, zrt::kGameAssemblyName, "")
    ZRT_FIELD(parameter);
    ZRT_FIELD(onSubmit);
    ZRT_FIELD(onClick);
    ZRT_FIELD(onDoubleClick);
    ZRT_FIELD(onHover);
    ZRT_FIELD(onPress);
    ZRT_FIELD(onSelect);
    ZRT_FIELD(onScroll);
    ZRT_FIELD(onDragStart);
    ZRT_FIELD(onDrag);
    ZRT_FIELD(onDragOver);
    ZRT_FIELD(onDragOut);
    ZRT_FIELD(onDragEnd);
    ZRT_FIELD(onDrop);
    ZRT_FIELD(onKey);
    ZRT_FIELD(onTooltip);
    ZRT_METHOD(Get);
    ZRT_METHOD(OnSubmit);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnScroll);
    ZRT_METHOD(OnDragStart);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnDragOver);
    ZRT_METHOD(OnDragOut);
    ZRT_METHOD(OnDragEnd);
    ZRT_METHOD(OnDrop);
    ZRT_METHOD(OnKey);
    ZRT_METHOD(OnTooltip);
ZRT_END_CLASS()

UIEventListener* UIEventListener::Get(GameObject* go)
{
    if (go == nullptr)
        zrt::RaiseNullReferenceException("Object reference not set to an instance of an object");
    UIEventListener* listener = go->GetComponent<UIEventListener>();
    if (!ZemraEngine::Object::Alive(listener))
        listener = go->AddComponent<UIEventListener>();
    return listener;
}

#define ZEMRA_LISTENER_HANDLER(Handler, field, Parameters, ...)                                              \
    void UIEventListener::Handler Parameters                                                                 \
    {                                                                                                        \
        if (field != nullptr)                                                                                \
            field->Invoke(gameObject() __VA_OPT__(, ) __VA_ARGS__);                                          \
    }
ZEMRA_LISTENER_HANDLER(OnSubmit, onSubmit, ())
ZEMRA_LISTENER_HANDLER(OnClick, onClick, ())
ZEMRA_LISTENER_HANDLER(OnDoubleClick, onDoubleClick, ())
ZEMRA_LISTENER_HANDLER(OnHover, onHover, (bool isOver), isOver)
ZEMRA_LISTENER_HANDLER(OnPress, onPress, (bool isPressed), isPressed)
ZEMRA_LISTENER_HANDLER(OnSelect, onSelect, (bool selected), selected)
ZEMRA_LISTENER_HANDLER(OnScroll, onScroll, (float delta), delta)
ZEMRA_LISTENER_HANDLER(OnDragStart, onDragStart, ())
ZEMRA_LISTENER_HANDLER(OnDrag, onDrag, (ZemraEngine::Vector2 delta), delta)
ZEMRA_LISTENER_HANDLER(OnDragOver, onDragOver, ())
ZEMRA_LISTENER_HANDLER(OnDragOut, onDragOut, ())
ZEMRA_LISTENER_HANDLER(OnDragEnd, onDragEnd, ())
ZEMRA_LISTENER_HANDLER(OnDrop, onDrop, (GameObject * go), go)
ZEMRA_LISTENER_HANDLER(OnKey, onKey, (ZemraEngine::KeyCode key), key)
ZEMRA_LISTENER_HANDLER(OnTooltip, onTooltip, (bool show), show)
#undef ZEMRA_LISTENER_HANDLER
