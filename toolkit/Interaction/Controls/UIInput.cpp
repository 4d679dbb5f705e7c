#include "toolkit/Interaction/Controls/UIInput.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UITexture.h"
#include "toolkit/Core/Text/BMFont.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Events/UIKeyNavigation.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

#include <algorithm>

using ZemraEngine::CallableFromData;
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::TouchScreenKeyboard;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

ZRT_BEGIN_ENUM(UIInput::InputType, zrt::kGameAssemblyName, "UIInput")
    ZRT_ENUM_VALUE(Standard);
    ZRT_ENUM_VALUE(AutoCorrect);
    ZRT_ENUM_VALUE(Password);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIInput::Validation, zrt::kGameAssemblyName, "UIInput")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Integer);
    ZRT_ENUM_VALUE(Float);
    ZRT_ENUM_VALUE(Alphanumeric);
    ZRT_ENUM_VALUE(Username);
    ZRT_ENUM_VALUE(Name);
    ZRT_ENUM_VALUE(Password);
    ZRT_ENUM_VALUE(InputLoudSpeaker);
    ZRT_ENUM_VALUE(InputPhoneNumber);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIInput::KeyboardType, zrt::kGameAssemblyName, "UIInput")
    ZRT_ENUM_VALUE(Default);
    ZRT_ENUM_VALUE(ASCIICapable);
    ZRT_ENUM_VALUE(NumbersAndPunctuation);
    ZRT_ENUM_VALUE(URL);
    ZRT_ENUM_VALUE(NumberPad);
    ZRT_ENUM_VALUE(PhonePad);
    ZRT_ENUM_VALUE(NamePhonePad);
    ZRT_ENUM_VALUE(EmailAddress);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIInput::OnReturnKey, zrt::kGameAssemblyName, "UIInput")
    ZRT_ENUM_VALUE(Default);
    ZRT_ENUM_VALUE(Submit);
    ZRT_ENUM_VALUE(NewLine);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIInput::OnValidate, zrt::kGameAssemblyName, "UIInput")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIInput, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(input, current);
    ZRT_INTERACTION_FIELD(input, selection);
    ZRT_FIELD(label);
    ZRT_FIELD(inputType);
    ZRT_FIELD(onReturnKey);
    ZRT_FIELD(keyboardType);
    ZRT_FIELD(hideInput);
    ZRT_FIELD(validation);
    ZRT_FIELD(characterLimit);
    ZRT_FIELD(savedAs);
    ZRT_FIELD(selectOnTab).Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(activeTextColor);
    ZRT_FIELD(caretColor);
    ZRT_FIELD(selectionColor);
    ZRT_FIELD(onSubmit);
    ZRT_FIELD(onChange);
    ZRT_FIELD(onValidate).NotSerialized();
    ZRT_FIELD(mValue).Attribute<ZemraEngine::SerializeField>().Attribute<ZemraEngine::HideInInspector>();
    ZRT_FIELD(mDefaultText).Private().NotSerialized();
    ZRT_FIELD(mDefaultColor).Private().NotSerialized();
    ZRT_FIELD(mPosition).Private().NotSerialized();
    ZRT_FIELD(mDoInit).Private().NotSerialized();
    ZRT_FIELD(mPivot).Private().NotSerialized();
    ZRT_FIELD(mLoadSavedValue).Private().NotSerialized();
    ZRT_INTERACTION_FIELD(input, mDrawStart).Private();
    ZRT_INTERACTION_FIELD(input, mLastIME).Private();
    ZRT_INTERACTION_FIELD(input, mKeyboard).Private();
    ZRT_INTERACTION_FIELD(input, mWaitForKeyboard).Private();
    ZRT_FIELD(mSelectionStart).Private().NotSerialized();
    ZRT_FIELD(mSelectionEnd).Private().NotSerialized();
    ZRT_FIELD(mHighlight).Private().NotSerialized();
    ZRT_FIELD(mCaret).Private().NotSerialized();
    ZRT_FIELD(mBlankTex).Private().NotSerialized();
    ZRT_FIELD(mNextBlink).Private().NotSerialized();
    ZRT_FIELD(mLastAlpha).Private().NotSerialized();
    ZRT_FIELD(mCached).Private().NotSerialized();
    ZRT_FIELD(mSelectMe).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_value", value).Attribute<CallableFromData>();
    ZRT_METHOD(set_value).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_text", text).Attribute<CallableFromData>();
    ZRT_METHOD(set_text).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_defaultText", defaultText).Attribute<CallableFromData>();
    ZRT_METHOD(set_defaultText).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_isSelected", isSelected).Attribute<CallableFromData>();
    ZRT_METHOD(set_isSelected).Attribute<CallableFromData>();
    ZRT_METHOD_NAMED("get_selected", selected);
    ZRT_METHOD(set_selected);
    ZRT_METHOD_NAMED("get_cursorPosition", cursorPosition);
    ZRT_METHOD(set_cursorPosition);
    ZRT_METHOD_NAMED("get_selectionStart", selectionStart);
    ZRT_METHOD(set_selectionStart);
    ZRT_METHOD_NAMED("get_selectionEnd", selectionEnd);
    ZRT_METHOD(set_selectionEnd);
    ZRT_METHOD_NAMED("get_caret", caret);
    ZRT_METHOD_NAMED("get_inputShouldBeHidden", inputShouldBeHidden);
    ZRT_METHOD(Submit).Attribute<CallableFromData>();
    ZRT_METHOD(SaveValue).Attribute<CallableFromData>();
    ZRT_METHOD(LoadValue).Attribute<CallableFromData>();
    ZRT_METHOD(RemoveFocus).Attribute<CallableFromData>();
    ZRT_METHOD(DoBackspace);
    ZRT_METHOD(ExecuteOnChange);
    ZRT_METHOD(UpdateLabel);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnDrag);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(UIInput, input, current)
TOOLKIT_INTERACTION_FIELD(UIInput, input, selection)
TOOLKIT_INTERACTION_FIELD(UIInput, input, mDrawStart)
TOOLKIT_INTERACTION_FIELD(UIInput, input, mLastIME)
TOOLKIT_INTERACTION_FIELD(UIInput, input, mKeyboard)
TOOLKIT_INTERACTION_FIELD(UIInput, input, mWaitForKeyboard)

namespace
{
// The caret blinks on for this long and off for as long, unscaled seconds.
constexpr float kInputBlinkHalfPeriod = 0.5f;

std::u16string InputChars(const zrt::String* text)
{
    if (text == nullptr)
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), size_t(text->Length()));
}

zrt::String* InputString(const std::u16string& text)
{
    return zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
}

// A character outside the basic plane is two units, a high then a low surrogate: an edit or a
// cut never parts them.
bool IsHighSurrogate(char16_t ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}
bool IsLowSurrogate(char16_t ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}
// The units of the character that starts at `index` (1, or 2 for a surrogate pair).
int32_t UnitsAt(const std::u16string& text, int32_t index)
{
    const size_t at = size_t(index);
    return at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]) ? 2 : 1;
}
// The units of the character that ends just before `index`.
int32_t UnitsBefore(const std::u16string& text, int32_t index)
{
    const size_t at = size_t(index);
    return at >= 2 && at <= text.size() && IsLowSurrogate(text[at - 1]) && IsHighSurrogate(text[at - 2]) ? 2
                                                                                                         : 1;
}

// A password shows one mask character a character, a surrogate pair one: the characters before
// unit `index` of `text`, and back, the units of its first `count` characters.
int32_t CharactersBefore(const std::u16string& text, int32_t index)
{
    int32_t count = 0;
    for (int32_t at = 0; at < index && size_t(at) < text.size(); at += UnitsAt(text, at))
        ++count;
    return count;
}
int32_t UnitsOfCharacters(const std::u16string& text, int32_t count)
{
    int32_t at = 0;
    for (; count > 0 && size_t(at) < text.size(); --count)
        at += UnitsAt(text, at);
    return at;
}

// A pasted text as typing would have given it: the keyboard's input never carries a control
// character (a tab, a NUL, an escape), and a line break comes only from Return where Return
// starts a new line. So a copied "name\n" or "name\t" goes in as "name", and a Windows line end
// in a field of several lines as one line break.
std::u16string PastedChars(const std::u16string& text, bool lineBreaks)
{
    std::u16string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t ch = text[i];
        if (ch == u'\r' || ch == u'\n')
        {
            if (lineBreaks && !(ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
                kept += u'\n';
            continue;
        }
        if (ch >= 0x20 && ch != 0x7F)
            kept += ch;
    }
    return kept;
}

bool IsDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}
bool IsLower(char16_t ch)
{
    return ch >= u'a' && ch <= u'z';
}
bool IsUpper(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z';
}

// A '-' only at the start and only once.
bool LeadingMinus(const std::u16string& text, int32_t pos)
{
    return pos == 0 && text.find(u'-') == std::u16string::npos;
}

// The symbols a password may hold besides letters and digits: printable ASCII but the space,
// the quotes, the square brackets, the backslash and the tilde.
bool IsPasswordSymbol(char16_t ch)
{
    return ch == 0x21 || (ch >= 0x23 && ch <= 0x26) || (ch >= 0x28 && ch <= 0x2F) ||
           (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5E && ch <= 0x60) || (ch >= 0x7B && ch <= 0x7D);
}

char16_t ValidateName(const std::u16string& text, int32_t pos, char16_t ch)
{
    const int32_t length = int32_t(text.size());
    const char16_t last = length > 0 ? text[size_t(std::clamp(pos, 0, length - 1))] : u' ';
    const char16_t next = length > 0 ? text[size_t(std::clamp(pos + 1, 0, length - 1))] : u'\n';
    if (IsLower(ch))
        return last == u' ' ? char16_t(ch - 32) : ch;
    if (IsUpper(ch))
        return last == u' ' || last == u'\'' ? ch : char16_t(ch + 32);
    if (ch == u' ')
        return last == u' ' || last == u'\'' || next == u' ' || next == u'\'' ? 0 : ch;
    if (ch == u'\'')
    {
        if (last == u' ' || last == u'\'' || next == u'\'' || text.find(u'\'') != std::u16string::npos)
            return 0;
        return ch;
    }
    return 0;
}

bool IsMacPlatform()
{
    using ZemraEngine::RuntimePlatform;
    const RuntimePlatform platform = ZemraEngine::Application::platform();
    return platform == RuntimePlatform::OSXEditor || platform == RuntimePlatform::OSXPlayer ||
           platform == RuntimePlatform::OSXWebPlayer || platform == RuntimePlatform::OSXDashboardPlayer;
}

// The keys a field acts on, polled once a frame while it is selected.
constexpr KeyCode kInputKeys[] = {
    KeyCode::Backspace, KeyCode::Delete,     KeyCode::Return,  KeyCode::KeypadEnter,
    KeyCode::A,         KeyCode::C,          KeyCode::V,       KeyCode::X,
    KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow,
    KeyCode::Home,      KeyCode::End,        KeyCode::PageUp,  KeyCode::PageDown,
};
} // namespace

UIInput::OnValidate* UIInput::OnValidate::New(Function function, zrt::Object* target)
{
    OnValidate* callback = zrt::New<OnValidate>();
    callback->m_Function = function;
    callback->m_target = target;
    return callback;
}

// The keyboard's native record is given up as soon as the field lets the keyboard go, not
// left to the wrapper's finalizer.
void UIInput::ReleaseKeyboard()
{
    if (mKeyboard() != nullptr)
        mKeyboard()->Destroy();
    mKeyboard() = nullptr;
}

bool UIInput::UsesOnScreenKeyboard()
{
    using ZemraEngine::RuntimePlatform;
    const RuntimePlatform platform = ZemraEngine::Application::platform();
    return platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::Android ||
           platform == RuntimePlatform::WP8Player || platform == RuntimePlatform::BlackBerryPlayer ||
           platform == RuntimePlatform::TizenPlayer;
}

bool UIInput::IsActiveField()
{
    return enabled() && gameObject()->activeInHierarchy();
}

bool UIInput::HoldsPassword()
{
    return inputType == InputType::Password || validation == Validation::Password;
}

bool UIInput::KeyboardIsVisible()
{
    return mKeyboard() != nullptr && !inputShouldBeHidden();
}

// ---- Properties ----

zrt::String* UIInput::value()
{
    if (mDoInit)
        Init();
    return mValue != nullptr ? mValue : zrt::String::Empty();
}

void UIInput::set_value(zrt::String* text)
{
    if (mDoInit)
        Init();
    mDrawStart() = 0;
    text = Validate(text);
    if (isSelected() && mKeyboard() != nullptr && !TolkStrings::Equals(mCached, text))
    {
        mKeyboard()->set_text(text);
        mCached = text;
    }
    if (TolkStrings::Equals(value(), text))
        return;
    mValue = text;
    mLoadSavedValue = false;
    if (isSelected())
    {
        mSelectionStart = mSelectionEnd = text->Length();
    }
    else
        SaveToPlayerPrefs(text);
    UpdateLabel();
    ExecuteOnChange();
}

void UIInput::set_defaultText(zrt::String* text)
{
    if (mDoInit)
        Init();
    mDefaultText = text != nullptr ? text : zrt::String::Empty();
    UpdateLabel();
}

void UIInput::set_isSelected(bool selected)
{
    if (selected)
        UICamera::set_selectedObject(gameObject());
    else if (isSelected())
        UICamera::set_selectedObject(nullptr);
}

int32_t UIInput::cursorPosition()
{
    if (isSelected() && !KeyboardIsVisible())
        return mSelectionEnd;
    return value()->Length();
}

void UIInput::set_cursorPosition(int32_t position)
{
    if (isSelected() && !KeyboardIsVisible())
    {
        mSelectionEnd = position;
        UpdateLabel();
    }
}

int32_t UIInput::selectionStart()
{
    if (isSelected() && !KeyboardIsVisible())
        return mSelectionStart;
    return mKeyboard() != nullptr ? 0 : value()->Length();
}

void UIInput::set_selectionStart(int32_t position)
{
    if (isSelected() && !KeyboardIsVisible())
    {
        mSelectionStart = position;
        UpdateLabel();
    }
}

bool UIInput::inputShouldBeHidden()
{
    return hideInput && Object::Alive(label) && label->maxLineCount() == 1 &&
           inputType != InputType::Password;
}

// ---- Validation ----

char16_t UIInput::Filter(const std::u16string& accepted, char16_t ch)
{
    if (onValidate != nullptr)
        return onValidate->Invoke(InputString(accepted), int32_t(accepted.size()), ch);
    if (validation != Validation::None)
        return Validate(InputString(accepted), int32_t(accepted.size()), ch);
    return ch;
}

zrt::String* UIInput::Validate(zrt::String* text)
{
    if (TolkStrings::IsNullOrEmpty(text))
        return zrt::String::Empty();
    std::u16string result;
    result.reserve(size_t(text->Length()));
    for (char16_t ch : InputChars(text))
    {
        const char16_t accepted = Filter(result, ch);
        if (accepted != 0)
            result += accepted;
    }
    if (characterLimit > 0 && int32_t(result.size()) > characterLimit)
    {
        // A pair the limit would part goes as a whole.
        const bool partsAPair = UnitsBefore(result, characterLimit + 1) == 2;
        result.resize(size_t(characterLimit - (partsAPair ? 1 : 0)));
    }
    return InputString(result);
}

char16_t UIInput::Validate(zrt::String* textObject, int32_t pos, char16_t ch)
{
    if (validation == Validation::None || !enabled())
        return ch;
    const std::u16string text = InputChars(textObject);
    switch (validation)
    {
    case Validation::Integer:
        if (IsDigit(ch) || (ch == u'-' && LeadingMinus(text, pos)))
            return ch;
        return 0;
    case Validation::Float:
        if (IsDigit(ch) || (ch == u'-' && LeadingMinus(text, pos)) ||
            (ch == u'.' && text.find(u'.') == std::u16string::npos))
            return ch;
        return 0;
    case Validation::Alphanumeric:
        return IsLower(ch) || IsUpper(ch) || IsDigit(ch) ? ch : char16_t(0);
    case Validation::Username:
        if (IsUpper(ch))
            return char16_t(ch + 32);
        return IsLower(ch) || IsDigit(ch) ? ch : char16_t(0);
    case Validation::Name:
        return ValidateName(text, pos, ch);
    case Validation::Password:
        return IsLower(ch) || IsUpper(ch) || IsDigit(ch) || IsPasswordSymbol(ch) ? ch : char16_t(0);
    case Validation::InputLoudSpeaker:
        return ch == u'\n' || ch == u'\r' || ch == u'%' || ch == u',' ? char16_t(0) : ch;
    case Validation::InputPhoneNumber:
        if (IsDigit(ch) || ch == u'*' || (ch == u'-' && LeadingMinus(text, pos)))
            return ch;
        return 0;
    case Validation::None:
        break;
    }
    return ch;
}

// ---- Editing ----

zrt::String* UIInput::GetLeftText()
{
    const std::u16string text = InputChars(mValue);
    const int32_t end = std::clamp(std::min(mSelectionStart, mSelectionEnd), 0, int32_t(text.size()));
    return InputString(text.substr(0, size_t(end)));
}

zrt::String* UIInput::GetRightText()
{
    const std::u16string text = InputChars(mValue);
    const int32_t start = std::clamp(std::max(mSelectionStart, mSelectionEnd), 0, int32_t(text.size()));
    return InputString(text.substr(size_t(start)));
}

zrt::String* UIInput::GetSelection()
{
    const std::u16string text = InputChars(mValue);
    if (text.empty() || mSelectionStart == mSelectionEnd)
        return zrt::String::Empty();
    const int32_t length = int32_t(text.size());
    const int32_t start = std::clamp(std::min(mSelectionStart, mSelectionEnd), 0, length);
    const int32_t end = std::clamp(std::max(mSelectionStart, mSelectionEnd), 0, length);
    return InputString(text.substr(size_t(start), size_t(end - start)));
}

void UIInput::Insert(zrt::String* text)
{
    const std::u16string left = InputChars(GetLeftText());
    const std::u16string right = InputChars(GetRightText());
    std::u16string result = left;
    const std::u16string typed = InputChars(text);
    for (size_t i = 0; i < typed.size(); ++i)
    {
        const char16_t ch = typed[i];
        if (ch == u'\b')
        {
            DoBackspace();
            continue;
        }
        // Both units of a pair fit, or neither goes in.
        const int32_t units =
            IsLowSurrogate(ch) && i > 0 && IsHighSurrogate(typed[i - 1]) ? 0 : UnitsAt(typed, int32_t(i));
        if (characterLimit > 0 && int32_t(result.size() + right.size()) + units > characterLimit)
            break;
        const char16_t accepted = Filter(result, ch);
        if (accepted != 0)
            result += accepted;
    }
    mSelectionStart = mSelectionEnd = int32_t(result.size());
    for (char16_t ch : right)
    {
        const char16_t accepted = Filter(result, ch);
        if (accepted != 0)
            result += accepted;
    }
    mValue = InputString(result);
    UpdateLabel();
    ExecuteOnChange();
}

void UIInput::DoBackspace()
{
    if (TolkStrings::IsNullOrEmpty(mValue))
        return;
    if (mSelectionStart == mSelectionEnd)
    {
        if (mSelectionStart < 1)
            return;
        mSelectionEnd -= UnitsBefore(InputChars(mValue), mSelectionEnd);
    }
    Insert(zrt::String::Empty());
}

void UIInput::SetCaret(int32_t position, bool moveAnchor)
{
    mSelectionEnd = position;
    if (moveAnchor)
        mSelectionStart = mSelectionEnd;
}

// ---- Submitting, notifications, preferences ----

void UIInput::Submit()
{
    if (!IsActiveField())
        return;
    if (mDoInit)
        Init();
    if (current() == nullptr)
    {
        current() = this;
        EventDelegate::Execute(onSubmit);
        current() = nullptr;
    }
    SaveToPlayerPrefs(value());
}

void UIInput::ExecuteOnChange()
{
    if (current() == nullptr && EventDelegate::IsValid(onChange))
    {
        current() = this;
        EventDelegate::Execute(onChange);
        current() = nullptr;
    }
}

void UIInput::SaveToPlayerPrefs(zrt::String* text)
{
    // A password is never written to the preferences, which are stored in the clear.
    if (TolkStrings::IsNullOrEmpty(savedAs) || HoldsPassword())
        return;
    if (TolkStrings::IsNullOrEmpty(text))
        ZemraEngine::PlayerPrefs::DeleteKey(savedAs);
    else
        ZemraEngine::PlayerPrefs::SetString(savedAs, text);
}

namespace
{
// The two characters backslash and 'n' become a line feed.
zrt::String* InputWithLineFeeds(zrt::String* text)
{
    std::u16string chars = InputChars(text);
    for (size_t at = chars.find(u"\\n"); at != std::u16string::npos; at = chars.find(u"\\n", at + 1))
        chars.replace(at, 2, u"\n");
    return InputString(chars);
}
} // namespace

void UIInput::LoadValue()
{
    if (TolkStrings::IsNullOrEmpty(savedAs))
        return;
    zrt::String* remembered = InputWithLineFeeds(mValue);
    mValue = zrt::String::Empty();
    set_value(ZemraEngine::PlayerPrefs::HasKey(savedAs) ? ZemraEngine::PlayerPrefs::GetString(savedAs)
                                                        : remembered);
}

// ---- Initialisation and life cycle ----

void UIInput::Init()
{
    if (!mDoInit || !Object::Alive(label))
        return;
    mDoInit = false;
    mDefaultText = label->text();
    mDefaultColor = label->color();
    label->set_supportEncoding(false);
    if (label->alignment() == TolkText::Alignment::Justified)
    {
        label->set_alignment(TolkText::Alignment::Left);
        ZemraEngine::Debug::LogWarning(
            std::string("Input fields using labels with justified alignment are not supported at this time"),
            this);
    }
    mPivot = label->pivot();
    mPosition = label->cachedTransform()->localPosition().x;
    UpdateLabel();
}

void UIInput::ConvertSelectOnTab()
{
    if (!Object::Alive(selectOnTab))
    {
        selectOnTab = nullptr;
        return;
    }
    // The older Tab target becomes a key navigation stop's down link.
    if (!Object::Alive(GetComponent<UIKeyNavigation>()))
        gameObject()->AddComponent<UIKeyNavigation>()->onDown = selectOnTab;
    selectOnTab = nullptr;
}

void UIInput::Start()
{
    ConvertSelectOnTab();
    if (mLoadSavedValue && !TolkStrings::IsNullOrEmpty(savedAs))
        LoadValue();
    else
        set_value(InputWithLineFeeds(value()));
}

void UIInput::OnDisable()
{
    Cleanup();
}

void UIInput::Cleanup()
{
    if (Object::Alive(mHighlight))
        mHighlight->set_enabled(false);
    if (Object::Alive(mCaret))
        mCaret->set_enabled(false);
    if (Object::Alive(mBlankTex))
        TolkTools::Destroy(mBlankTex);
    mBlankTex = nullptr;
}

// ---- Focus ----

void UIInput::OnSelect(bool isSelected)
{
    if (isSelected)
        OnSelectEvent();
    else
        OnDeselectEvent();
}

void UIInput::OnSelectEvent()
{
    selection() = this;
    if (mDoInit)
        Init();
    if (Object::Alive(label) && IsActiveField())
        mSelectMe = ZemraEngine::Time::frameCount();
}

void UIInput::OnDeselectEvent()
{
    if (mDoInit)
        Init();
    if (Object::Alive(label) && IsActiveField())
    {
        if (mKeyboard() != nullptr)
        {
            mWaitForKeyboard() = false;
            mKeyboard()->set_active(false);
            ReleaseKeyboard();
        }
        if (TolkStrings::IsNullOrEmpty(mValue))
        {
            label->set_text(mDefaultText);
            label->set_color(mDefaultColor);
        }
        else
            label->set_text(mValue);
        ZemraEngine::Input::imeCompositionMode(ZemraEngine::IMECompositionMode::Auto);
        RestoreLabelPivot();
    }
    selection() = nullptr;
    UpdateLabel();
}

// ---- Per-frame update ----

void UIInput::BeginEditing()
{
    mSelectMe = -1;
    mSelectionStart = 0;
    mSelectionEnd = value()->Length();
    mDrawStart() = 0;
    label->set_color(activeTextColor);
    if (UsesOnScreenKeyboard())
    {
        using ZemraEngine::TouchScreenKeyboardType;
        ReleaseKeyboard();
        if (inputShouldBeHidden())
        {
            TouchScreenKeyboard::set_hideInput(true);
            mKeyboard() =
                TouchScreenKeyboard::Open(zrt::String::New("|"), TouchScreenKeyboardType(keyboardType), false,
                                          false, false, false, mDefaultText);
        }
        else
        {
            TouchScreenKeyboard::set_hideInput(false);
            const bool password = inputType == InputType::Password;
            const auto type =
                password ? TouchScreenKeyboardType::Default : TouchScreenKeyboardType(keyboardType);
            if (password)
                mKeyboard() = TouchScreenKeyboard::Open(value(), type, false, false, true);
            else
                mKeyboard() =
                    TouchScreenKeyboard::Open(value(), type, inputType == InputType::AutoCorrect,
                                              label->multiLine() && !hideInput, false, false, mDefaultText);
            mSelectionStart = mSelectionEnd;
        }
        mWaitForKeyboard() = true;
    }
    else
    {
        ZemraEngine::Input::imeCompositionMode(ZemraEngine::IMECompositionMode::On);
        zrt::Array<Vector3>* corners = label->worldCorners();
        Vector3 position = corners != nullptr ? (*corners)[0] : label->cachedTransform()->position();
        if (ZemraEngine::Object::Alive(UICamera::currentCamera()))
            position = UICamera::currentCamera()->WorldToScreenPoint(position);
        position.y = float(ZemraEngine::Screen::height()) - position.y;
        ZemraEngine::Input::compositionCursorPos(Vector2(position.x, position.y));
    }
}

void UIInput::UpdateKeyboard()
{
    if (inputShouldBeHidden())
    {
        const std::u16string text = InputChars(mKeyboard()->text());
        if (text != u"|")
        {
            if (text.empty())
                DoBackspace();
            else
                Insert(InputString(text.substr(1)));
            if (mKeyboard() != nullptr)
                mKeyboard()->set_text(zrt::String::New("|"));
        }
    }
    else
    {
        zrt::String* text = mKeyboard()->text();
        if (!TolkStrings::Equals(mCached, text))
        {
            mCached = text;
            set_value(text);
        }
    }
    if (mKeyboard() != nullptr && (mKeyboard()->done() || !mKeyboard()->active()))
    {
        if (!mKeyboard()->wasCanceled())
            Submit();
        ReleaseKeyboard();
        set_isSelected(false);
        mCached = zrt::String::Empty();
    }
}

void UIInput::UpdateTypedInput()
{
    zrt::String* composition = ZemraEngine::Input::compositionString();
    if (TolkStrings::IsNullOrEmpty(composition))
    {
        const std::u16string typed = InputChars(ZemraEngine::Input::inputString());
        for (char16_t ch : typed)
        {
            if (ch < u' ' || (ch >= 0xF700 && ch <= 0xF703))
                continue;
            Insert(InputString(std::u16string(1, ch)));
        }
    }
    if (!TolkStrings::Equals(mLastIME(), composition))
    {
        mSelectionEnd = TolkStrings::IsNullOrEmpty(composition) ? mSelectionStart
                                                                : value()->Length() + composition->Length();
        mLastIME() = composition;
        UpdateLabel();
        ExecuteOnChange();
    }
}

void UIInput::Update()
{
    if (!isSelected())
        return;
    if (mDoInit)
        Init();
    if (mWaitForKeyboard())
    {
        // A keyboard finished or cancelled before it was seen active ends the wait too, else
        // the field would wait for it for ever.
        if (mKeyboard() != nullptr && !mKeyboard()->active() && !mKeyboard()->done() &&
            !mKeyboard()->wasCanceled())
            return;
        mWaitForKeyboard() = false;
    }
    if (mSelectMe != -1 && mSelectMe != ZemraEngine::Time::frameCount())
    {
        BeginEditing();
        UpdateLabel();
        if (TolkStrings::IsNullOrEmpty(ZemraEngine::Input::inputString()))
        {
            ProcessKeyEvents();
            return;
        }
    }
    if (mKeyboard() != nullptr)
        UpdateKeyboard();
    else
        UpdateTypedInput();
    if (Object::Alive(mCaret) && mNextBlink < ZemraEngine::Time::unscaledTime())
    {
        mNextBlink = ZemraEngine::Time::unscaledTime() + kInputBlinkHalfPeriod;
        mCaret->set_enabled(!mCaret->enabled());
    }
    if (isSelected() && Object::Alive(label) && mLastAlpha != label->finalAlpha)
        UpdateLabel();
    ProcessKeyEvents();
}

// The engine sends no per-event GUI messages on this player, so the keys a field acts on are
// read from the event system's key state once a frame, after the frame's typed text.
void UIInput::ProcessKeyEvents()
{
    if (!isSelected())
        return;
    const KeyCode control = IsMacPlatform() ? KeyCode::LeftCommand : KeyCode::LeftControl;
    const KeyCode rightControl = IsMacPlatform() ? KeyCode::RightCommand : KeyCode::RightControl;
    const bool alt = UICamera::GetKey()(KeyCode::LeftAlt) || UICamera::GetKey()(KeyCode::RightAlt);
    const bool ctrl = !alt && (UICamera::GetKey()(control) || UICamera::GetKey()(rightControl));
    const bool shift = UICamera::GetKey()(KeyCode::LeftShift) || UICamera::GetKey()(KeyCode::RightShift);
    for (KeyCode key : kInputKeys)
    {
        if (UICamera::GetKeyDown()(key))
            (void)ProcessEvent(key, ctrl, shift);
        if (!isSelected())
            return;
    }
}

bool UIInput::ProcessEvent(KeyCode key, bool control, bool shift)
{
    if (!Object::Alive(label))
        return false;
    const bool empty = TolkStrings::IsNullOrEmpty(mValue);
    // Caret movements: nothing but the key used on an empty value; the anchor follows unless
    // Shift extends the selection.
    const auto move = [&](int32_t position)
    {
        if (empty)
            return true;
        SetCaret(position, !shift);
        UpdateLabel();
        return true;
    };
    const int32_t length = empty ? 0 : mValue->Length();
    switch (key)
    {
    case KeyCode::Backspace:
        DoBackspace();
        return true;
    case KeyCode::Delete:
        if (!empty)
        {
            if (mSelectionStart == mSelectionEnd)
            {
                if (mSelectionStart >= length)
                    return true;
                mSelectionEnd += UnitsAt(InputChars(mValue), mSelectionEnd);
            }
            Insert(zrt::String::Empty());
        }
        return true;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
    {
        const bool newLine =
            onReturnKey == OnReturnKey::NewLine ||
            (onReturnKey == OnReturnKey::Default && !control && label->multiLine() &&
             label->overflowMethod() != UILabel::Overflow::ClampContent && validation == Validation::None);
        if (newLine)
            Insert(zrt::String::New("\n"));
        else
        {
            UICamera::currentScheme() = UICamera::ControlScheme::Controller;
            UICamera::currentKey() = key;
            Submit();
            UICamera::currentKey() = KeyCode::None;
        }
        return true;
    }
    case KeyCode::A:
        if (control)
        {
            mSelectionStart = 0;
            mSelectionEnd = length;
            UpdateLabel();
        }
        return true;
    case KeyCode::C:
        // A password is never put on the clipboard.
        if (control && !HoldsPassword())
            ZemraEngine::GUIUtility::set_systemCopyBuffer(GetSelection());
        return true;
    case KeyCode::V:
        if (control)
        {
            const bool lineBreaks = Object::Alive(label) && label->multiLine();
            Insert(InputString(
                PastedChars(InputChars(ZemraEngine::GUIUtility::systemCopyBuffer()), lineBreaks)));
        }
        return true;
    case KeyCode::X:
        if (control && !HoldsPassword())
        {
            ZemraEngine::GUIUtility::set_systemCopyBuffer(GetSelection());
            Insert(zrt::String::Empty());
        }
        return true;
    case KeyCode::LeftArrow:
        return move(std::max(mSelectionEnd - UnitsBefore(InputChars(mValue), mSelectionEnd), 0));
    case KeyCode::RightArrow:
        return move(std::min(mSelectionEnd + UnitsAt(InputChars(mValue), mSelectionEnd), length));
    case KeyCode::UpArrow:
    {
        if (empty)
            return true;
        int32_t index = label->GetCharacterIndex(ShownIndex(mSelectionEnd), KeyCode::UpArrow);
        if (index != 0)
            index += mDrawStart();
        return move(ValueIndex(index));
    }
    case KeyCode::DownArrow:
    {
        if (empty)
            return true;
        int32_t index = label->GetCharacterIndex(ShownIndex(mSelectionEnd), KeyCode::DownArrow);
        if (index == label->processedText()->Length())
            index = length;
        else
            index = ValueIndex(index + mDrawStart());
        return move(index);
    }
    case KeyCode::Home:
        if (empty)
            return true;
        return move(label->multiLine() ? label->GetCharacterIndex(mSelectionEnd, KeyCode::Home) : 0);
    case KeyCode::End:
        if (empty)
            return true;
        return move(label->multiLine() ? label->GetCharacterIndex(mSelectionEnd, KeyCode::End) : length);
    case KeyCode::PageUp:
        return move(0);
    case KeyCode::PageDown:
        return move(length);
    default:
        return false;
    }
}

// ---- Pointer ----

int32_t UIInput::GetCharUnderMouse()
{
    zrt::Array<Vector3>* corners = label->worldCorners();
    if (corners == nullptr || corners->Length() < 3)
        return 0;
    const ZemraEngine::Ray ray = UICamera::currentRay();
    const ZemraEngine::Plane plane((*corners)[0], (*corners)[1], (*corners)[2]);
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return 0;
    return ValueIndex(mDrawStart() + label->GetCharacterIndexAtPosition(ray.GetPoint(distance), false));
}

int32_t UIInput::ShownIndex(int32_t index)
{
    return inputType == InputType::Password ? CharactersBefore(InputChars(mValue), index) : index;
}

int32_t UIInput::ValueIndex(int32_t shownIndex)
{
    return inputType == InputType::Password ? UnitsOfCharacters(InputChars(mValue), shownIndex) : shownIndex;
}

bool UIInput::PointerScheme()
{
    return UICamera::currentScheme() == UICamera::ControlScheme::Mouse ||
           UICamera::currentScheme() == UICamera::ControlScheme::Touch;
}

void UIInput::OnPress(bool isPressed)
{
    if (!isPressed || !isSelected() || !Object::Alive(label) || !PointerScheme())
        return;
    const int32_t index = GetCharUnderMouse();
    set_selectionEnd(index);
    if (!UICamera::GetKey()(KeyCode::LeftShift) && !UICamera::GetKey()(KeyCode::RightShift))
        set_selectionStart(index);
}

void UIInput::OnDrag(Vector2)
{
    if (Object::Alive(label) && PointerScheme())
        set_selectionEnd(GetCharUnderMouse());
}

// ---- Display ----

void UIInput::RestoreLabelPivot()
{
    if (Object::Alive(label) && label->pivot() != mPivot)
        label->set_pivot(mPivot);
}

namespace
{
// The pivot on the left or right side at the same height as `pivot` (bottom, top or middle).
UIWidget::Pivot SidePivot(UIWidget::Pivot pivot, bool left)
{
    const float y = TolkMath::GetPivotOffset(pivot).y;
    if (y == 0.0f)
        return left ? UIWidget::Pivot::BottomLeft : UIWidget::Pivot::BottomRight;
    if (y == 1.0f)
        return left ? UIWidget::Pivot::TopLeft : UIWidget::Pivot::TopRight;
    return left ? UIWidget::Pivot::Left : UIWidget::Pivot::Right;
}
} // namespace

void UIInput::SetPivotToLeft()
{
    label->set_pivot(SidePivot(mPivot, true));
}

void UIInput::SetPivotToRight()
{
    label->set_pivot(SidePivot(mPivot, false));
}

UITexture* UIInput::OverlayWidget(UITexture* widget, const char* name)
{
    if (!Object::Alive(widget))
    {
        widget = TolkTools::AddWidget<UITexture>(label->gameObject());
        widget->gameObject()->set_name(name);
        widget->set_mainTexture(mBlankTex);
        widget->fillGeometry = false;
        widget->set_pivot(label->pivot());
        widget->SetAnchor(label->cachedTransform());
    }
    else
    {
        widget->set_pivot(label->pivot());
        widget->set_mainTexture(mBlankTex);
        widget->MarkAsChanged();
        widget->set_enabled(true);
    }
    return widget;
}

void UIInput::UpdateLabel()
{
    if (!Object::Alive(label))
        return;
    if (mDoInit)
        Init();
    const bool selected = isSelected();
    int32_t& drawStart = mDrawStart();
    zrt::String* composition = ZemraEngine::Input::compositionString();
    const bool isEmpty = TolkStrings::IsNullOrEmpty(mValue) && TolkStrings::IsNullOrEmpty(composition);
    label->set_color(isEmpty && !selected ? mDefaultColor : activeTextColor);

    std::u16string shown;
    if (isEmpty)
    {
        if (!selected)
            shown = InputChars(mDefaultText);
        RestoreLabelPivot();
    }
    else
    {
        if (inputType == InputType::Password)
        {
            UIFont* font = label->bitmapFont();
            const bool hasStar = !Object::Alive(font) || font->bmFont() == nullptr ||
                                 !font->bmFont()->isValid() || font->bmFont()->GetGlyph('*') != nullptr;
            const std::u16string chars = InputChars(value());
            shown.assign(size_t(CharactersBefore(chars, int32_t(chars.size()))), hasStar ? u'*' : u'x');
        }
        else
            shown = InputChars(mValue);
        const int32_t caretAt = selected ? std::min(int32_t(shown.size()), ShownIndex(cursorPosition())) : 0;
        if (selected)
            shown.insert(size_t(caretAt), InputChars(composition));
        if (selected && label->overflowMethod() == UILabel::Overflow::ClampContent &&
            label->maxLineCount() == 1)
        {
            const int32_t offset = label->CalculateOffsetToFit(InputString(shown));
            if (offset == 0)
            {
                drawStart = 0;
                RestoreLabelPivot();
            }
            else if (caretAt < drawStart)
            {
                drawStart = caretAt;
                SetPivotToLeft();
            }
            else if (offset < drawStart)
            {
                drawStart = offset;
                SetPivotToLeft();
            }
            else
            {
                const int32_t toCaret =
                    label->CalculateOffsetToFit(InputString(shown.substr(0, size_t(caretAt))));
                if (toCaret > drawStart)
                {
                    drawStart = toCaret;
                    SetPivotToRight();
                }
            }
            if (drawStart != 0)
                shown = shown.substr(size_t(std::min(drawStart, int32_t(shown.size()))));
        }
        else
        {
            drawStart = 0;
            RestoreLabelPivot();
        }
    }
    label->set_text(InputString(shown));

    if (!selected || KeyboardIsVisible())
    {
        Cleanup();
        return;
    }
    const int32_t start = ShownIndex(mSelectionStart) - drawStart;
    const int32_t end = ShownIndex(mSelectionEnd) - drawStart;
    if (!Object::Alive(mBlankTex))
    {
        mBlankTex = ZemraEngine::Texture2D::New(2, 2, ZemraEngine::TextureFormat::ARGB32, false);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                mBlankTex->SetPixel(x, y, Color::white());
        mBlankTex->Apply();
    }
    if (start != end)
        mHighlight = OverlayWidget(mHighlight, "Input Highlight");
    mCaret = OverlayWidget(mCaret, "Input Caret");
    label->PrintOverlay(start, end, mCaret->geometry, start != end ? mHighlight->geometry : nullptr,
                        caretColor, selectionColor);
    if (Object::Alive(mHighlight))
        mHighlight->set_enabled(start != end && mHighlight->geometry->hasVertices());
    mNextBlink = ZemraEngine::Time::unscaledTime() + kInputBlinkHalfPeriod;
    mLastAlpha = label->finalAlpha;
}
