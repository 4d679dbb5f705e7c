// Text fields on a UI root in the script player: a label over the in-code bitmap font shows
// the field's text. Covers the validation rules and the length limit, change notifications,
// the password mask, the select-all in the frame after the selection, the on-screen keyboard
// protocol through the shell's keyboard, the keys a selected field acts on (read through the
// event system's key hooks), the clipboard, the value kept in the preferences, and a chat line
// feeding a text list.

#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellKeyboard.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UITexture.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Text/UITextList.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIKeyNavigation.h"
#include "toolkit/Interaction/Examples/ExampleBehaviours.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace TextTesting;
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::PlayerPrefs;
using Validation = UIInput::Validation;

// Keys held and pressed this frame, as the event system's key hooks report them.
std::set<KeyCode>& HeldKeys()
{
    static std::set<KeyCode> keys;
    return keys;
}
std::set<KeyCode>& PressedKeys()
{
    static std::set<KeyCode> keys;
    return keys;
}

int& Submits()
{
    static int count = 0;
    return count;
}
int& FieldChanges()
{
    static int count = 0;
    return count;
}

class InputFieldTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ShellClipboardSetText("");
        HeldKeys().clear();
        PressedKeys().clear();
        Submits() = FieldChanges() = 0;
        UICamera::GetKey() = [](KeyCode key) { return HeldKeys().count(key) != 0; };
        UICamera::GetKeyDown() = [](KeyCode key) { return PressedKeys().count(key) != 0; };
        m_Font = NewBitmapFont();
        // The caret and the selection draw with the toolkit's sprite shader.
        ASSERT_NE(AddBuiltinShader("Unlit/Transparent Colored"), nullptr);
    }
    void TearDown() override { ControlTest::TearDown(); }

    // A field whose label (placeholder "Name here", grey) is `width` pixels wide, its left
    // edge 200 pixels left of the screen's centre.
    UIInput* NewField(Validation validation = Validation::None, int32_t width = 400,
                      UILabel::Overflow overflow = UILabel::Overflow::ClampContent, int32_t lines = 1)
    {
        UILabel* label = AddControl<UILabel>("Field", -200.0f, 0.0f, false);
        label->mFont = m_Font;
        label->mOverflow = overflow;
        label->mMaxLineCount = lines;
        label->mPivot = UIWidget::Pivot::Left;
        label->mWidth = width;
        label->mHeight = 20 * lines;
        label->set_text(S("Name here"));
        label->set_color(Color(0.5f, 0.5f, 0.5f, 1.0f));
        TolkTools::AddWidgetCollider(label->gameObject());
        UIInput* input = label->gameObject()->AddComponent<UIInput>();
        input->label = label;
        input->validation = validation;
        EventDelegate::Add(input->onSubmit, EventDelegate::Callback::New([](zrt::Object*) { ++Submits(); }));
        EventDelegate::Add(input->onChange,
                           EventDelegate::Callback::New([](zrt::Object*) { ++FieldChanges(); }));
        return input;
    }
    // Selects the field (the event system applies it at the end of the frame); the select-all
    // and the keyboard follow in the next frame.
    static void Select(UIInput* input)
    {
        input->set_isSelected(true);
        Frame();
        ASSERT_TRUE(input->isSelected());
        Frame();
    }
    // One frame with the keys pressed (and the modifiers held).
    static void Press(std::initializer_list<KeyCode> keys, std::initializer_list<KeyCode> held = {})
    {
        PressedKeys() = keys;
        HeldKeys() = held;
        Frame();
        PressedKeys().clear();
        HeldKeys().clear();
    }
    UIFont* m_Font = nullptr;
};

TEST_F(InputFieldTest, EachValidationKeepsOnlyTheCharactersItAccepts)
{
    struct Case
    {
        Validation validation;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {Validation::Integer, "-12-3", "-123"},
        {Validation::Integer, "1-2", "12"},
        {Validation::Integer, "-x-5", "-5"},
        {Validation::Float, "1.2.3", "1.23"},
        {Validation::Float, "-.5", "-.5"},
        {Validation::Alphanumeric, "a b,c!1", "abc1"},
        {Validation::Username, "Ab_C1", "abc1"},
        {Validation::Name, "mary ann", "Mary Ann"},
        {Validation::Name, "jOHN", "John"},
        {Validation::Name, "o'neil", "O'neil"},
        {Validation::Name, "o'Neil", "O'Neil"},
        {Validation::Name, "a  b", "A B"},
        {Validation::Name, "o'n'a", "O'na"},
        {Validation::Password, "a b\"c'd[e]f\\g~h!#$z\xC3\xA9", "abcdefgh!#$z"},
        {Validation::InputLoudSpeaker, "a,b%c\n", "abc"},
        {Validation::InputLoudSpeaker, "\xE4\xBD\xA0\xE5\xA5\xBD \r!", "\xE4\xBD\xA0\xE5\xA5\xBD !"},
        {Validation::InputPhoneNumber, "-138*12-3", "-138*123"},
        {Validation::InputPhoneNumber, "1-2", "12"},
        {Validation::None, "any ' text", "any ' text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        UIInput* typed = NewField(c.validation);
        zrt::String* chars = S(c.typed);
        for (int32_t i = 0; i < chars->Length(); ++i)
            typed->Insert(zrt::String::NewUTF16(chars->Chars() + i, 1));
        EXPECT_EQ(Utf8(typed->value()), c.expected);
        // Setting the value filters the whole text the same way.
        UIInput* set = NewField(c.validation);
        set->set_value(S(c.typed));
        EXPECT_EQ(Utf8(set->value()), c.expected);
    }
}

TEST_F(InputFieldTest, AChatLineSubmitsItsTextWithoutMarkupToTheListAndEmpties)
{
    UIInput* input = NewField(Validation::None, 400, UILabel::Overflow::ClampContent, 2);
    GameObject* area = GameObject::New("Chat Area");
    UITextList* list = area->AddComponent<UITextList>();
    list->style = UITextList::Chat;
    UILabel* shown = TolkTools::AddChild<UILabel>(area);
    shown->mFont = m_Font;
    shown->mWidth = 400;
    shown->mHeight = 100;
    ChatInput* chat = input->gameObject()->AddComponent<ChatInput>();
    chat->textList = list;
    Frame();
    EXPECT_EQ(input->label->maxLineCount(), 1) << "a chat line is one line";

    Select(input);
    input->set_value(S("[FF0000]Hi[-] there"));
    chat->OnSubmit();
    EXPECT_EQ(Utf8(shown->text()), "Hi there");
    EXPECT_EQ(Utf8(input->value()), "");
    Frame();
    EXPECT_FALSE(input->isSelected());

    // Only markup: nothing to add, and the field keeps it.
    input->set_value(S("[-]"));
    chat->OnSubmit();
    EXPECT_EQ(Utf8(shown->text()), "Hi there");
    EXPECT_EQ(Utf8(input->value()), "[-]");
}

TEST_F(InputFieldTest, AnOlderTabTargetBecomesTheKeyNavigationsDownLink)
{
    UIInput* input = NewField();
    GameObject* next = GameObject::New("Next");
    input->selectOnTab = next;
    Frame();
    UIKeyNavigation* navigation = input->GetComponent<UIKeyNavigation>();
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->onDown, next);
    EXPECT_EQ(input->selectOnTab, nullptr);
}

TEST_F(InputFieldTest, TheCustomValidatorReplacesTheRule)
{
    UIInput* input = NewField(Validation::Integer);
    input->onValidate =
        UIInput::OnValidate::New([](zrt::Object*, zrt::String*, int32_t index, char16_t ch)
                                 { return index < 3 ? char16_t(ch == u'a' ? u'A' : ch) : char16_t(0); });
    input->set_value(S("abab"));
    EXPECT_EQ(Utf8(input->value()), "AbA");
}

TEST_F(InputFieldTest, TheCharacterLimitCutsSetTextAndDropsTypingOnceReached)
{
    UIInput* input = NewField();
    input->characterLimit = 5;
    input->set_value(S("123456"));
    EXPECT_EQ(Utf8(input->value()), "12345");
    // Caret in the middle: the text is full, nothing goes in.
    input->mSelectionStart = input->mSelectionEnd = 2;
    input->Insert(S("9"));
    EXPECT_EQ(Utf8(input->value()), "12345");
    // A replaced selection makes room for as many characters as it held.
    input->mSelectionStart = 1;
    input->mSelectionEnd = 3;
    input->Insert(S("abc"));
    EXPECT_EQ(Utf8(input->value()), "1ab45");
}

TEST_F(InputFieldTest, OnlyARealChangeNotifiesAndAHandlerCannotStartAChain)
{
    UIInput* input = NewField();
    input->set_value(S("abc"));
    EXPECT_EQ(FieldChanges(), 1);
    input->set_value(S("abc"));
    EXPECT_EQ(FieldChanges(), 1) << "the same text raises nothing";
    input->set_value(S("abd"));
    EXPECT_EQ(FieldChanges(), 2);

    // A change handler that sets another field's value: that field notifies nothing meanwhile.
    static UIInput* other = nullptr;
    other = NewField();
    EventDelegate::Add(input->onChange,
                       EventDelegate::Callback::New([](zrt::Object*) { other->set_value(S("echo")); }));
    input->set_value(S("xyz"));
    EXPECT_EQ(Utf8(other->value()), "echo");
    EXPECT_EQ(FieldChanges(), 3);
    EXPECT_EQ(UIInput::current(), nullptr);
}

TEST_F(InputFieldTest, TheLabelShowsThePlaceholderAMaskOrTheText)
{
    UIInput* input = NewField();
    Frame();
    EXPECT_EQ(Utf8(input->label->text()), "Name here");
    EXPECT_EQ(input->label->color(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    input->activeTextColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_NO_FATAL_FAILURE(Select(input));
    EXPECT_EQ(Utf8(input->label->text()), "") << "focused and empty";
    EXPECT_EQ(input->label->color(), Color(0.0f, 1.0f, 0.0f, 1.0f));

    UIInput* password = NewField();
    password->inputType = UIInput::InputType::Password;
    password->set_value(S("secret"));
    EXPECT_EQ(Utf8(password->label->text()), "******");
    // One mask character a character, as the keyboard's own secure line shows them: an emoji or
    // a rare CJK character (a surrogate pair) is one.
    const struct
    {
        const char* value;
        const char* shown;
    } masks[] = {
        {"8\U0001F600\u4E2D", "***"},
        {"\U00020000\U0001F44D\U0001F3FD", "***"},
        {"\U0001F600", "*"},
    };
    for (const auto& c : masks)
    {
        password->set_value(S(c.value));
        EXPECT_EQ(Utf8(password->label->text()), c.shown) << c.value;
    }
    // A bitmap font without '*' masks with 'x'.
    UIFont* letters = NewBitmapFont("Letters");
    letters->mFont = BMFont::New();
    letters->mFont->set_charSize(16);
    for (char c = 'a'; c <= 'z'; ++c)
        AddGlyph(letters->mFont, c, 10, 8, 12, 1, 2);
    password->label->set_bitmapFont(letters);
    password->set_value(S("pin"));
    EXPECT_EQ(Utf8(password->label->text()), "xxx");
}

TEST_F(InputFieldTest, TheFieldSelectsAllInTheFrameAfterItsSelection)
{
    UIInput* input = NewField();
    input->hideInput = true;
    input->set_value(S("hello"));
    input->set_isSelected(true);
    Frame();
    ASSERT_TRUE(input->isSelected());
    EXPECT_EQ(input->mSelectMe, ZemraEngine::Time::frameCount());
    EXPECT_EQ(input->mSelectionStart, 0);
    EXPECT_EQ(input->mSelectionEnd, 0) << "nothing selected in the selecting frame";
    Frame();
    EXPECT_EQ(input->mSelectMe, -1);
    EXPECT_EQ(input->selectionStart(), 0);
    EXPECT_EQ(input->selectionEnd(), 5);
    EXPECT_EQ(Utf8(input->GetSelection()), "hello");
    // The caret and the highlight are drawn over the label.
    ASSERT_NE(input->caret(), nullptr);
    EXPECT_EQ(input->caret()->gameObject()->name(), "Input Caret");
    EXPECT_EQ(input->caret()->cachedTransform()->parent(), input->label->cachedTransform());
}

TEST_F(InputFieldTest, TheShellsKeyboardOpensWithTheFieldsSettingsAndDrivesTheValue)
{
    UIInput* input = NewField(Validation::Integer);
    input->keyboardType = UIInput::KeyboardType::NumberPad;
    input->set_value(S("42"));
    ASSERT_NO_FATAL_FAILURE(Select(input));
    ASSERT_TRUE(ShellKeyboardIsActive());
    EXPECT_EQ(ShellKeyboardGetText(), "42");
    EXPECT_FALSE(ShellKeyboardIsInputHidden());
    const ShellKeyboardSettings settings = ShellKeyboardGetSettings();
    EXPECT_EQ(settings.keyboardType, int(UIInput::KeyboardType::NumberPad));
    EXPECT_FALSE(settings.secure);
    EXPECT_FALSE(settings.autocorrection);
    EXPECT_FALSE(settings.multiline);
    EXPECT_EQ(settings.placeholder, "Name here");

    // The keyboard's text passes the field's rules; the filtered text goes back to it.
    ShellKeyboardSetText("4a2-7");
    Frame();
    EXPECT_EQ(Utf8(input->value()), "427");
    EXPECT_EQ(ShellKeyboardGetText(), "427");
    EXPECT_EQ(Submits(), 0);

    ShellKeyboardFinish(false);
    Frame();
    EXPECT_EQ(Submits(), 1);
    Frame();
    EXPECT_FALSE(input->isSelected());
    EXPECT_EQ(UICamera::selectedObject(), nullptr);

    // A cancelled keyboard deselects without submitting, also when it is dismissed in the
    // frame it opened, before the field saw it active.
    ASSERT_NO_FATAL_FAILURE(Select(input));
    ShellKeyboardFinish(true);
    Frames(2);
    EXPECT_EQ(Submits(), 1);
    EXPECT_FALSE(input->isSelected());
}

TEST_F(InputFieldTest, APasswordFieldOpensASecureDefaultKeyboard)
{
    UIInput* input = NewField();
    input->inputType = UIInput::InputType::Password;
    input->keyboardType = UIInput::KeyboardType::EmailAddress;
    input->hideInput = true;
    ASSERT_NO_FATAL_FAILURE(Select(input));
    const ShellKeyboardSettings settings = ShellKeyboardGetSettings();
    EXPECT_EQ(settings.keyboardType, int(UIInput::KeyboardType::Default));
    EXPECT_TRUE(settings.secure);
    EXPECT_FALSE(settings.autocorrection);
    EXPECT_FALSE(ShellKeyboardIsInputHidden()) << "a password never hides the keyboard's line";
}

TEST_F(InputFieldTest, AHiddenKeyboardLineTypesThroughABar)
{
    UIInput* input = NewField(Validation::Alphanumeric);
    input->hideInput = true;
    input->set_value(S("ab"));
    ASSERT_NO_FATAL_FAILURE(Select(input));
    EXPECT_TRUE(ShellKeyboardIsInputHidden());
    EXPECT_EQ(ShellKeyboardGetText(), "|");

    // The whole text was selected: the typed characters replace it, filtered.
    ShellKeyboardSetText("|c d");
    Frame();
    EXPECT_EQ(Utf8(input->value()), "cd");
    EXPECT_EQ(ShellKeyboardGetText(), "|");
    // Deleting the bar is a backspace.
    ShellKeyboardSetText("");
    Frame();
    EXPECT_EQ(Utf8(input->value()), "c");
    EXPECT_EQ(ShellKeyboardGetText(), "|");
}

TEST_F(InputFieldTest, ReturnSubmitsASingleLineFieldAndBreaksTheLineOfAMultiLineOne)
{
    UIInput* single = NewField();
    single->hideInput = true;
    single->set_value(S("hi"));
    ASSERT_NO_FATAL_FAILURE(Select(single));
    Press({KeyCode::Return});
    EXPECT_EQ(Submits(), 1);
    EXPECT_EQ(Utf8(single->value()), "hi");
    EXPECT_EQ(UICamera::currentKey(), KeyCode::None);

    UIInput* multi = NewField(Validation::None, 400, UILabel::Overflow::ResizeHeight, 0);
    multi->hideInput = true;
    multi->set_value(S("a"));
    ASSERT_NO_FATAL_FAILURE(Select(multi));
    Press({KeyCode::End});
    Press({KeyCode::Return});
    EXPECT_EQ(Utf8(multi->value()), "a\n");
    EXPECT_EQ(Submits(), 1);
    // With the control modifier, Return submits.
    Press({KeyCode::Return}, {KeyCode::LeftControl});
    EXPECT_EQ(Submits(), 2);
    EXPECT_EQ(Utf8(multi->value()), "a\n");
    // A validated multi-line field submits too.
    multi->validation = Validation::Alphanumeric;
    Press({KeyCode::KeypadEnter});
    EXPECT_EQ(Submits(), 3);
}

TEST_F(InputFieldTest, KeysMoveTheCaretSelectAndEdit)
{
    UIInput* input = NewField();
    input->hideInput = true;
    input->set_value(S("abcd"));
    ASSERT_NO_FATAL_FAILURE(Select(input));
    Press({KeyCode::LeftArrow});
    EXPECT_EQ(input->selectionStart(), 3);
    EXPECT_EQ(input->selectionEnd(), 3);
    Press({KeyCode::LeftArrow}, {KeyCode::LeftShift});
    EXPECT_EQ(Utf8(input->GetSelection()), "c");
    Press({KeyCode::Delete});
    EXPECT_EQ(Utf8(input->value()), "abd");
    Press({KeyCode::Backspace});
    EXPECT_EQ(Utf8(input->value()), "ad");
    Press({KeyCode::Home});
    EXPECT_EQ(input->cursorPosition(), 0);
    const int changes = FieldChanges();
    Press({KeyCode::Backspace});
    EXPECT_EQ(Utf8(input->value()), "ad") << "nothing left of the caret";
    Press({KeyCode::PageDown});
    EXPECT_EQ(input->cursorPosition(), 2);
    Press({KeyCode::Delete});
    EXPECT_EQ(Utf8(input->value()), "ad") << "nothing right of the caret";
    EXPECT_EQ(FieldChanges(), changes) << "neither key changed the value";
    Press({KeyCode::A}, {KeyCode::LeftControl});
    EXPECT_EQ(Utf8(input->GetSelection()), "ad");
    // Alt with control is no control combination.
    Press({KeyCode::RightArrow});
    Press({KeyCode::A}, {KeyCode::LeftControl, KeyCode::LeftAlt});
    EXPECT_EQ(Utf8(input->GetSelection()), "");
}

// What stands right of the caret goes through the field's rule again after an insertion: a
// number field keeps one point.
TEST_F(InputFieldTest, TheTextRightOfTheCaretIsValidatedAgainAfterAnInsertion)
{
    UIInput* input = NewField(Validation::Float);
    input->hideInput = true;
    input->set_value(S("1.5"));
    ASSERT_NO_FATAL_FAILURE(Select(input));
    Press({KeyCode::Home});
    ASSERT_EQ(input->cursorPosition(), 0);
    input->Insert(S("."));
    EXPECT_EQ(Utf8(input->value()), ".15");
}

// A character outside the basic plane (an emoji, a rare CJK character) is a surrogate pair:
// each edit takes or leaves it whole, so no half of it is left in the value.
TEST_F(InputFieldTest, EditsAndTheLimitNeverPartASurrogatePair)
{
    UIInput* input = NewField();
    input->hideInput = true;
    input->set_value(S("a\U0001F600\U00020000b"));
    ASSERT_NO_FATAL_FAILURE(Select(input));
    Press({KeyCode::End});
    Press({KeyCode::Backspace});
    EXPECT_EQ(Utf8(input->value()), "a\U0001F600\U00020000");
    Press({KeyCode::Backspace});
    EXPECT_EQ(Utf8(input->value()), "a\U0001F600");
    EXPECT_EQ(input->cursorPosition(), 3);
    Press({KeyCode::LeftArrow});
    EXPECT_EQ(input->cursorPosition(), 1);
    Press({KeyCode::RightArrow});
    EXPECT_EQ(input->cursorPosition(), 3);
    Press({KeyCode::Home});
    Press({KeyCode::RightArrow});
    Press({KeyCode::Delete});
    EXPECT_EQ(Utf8(input->value()), "a");
    Press({KeyCode::Backspace});
    EXPECT_EQ(Utf8(input->value()), "");

    // The limit counts units; a pair that would straddle it is left out whole.
    const struct
    {
        int32_t limit;
        const char* set;
        const char* typed;
        const char* value;
    } limits[] = {
        {3, "ab\U0001F600", "", "ab"},
        {4, "ab\U0001F600c", "", "ab\U0001F600"},
        {3, "ab", "\U0001F600", "ab"},
        {4, "ab", "\U0001F600c", "ab\U0001F600"},
    };
    for (const auto& c : limits)
    {
        input->characterLimit = c.limit;
        input->set_value(S(c.set));
        input->mSelectionStart = input->mSelectionEnd = input->value()->Length();
        input->Insert(S(c.typed));
        EXPECT_EQ(Utf8(input->value()), c.value) << c.set << " + " << c.typed;
    }
}

TEST_F(InputFieldTest, TheClipboardGoesThroughTheFieldsRulesAndNeverHoldsAPassword)
{
    UIInput* input = NewField(Validation::Integer);
    input->hideInput = true;
    input->set_value(S("12"));
    ASSERT_NO_FATAL_FAILURE(Select(input));
    Press({KeyCode::C}, {KeyCode::LeftControl});
    EXPECT_EQ(ShellClipboardGetText(), "12");
    ShellClipboardSetText("3x-4\n5");
    Press({KeyCode::End});
    Press({KeyCode::V}, {KeyCode::LeftControl});
    EXPECT_EQ(Utf8(input->value()), "12345");
    Press({KeyCode::A}, {KeyCode::LeftControl});
    Press({KeyCode::X}, {KeyCode::LeftControl});
    EXPECT_EQ(ShellClipboardGetText(), "12345");
    EXPECT_EQ(Utf8(input->value()), "");
    Press({KeyCode::V});
    EXPECT_EQ(Utf8(input->value()), "") << "V without control does nothing";

    UIInput* password = NewField();
    password->inputType = UIInput::InputType::Password;
    password->set_value(S("hunter2"));
    ASSERT_NO_FATAL_FAILURE(Select(password));
    password->mSelectionStart = 0;
    password->mSelectionEnd = 7;
    ShellClipboardSetText("before");
    EXPECT_TRUE(password->ProcessEvent(KeyCode::C, true, false));
    EXPECT_TRUE(password->ProcessEvent(KeyCode::X, true, false));
    EXPECT_EQ(ShellClipboardGetText(), "before");
    EXPECT_EQ(Utf8(password->value()), "hunter2") << "a refused cut removes nothing";
}

// A name copied from a chat with its line end ("player\n") went into the login's field whole, and
// the server refused the account; a tab, a NUL or an escape went in as well, though no key types
// them. A paste keeps what typing could give: line breaks only in a field of several lines (a
// Windows line end as one), no other control character; the rest, emoji and all, as copied.
TEST_F(InputFieldTest, APasteLeavesOutTheControlCharactersTypingCannotGive)
{
    const struct
    {
        int32_t lines;
        std::string copied;
        const char* value;
    } cases[] = {
        {1, "player\n", "player"},
        {1, "pla\tyer\r\n", "player"},
        {1, std::string("a\0b\x1B[31mc\x7F", 10), "ab[31mc"},
        {1, "张三\U0001F600\u200B", "张三\U0001F600\u200B"},
        {3, "one\r\ntwo\rthree\nfour\t", "one\ntwo\nthree\nfour"},
    };
    UIInput* input = NewField(Validation::None, 400, UILabel::Overflow::ResizeHeight, 3);
    ASSERT_NO_FATAL_FAILURE(Select(input));
    for (const auto& c : cases)
    {
        input->label->mMaxLineCount = c.lines;
        input->set_value(S(""));
        ShellClipboardSetText(c.copied);
        Press({KeyCode::V}, {KeyCode::LeftControl});
        EXPECT_EQ(Utf8(input->value()), c.value) << c.lines << " " << c.copied;
    }
}

TEST_F(InputFieldTest, TheValueIsKeptUnderSavedAsButAPasswordNeverIs)
{
    zrt::String* key = S("Input.Room");
    PlayerPrefs::DeleteKey(key);
    UIInput* input = NewField();
    input->savedAs = key;
    input->set_value(S("room 7"));
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(key)), "room 7");
    input->set_value(S(""));
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << "an empty value deletes the key";

    // A new field with the key loads the stored text at start.
    PlayerPrefs::SetString(key, S("room 9"));
    UIInput* loaded = NewField();
    loaded->savedAs = key;
    Frame();
    EXPECT_EQ(Utf8(loaded->value()), "room 9");
    // Without a stored text, the field's own text with "\n" read as a line break.
    PlayerPrefs::DeleteKey(key);
    UIInput* fresh = NewField();
    fresh->savedAs = key;
    fresh->mValue = S("one\\ntwo");
    Frame();
    EXPECT_EQ(Utf8(fresh->value()), "one\ntwo");

    zrt::String* passwordKey = S("Input.Password");
    PlayerPrefs::DeleteKey(passwordKey);
    UIInput* password = NewField();
    password->inputType = UIInput::InputType::Password;
    password->savedAs = passwordKey;
    password->set_value(S("hunter2"));
    password->Submit();
    password->SaveValue();
    EXPECT_FALSE(PlayerPrefs::HasKey(passwordKey));
    // Nor is a field validated as a password, even unmasked.
    UIInput* validated = NewField(Validation::Password);
    validated->savedAs = passwordKey;
    validated->set_value(S("hunter3"));
    validated->SaveValue();
    EXPECT_FALSE(PlayerPrefs::HasKey(passwordKey));
}

TEST_F(InputFieldTest, AJustifiedLabelIsSetToLeftWithAWarning)
{
    UIInput* input = NewField();
    input->label->set_alignment(TolkText::Alignment::Justified);
    LogCapture capture;
    input->value();
    EXPECT_EQ(input->label->alignment(), TolkText::Alignment::Left);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.ContainsText(
        "Input fields using labels with justified alignment are not supported at this time"));
}

TEST_F(InputFieldTest, ASingleLineClampedFieldScrollsToKeepTheCaretVisible)
{
    // Ten characters of 10 pixels fit a 100-pixel label.
    UIInput* input = NewField(Validation::None, 100);
    input->hideInput = true;
    input->set_value(S("abcdefghijklmno"));
    // Selected: the caret at the end of the whole text.
    ASSERT_NO_FATAL_FAILURE(Select(input));
    EXPECT_GT(UIInput::mDrawStart(), 0);
    EXPECT_EQ(input->label->pivot(), UIWidget::Pivot::Right);
    EXPECT_EQ(Utf8(input->label->text()),
              std::string("abcdefghijklmno").substr(size_t(UIInput::mDrawStart())));
    Press({KeyCode::Home});
    EXPECT_EQ(UIInput::mDrawStart(), 0);
    EXPECT_EQ(input->label->pivot(), UIWidget::Pivot::Left);
    EXPECT_EQ(Utf8(input->label->text()).substr(0, 3), "abc");
}

TEST_F(InputFieldTest, TheCaretBlinksEveryHalfSecond)
{
    UIInput* input = NewField();
    input->hideInput = true;
    ASSERT_NO_FATAL_FAILURE(Select(input));
    ASSERT_NE(input->caret(), nullptr);
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i)
    {
        Frame(0.3);
        shown.push_back(input->caret()->enabled());
    }
    // 0.3 on, 0.6 off, 0.9 off, 1.2 on.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
}
} // namespace

namespace
{
TEST_F(InputFieldTest, APressPutsTheCaretUnderTheFinger)
{
    UIInput* input = NewField();
    input->hideInput = true;
    input->set_value(S("abcdefgh"));
    ASSERT_NO_FATAL_FAILURE(Select(input));
    ASSERT_EQ(input->selectionEnd(), 8);

    // Three characters (10 pixels each) and a little into the text.
    Touch(-200.0f + 32.0f, ::TouchPhase::kBegan);
    InputFrame();
    EXPECT_EQ(input->selectionStart(), 3);
    EXPECT_EQ(input->selectionEnd(), 3);
    Touch(-200.0f + 32.0f, ::TouchPhase::kEnded);
    InputFrame();
    EXPECT_TRUE(input->isSelected());
}
} // namespace
