#include "toolkit/Interaction/Events/UIEventTrigger.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

ZRT_BEGIN_CLASS(UIEventTrigger, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(eventTrigger, current);
    ZRT_FIELD(onHoverOver);
    ZRT_FIELD(onHoverOut);
    ZRT_FIELD(onPress);
    ZRT_FIELD(onRelease);
    ZRT_FIELD(onSelect);
    ZRT_FIELD(onDeselect);
    ZRT_FIELD(onClick);
    ZRT_FIELD(onDoubleClick);
    ZRT_FIELD(onDragOver);
    ZRT_FIELD(onDragOut);
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(OnDragOver);
    ZRT_METHOD(OnDragOut);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIEventTrigger, eventTrigger, current)

void UIEventTrigger::Run(zrt::List<EventDelegate*>* list)
{
    if (current() != nullptr)
        return;
    current() = this;
    struct Reset
    {
        ~Reset() { current() = nullptr; }
    } reset;
    EventDelegate::Execute(list);
}

void UIEventTrigger::OnHover(bool isOver)
{
    Run(isOver ? onHoverOver : onHoverOut);
}

void UIEventTrigger::OnPress(bool pressed)
{
    Run(pressed ? onPress : onRelease);
}

void UIEventTrigger::OnSelect(bool selected)
{
    Run(selected ? onSelect : onDeselect);
}

void UIEventTrigger::OnClick()
{
    Run(onClick);
}

void UIEventTrigger::OnDoubleClick()
{
    Run(onDoubleClick);
}

void UIEventTrigger::OnDragOver(ZemraEngine::GameObject*)
{
    Run(onDragOver);
}

void UIEventTrigger::OnDragOut(ZemraEngine::GameObject*)
{
    Run(onDragOut);
}
