#pragma once
// The demo's touch pad "DemoTouchPad" (in "Assembly-CSharp.dll"): on waking it makes its game
// object a widget of its stored size and depth with a trigger box collider, so the toolkit's
// event system finds it under a finger or the window's mouse; it logs every toolkit message
// it receives as "DemoTouchPad <object> <message>[ <argument>]".

#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

constexpr const char* kDemoTouchPadClassName = "DemoTouchPad";

class DemoTouchPad : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DemoTouchPad, ZemraEngine::MonoBehaviour)
public:
    // Stored: the widget's size in pixels of the UI and its depth.
    int32_t width = 100;
    int32_t height = 100;
    int32_t depth = 0;

    void Awake();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool selected);
    void OnClick();
    void OnDoubleClick();
    void OnDragStart();
    void OnDrag(ZemraEngine::Vector2 delta);
    void OnDragOver(ZemraEngine::GameObject* dragged);
    void OnDragOut(ZemraEngine::GameObject* dragged);
    void OnDragEnd();
    void OnDrop(ZemraEngine::GameObject* dragged);

private:
    void Write(const char* message, const std::string& argument = std::string());
};
