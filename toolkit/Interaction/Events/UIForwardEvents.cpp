#include "toolkit/Interaction/Events/UIForwardEvents.h"

ZRT_BEGIN_CLASS(UIForwardEvents, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target);
    ZRT_FIELD(onHover);
    ZRT_FIELD(onPress);
    ZRT_FIELD(onClick);
    ZRT_FIELD(onDoubleClick);
    ZRT_FIELD(onSelect);
    ZRT_FIELD(onDrag);
    ZRT_FIELD(onDrop);
    ZRT_FIELD(onSubmit);
    ZRT_FIELD(onScroll);
    ZRT_FIELD(mForwarding).Private().NotSerialized();
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnDrop);
    ZRT_METHOD(OnSubmit);
    ZRT_METHOD(OnScroll);
ZRT_END_CLASS()

void UIForwardEvents::Forward(bool enabled, const char* message, zrt::Object* argument)
{
    // A cycle of forwards would recurse without end: a message that comes back round to this
    // behaviour while it forwards stops here.
    if (!enabled || mForwarding || !ZemraEngine::Object::Alive(target))
        return;
    mForwarding = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{mForwarding};
    target->SendMessage(message, argument, ZemraEngine::SendMessageOptions::DontRequireReceiver);
}

void UIForwardEvents::OnHover(bool isOver)
{
    Forward(onHover, "OnHover", zrt::Box(isOver));
}

void UIForwardEvents::OnPress(bool pressed)
{
    Forward(onPress, "OnPress", zrt::Box(pressed));
}

void UIForwardEvents::OnClick()
{
    Forward(onClick, "OnClick", nullptr);
}

void UIForwardEvents::OnDoubleClick()
{
    Forward(onDoubleClick, "OnDoubleClick", nullptr);
}

void UIForwardEvents::OnSelect(bool selected)
{
    Forward(onSelect, "OnSelect", zrt::Box(selected));
}

void UIForwardEvents::OnDrag(ZemraEngine::Vector2 delta)
{
    Forward(onDrag, "OnDrag", zrt::Box(delta));
}

void UIForwardEvents::OnDrop(ZemraEngine::GameObject* go)
{
    Forward(onDrop, "OnDrop", go);
}

void UIForwardEvents::OnSubmit()
{
    Forward(onSubmit, "OnSubmit", nullptr);
}

void UIForwardEvents::OnScroll(float delta)
{
    Forward(onScroll, "OnScroll", zrt::Box(delta));
}
