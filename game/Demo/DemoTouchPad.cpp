#include "game/Demo/DemoTouchPad.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cmath>

using ZemraEngine::GameObject;

ZRT_BEGIN_CLASS(DemoTouchPad, zrt::kGameAssemblyName, "")
    ZRT_FIELD(width);
    ZRT_FIELD(height);
    ZRT_FIELD(depth);
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(OnDragStart);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnDragOver);
    ZRT_METHOD(OnDragOut);
    ZRT_METHOD(OnDragEnd);
    ZRT_METHOD(OnDrop);
ZRT_END_CLASS()

namespace
{
std::string FlagText(bool value)
{
    return value ? "True" : "False";
}

std::string ObjectText(GameObject* go)
{
    return ZemraEngine::Object::Alive(go) ? go->name() : std::string("none");
}
} // namespace

void DemoTouchPad::Awake()
{
    UIWidget* widget = gameObject()->GetComponent<UIWidget>();
    if (!ZemraEngine::Object::Alive(widget))
        widget = gameObject()->AddComponent<UIWidget>();
    widget->SetDimensions(width, height);
    widget->set_depth(depth);
    TolkTools::AddWidgetCollider(gameObject());
}

void DemoTouchPad::Write(const char* message, const std::string& argument)
{
    std::string line = std::string(kDemoTouchPadClassName) + " " + gameObject()->name() + " " + message;
    if (!argument.empty())
        line += " " + argument;
    ZemraEngine::Debug::Log(line);
}

void DemoTouchPad::OnHover(bool isOver)
{
    Write("OnHover", FlagText(isOver));
}

void DemoTouchPad::OnPress(bool isPressed)
{
    Write("OnPress", FlagText(isPressed));
}

void DemoTouchPad::OnSelect(bool selected)
{
    Write("OnSelect", FlagText(selected));
}

void DemoTouchPad::OnClick()
{
    Write("OnClick");
}

void DemoTouchPad::OnDoubleClick()
{
    Write("OnDoubleClick");
}

void DemoTouchPad::OnDragStart()
{
    Write("OnDragStart");
}

void DemoTouchPad::OnDrag(ZemraEngine::Vector2 delta)
{
    // Whole pixels: the pointers move by whole pixels.
    Write("OnDrag", std::to_string(std::lround(delta.x)) + "," + std::to_string(std::lround(delta.y)));
}

void DemoTouchPad::OnDragOver(GameObject* dragged)
{
    Write("OnDragOver", ObjectText(dragged));
}

void DemoTouchPad::OnDragOut(GameObject* dragged)
{
    Write("OnDragOut", ObjectText(dragged));
}

void DemoTouchPad::OnDragEnd()
{
    Write("OnDragEnd");
}

void DemoTouchPad::OnDrop(GameObject* dragged)
{
    Write("OnDrop", ObjectText(dragged));
}
