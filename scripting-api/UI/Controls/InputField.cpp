#include "scripting-api/UI/Controls/InputField.h"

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
#include <clocale>
#include <cwctype>
#include <iterator>
#include <locale.h>
#include <string>
#include <wctype.h>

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
constexpr char16_t kSeparators[] = {u' ', u'.', u','};

// The display platforms whose keyboard shows the text above it (the device platforms).
bool ShowsMobileInputLine(RuntimePlatform platform)
{
    return platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::Android ||
           platform == RuntimePlatform::BlackBerryPlayer;
}

bool IsSeparator(char16_t c)
{
    return std::find(std::begin(kSeparators), std::end(kSeparators), c) != std::end(kSeparators);
}

std::u16string Units(zrt::String* text)
{
    if (text == nullptr)
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), size_t(text->Length()));
}

zrt::String* ToString(const std::u16string& units)
{
    return zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(units.data()), int32_t(units.size()));
}

int32_t Length(zrt::String* text)
{
    return text != nullptr ? text->Length() : 0;
}

bool IsAsciiLetterOrDigit(char16_t ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9');
}

// Letters and their cases in every alphabet, from the C library's Unicode tables (the
// "C.UTF-8" locale); without that locale only ASCII letters count.
locale_t UnicodeLocale()
{
    static const locale_t s_Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return s_Locale;
}

bool IsLetter(char16_t ch)
{
    // Surrogate halves are no letters on their own.
    if (ch >= 0xD800 && ch <= 0xDFFF)
        return false;
    if (const locale_t locale = UnicodeLocale())
        return iswalpha_l(wint_t(ch), locale) != 0;
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

bool IsUpper(char16_t ch)
{
    if (const locale_t locale = UnicodeLocale())
        return iswupper_l(wint_t(ch), locale) != 0;
    return ch >= u'A' && ch <= u'Z';
}

bool IsLower(char16_t ch)
{
    if (const locale_t locale = UnicodeLocale())
        return iswlower_l(wint_t(ch), locale) != 0;
    return ch >= u'a' && ch <= u'z';
}

// A mapping that leaves the basic plane keeps the character.
char16_t MapCase(char16_t ch, bool upper)
{
    const locale_t locale = UnicodeLocale();
    wint_t mapped = wint_t(ch);
    if (locale)
        mapped = upper ? towupper_l(wint_t(ch), locale) : towlower_l(wint_t(ch), locale);
    else if (upper && ch >= u'a' && ch <= u'z')
        mapped = wint_t(ch - u'a' + u'A');
    else if (!upper && ch >= u'A' && ch <= u'Z')
        mapped = wint_t(ch - u'A' + u'a');
    return mapped <= 0xFFFF ? char16_t(mapped) : ch;
}
} // namespace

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

namespace
{
int32_t CompositionLength()
{
    return Length(Input::compositionString());
}
} // namespace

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
    if (m_Keyboard != nullptr && m_Keyboard->active() && TouchScreenKeyboard::isSupported())
        return m_Keyboard->text();
    return m_Text;
}

void InputField::set_text(zrt::String* value)
{
    zrt::RaiseIfNull(value);
    if (zrt::String::Equals(text(), value))
        return;
    m_Text = value;
    if (m_Keyboard != nullptr)
        m_Keyboard->set_text(m_Text);
    if (m_CaretPosition > m_Text->Length())
        m_CaretPosition = m_CaretSelectPosition = m_Text->Length();
    SendOnValueChanged();
    UpdateLabel();
}

template <class T> void InputField::SetSetting(T& field, T value)
{
    if constexpr (std::is_pointer_v<T>)
        SetPropertyUtility::SetClass(field, value);
    else
        SetPropertyUtility::SetStruct(field, value);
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
    SetPropertyUtility::SetColor(m_SelectionColor, value);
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
    editor->Paste();
    return editor->content->text();
}

void InputField::set_clipboard(zrt::String* value)
{
    TextEditor* editor = TextEditor::New();
    editor->content->set_text(value);
    editor->OnFocus();
    editor->Copy();
}

void InputField::ResetClassState()
{
    if (m_Keyboard != nullptr)
        m_Keyboard->Destroy();
    m_Keyboard = nullptr;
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
    if (isFocused() && m_Keyboard != nullptr && !m_Keyboard->active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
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
        if (m_Keyboard != nullptr)
            m_Keyboard->Destroy();
        m_Keyboard = m_InputType == InputType::Password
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
        if (m_Keyboard != nullptr)
        {
            m_Keyboard->set_active(false);
            m_Keyboard->Destroy();
            m_Keyboard = nullptr;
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
    if (m_Keyboard == nullptr || !m_Keyboard->active())
    {
        if (m_Keyboard != nullptr && m_Keyboard->wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    zrt::String* val = m_Keyboard->text();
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
                m_Keyboard->set_text(m_Text);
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
            m_Keyboard->set_text(m_Text);
        SendOnValueChanged();
        UpdateLabel();
    }
    if (m_Keyboard->done())
    {
        if (m_Keyboard->wasCanceled())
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
           ZemraEngine::Object::Alive(m_TextComponent) && m_Keyboard == nullptr;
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
    if (TouchScreenKeyboard::isSupported() && (m_Keyboard == nullptr || !m_Keyboard->active()))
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
    RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, eventData->position,
                                                             eventData->pressEventCamera(), localMousePos);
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
        RectTransformUtility::ScreenPointToLocalPointInRectangle(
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

// ---- Positions from points ----------------------------------------------------------------

Vector2 InputField::ScreenToLocal(Vector2 screen)
{
    Canvas* canvas = LiveTextComponent()->canvas();
    if (!ZemraEngine::Object::Alive(canvas))
        return screen;
    Transform* textTransform = m_TextComponent->transform();
    Vector3 pos = Vector3::zero();
    if (canvas->renderMode() == 0)
        pos = textTransform->InverseTransformPoint(Vector3(screen.x, screen.y, 0.0f));
    else if (Camera* camera = canvas->worldCamera(); ZemraEngine::Object::Alive(camera))
    {
        const Ray mouseRay = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
        const Plane plane(textTransform->forward(), textTransform->position());
        float dist = 0.0f;
        plane.Raycast(mouseRay, dist);
        pos = textTransform->InverseTransformPoint(mouseRay.GetPoint(dist));
    }
    return Vector2(pos.x, pos.y);
}

int32_t InputField::GetUnclampedCharacterLineFromPosition(Vector2 pos, TextGenerator* generator)
{
    if (!multiLine())
        return 0;
    float height = m_TextComponent->rectTransform()->rect().yMax();
    if (pos.y > height)
        return -1;
    const float pixelsPerUnit = m_TextComponent->pixelsPerUnit();
    zrt::List<UILineInfo>* lines = generator->lines();
    for (int32_t i = 0; i < lines->Count(); ++i)
    {
        const float lineHeight = float((*lines)[i].height) / pixelsPerUnit;
        if (pos.y <= height && pos.y > height - lineHeight)
            return i;
        height -= lineHeight;
    }
    return lines->Count();
}

Text* InputField::LiveTextComponent()
{
    zrt::RaiseIfNull(ZemraEngine::Object::Alive(m_TextComponent) ? m_TextComponent : nullptr);
    return m_TextComponent;
}

int32_t InputField::GetCharacterIndexFromPosition(Vector2 pos)
{
    TextGenerator* gen = LiveTextComponent()->cachedTextGenerator();
    const int32_t lineCount = gen->lineCount();
    if (lineCount == 0)
        return 0;
    const int32_t line = GetUnclampedCharacterLineFromPosition(pos, gen);
    if (line < 0)
        return 0;
    const int32_t visible = gen->characterCountVisible();
    if (line >= lineCount)
        return visible;
    const int32_t startCharIndex = (*gen->lines())[line].startCharIdx;
    const int32_t endCharIndex = GetLineEndPosition(gen, line);
    const float pixelsPerUnit = m_TextComponent->pixelsPerUnit();
    zrt::List<UICharInfo>* characters = gen->characters();
    for (int32_t i = startCharIndex; i < endCharIndex; ++i)
    {
        if (i >= visible || i >= characters->Count())
            break;
        const UICharInfo charInfo = (*characters)[i];
        const Vector2 charPos = charInfo.cursorPos / pixelsPerUnit;
        const float distToCharStart = pos.x - charPos.x;
        const float distToCharEnd = charPos.x + charInfo.charWidth / pixelsPerUnit - pos.x;
        if (distToCharStart < distToCharEnd)
            return i;
    }
    return endCharIndex;
}

int32_t InputField::GetLineStartPosition(TextGenerator* gen, int32_t line)
{
    zrt::List<UILineInfo>* lines = gen->lines();
    if (lines->Count() == 0)
        return 0;
    return (*lines)[std::clamp(line, 0, lines->Count() - 1)].startCharIdx;
}

int32_t InputField::GetLineEndPosition(TextGenerator* gen, int32_t line)
{
    line = std::max(line, 0);
    zrt::List<UILineInfo>* lines = gen->lines();
    if (line + 1 < lines->Count())
        return (*lines)[line + 1].startCharIdx;
    return gen->characterCountVisible();
}

int32_t InputField::DetermineCharacterLine(int32_t charPos, TextGenerator* generator)
{
    if (!multiLine())
        return 0;
    zrt::List<UILineInfo>* lines = generator->lines();
    for (int32_t i = 0; i < lines->Count() - 1; ++i)
        if ((*lines)[i + 1].startCharIdx > charPos)
            return i;
    return std::max(0, lines->Count() - 1);
}

// ---- The label and its window -------------------------------------------------------------

void InputField::UpdateLabel()
{
    if (!ZemraEngine::Object::Alive(m_TextComponent) ||
        !ZemraEngine::Object::Alive(m_TextComponent->font()) || m_PreventFontCallback)
        return;
    std::u16string fullText = Units(text());
    const std::u16string composition = Units(Input::compositionString());
    if (!composition.empty())
        fullText.insert(size_t(std::clamp(m_CaretPosition, 0, int32_t(fullText.size()))), composition);
    std::u16string processed =
        m_InputType == InputType::Password ? std::u16string(fullText.size(), m_AsteriskChar) : fullText;
    if (ZemraEngine::Object::Alive(m_Placeholder))
        m_Placeholder->set_enabled(fullText.empty());
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = m_Text->Length();
    }
    if (!fullText.empty())
    {
        const Vector2 extents = m_TextComponent->rectTransform()->rect().size();
        TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(extents);
        settings.generateOutOfBounds = true;
        m_PreventFontCallback = true;
        cachedInputTextGenerator()->Populate(ToString(processed), settings);
        m_PreventFontCallback = false;
        SetDrawRangeToContainCaretPosition(cachedInputTextGenerator(), caretSelectPositionInternal());
        const int32_t size = int32_t(processed.size());
        const int32_t start = std::clamp(m_DrawStart, 0, size);
        const int32_t end = std::clamp(std::min(m_DrawEnd, size), start, size);
        processed = processed.substr(size_t(start), size_t(end - start));
        SetCaretVisible();
    }
    m_TextComponent->set_text(ToString(processed));
    MarkGeometryAsDirty();
}

void InputField::SetDrawRangeToContainCaretPosition(TextGenerator* gen, int32_t caretPos)
{
    const Vector2 extents = gen->rectExtents().size();
    const int32_t visible = gen->characterCountVisible();
    zrt::List<UICharInfo>* characters = gen->characters();
    auto widthOf = [&](int32_t index)
    { return index >= 0 && index < characters->Count() ? (*characters)[index].charWidth : 0.0f; };
    if (!multiLine())
    {
        float width = extents.x;
        if (caretPos >= m_DrawEnd)
        {
            m_DrawEnd = std::min(caretPos, visible);
            m_DrawStart = 0;
            for (int32_t i = m_DrawEnd - 1; i >= 0; --i)
            {
                width -= widthOf(i);
                if (width < 0.0f)
                {
                    m_DrawStart = i + 1;
                    break;
                }
            }
        }
        else
        {
            if (caretPos < m_DrawStart)
                m_DrawStart = caretPos;
            m_DrawEnd = visible;
            for (int32_t i = m_DrawStart; i < visible; ++i)
            {
                width -= widthOf(i);
                if (width < 0.0f)
                {
                    m_DrawEnd = i;
                    break;
                }
            }
        }
        return;
    }
    zrt::List<UILineInfo>* lines = gen->lines();
    const int32_t count = lines->Count();
    if (count == 0)
        return;
    float height = float(int32_t(extents.y));
    const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
    auto lineHeight = [&](int32_t line) { return float((*lines)[line].height); };
    if (caretPos >= m_DrawEnd)
    {
        m_DrawEnd = GetLineEndPosition(gen, caretLine);
        for (int32_t i = caretLine; i >= 0 && i < count; --i)
        {
            height -= lineHeight(i);
            if (height < 0.0f)
                break;
            m_DrawStart = GetLineStartPosition(gen, i);
        }
        return;
    }
    if (caretPos < m_DrawStart)
        m_DrawStart = GetLineStartPosition(gen, caretLine);
    int32_t startLine = DetermineCharacterLine(m_DrawStart, gen);
    int32_t endLine = startLine;
    m_DrawEnd = GetLineEndPosition(gen, endLine);
    height -= lineHeight(startLine);
    while (true)
    {
        if (endLine < count - 1)
        {
            ++endLine;
            if (height < lineHeight(endLine))
                break;
            m_DrawEnd = GetLineEndPosition(gen, endLine);
            height -= lineHeight(endLine);
        }
        else if (startLine > 0)
        {
            --startLine;
            if (height < lineHeight(startLine))
                break;
            m_DrawStart = GetLineStartPosition(gen, startLine);
            height -= lineHeight(startLine);
        }
        else
            break;
    }
}

// ---- Geometry -----------------------------------------------------------------------------

void InputField::MarkGeometryAsDirty()
{
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void InputField::Rebuild(CanvasUpdate update)
{
    if (update == CanvasUpdate::LatePreRender)
        UpdateGeometry();
}

void InputField::UpdateGeometry()
{
    // The on-screen keyboard's own input line shows the text and caret; without that keyboard
    // (in-place editing) the field draws them whatever the platform.
    if (!shouldHideMobileInput() && !InPlaceEditing())
        return;
    if (!ZemraEngine::Object::Alive(m_CachedInputRenderer) && ZemraEngine::Object::Alive(m_TextComponent))
    {
        GameObject* go = GameObject::New(name() + " Input Caret");
        go->set_hideFlags(int32_t(HideFlags::DontSave));
        go->transform()->SetParent(m_TextComponent->transform()->parent());
        go->transform()->SetAsFirstSibling();
        go->set_layer(gameObject()->layer());
        caretRectTrans = go->AddComponent<RectTransform>();
        m_CachedInputRenderer = go->AddComponent<CanvasRenderer>();
        m_CachedInputRenderer->SetMaterial(Graphic::defaultGraphicMaterial(), nullptr);
        go->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (!ZemraEngine::Object::Alive(m_CachedInputRenderer))
        return;
    OnFillVBO(m_Vbo);
    if (m_Vbo->Count() == 0)
        m_CachedInputRenderer->SetVertices(nullptr, 0);
    else
        m_CachedInputRenderer->SetVertices(m_Vbo);
    m_Vbo->Clear();
}

void InputField::AssignPositioningIfNeeded()
{
    if (!ZemraEngine::Object::Alive(m_TextComponent) || !ZemraEngine::Object::Alive(caretRectTrans))
        return;
    RectTransform* textRect = m_TextComponent->rectTransform();
    if (caretRectTrans->localPosition() != textRect->localPosition() ||
        caretRectTrans->localRotation() != textRect->localRotation() ||
        caretRectTrans->localScale() != textRect->localScale() ||
        caretRectTrans->anchorMin() != textRect->anchorMin() ||
        caretRectTrans->anchorMax() != textRect->anchorMax() ||
        caretRectTrans->anchoredPosition() != textRect->anchoredPosition() ||
        caretRectTrans->sizeDelta() != textRect->sizeDelta() || caretRectTrans->pivot() != textRect->pivot())
    {
        caretRectTrans->set_localPosition(textRect->localPosition());
        caretRectTrans->set_localRotation(textRect->localRotation());
        caretRectTrans->set_localScale(textRect->localScale());
        caretRectTrans->set_anchorMin(textRect->anchorMin());
        caretRectTrans->set_anchorMax(textRect->anchorMax());
        caretRectTrans->set_anchoredPosition(textRect->anchoredPosition());
        caretRectTrans->set_sizeDelta(textRect->sizeDelta());
        caretRectTrans->set_pivot(textRect->pivot());
    }
}

void InputField::OnFillVBO(VertexList* vbo)
{
    if (!isFocused() || !ZemraEngine::Object::Alive(m_TextComponent))
        return;
    const Rect inputRect = m_TextComponent->rectTransform()->rect();
    const Vector2 textAnchorPivot = Text::GetTextAnchorPivot(m_TextComponent->alignment());
    const Vector2 refPoint(Mathf::Lerp(inputRect.xMin(), inputRect.xMax(), textAnchorPivot.x),
                           Mathf::Lerp(inputRect.yMin(), inputRect.yMax(), textAnchorPivot.y));
    Vector2 roundingOffset = m_TextComponent->PixelAdjustPoint(refPoint) - refPoint +
                             Vector2::Scale(inputRect.size(), textAnchorPivot);
    roundingOffset.x -= Mathf::Floor(0.5f + roundingOffset.x);
    roundingOffset.y -= Mathf::Floor(0.5f + roundingOffset.y);
    if (!hasSelection())
        GenerateCursor(vbo, roundingOffset);
    else
        GenerateHightlight(vbo, roundingOffset);
}

void InputField::CreateCursorVerts()
{
    m_CursorVerts = zrt::Array<UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex vertex = UIVertex::simpleVert();
        vertex.color = Color32(m_TextComponent->color());
        vertex.uv0 = Vector2::zero();
        (*m_CursorVerts)[i] = vertex;
    }
}

float InputField::CaretHeight(TextGenerator* gen)
{
    if (m_TextComponent->resizeTextForBestFit())
        return float(gen->fontSizeUsedForBestFit()) / m_TextComponent->pixelsPerUnit();
    return float(m_TextComponent->fontSize());
}

void InputField::GenerateCursor(VertexList* vbo, Vector2 roundingOffset)
{
    if (!m_CaretVisible)
        return;
    if (m_CursorVerts == nullptr)
        CreateCursorVerts();
    constexpr float width = 1.0f;
    TextGenerator* gen = m_TextComponent->cachedTextGenerator();
    if (gen == nullptr)
        return;
    const float height = CaretHeight(gen);
    const int32_t adjustedPos = std::max(0, caretPositionInternal() - m_DrawStart);
    Vector2 startPosition = Vector2::zero();
    zrt::List<UICharInfo>* characters = gen->characters();
    if ((gen->characterCountVisible() >= adjustedPos || adjustedPos == 0) &&
        adjustedPos < characters->Count())
        startPosition = (*characters)[adjustedPos].cursorPos;
    startPosition.x /= m_TextComponent->pixelsPerUnit();
    startPosition.x = std::min(startPosition.x, m_TextComponent->rectTransform()->rect().xMax());
    UIVertex* verts = &(*m_CursorVerts)[0];
    verts[0].position = Vector3(startPosition.x, startPosition.y - height, 0.0f);
    verts[1].position = Vector3(startPosition.x + width, startPosition.y - height, 0.0f);
    verts[2].position = Vector3(startPosition.x + width, startPosition.y, 0.0f);
    verts[3].position = Vector3(startPosition.x, startPosition.y, 0.0f);
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex vertex = verts[i];
        if (roundingOffset != Vector2::zero())
        {
            vertex.position.x += roundingOffset.x;
            vertex.position.y += roundingOffset.y;
        }
        vbo->Add(vertex);
    }
    Input::compositionCursorPos(Vector2(startPosition.x, float(Screen::height()) - startPosition.y));
}

void InputField::GenerateHightlight(VertexList* vbo, Vector2 roundingOffset)
{
    int32_t startChar = std::max(0, caretPositionInternal() - m_DrawStart);
    int32_t endChar = std::max(0, caretSelectPositionInternal() - m_DrawStart);
    if (startChar > endChar)
        std::swap(startChar, endChar);
    endChar -= 1;
    TextGenerator* gen = m_TextComponent->cachedTextGenerator();
    int32_t currentLineIndex = DetermineCharacterLine(startChar, gen);
    float height = float(m_TextComponent->fontSize());
    if (m_TextComponent->resizeTextForBestFit())
        height = float(gen->fontSizeUsedForBestFit()) / m_TextComponent->pixelsPerUnit();
    TextGenerator* inputCache = cachedInputTextGenerator();
    if (inputCache->lineCount() > 0)
        height = float((*inputCache->lines())[0].height);
    if (m_TextComponent->resizeTextForBestFit())
        height = float(inputCache->fontSizeUsedForBestFit());
    const float pixelsPerUnit = m_TextComponent->pixelsPerUnit();
    const Rect rect = m_TextComponent->rectTransform()->rect();
    int32_t nextLineStartIdx = GetLineEndPosition(gen, currentLineIndex);
    UIVertex vert = UIVertex::simpleVert();
    vert.uv0 = Vector2::zero();
    vert.color = Color32(m_SelectionColor);
    zrt::List<UICharInfo>* characters = gen->characters();
    const int32_t visible = std::min(gen->characterCountVisible(), characters->Count());
    int32_t currentChar = startChar;
    while (currentChar <= endChar && currentChar < visible)
    {
        if (currentChar + 1 == nextLineStartIdx || currentChar == endChar)
        {
            const UICharInfo startCharInfo = (*characters)[startChar];
            const UICharInfo endCharInfo = (*characters)[currentChar];
            const Vector2 startPosition(startCharInfo.cursorPos.x / pixelsPerUnit, startCharInfo.cursorPos.y);
            Vector2 endPosition((endCharInfo.cursorPos.x + endCharInfo.charWidth) / pixelsPerUnit,
                                startPosition.y - height / pixelsPerUnit);
            if (endPosition.x > rect.xMax() || endPosition.x < rect.xMin())
                endPosition.x = rect.xMax();
            const Vector2 corners[4] = {
                {startPosition.x, endPosition.y},
                {endPosition.x, endPosition.y},
                {endPosition.x, startPosition.y},
                {startPosition.x, startPosition.y},
            };
            for (const Vector2& corner : corners)
            {
                vert.position = Vector3(corner.x + roundingOffset.x, corner.y + roundingOffset.y, 0.0f);
                vbo->Add(vert);
            }
            startChar = currentChar + 1;
            ++currentLineIndex;
            nextLineStartIdx = GetLineEndPosition(gen, currentLineIndex);
        }
        ++currentChar;
    }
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

// ---- Key handling -------------------------------------------------------------------------

void InputField::OnUpdateSelected(EventSystems::BaseEventData* eventData)
{
    if (!isFocused())
        return;
    if (m_ProcessingEvent == nullptr)
    {
        m_ProcessingEvent = zrt::New<Event>();
        m_ProcessingEvent->Init();
    }
    bool consumedEvent = false;
    while (Event::PopEvent(m_ProcessingEvent))
    {
        if (m_ProcessingEvent->rawType() != 4) // KeyDown
            continue;
        consumedEvent = true;
        if (KeyPressed(m_ProcessingEvent) == EditState::Finish)
        {
            DeactivateInputField();
            break;
        }
    }
    if (consumedEvent)
        UpdateLabel();
    eventData->Use();
}

void InputField::CopySelection()
{
    // A password never reaches the system copy buffer, where any application could read it.
    if (m_InputType != InputType::Password)
        set_clipboard(GetSelectedString());
}

void InputField::ProcessEvent(Event* e)
{
    KeyPressed(e);
}

InputField::EditState InputField::KeyPressed(Event* evt)
{
    const int32_t currentEventModifiers = int32_t(evt->modifiers());
    const RuntimePlatform platform = Application::platform();
    const bool isMac = platform == RuntimePlatform::OSXEditor || platform == RuntimePlatform::OSXPlayer ||
                       platform == RuntimePlatform::OSXWebPlayer;
    const bool ctrl =
        (currentEventModifiers & int32_t(isMac ? EventModifiers::Command : EventModifiers::Control)) != 0;
    const bool shift = (currentEventModifiers & int32_t(EventModifiers::Shift)) != 0;
    const bool alt = (currentEventModifiers & int32_t(EventModifiers::Alt)) != 0;
    const bool ctrlOnly = ctrl && !alt && !shift;

    switch (evt->keyCode())
    {
    case KeyCode::Backspace:
        Backspace();
        return EditState::Continue;
    case KeyCode::Delete:
        ForwardSpace();
        return EditState::Continue;
    case KeyCode::Home:
        MoveTextStart(shift);
        return EditState::Continue;
    case KeyCode::End:
        MoveTextEnd(shift);
        return EditState::Continue;
    case KeyCode::A:
        if (ctrlOnly)
        {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case KeyCode::C:
        if (ctrlOnly)
        {
            CopySelection();
            return EditState::Continue;
        }
        break;
    case KeyCode::V:
        if (ctrlOnly)
        {
            Append(clipboard());
            return EditState::Continue;
        }
        break;
    case KeyCode::X:
        if (ctrlOnly)
        {
            CopySelection();
            Delete();
            SendOnValueChanged();
            UpdateLabel();
            return EditState::Continue;
        }
        break;
    case KeyCode::LeftArrow:
        MoveLeft(shift, ctrl);
        return EditState::Continue;
    case KeyCode::RightArrow:
        MoveRight(shift, ctrl);
        return EditState::Continue;
    case KeyCode::UpArrow:
        MoveUp(shift);
        return EditState::Continue;
    case KeyCode::DownArrow:
        MoveDown(shift);
        return EditState::Continue;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    case KeyCode::Escape:
        m_WasCanceled = true;
        return EditState::Finish;
    default:
        break;
    }

    char16_t c = evt->character();
    if (!multiLine() && c == u'\t')
        return EditState::Continue;
    if (c == 13 || c == 3)
        c = 10;
    if (IsValidChar(c))
        Append(c);
    if (c == 0 && CompositionLength() > 0)
        UpdateLabel();
    return EditState::Continue;
}

bool InputField::IsValidChar(char16_t c)
{
    if (c == 127)
        return false;
    if (c == u'\t' || c == u'\n')
        return true;
    Font* font = LiveTextComponent()->font();
    zrt::RaiseIfNull(ZemraEngine::Object::Alive(font) ? font : nullptr);
    return font->HasCharacter(c);
}

void InputField::Append(zrt::String* input)
{
    if (!InPlaceEditing())
        return;
    const std::u16string units = Units(input);
    for (char16_t c : units)
        if (c >= u' ')
            Append(c);
}

void InputField::Append(char16_t input)
{
    if (!InPlaceEditing())
        return;
    if (m_OnValidateInput != nullptr)
        input = m_OnValidateInput->Invoke(text(), caretPositionInternal(), input);
    else if (m_CharacterValidation != CharacterValidation::None)
        input = Validate(text(), caretPositionInternal(), input);
    if (input == 0)
        return;
    Insert(input);
}

void InputField::Insert(char16_t c)
{
    Delete();
    if (m_CharacterLimit > 0 && Length(text()) >= m_CharacterLimit)
        return;
    std::u16string units = Units(text());
    units.insert(size_t(std::clamp(m_CaretPosition, 0, int32_t(units.size()))), 1, c);
    m_Text = ToString(units);
    const int32_t position = caretPositionInternal() + 1;
    set_caretSelectPositionInternal(position);
    set_caretPositionInternal(position);
    SendOnValueChanged();
}

void InputField::Delete()
{
    if (m_CaretPosition == m_CaretSelectPosition)
        return;
    const std::u16string units = Units(text());
    const int32_t size = int32_t(units.size());
    const int32_t from = std::clamp(std::min(m_CaretPosition, m_CaretSelectPosition), 0, size);
    const int32_t to = std::clamp(std::max(m_CaretPosition, m_CaretSelectPosition), 0, size);
    m_Text = ToString(units.substr(0, size_t(from)) + units.substr(size_t(to)));
    m_CaretPosition = m_CaretSelectPosition = from;
}

void InputField::Backspace()
{
    if (hasSelection())
        Delete();
    else
    {
        const int32_t position = caretPositionInternal();
        std::u16string units = Units(text());
        if (position <= 0 || position > int32_t(units.size()))
            return;
        units.erase(size_t(position - 1), 1);
        m_Text = ToString(units);
        set_caretSelectPositionInternal(position - 1);
        set_caretPositionInternal(position - 1);
    }
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::ForwardSpace()
{
    if (hasSelection())
        Delete();
    else
    {
        const int32_t position = caretPositionInternal();
        std::u16string units = Units(text());
        if (position < 0 || position >= int32_t(units.size()))
            return;
        units.erase(size_t(position), 1);
        m_Text = ToString(units);
    }
    SendOnValueChanged();
    UpdateLabel();
}

zrt::String* InputField::GetSelectedString()
{
    if (!hasSelection())
        return zrt::String::Empty();
    const std::u16string units = Units(text());
    const int32_t size = int32_t(units.size());
    const int32_t from =
        std::clamp(std::min(caretPositionInternal(), caretSelectPositionInternal()), 0, size);
    const int32_t to = std::clamp(std::max(caretPositionInternal(), caretSelectPositionInternal()), 0, size);
    return ToString(units.substr(size_t(from), size_t(to - from)));
}

void InputField::SelectAll()
{
    set_caretPositionInternal(Length(text()));
    set_caretSelectPositionInternal(0);
}

// ---- Validation ---------------------------------------------------------------------------

char16_t InputField::Validate(zrt::String* text, int32_t pos, char16_t ch)
{
    if (m_CharacterValidation == CharacterValidation::None || !enabled())
        return ch;
    return ValidateUnits(Units(text), pos, ch);
}

char16_t InputField::ValidateUnits(const std::u16string& units, int32_t pos, char16_t ch)
{
    const int32_t size = int32_t(units.size());
    // The characters before and after the insertion point, as the rules look at them.
    const char16_t last = size > 0 ? units[size_t(std::clamp(pos, 0, size - 1))] : u' ';
    const char16_t next = size > 0 ? units[size_t(std::clamp(pos + 1, 0, size - 1))] : u'\n';
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
        // Nothing goes before a minus sign.
        if (pos == 0 && size > 0 && units[0] == u'-')
            return 0;
        if (ch >= u'0' && ch <= u'9')
            return ch;
        if (ch == u'-' && pos == 0)
            return ch;
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal &&
            units.find(u'.') == std::u16string::npos)
            return ch;
        return 0;
    case CharacterValidation::Alphanumeric:
        return IsAsciiLetterOrDigit(ch) ? ch : 0;
    case CharacterValidation::Name:
        if (IsLetter(ch))
        {
            if (IsLower(ch) && last == u' ')
                return MapCase(ch, true);
            if (IsUpper(ch) && last != u' ' && last != u'\'')
                return MapCase(ch, false);
            return ch;
        }
        if (ch == u'\'')
        {
            if (last != u' ' && last != u'\'' && next != u'\'' && units.find(u'\'') == std::u16string::npos)
                return ch;
            return 0;
        }
        if (ch == u' ')
        {
            if (last != u' ' && last != u'\'' && next != u' ' && next != u'\'')
                return ch;
            return 0;
        }
        return 0;
    case CharacterValidation::EmailAddress:
    {
        if (IsAsciiLetterOrDigit(ch))
            return ch;
        if (ch == u'@' && units.find(u'@') == std::u16string::npos)
            return ch;
        if (std::u16string_view(kEmailSpecialCharacters).find(ch) != std::u16string_view::npos)
            return ch;
        // An empty text has no next character.
        const char16_t nextOrNone = size > 0 ? next : char16_t(0);
        if (ch == u'.' && last != u'.' && nextOrNone != u'.')
            return ch;
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Caret movement -----------------------------------------------------------------------

void InputField::MoveTextStart(bool shift)
{
    if (shift)
        set_caretSelectPositionInternal(0);
    else
    {
        set_caretPositionInternal(0);
        set_caretSelectPositionInternal(caretPositionInternal());
    }
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t position = Length(text());
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(caretPositionInternal());
    }
    UpdateLabel();
}

void InputField::MoveLeft(bool shift, bool ctrl)
{
    if (hasSelection() && !shift)
    {
        const int32_t position = std::min(caretPositionInternal(), caretSelectPositionInternal());
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
        return;
    }
    const int32_t position = ctrl ? FindtPrevWordBegin() : caretSelectPositionInternal() - 1;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretSelectPositionInternal(position);
        set_caretPositionInternal(position);
    }
}

void InputField::MoveRight(bool shift, bool ctrl)
{
    if (hasSelection() && !shift)
    {
        const int32_t position = std::max(caretPositionInternal(), caretSelectPositionInternal());
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
        return;
    }
    const int32_t position = ctrl ? FindtNextWordBegin() : caretSelectPositionInternal() + 1;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretSelectPositionInternal(position);
        set_caretPositionInternal(position);
    }
}

void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    if (hasSelection() && !shift)
    {
        const int32_t position = std::min(caretPositionInternal(), caretSelectPositionInternal());
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
    const int32_t position =
        multiLine() ? LineUpCharacterPosition(caretSelectPositionInternal(), goToFirstChar) : 0;
    set_caretSelectPositionInternal(position);
    if (!shift)
        set_caretPositionInternal(caretSelectPositionInternal());
}

void InputField::MoveDown(bool shift, bool goToLastChar)
{
    if (hasSelection() && !shift)
    {
        const int32_t position = std::max(caretPositionInternal(), caretSelectPositionInternal());
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
    const int32_t position =
        multiLine() ? LineDownCharacterPosition(caretSelectPositionInternal(), goToLastChar) : Length(text());
    set_caretSelectPositionInternal(position);
    if (!shift)
        set_caretPositionInternal(caretSelectPositionInternal());
}

int32_t InputField::FindtNextWordBegin()
{
    const std::u16string units = Units(text());
    const int32_t size = int32_t(units.size());
    if (caretSelectPositionInternal() + 1 >= size)
        return size;
    for (int32_t i = std::max(0, caretSelectPositionInternal() + 1); i < size; ++i)
        if (IsSeparator(units[size_t(i)]))
            return i + 1;
    return size;
}

int32_t InputField::FindtPrevWordBegin()
{
    const std::u16string units = Units(text());
    if (caretSelectPositionInternal() - 2 < 0)
        return 0;
    for (int32_t i = std::min(caretSelectPositionInternal() - 2, int32_t(units.size()) - 1); i >= 0; --i)
        if (IsSeparator(units[size_t(i)]))
            return i + 1;
    return 0;
}

int32_t InputField::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    TextGenerator* gen = cachedInputTextGenerator();
    zrt::List<UICharInfo>* characters = gen->characters();
    if (originalPos >= gen->characterCountVisible() || originalPos >= characters->Count())
        return 0;
    const UICharInfo originChar = (*characters)[originalPos];
    const int32_t originLine = DetermineCharacterLine(originalPos, gen);
    if (originLine - 1 < 0)
        return goToFirstChar ? 0 : originalPos;
    const int32_t endCharIdx = (*gen->lines())[originLine].startCharIdx - 1;
    for (int32_t i = (*gen->lines())[originLine - 1].startCharIdx; i < endCharIdx && i < characters->Count();
         ++i)
        if ((*characters)[i].cursorPos.x >= originChar.cursorPos.x)
            return i;
    return endCharIdx;
}

int32_t InputField::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    TextGenerator* gen = cachedInputTextGenerator();
    zrt::List<UICharInfo>* characters = gen->characters();
    if (originalPos >= gen->characterCountVisible() || originalPos >= characters->Count())
        return Length(text());
    const UICharInfo originChar = (*characters)[originalPos];
    const int32_t originLine = DetermineCharacterLine(originalPos, gen);
    if (originLine + 1 >= gen->lineCount())
        return goToLastChar ? Length(text()) : originalPos;
    const int32_t endCharIdx = GetLineEndPosition(gen, originLine + 1);
    for (int32_t i = (*gen->lines())[originLine + 1].startCharIdx; i < endCharIdx && i < characters->Count();
         ++i)
        if ((*characters)[i].cursorPos.x >= originChar.cursorPos.x)
            return i;
    return endCharIdx;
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
