#pragma once
// Sends a named message to a target object (the own object when empty), with the own object as
// its argument, on one trigger: click, hover in or out, press, release or double click; with
// `includeChildren` every active object below the target gets it too. No receiver is required.
// Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UIButtonMessage : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIButtonMessage, ZemraEngine::MonoBehaviour)
public:
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        OnDoubleClick = 5,
    };

    // Stored.
    ZemraEngine::GameObject* target = nullptr;
    zrt::String* functionName = nullptr;
    Trigger trigger = Trigger::OnClick;
    bool includeChildren = false;

    bool mStarted = false;

    void Start() { mStarted = true; }
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnClick();
    void OnDoubleClick();
    // Nothing without a function name.
    void Send();

private:
    void SendOn(Trigger when);
};
ZRT_ENUM(UIButtonMessage::Trigger);
