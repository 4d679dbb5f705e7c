#pragma once
// Passes chosen event messages on to another game object, so that a collider on one object
// drives the behaviours of another. The forwarded message goes straight to the target (not
// through the event system's delivery, not to its generic handler); an inactive or missing
// target gets nothing, and a target without a handler is no error. A chain of forwards that
// leads back to an object already forwarding is cut there. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class UIForwardEvents : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIForwardEvents, ZemraEngine::MonoBehaviour)
public:
    // Stored.
    ZemraEngine::GameObject* target = nullptr;
    bool onHover = false;
    bool onPress = false;
    bool onClick = false;
    bool onDoubleClick = false;
    bool onSelect = false;
    bool onDrag = false;
    bool onDrop = false;
    bool onSubmit = false;
    bool onScroll = false;

    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool selected);
    void OnDrag(ZemraEngine::Vector2 delta);
    void OnDrop(ZemraEngine::GameObject* go);
    void OnSubmit();
    void OnScroll(float delta);

    // Run-time: this behaviour is forwarding a message now.
    bool mForwarding = false;

private:
    void Forward(bool enabled, const char* message, zrt::Object* argument);
};
