#pragma once
// Callback fields for the event system's messages on any game object with a collider, so that
// code reacts to a touch without a behaviour of its own: the game's screens hook their buttons
// with UIEventListener::Get(go)->onClick, assigning (replaces) or combining (appends) a
// callback. Each handler calls its field with the listener's own game object (not the sender)
// and the message's argument; an empty field makes the message a no-op. Main thread only.

#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Events/MulticastCallback.h"

class UIEventListener : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIEventListener, ZemraEngine::MonoBehaviour)
public:
    class VoidDelegate : public MulticastCallback<VoidDelegate, ZemraEngine::GameObject*>
    {
        ZRT_CLASS(VoidDelegate, zrt::MulticastDelegate)
    };
    class BoolDelegate : public MulticastCallback<BoolDelegate, ZemraEngine::GameObject*, bool>
    {
        ZRT_CLASS(BoolDelegate, zrt::MulticastDelegate)
    };
    class FloatDelegate : public MulticastCallback<FloatDelegate, ZemraEngine::GameObject*, float>
    {
        ZRT_CLASS(FloatDelegate, zrt::MulticastDelegate)
    };
    class VectorDelegate
        : public MulticastCallback<VectorDelegate, ZemraEngine::GameObject*, ZemraEngine::Vector2>
    {
        ZRT_CLASS(VectorDelegate, zrt::MulticastDelegate)
    };
    class ObjectDelegate
        : public MulticastCallback<ObjectDelegate, ZemraEngine::GameObject*, ZemraEngine::GameObject*>
    {
        ZRT_CLASS(ObjectDelegate, zrt::MulticastDelegate)
    };
    class KeyCodeDelegate
        : public MulticastCallback<KeyCodeDelegate, ZemraEngine::GameObject*, ZemraEngine::KeyCode>
    {
        ZRT_CLASS(KeyCodeDelegate, zrt::MulticastDelegate)
    };

    // A free slot for the listener's user; the listener never reads it.
    zrt::Object* parameter = nullptr;
    VoidDelegate* onSubmit = nullptr;
    VoidDelegate* onClick = nullptr;
    VoidDelegate* onDoubleClick = nullptr;
    BoolDelegate* onHover = nullptr;
    BoolDelegate* onPress = nullptr;
    BoolDelegate* onSelect = nullptr;
    FloatDelegate* onScroll = nullptr;
    VoidDelegate* onDragStart = nullptr;
    VectorDelegate* onDrag = nullptr;
    VoidDelegate* onDragOver = nullptr;
    VoidDelegate* onDragOut = nullptr;
    VoidDelegate* onDragEnd = nullptr;
    ObjectDelegate* onDrop = nullptr;
    KeyCodeDelegate* onKey = nullptr;
    BoolDelegate* onTooltip = nullptr;

    // go's listener, added when it has none; null raises NullReferenceException.
    static UIEventListener* Get(ZemraEngine::GameObject* go);

    void OnSubmit();
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool selected);
    void OnScroll(float delta);
    void OnDragStart();
    void OnDrag(ZemraEngine::Vector2 delta);
    // The dragged object that "OnDragOver" and "OnDragOut" carry is dropped.
    void OnDragOver();
    void OnDragOut();
    void OnDragEnd();
    void OnDrop(ZemraEngine::GameObject* go);
    void OnKey(ZemraEngine::KeyCode key);
    void OnTooltip(bool show);
};
