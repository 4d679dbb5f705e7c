#include "scripting-api/UI/Controls/InputField.h"

#include "scripting-api/UI/Graphics/Text.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <iterator>
#include <locale.h>
#include <string>
#include <wctype.h>

// The input field's editing: keys, validation of typed characters and caret movement.

namespace ZemraEngine::UI
{
namespace
{
constexpr char16_t kSeparators[] = {u' ', u'.', u','};

bool IsSeparator(char16_t c)
{
    return std::find(std::begin(kSeparators), std::end(kSeparators), c) != std::end(kSeparators);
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
        if (m_ProcessingEvent->rawType() != EventType::KeyDown)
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
    MoveToTextEnd(0, shift);
}

void InputField::MoveTextEnd(bool shift)
{
    MoveToTextEnd(Length(text()), shift);
}

void InputField::MoveToTextEnd(int32_t position, bool shift)
{
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(caretPositionInternal());
    }
    UpdateLabel();
}

void InputField::CollapseSelectionTo(int32_t position)
{
    set_caretPositionInternal(position);
    set_caretSelectPositionInternal(position);
}

void InputField::StepCaretTo(int32_t position, bool shift)
{
    set_caretSelectPositionInternal(position);
    if (!shift)
        set_caretPositionInternal(position);
}

void InputField::MoveLeft(bool shift, bool ctrl)
{
    if (hasSelection() && !shift)
    {
        CollapseSelectionTo(std::min(caretPositionInternal(), caretSelectPositionInternal()));
        return;
    }
    const int32_t position = ctrl ? FindtPrevWordBegin() : caretSelectPositionInternal() - 1;
    StepCaretTo(position, shift);
}

void InputField::MoveRight(bool shift, bool ctrl)
{
    if (hasSelection() && !shift)
    {
        CollapseSelectionTo(std::max(caretPositionInternal(), caretSelectPositionInternal()));
        return;
    }
    const int32_t position = ctrl ? FindtNextWordBegin() : caretSelectPositionInternal() + 1;
    StepCaretTo(position, shift);
}

void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    if (hasSelection() && !shift)
        CollapseSelectionTo(std::min(caretPositionInternal(), caretSelectPositionInternal()));
    const int32_t position =
        multiLine() ? LineUpCharacterPosition(caretSelectPositionInternal(), goToFirstChar) : 0;
    set_caretSelectPositionInternal(position);
    if (!shift)
        set_caretPositionInternal(caretSelectPositionInternal());
}

void InputField::MoveDown(bool shift, bool goToLastChar)
{
    if (hasSelection() && !shift)
        CollapseSelectionTo(std::max(caretPositionInternal(), caretSelectPositionInternal()));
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

} // namespace ZemraEngine::UI
