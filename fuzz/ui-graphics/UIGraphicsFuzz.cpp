// A stored image, raw image, text, selectable, button, toggle, slider, toggle group, scrollbar,
// scroll view or input field (byte 0)
// read from the bytes into a live component through the engine's script-field reader (loading
// runs the image's normalisation), then used. A graphic is rebuilt, sized to its content, its
// layout sizes asked and hit-tested at points across and beyond its rect. A control is enabled
// again with what was read (a slider clamps its value and places its parts, a toggle joins its
// group), shows each state, takes pointer, selection and move events, and then what its class
// does: a button's click and submit, a toggle's switch, a slider's drag and steps, a scrollbar's
// paging, drag and steps, a group's switching off, an input field's focus with the on-screen
// keyboard typing its stored text (and that text reversed) and then in place, its stored text
// typed as keys with the editing keys around it and pasted, its caret drawn. A scroll view is enabled again
// (joining its scrollbars), dragged, scrolled, moved to a normalized position and run for a frame's late
// update and rebuild, then disabled, letting go of its scrollbars and the update registry. Script exceptions
// (a fill origin the setter would refuse nowhere, a sprite whose texture is gone, trigger names or an event
// stored as null) are the components' own answers and end the use.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ui-graphics/UIGraphicsEngine.h"

#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Settings.h"
#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/ScriptRuntime.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellState.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "testing/SettingOverrides.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace ZemraEngine;
using UI::Selectable;

void UseGraphic(UI::Graphic* graphic)
{
    graphic->SetAllDirty();
    Canvas::ForceUpdateCanvases();
    if (auto* image = zrt::Cast<UI::Image>(graphic))
    {
        (void)image->preferredWidth();
        (void)image->preferredHeight();
        image->set_eventAlphaThreshold(0.5f);
        for (float x : {-60.0f, -49.5f, 0.0f, 49.5f, 60.0f})
            (void)image->IsRaycastLocationValid(Vector2(x, 10.0f), nullptr);
    }
    else if (auto* text = zrt::Cast<UI::Text>(graphic))
    {
        (void)text->preferredWidth();
        (void)text->preferredHeight();
    }
    graphic->SetNativeSize();
}

void UseToggleGroup(UI::ToggleGroup* group)
{
    (void)group->AnyTogglesOn();
    auto* active = static_cast<zrt::CoroutineIterator*>(group->ActiveToggles().Get());
    while (active->MoveNext())
        (void)active->get_Current();
    group->SetAllTogglesOff();
}

void QueueKey(KeyCode key, char16_t character = 0, int32_t modifiers = 0)
{
    InputEvent event;
    event.type = kInputKeyDown;
    event.keycode = uint16_t(key);
    event.character = character;
    event.modifiers = modifiers;
    GetInputEventQueue().QueueEvent(event);
}

void UseInputField(UI::InputField* field, EventSystems::BaseEventData* eventData)
{
    using Field = UI::InputField;
    // At most 256 units of the stored text: every typed unit copies the text.
    zrt::String* text = field->m_Text != nullptr ? field->m_Text : zrt::String::Empty();
    const std::u16string units(reinterpret_cast<const char16_t*>(text->Chars()),
                               size_t(std::min(text->Length(), 256)));
    zrt::String* stored =
        zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(units.data()), int32_t(units.size()));
    // On the on-screen keyboard: its text validated into the field, then done.
    field->ActivateInputField();
    field->LateUpdate();
    ShellKeyboardSetText(stored->ToUTF8());
    field->LateUpdate();
    std::u16string reversed(units.rbegin(), units.rend());
    ShellKeyboardSetText(zrt::String::ToUTF8(
        zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(reversed.data()), int32_t(reversed.size()))));
    field->LateUpdate();
    ShellKeyboardFinish(false);
    field->LateUpdate();

    // In place: the stored text typed among the editing keys, then pasted over a selection.
    SettingsTesting::Set("device.keyboard_supported", "no");
    field->set_caretBlinkRate(0.0f);
    field->set_shouldHideMobileInput(true);
    field->ActivateInputField();
    field->LateUpdate();
    GUIUtility::set_systemCopyBuffer(stored);
    const size_t typed = std::min<size_t>(units.size(), 16);
    for (size_t i = 0; i < typed; ++i)
        QueueKey(KeyCode::None, units[i]);
    QueueKey(KeyCode::LeftArrow, 0, 1);
    QueueKey(KeyCode::LeftArrow, 0, 3);
    QueueKey(KeyCode::Backspace);
    QueueKey(KeyCode::Home, 0, 1);
    QueueKey(KeyCode::C, 0, 2);
    QueueKey(KeyCode::End);
    QueueKey(KeyCode::V, 0, 2);
    QueueKey(KeyCode::UpArrow, 0, 1);
    QueueKey(KeyCode::X, 0, 2);
    QueueKey(KeyCode::RightArrow, 0, 2);
    QueueKey(KeyCode::Delete);
    QueueKey(KeyCode::DownArrow);
    QueueKey(KeyCode::Return, u'\r');
    field->OnUpdateSelected(eventData);
    field->set_selectionAnchorPosition(1);
    field->set_selectionFocusPosition(field->text()->Length() - 1);
    field->Append(stored);
    field->MoveTextStart(true);
    Canvas::ForceUpdateCanvases();
    (void)field->GetCharacterIndexFromPosition(Vector2(30, -5));
    for (int32_t type = 0; type <= int32_t(Field::ContentType::Custom) + 1; ++type)
        field->set_contentType(Field::ContentType(type));
    QueueKey(KeyCode::Escape);
    field->OnUpdateSelected(eventData);
    GetInputEventQueue().EndFrame();
    SettingsTesting::Clear();
}

void UseSelectable(UIGraphicsFuzzEngine& engine, Selectable* control)
{
    using namespace ZemraEngine::EventSystems;
    control->set_enabled(false);
    control->set_enabled(true);
    for (int32_t state = 0; state <= 4; ++state)
        control->DoStateTransition(Selectable::SelectionState(state), state % 2 == 0);
    (void)control->FindSelectable(Vector3(1, 1, 0));

    PointerEventData* pointer = PointerEventData::New(engine.eventSystem);
    pointer->position = Vector2(5, 5);
    control->OnPointerEnter(pointer);
    control->OnPointerDown(pointer);
    pointer->position = Vector2(-40, 5);
    control->OnPointerUp(pointer);
    control->OnPointerExit(pointer);
    control->OnCanvasGroupChanged();
    AxisEventData* move = AxisEventData::New(engine.eventSystem);
    for (MoveDirection direction : {MoveDirection::Left, MoveDirection::Up, MoveDirection::Right,
                                    MoveDirection::Down, MoveDirection::None})
    {
        move->moveDir = direction;
        control->OnMove(move);
    }

    if (auto* button = zrt::Cast<UI::Button>(control))
    {
        button->OnPointerClick(pointer);
        button->OnSubmit(pointer);
    }
    else if (auto* toggle = zrt::Cast<UI::Toggle>(control))
    {
        toggle->OnPointerClick(pointer);
        toggle->OnSubmit(pointer);
        toggle->set_isOn(!toggle->isOn());
        if (ZemraEngine::Object::Alive(toggle->group()))
            UseToggleGroup(toggle->group());
    }
    else if (auto* slider = zrt::Cast<UI::Slider>(control))
    {
        slider->OnInitializePotentialDrag(pointer);
        pointer->position = Vector2(30, 0);
        slider->OnPointerDown(pointer);
        pointer->position = Vector2(-70, 0);
        slider->OnDrag(pointer);
        (void)slider->value();
        slider->set_normalizedValue(slider->normalizedValue() + 0.3f);
        slider->SetDirection(UI::Slider::Direction((int32_t(slider->direction()) + 1) & 3), false);
    }
    else if (auto* bar = zrt::Cast<UI::Scrollbar>(control))
    {
        bar->OnInitializePotentialDrag(pointer);
        pointer->position = Vector2(-60, 0);
        bar->OnPointerDown(pointer);
        bar->OnBeginDrag(pointer);
        pointer->position = Vector2(50, 3);
        bar->OnDrag(pointer);
        bar->OnPointerUp(pointer);
        bar->set_size(bar->size() * 0.5f);
        // A stored count can be the largest int: one more step only below it.
        if (bar->numberOfSteps() < std::numeric_limits<int32_t>::max())
            bar->set_numberOfSteps(bar->numberOfSteps() + 1);
        bar->SetDirection(UI::Scrollbar::Direction((int32_t(bar->direction()) + 1) & 3), true);
    }
    else if (auto* field = zrt::Cast<UI::InputField>(control))
    {
        field->OnPointerClick(pointer);
        field->OnSubmit(pointer);
        UseInputField(field, pointer);
    }
    control->OnDeselect(pointer);
}

void UseScrollRect(UIGraphicsFuzzEngine& engine, UI::ScrollRect* view)
{
    using namespace ZemraEngine::EventSystems;
    view->set_enabled(false);
    view->set_enabled(true);
    PointerEventData* pointer = PointerEventData::New(engine.eventSystem);
    pointer->position = Vector2(5, 5);
    view->OnInitializePotentialDrag(pointer);
    view->OnBeginDrag(pointer);
    pointer->position = Vector2(-300, 40);
    view->OnDrag(pointer);
    view->LateUpdate();
    view->OnEndDrag(pointer);
    pointer->scrollDelta = Vector2(2, -3);
    view->OnScroll(pointer);
    view->LateUpdate();
    const Vector2 at = view->normalizedPosition();
    view->set_normalizedPosition(Vector2(1.0f - at.x, 0.5f));
    view->Rebuild(UI::CanvasUpdate::PostLayout);
    view->StopMovement();
}

// What an input leaves running or selected goes with it: no frame runs here to finish a fade or
// a button's wait. Deselecting may raise from the control's transition.
void SettleControls(UIGraphicsFuzzEngine& engine)
{
    for (MonoBehaviour* component : engine.components)
        component->StopAllCoroutines();
    for (UI::Graphic* part : engine.canvas->gameObject()->GetComponentsInChildren<UI::Graphic>(true))
        part->StopAllCoroutines();
    engine.eventSystem->SetSelectedGameObject(nullptr);
    auto* field = zrt::Cast<UI::InputField>(engine.components[UIGraphicsFuzzEngine::kInputField]);
    field->DeactivateInputField();
    field->m_ShouldActivateNextUpdate = false;
    // The shared keyboard closes, as the input's last frame would have closed it.
    TouchScreenKeyboard*& keyboard = UI::InputField::m_Keyboard();
    if (keyboard != nullptr)
        keyboard->Destroy();
    keyboard = nullptr;
    if (ShellState* shell = GetShellState())
        shell->keyboard = ShellKeyboardState();
    GetInputEventQueue().EndFrame();
    SettingsTesting::Clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    UIGraphicsFuzzEngine& engine = StartUIGraphicsFuzzEngine();
    const int32_t index = data[0] % UIGraphicsFuzzEngine::kComponents;
    // An allocation of exactly the fields' size, so reads past it are caught.
    const std::vector<uint8_t> stream(data + 1, data + size);

    MonoBehaviour* component = engine.components[index];
    if (auto* rect = zrt::Cast<RectTransform>(component->transform()))
    {
        rect->set_anchorMin(Vector2(0.5f, 0.5f));
        rect->set_anchorMax(Vector2(0.5f, 0.5f));
        rect->set_sizeDelta(index < UIGraphicsFuzzEngine::kGraphics ? Vector2(100, 50) : Vector2(160, 30));
    }
    {
        MemoryCacheReader source(stream);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, stream.size());
        TransferScriptFieldsRead(transfer, component, component->GetClass(), engine.caches[index]);
        transfer.EndReading();
    }
    try
    {
        if (auto* graphic = zrt::Cast<UI::Graphic>(component))
            UseGraphic(graphic);
        else if (auto* control = zrt::Cast<Selectable>(component))
            UseSelectable(engine, control);
        else if (auto* view = zrt::Cast<UI::ScrollRect>(component))
            UseScrollRect(engine, view);
        else
            UseToggleGroup(zrt::Cast<UI::ToggleGroup>(component));
    }
    catch (const zrt::ManagedException&)
    {
    }
    try
    {
        SettleControls(engine);
    }
    catch (const zrt::ManagedException&)
    {
    }
    // A scroll view left enabled would keep its listeners on the scrollbars it was read with and
    // its place in the update registry.
    if (auto* view = zrt::Cast<UI::ScrollRect>(component))
        view->set_enabled(false);
    ReleaseUIGraphicsFuzzNatives(component);
    // The input field's texts use the font and are told of every rebuild of its texture,
    // whichever input caused it.
    ReleaseUIGraphicsFuzzNatives(engine.components[UIGraphicsFuzzEngine::kInputField]);
    // The generators let go of above, and the other collected objects with finalizers, go now as
    // the player's frame lets them go: never finalized, each input's generators and their vertex
    // lists would stay in the collector's heap for good (about 15 KB an input).
    zrt::RunFinalizers();
    return 0;
}
