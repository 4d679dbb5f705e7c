#include "scripting-api/UI/Controls/InputField.h"

#include "scripting-api/UI/ScriptingUIState.h"

#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/UI/Graphics/Text.h"
#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <algorithm>
#include <string>

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(InputField::ContentType, ZemraUI::kUIAssemblyName, "InputField")
    ZRT_ENUM_VALUE(Standard);
    ZRT_ENUM_VALUE(Autocorrected);
    ZRT_ENUM_VALUE(IntegerNumber);
    ZRT_ENUM_VALUE(DecimalNumber);
    ZRT_ENUM_VALUE(Alphanumeric);
    ZRT_ENUM_VALUE(Name);
    ZRT_ENUM_VALUE(EmailAddress);
    ZRT_ENUM_VALUE(Password);
    ZRT_ENUM_VALUE(Pin);
    ZRT_ENUM_VALUE(Custom);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(InputField::InputType, ZemraUI::kUIAssemblyName, "InputField")
    ZRT_ENUM_VALUE(Standard);
    ZRT_ENUM_VALUE(AutoCorrect);
    ZRT_ENUM_VALUE(Password);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(InputField::CharacterValidation, ZemraUI::kUIAssemblyName, "InputField")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Integer);
    ZRT_ENUM_VALUE(Decimal);
    ZRT_ENUM_VALUE(Alphanumeric);
    ZRT_ENUM_VALUE(Name);
    ZRT_ENUM_VALUE(EmailAddress);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(InputField::LineType, ZemraUI::kUIAssemblyName, "InputField")
    ZRT_ENUM_VALUE(SingleLine);
    ZRT_ENUM_VALUE(MultiLineSubmit);
    ZRT_ENUM_VALUE(MultiLineNewline);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(InputField::EditState, ZemraUI::kUIAssemblyName, "InputField")
    ZRT_ENUM_VALUE(Continue);
    ZRT_ENUM_VALUE(Finish);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(InputField::SubmitEvent, ZemraUI::kUIAssemblyName, "InputField", "SubmitEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS_NAMED(InputField::OnChangeEvent, ZemraUI::kUIAssemblyName, "InputField", "OnChangeEvent")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS_NAMED(InputField::OnValidateInput, ZemraUI::kUIAssemblyName, "InputField", "OnValidateInput")
    ZRT_METHOD(Invoke);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(InputField, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(EventSystems::IUpdateSelectedHandler);
    ZRT_IMPLEMENTS(EventSystems::IBeginDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IEndDragHandler);
    ZRT_IMPLEMENTS(EventSystems::IPointerClickHandler);
    ZRT_IMPLEMENTS(EventSystems::ISubmitHandler);
    ZRT_IMPLEMENTS(ICanvasElement);
    ZRT_FIELD(m_TextComponent).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Placeholder).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_ContentType).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_InputType).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_AsteriskChar).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_KeyboardType).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_LineType).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_HideMobileInput).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_CharacterValidation).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_CharacterLimit).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_EndEdit).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_OnValueChange).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_OnValidateInput).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_SelectionColor).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_Text).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_CaretBlinkRate).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_CaretPosition).Private().NotSerialized();
    ZRT_FIELD(m_CaretSelectPosition).Private().NotSerialized();
    ZRT_FIELD(caretRectTrans).Private().NotSerialized();
    ZRT_FIELD(m_CachedInputRenderer).Private().NotSerialized();
    ZRT_FIELD(m_CursorVerts).Private().NotSerialized();
    ZRT_FIELD(m_InputTextCache).Private().NotSerialized();
    ZRT_FIELD(m_PreventFontCallback).Private().NotSerialized();
    ZRT_FIELD(m_Vbo).Private().NotSerialized();
    ZRT_FIELD(m_AllowInput).Private().NotSerialized();
    ZRT_FIELD(m_ShouldActivateNextUpdate).Private().NotSerialized();
    ZRT_FIELD(m_UpdateDrag).Private().NotSerialized();
    ZRT_FIELD(m_DragPositionOutOfBounds).Private().NotSerialized();
    ZRT_FIELD(m_CaretVisible).Private().NotSerialized();
    ZRT_FIELD(m_WasCanceled).Private().NotSerialized();
    ZRT_FIELD(m_HasDoneFocusTransition).Private().NotSerialized();
    ZRT_FIELD(m_BlinkCoroutine).Private().NotSerialized();
    ZRT_FIELD(m_DragCoroutine).Private().NotSerialized();
    ZRT_FIELD(m_BlinkStartTime).Private().NotSerialized();
    ZRT_FIELD(m_DrawStart).Private().NotSerialized();
    ZRT_FIELD(m_DrawEnd).Private().NotSerialized();
    ZRT_FIELD(m_OriginalText).Private().NotSerialized();
    ZRT_FIELD(m_ProcessingEvent).Private().NotSerialized();
    ZRT_FIELD(m_MarkGeometryAction).Private().NotSerialized();
    ZRT_FIELD(m_UpdateLabelAction).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_caretPosition", caretPosition);
    ZRT_METHOD(set_caretPosition);
    ZRT_METHOD_NAMED("get_selectionAnchorPosition", selectionAnchorPosition);
    ZRT_METHOD(set_selectionAnchorPosition);
    ZRT_METHOD_NAMED("get_selectionFocusPosition", selectionFocusPosition);
    ZRT_METHOD(set_selectionFocusPosition);
    ZRT_METHOD_NAMED("get_text", text);
    ZRT_METHOD(set_text);
    ZRT_METHOD_NAMED("get_isFocused", isFocused);
    ZRT_METHOD_NAMED("get_multiLine", multiLine);
    ZRT_METHOD_NAMED("get_wasCanceled", wasCanceled);
    ZRT_METHOD_NAMED("get_textComponent", textComponent);
    ZRT_METHOD(set_textComponent);
    ZRT_METHOD_NAMED("get_placeholder", placeholder);
    ZRT_METHOD(set_placeholder);
    ZRT_METHOD_NAMED("get_onEndEdit", onEndEdit);
    ZRT_METHOD(set_onEndEdit);
    ZRT_METHOD_NAMED("get_onValueChange", onValueChange);
    ZRT_METHOD(set_onValueChange);
    ZRT_METHOD_NAMED("get_characterLimit", characterLimit);
    ZRT_METHOD(set_characterLimit);
    ZRT_METHOD_NAMED("get_contentType", contentType);
    ZRT_METHOD(set_contentType);
    ZRT_METHOD_NAMED("get_lineType", lineType);
    ZRT_METHOD(set_lineType);
    ZRT_METHOD_NAMED("get_caretBlinkRate", caretBlinkRate);
    ZRT_METHOD(set_caretBlinkRate);
    ZRT_METHOD(ActivateInputField);
    ZRT_METHOD(DeactivateInputField);
    ZRT_METHOD(ProcessEvent);
    ZRT_METHOD(MoveTextStart);
    ZRT_METHOD(MoveTextEnd);
    ZRT_METHOD(ScreenToLocal);
    ZRT_METHOD(GetCharacterIndexFromPosition);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(OnBeginDrag);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnEndDrag);
    ZRT_METHOD(OnUpdateSelected);
    ZRT_METHOD_OVERLOAD(Append, void(zrt::String*));
    ZRT_METHOD_OVERLOAD(Append, void(char16_t));
    ZRT_METHOD(Rebuild);
    ZRT_METHOD(OnPointerClick);
    ZRT_METHOD(OnSubmit);
    ZRT_METHOD(IsDestroyed);
    ZRT_METHOD(get_transform);
    ZRT_METHOD(UpdateLabel).Private();
    ZRT_METHOD(MarkGeometryAsDirty).Private();
    ZRT_METHOD(CaretBlink).Private();
    ZRT_METHOD(MouseDragOutsideRect).Private();
ZRT_END_CLASS()

namespace
{
// The display platforms whose keyboard shows the text above it (the device platforms).
bool ShowsMobileInputLine(RuntimePlatform platform)
{
    return platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::Android ||
           platform == RuntimePlatform::BlackBerryPlayer;
}
} // namespace

std::u16string InputField::Units(zrt::String* text)
{
    if (text == nullptr)
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), size_t(text->Length()));
}

zrt::String* InputField::ToString(const std::u16string& units)
{
    return zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(units.data()), int32_t(units.size()));
}

int32_t InputField::Length(zrt::String* text)
{
    return text != nullptr ? text->Length() : 0;
}

int32_t InputField::CompositionLength()
{
    return Length(Input::compositionString());
}

InputField::OnValidateInput* InputField::OnValidateInput::New(Function function, zrt::Object* target)
{
    OnValidateInput* callback = zrt::New<OnValidateInput>();
    callback->m_Function = function;
    callback->m_target = target;
    return callback;
}

char16_t InputField::OnValidateInput::Invoke(zrt::String* text, int32_t charIndex, char16_t addedChar)
{
    return m_Function != nullptr ? m_Function(m_target, text, charIndex, addedChar) : addedChar;
}

// ---- Positions ----------------------------------------------------------------------------

int32_t InputField::ClampPos(int32_t pos)
{
    return std::clamp(pos, 0, std::max(0, Length(text())));
}

int32_t InputField::caretPositionInternal()
{
    return m_CaretPosition + CompositionLength();
}

void InputField::set_caretPositionInternal(int32_t value)
{
    m_CaretPosition = ClampPos(value);
}

int32_t InputField::caretSelectPositionInternal()
{
    return m_CaretSelectPosition + CompositionLength();
}

void InputField::set_caretSelectPositionInternal(int32_t value)
{
    m_CaretSelectPosition = ClampPos(value);
}

int32_t InputField::caretPosition()
{
    return m_CaretSelectPosition + CompositionLength();
}

void InputField::set_caretPosition(int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

int32_t InputField::selectionAnchorPosition()
{
    return m_CaretPosition + CompositionLength();
}

void InputField::set_selectionAnchorPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretPosition = ClampPos(value);
}

int32_t InputField::selectionFocusPosition()
{
    return m_CaretSelectPosition + CompositionLength();
}

void InputField::set_selectionFocusPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretSelectPosition = ClampPos(value);
}

// ---- Properties ---------------------------------------------------------------------------

zrt::String* InputField::text()
{
    if (m_Keyboard() != nullptr && m_Keyboard()->active() && TouchScreenKeyboard::isSupported())
        return m_Keyboard()->text();
    return m_Text;
}

void InputField::set_text(zrt::String* value)
{
    zrt::RaiseIfNull(value);
    if (zrt::String::Equals(text(), value))
        return;
    m_Text = value;
    if (m_Keyboard() != nullptr)
        m_Keyboard()->set_text(m_Text);
    if (m_CaretPosition > m_Text->Length())
        m_CaretPosition = m_CaretSelectPosition = m_Text->Length();
    SendOnValueChanged();
    UpdateLabel();
}

template <class T> void InputField::SetSetting(T& field, T value)
{
    if constexpr (std::is_pointer_v<T>)
        (void)SetPropertyUtility::SetClass(field, value);
    else
        (void)SetPropertyUtility::SetStruct(field, value);
}

void InputField::set_textComponent(Text* value)
{
    SetSetting(m_TextComponent, value);
}

void InputField::set_placeholder(Graphic* value)
{
    SetSetting(m_Placeholder, value);
}

void InputField::set_onEndEdit(SubmitEvent* value)
{
    SetSetting(m_EndEdit, value);
}

void InputField::set_onValueChange(OnChangeEvent* value)
{
    SetSetting(m_OnValueChange, value);
}

void InputField::set_onValidateInput(OnValidateInput* value)
{
    SetSetting(m_OnValidateInput, value);
}

void InputField::set_characterLimit(int32_t value)
{
    SetSetting(m_CharacterLimit, value);
}

void InputField::set_asteriskChar(char16_t value)
{
    SetSetting(m_AsteriskChar, value);
}

bool InputField::shouldHideMobileInput()
{
    return ShowsMobileInputLine(Application::platform()) ? m_HideMobileInput : true;
}

void InputField::set_shouldHideMobileInput(bool value)
{
    SetSetting(m_HideMobileInput, value);
}

void InputField::set_selectionColor(Color value)
{
    (void)SetPropertyUtility::SetColor(m_SelectionColor, value);
}

void InputField::set_caretBlinkRate(float value)
{
    if (SetPropertyUtility::SetStruct(m_CaretBlinkRate, value) && m_AllowInput)
        SetCaretActive();
}

void InputField::set_contentType(ContentType value)
{
    if (SetPropertyUtility::SetStruct(m_ContentType, value))
        EnforceContentType();
}

void InputField::set_lineType(LineType value)
{
    if (SetPropertyUtility::SetStruct(m_LineType, value))
        SetToCustomIfContentTypeIsNot(ContentType::Standard, ContentType::Autocorrected);
}

void InputField::set_inputType(InputType value)
{
    if (SetPropertyUtility::SetStruct(m_InputType, value))
        SetToCustom();
}

void InputField::set_keyboardType(TouchScreenKeyboardType value)
{
    if (SetPropertyUtility::SetStruct(m_KeyboardType, value))
        SetToCustom();
}

void InputField::set_characterValidation(CharacterValidation value)
{
    if (SetPropertyUtility::SetStruct(m_CharacterValidation, value))
        SetToCustom();
}

void InputField::EnforceContentType()
{
    struct Preset
    {
        bool singleLine;
        InputType input;
        TouchScreenKeyboardType keyboard;
        CharacterValidation validation;
    };
    using K = TouchScreenKeyboardType;
    using V = CharacterValidation;
    // By content type, Standard to Pin; Custom keeps every setting.
    static const Preset kPresets[] = {
        {false, InputType::Standard, K::Default, V::None},
        {false, InputType::AutoCorrect, K::Default, V::None},
        {true, InputType::Standard, K::NumberPad, V::Integer},
        {true, InputType::Standard, K::NumbersAndPunctuation, V::Decimal},
        {true, InputType::Standard, K::ASCIICapable, V::Alphanumeric},
        {true, InputType::Standard, K::Default, V::Name},
        {true, InputType::Standard, K::EmailAddress, V::EmailAddress},
        {true, InputType::Password, K::Default, V::None},
        {true, InputType::Password, K::NumberPad, V::Integer},
    };
    const int32_t index = int32_t(m_ContentType);
    if (index < 0 || index >= int32_t(std::size(kPresets)))
        return;
    const Preset& preset = kPresets[index];
    if (preset.singleLine)
        m_LineType = LineType::SingleLine;
    m_InputType = preset.input;
    m_KeyboardType = preset.keyboard;
    m_CharacterValidation = preset.validation;
}

void InputField::SetToCustomIfContentTypeIsNot(ContentType a, ContentType b)
{
    if (m_ContentType != a && m_ContentType != b)
        set_contentType(ContentType::Custom);
}

void InputField::SetToCustom()
{
    if (m_ContentType != ContentType::Custom)
        set_contentType(ContentType::Custom);
}

TextGenerator* InputField::cachedInputTextGenerator()
{
    if (m_InputTextCache == nullptr)
        m_InputTextCache = TextGenerator::New();
    return m_InputTextCache;
}

zrt::String* InputField::clipboard()
{
    TextEditor* editor = TextEditor::New();
    (void)editor->Paste();
    return editor->content->text();
}

void InputField::set_clipboard(zrt::String* value)
{
    TextEditor* editor = TextEditor::New();
    editor->content->set_text(value);
    editor->OnFocus();
    editor->Copy();
}

TouchScreenKeyboard*& InputField::m_Keyboard()
{
    return GetScriptingUIState().inputFieldKeyboard;
}

// ---- Focus --------------------------------------------------------------------------------

bool InputField::InPlaceEditing()
{
    return !TouchScreenKeyboard::isSupported();
}

void InputField::ActivateInputField()
{
    if (!ZemraEngine::Object::Alive(m_TextComponent) ||
        !ZemraEngine::Object::Alive(m_TextComponent->font()) || !IsActive() || !IsInteractable())
        return;
    if (isFocused() && m_Keyboard() != nullptr && !m_Keyboard()->active())
    {
        m_Keyboard()->set_active(true);
        m_Keyboard()->set_text(m_Text);
    }
    m_ShouldActivateNextUpdate = true;
}

void InputField::ActivateInputFieldInternal()
{
    EventSystems::EventSystem* system = EventSystems::EventSystem::current();
    zrt::RaiseIfNull(ZemraEngine::Object::Alive(system) ? system : nullptr);
    if (!ZemraEngine::Object::Equals(system->currentSelectedGameObject(), gameObject()))
        system->SetSelectedGameObject(gameObject());
    if (TouchScreenKeyboard::isSupported())
    {
        if (Input::touchSupported())
            TouchScreenKeyboard::set_hideInput(shouldHideMobileInput());
        // The one shared keyboard: a new one replaces the last, whose native record goes now
        // rather than with the collector.
        if (m_Keyboard() != nullptr)
            m_Keyboard()->Destroy();
        m_Keyboard() = m_InputType == InputType::Password
                           ? TouchScreenKeyboard::Open(m_Text, m_KeyboardType, false, multiLine(), true)
                           : TouchScreenKeyboard::Open(m_Text, m_KeyboardType,
                                                       m_InputType == InputType::AutoCorrect, multiLine());
    }
    else
    {
        Input::imeCompositionMode(IMECompositionMode::On);
        OnFocus();
    }
    m_AllowInput = true;
    m_OriginalText = text();
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    m_AllowInput = false;
    if (ZemraEngine::Object::Alive(m_TextComponent) && IsInteractable())
    {
        if (m_WasCanceled)
            set_text(m_OriginalText);
        if (m_Keyboard() != nullptr)
        {
            m_Keyboard()->set_active(false);
            m_Keyboard()->Destroy();
            m_Keyboard() = nullptr;
        }
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        Input::imeCompositionMode(IMECompositionMode::Auto);
    }
    MarkGeometryAsDirty();
}

void InputField::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        m_ShouldActivateNextUpdate = false;
        if (!isFocused())
        {
            ActivateInputFieldInternal();
            return;
        }
    }
    if (InPlaceEditing() || !isFocused())
        return;
    AssignPositioningIfNeeded();
    if (m_Keyboard() == nullptr || !m_Keyboard()->active())
    {
        if (m_Keyboard() != nullptr && m_Keyboard()->wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    zrt::String* val = m_Keyboard()->text();
    if (!zrt::String::Equals(m_Text, val))
    {
        m_Text = zrt::String::Empty();
        const std::u16string typed = Units(val);
        std::u16string kept;
        for (char16_t c : typed)
        {
            if (c == 13 || c == 3)
                c = 10;
            if (m_OnValidateInput != nullptr)
                c = m_OnValidateInput->Invoke(ToString(kept), int32_t(kept.size()), c);
            else if (m_CharacterValidation != CharacterValidation::None && enabled())
                c = ValidateUnits(kept, int32_t(kept.size()), c);
            if (c == 10 && m_LineType == LineType::MultiLineSubmit)
            {
                m_Text = ToString(kept);
                m_Keyboard()->set_text(m_Text);
                OnDeselect(nullptr);
                return;
            }
            if (c != 0)
                kept.push_back(c);
        }
        if (m_CharacterLimit > 0 && int32_t(kept.size()) > m_CharacterLimit)
            kept.resize(size_t(m_CharacterLimit));
        m_Text = ToString(kept);
        set_caretSelectPositionInternal(m_Text->Length());
        set_caretPositionInternal(m_Text->Length());
        if (!zrt::String::Equals(m_Text, val))
            m_Keyboard()->set_text(m_Text);
        SendOnValueChanged();
        UpdateLabel();
    }
    if (m_Keyboard()->done())
    {
        if (m_Keyboard()->wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

// ---- Event handlers -----------------------------------------------------------------------

void InputField::OnSelect(EventSystems::BaseEventData* eventData)
{
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(EventSystems::BaseEventData* eventData)
{
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::InputButton::Left)
        return;
    ActivateInputField();
}

void InputField::OnSubmit(EventSystems::BaseEventData*)
{
    if (!IsActive() || !IsInteractable() || isFocused())
        return;
    m_ShouldActivateNextUpdate = true;
}

void InputField::DoStateTransition(SelectionState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::DoStateTransition(state, instant);
}

bool InputField::MayDrag(EventSystems::PointerEventData* eventData)
{
    return IsActive() && IsInteractable() && eventData->button == EventSystems::InputButton::Left &&
           ZemraEngine::Object::Alive(m_TextComponent) && m_Keyboard() == nullptr;
}

void InputField::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    EventSystems::EventSystem* system = EventSystems::EventSystem::current();
    zrt::RaiseIfNull(ZemraEngine::Object::Alive(system) ? system : nullptr);
    system->SetSelectedGameObject(gameObject(), eventData);
    const bool hadFocusBefore = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    if (TouchScreenKeyboard::isSupported() && (m_Keyboard() == nullptr || !m_Keyboard()->active()))
    {
        OnSelect(eventData);
        return;
    }
    if (hadFocusBefore)
    {
        const int32_t index = GetCharacterIndexFromPosition(ScreenToLocal(eventData->position)) + m_DrawStart;
        set_caretSelectPositionInternal(index);
        set_caretPositionInternal(index);
    }
    UpdateLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = true;
}

void InputField::OnEndDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = false;
}

void InputField::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    RectTransform* textRect = m_TextComponent->rectTransform();
    Vector2 localMousePos;
    (void)RectTransformUtility::ScreenPointToLocalPointInRectangle(
        textRect, eventData->position, eventData->pressEventCamera(), localMousePos);
    set_caretSelectPositionInternal(GetCharacterIndexFromPosition(localMousePos) + m_DrawStart);
    MarkGeometryAsDirty();
    m_DragPositionOutOfBounds = !RectTransformUtility::RectangleContainsScreenPoint(
        textRect, eventData->position, eventData->pressEventCamera());
    if (m_DragPositionOutOfBounds && m_DragCoroutine == nullptr)
        m_DragCoroutine = StartCoroutine(MouseDragOutsideRect(eventData));
    eventData->Use();
}

zrt::Enumerator InputField::MouseDragOutsideRect(EventSystems::PointerEventData* eventData)
{
    while (m_UpdateDrag && m_DragPositionOutOfBounds && ZemraEngine::Object::Alive(m_TextComponent))
    {
        RectTransform* textRect = m_TextComponent->rectTransform();
        Vector2 localMousePos;
        (void)RectTransformUtility::ScreenPointToLocalPointInRectangle(
            textRect, eventData->position, eventData->pressEventCamera(), localMousePos);
        const Rect rect = textRect->rect();
        if (multiLine())
        {
            if (localMousePos.y > rect.yMax())
                MoveUp(true, true);
            else if (localMousePos.y < rect.yMin())
                MoveDown(true, true);
        }
        else
        {
            if (localMousePos.x < rect.xMin())
                MoveLeft(true, false);
            else if (localMousePos.x > rect.xMax())
                MoveRight(true, false);
        }
        UpdateLabel();
        // Steps in unscaled time, as all of the UI's timing.
        const float until = Time::unscaledTime() + (multiLine() ? kVScrollSpeed : kHScrollSpeed);
        while (Time::unscaledTime() < until)
            co_yield nullptr;
    }
    m_DragCoroutine = nullptr;
}

// ---- Caret blink --------------------------------------------------------------------------

void InputField::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    m_CaretVisible = true;
    m_BlinkStartTime = Time::unscaledTime();
    SetCaretActive();
}

void InputField::SetCaretActive()
{
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        if (m_BlinkCoroutine == nullptr)
            m_BlinkCoroutine = StartCoroutine(CaretBlink());
    }
    else
        m_CaretVisible = true;
}

zrt::Enumerator InputField::CaretBlink()
{
    m_CaretVisible = true;
    co_yield nullptr;
    while (isFocused() && m_CaretBlinkRate > 0.0f)
    {
        const float blinkPeriod = 1.0f / m_CaretBlinkRate;
        const bool blinkState =
            std::fmod(Time::unscaledTime() - m_BlinkStartTime, blinkPeriod) < blinkPeriod * 0.5f;
        if (m_CaretVisible != blinkState)
        {
            m_CaretVisible = blinkState;
            UpdateGeometry();
        }
        co_yield nullptr;
    }
    m_BlinkCoroutine = nullptr;
}

// ---- Events -------------------------------------------------------------------------------

void InputField::SendOnValueChanged()
{
    if (m_OnValueChange != nullptr)
        m_OnValueChange->Invoke(text());
}

void InputField::SendOnSubmit()
{
    if (m_EndEdit != nullptr)
        m_EndEdit->Invoke(m_Text);
}

// ---- Life cycle ---------------------------------------------------------------------------

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text == nullptr)
        m_Text = zrt::String::Empty();
    m_DrawStart = 0;
    m_DrawEnd = m_Text->Length();
    if (ZemraEngine::Object::Alive(m_TextComponent))
    {
        if (m_MarkGeometryAction == nullptr)
        {
            m_MarkGeometryAction = Events::ZemraAction::New(
                [](zrt::Object* target) { static_cast<InputField*>(target)->MarkGeometryAsDirty(); }, this);
            m_UpdateLabelAction = Events::ZemraAction::New(
                [](zrt::Object* target) { static_cast<InputField*>(target)->UpdateLabel(); }, this);
        }
        m_TextComponent->RegisterDirtyVerticesCallback(m_MarkGeometryAction);
        m_TextComponent->RegisterDirtyVerticesCallback(m_UpdateLabelAction);
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    m_BlinkCoroutine = nullptr;
    DeactivateInputField();
    if (ZemraEngine::Object::Alive(m_TextComponent) && m_MarkGeometryAction != nullptr)
    {
        m_TextComponent->UnregisterDirtyVerticesCallback(m_MarkGeometryAction);
        m_TextComponent->UnregisterDirtyVerticesCallback(m_UpdateLabelAction);
    }
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (ZemraEngine::Object::Alive(m_CachedInputRenderer))
        m_CachedInputRenderer->SetVertices(nullptr, 0);
    Selectable::OnDisable();
}

void InputField::OnDestroy()
{
    Selectable::OnDestroy();
    if (m_InputTextCache != nullptr)
        m_InputTextCache->Dispose();
    m_InputTextCache = nullptr;
}

void RegisterInputFieldClasses()
{
    zrt::RegisterClasses<InputField::SubmitEvent, InputField::OnChangeEvent, InputField::OnValidateInput,
                         InputField>();
    zrt::ClassOf<InputField::ContentType>();
    zrt::ClassOf<InputField::InputType>();
    zrt::ClassOf<InputField::CharacterValidation>();
    zrt::ClassOf<InputField::LineType>();
    zrt::ClassOf<InputField::EditState>();
}
} // namespace ZemraEngine::UI
