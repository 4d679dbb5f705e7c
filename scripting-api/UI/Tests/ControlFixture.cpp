#include "scripting-api/UI/Tests/ControlFixture.h"

#include "Runtime/Mono/MonoManager.h"
#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Events/GraphicRaycaster.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include <cstdio>

using namespace ZemraEngine;

ZRT_BEGIN_CLASS(ControlListener, "ScriptingUITests.dll", "")
    ZRT_IMPLEMENTS(EventSystems::ISelectHandler);
    ZRT_FIELD(selectOnSelect);
    ZRT_METHOD(Clicked).Attribute<CallableFromData>();
    ZRT_METHOD(Switched).Attribute<CallableFromData>();
    ZRT_METHOD(Moved).Attribute<CallableFromData>();
    ZRT_METHOD(Hidden);
    ZRT_METHOD(OnSelect);
ZRT_END_CLASS()

void ControlListener::Clicked()
{
    UITesting::Events().push_back("Clicked");
}

void ControlListener::Switched(bool on)
{
    UITesting::Events().push_back(on ? "on true" : "on false");
}

void ControlListener::Moved(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "value %g", value);
    UITesting::Events().push_back(text);
}

void ControlListener::Hidden()
{
    UITesting::Events().push_back("Hidden");
}

void ControlListener::OnSelect(EventSystems::BaseEventData*)
{
    if (selectOnSelect != nullptr)
        selectOnSelect->Select();
}

namespace ControlTesting
{
UI::ColorBlock DistinctColors(float fadeDuration)
{
    UI::ColorBlock colors = UI::ColorBlock::defaultColorBlock();
    colors.set_normalColor(Color(1, 1, 1, 1));
    colors.set_highlightedColor(Color(1, 0, 0, 1));
    colors.set_pressedColor(Color(0, 1, 0, 1));
    colors.set_disabledColor(Color(0, 0, 1, 0.5f));
    colors.set_fadeDuration(fadeDuration);
    return colors;
}

void RecordValue(zrt::Object*, float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    UITesting::Events().push_back(text);
}

std::string StateName(UI::Selectable::SelectionState state)
{
    static const char* const kNames[] = {"Normal", "Highlighted", "Pressed", "Disabled"};
    const int32_t index = int32_t(state);
    return index >= 0 && index < 4 ? kNames[index] : "state " + std::to_string(index);
}

void ControlTest::RegisterScriptClasses()
{
    InputModuleTest::RegisterScriptClasses();
    zrt::RegisterClasses<ControlListener>();
}

void ControlTest::SetUp()
{
    InputModuleTest::SetUp();
    // Nested stored classes are copied only from the images the scripting manager lists.
    MonoManager* manager = GetMonoManagerPtr();
    manager->SetAssemblyNames({zrt::kEngineAssemblyName, zrt::kGameAssemblyName, ZemraUI::kUIAssemblyName});
    manager->AwakeAfterLoad(0);
    m_Canvas = UITesting::NewCanvas("Canvas");
    m_Canvas->gameObject()->AddComponent<UI::GraphicRaycaster>();
    m_Module = StartModule<EventSystems::StandaloneInputModule>();
}

GameObject* ControlTest::NewRenderedRect(const char* name, const Vector2& centre, const Vector2& size,
                                         Transform* parent)
{
    RectTransform* rect = UITesting::NewRect(name, parent != nullptr ? parent : m_Canvas->transform());
    rect->set_sizeDelta(size);
    if (parent == nullptr)
        rect->set_anchoredPosition(centre -
                                   Vector2(UITesting::kScreenWidth / 2.0f, UITesting::kScreenHeight / 2.0f));
    else
        rect->set_anchoredPosition(centre);
    rect->gameObject()->AddComponent<CanvasRenderer>();
    return rect->gameObject();
}

RectTransform* ControlTest::Stretched(const char* name, Transform* parent)
{
    RectTransform* rect = UITesting::NewRect(name, parent);
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    rect->set_anchoredPosition(Vector2(0, 0));
    return rect;
}

Color ControlTest::Tint(UI::Selectable* control)
{
    return control->targetGraphic()->canvasRenderer()->GetColor();
}
} // namespace ControlTesting
