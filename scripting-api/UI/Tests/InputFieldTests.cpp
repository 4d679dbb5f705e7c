// Input fields on the controls' player with the built-in dynamic font and the immediate-mode
// GUI's event queue: the content types' presets and validation rules, typing, the line types,
// selection and caret moves, the clipboard, deletion, the events, the on-screen keyboard path,
// the caret's blink and geometry, the visible window of a long text, and odd characters.

#include "scripting-api/UI/Controls/InputField.h"
#include "scripting-api/UI/Graphics/Text.h"
#include "scripting-api/UI/Tests/ControlFixture.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "platform/shell/ShellKeyboard.h"
#include "testing/SettingOverrides.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UIText = ZemraEngine::UI::Text;
using ContentType = InputField::ContentType;
using Validation = InputField::CharacterValidation;
using LineType = InputField::LineType;

// Opens the geometry to the tests.
class ProbeInputField : public InputField
{
    ZRT_CLASS(ProbeInputField, InputField)
public:
    std::vector<UIVertex> Fill()
    {
        VertexList* list = VertexList::New();
        OnFillVBO(list);
        return std::vector<UIVertex>(list->begin(), list->end());
    }
};

ZRT_BEGIN_CLASS(ProbeInputField, "ScriptingUITests.dll", "")
ZRT_END_CLASS()

namespace
{
zrt::String* S(const std::u16string& text)
{
    return zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
}

std::u16string U(zrt::String* text)
{
    return text == nullptr ? u""
                           : std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), text->Length());
}

std::string Utf8(zrt::String* text)
{
    return zrt::String::ToUTF8(text);
}

void RecordChange(zrt::Object*, zrt::String* value)
{
    UITesting::Events().push_back("changed " + Utf8(value));
}

void RecordEndEdit(zrt::Object*, zrt::String* value)
{
    UITesting::Events().push_back("end " + Utf8(value));
}

class InputFieldTest : public ControlTesting::ControlTest
{
protected:
    void SetUpGfxDevice() override
    {
        ControlTest::SetUpGfxDevice();
        std::function<void()> areas = m_RegisterAreas;
        m_RegisterAreas = [areas]
        {
            areas();
            Zemra::RegisterFontStartup();
            Zemra::RegisterIMGUIStartup();
        };
    }
    void RegisterScriptClasses() override
    {
        ControlTest::RegisterScriptClasses();
        zrt::RegisterClasses<ProbeInputField>();
    }
    void SetUp() override
    {
        ControlTest::SetUp();
        // Keys reach the player as events, as from an attached keyboard; the keyboard tests
        // switch the on-screen keyboard back on.
        SettingsTesting::Set("device.keyboard_supported", "no");
        m_Font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont()));
        GUIUtility::set_systemCopyBuffer(S(u""));
    }
    void TearDown() override { ControlTest::TearDown(); }

    // A field over (100..300, 135..165) with its text (no rich text) filling it and a
    // placeholder, both of the built-in font at size 14, reporting its events.
    template <class T = InputField> T* NewField(const char* name = "Field", Vector2 size = Vector2(200, 30))
    {
        T* field = NewControl<T>(name, Vector2(200, 150), size);
        field->set_textComponent(NewLabel("Text", field->transform()));
        m_Placeholder = NewLabel("Placeholder", field->transform());
        m_Placeholder->set_text(S(u"Enter text..."));
        field->set_placeholder(m_Placeholder);
        field->onValueChange()->AddListener(&RecordChange);
        field->onEndEdit()->AddListener(&RecordEndEdit);
        // Enabling again registers the text's callbacks and shows the label.
        field->set_enabled(false);
        field->set_enabled(true);
        Frame();
        return field;
    }
    UIText* NewLabel(const char* name, Transform* parent)
    {
        RectTransform* rect = UITesting::NewRect(name, parent);
        rect->set_anchorMin(Vector2(0, 0));
        rect->set_anchorMax(Vector2(1, 1));
        rect->set_sizeDelta(Vector2(0, 0));
        rect->gameObject()->AddComponent<CanvasRenderer>();
        UIText* text = rect->gameObject()->AddComponent<UIText>();
        text->set_font(m_Font);
        text->set_fontSize(14);
        text->set_supportRichText(false);
        return text;
    }
    // Selected (or, when it is already, activated), then focused in the next frame.
    void Focus(InputField* field)
    {
        field->Select();
        field->ActivateInputField();
        Step();
        ASSERT_TRUE(field->isFocused());
    }
    static void QueueKey(KeyCode key, char16_t character = 0, int32_t modifiers = 0)
    {
        InputEvent event;
        event.type = kInputKeyDown;
        event.keycode = uint16_t(key);
        event.character = character;
        event.modifiers = modifiers;
        GetInputEventQueue().QueueEvent(event);
    }
    // Each character as a key event, all in one frame; the events of that frame.
    static UITesting::Strings Type(const std::u16string& typed)
    {
        for (char16_t c : typed)
            QueueKey(KeyCode::None, c);
        return Step();
    }
    static UITesting::Strings Press(KeyCode key, int32_t modifiers = 0, char16_t character = 0)
    {
        QueueKey(key, character, modifiers);
        return Step();
    }
    // A focused field holding `content` with the caret at `caret` (and the selection's anchor at
    // `anchor`, when given).
    InputField* FieldWith(const std::u16string& content, int32_t caret, int32_t anchor = -1)
    {
        InputField* field = NewField();
        field->set_text(S(content));
        Focus(field);
        field->set_selectionAnchorPosition(anchor < 0 ? caret : anchor);
        field->set_selectionFocusPosition(caret);
        UITesting::Events().clear();
        return field;
    }
    static std::string Shown(InputField* field) { return Utf8(field->textComponent()->text()); }
    static int32_t CaretVertexCount(InputField* field)
    {
        return field->m_CachedInputRenderer == nullptr
                   ? -1
                   : UITesting::NativeOf<Zemra::UI::CanvasRenderer>(field->m_CachedInputRenderer)
                         ->GetVertexCount();
    }

    ZemraEngine::Font* m_Font = nullptr;
    UIText* m_Placeholder = nullptr;
};

constexpr int32_t kShift = 1;
constexpr int32_t kControl = 2;

TEST_F(InputFieldTest, ContentTypesPresetTheOtherSettings)
{
    struct Case
    {
        ContentType type;
        LineType line;
        InputField::InputType input;
        TouchScreenKeyboardType keyboard;
        Validation validation;
    };
    using I = InputField::InputType;
    using K = TouchScreenKeyboardType;
    // Standard and Autocorrected keep the multi-line type the field had.
    const Case cases[] = {
        {ContentType::Standard, LineType::MultiLineNewline, I::Standard, K::Default, Validation::None},
        {ContentType::Autocorrected, LineType::MultiLineNewline, I::AutoCorrect, K::Default,
         Validation::None},
        {ContentType::IntegerNumber, LineType::SingleLine, I::Standard, K::NumberPad, Validation::Integer},
        {ContentType::DecimalNumber, LineType::SingleLine, I::Standard, K::NumbersAndPunctuation,
         Validation::Decimal},
        {ContentType::Alphanumeric, LineType::SingleLine, I::Standard, K::ASCIICapable,
         Validation::Alphanumeric},
        {ContentType::Name, LineType::SingleLine, I::Standard, K::Default, Validation::Name},
        {ContentType::EmailAddress, LineType::SingleLine, I::Standard, K::EmailAddress,
         Validation::EmailAddress},
        {ContentType::Password, LineType::SingleLine, I::Password, K::Default, Validation::None},
        {ContentType::Pin, LineType::SingleLine, I::Password, K::NumberPad, Validation::Integer},
    };
    InputField* field = NewField();
    for (const Case& c : cases)
    {
        field->set_contentType(ContentType::Custom);
        field->set_lineType(LineType::MultiLineNewline);
        field->set_inputType(I::Standard);
        field->set_contentType(c.type);
        SCOPED_TRACE(int32_t(c.type));
        EXPECT_EQ(field->lineType(), c.line);
        EXPECT_EQ(field->inputType(), c.input);
        EXPECT_EQ(field->keyboardType(), c.keyboard);
        EXPECT_EQ(field->characterValidation(), c.validation);
    }

    // A later change of one of them makes the type Custom, except a line type on a standard field.
    field->set_contentType(ContentType::Pin);
    field->set_keyboardType(K::Default);
    EXPECT_EQ(field->contentType(), ContentType::Custom);
    field->set_contentType(ContentType::Standard);
    field->set_lineType(LineType::MultiLineNewline);
    EXPECT_EQ(field->contentType(), ContentType::Standard);
    field->set_contentType(ContentType::Name);
    field->set_lineType(LineType::MultiLineSubmit);
    EXPECT_EQ(field->contentType(), ContentType::Custom);
}

TEST_F(InputFieldTest, ValidationAcceptsRejectsOrChangesEachCharacter)
{
    struct Case
    {
        Validation validation;
        std::u16string text;
        int32_t pos;
        char16_t ch;
        char16_t expected;
    };
    const Case cases[] = {
        // Integers: digits, a minus only in front, nothing before a minus.
        {Validation::Integer, u"12", 2, u'7', u'7'},
        {Validation::Integer, u"12", 0, u'-', u'-'},
        {Validation::Integer, u"12", 1, u'-', 0},
        {Validation::Integer, u"-12", 0, u'5', 0},
        {Validation::Integer, u"-12", 0, u'-', 0},
        {Validation::Integer, u"1", 1, u'.', 0},
        {Validation::Integer, u"1", 1, u'a', 0},
        {Validation::Integer, u"-1", 2, u'9', u'9'},
        {Validation::Decimal, u"-1", 1, u'0', u'0'},
        // Decimals: one dot wherever it goes.
        {Validation::Decimal, u"1", 1, u'.', u'.'},
        {Validation::Decimal, u"1.5", 3, u'.', 0},
        {Validation::Decimal, u"1.5", 0, u'.', 0},
        // Alphanumeric: ASCII letters and digits only.
        {Validation::Alphanumeric, u"", 0, u'Z', u'Z'},
        {Validation::Alphanumeric, u"", 0, u'7', u'7'},
        {Validation::Alphanumeric, u"", 0, u'_', 0},
        {Validation::Alphanumeric, u"", 0, u'\u00e9', 0},
        // Names: capitals after a space, lower case inside a word, one space, one apostrophe.
        {Validation::Name, u"", 0, u'j', u'J'},
        {Validation::Name, u"John ", 5, u's', u'S'},
        {Validation::Name, u"Jo", 1, u'H', u'h'},
        {Validation::Name, u"O'", 1, u'C', u'C'},
        {Validation::Name, u"\u00e9", 0, u'\u00c9', u'\u00e9'},
        {Validation::Name, u"", 0, u'\u00e9', u'\u00c9'},
        {Validation::Name, u"John ", 4, u' ', 0},
        {Validation::Name, u"John", 3, u' ', u' '},
        {Validation::Name, u"", 0, u' ', 0},
        {Validation::Name, u"O'Neil", 5, u'\'', 0},
        {Validation::Name, u"Ann", 2, u'\'', u'\''},
        {Validation::Name, u"Ann", 2, u'3', 0},
        {Validation::Name, u"O'", 1, u' ', 0},
        // E-mail addresses: one at sign, no two dots together, the special characters.
        {Validation::EmailAddress, u"a", 1, u'@', u'@'},
        {Validation::EmailAddress, u"a@b", 3, u'@', 0},
        {Validation::EmailAddress, u"a.", 1, u'.', 0},
        {Validation::EmailAddress, u"ab", 1, u'.', u'.'},
        {Validation::EmailAddress, u"a.b", 1, u'.', 0},
        {Validation::EmailAddress, u"", 0, u'.', u'.'},
        {Validation::EmailAddress, u"a", 1, u'!', u'!'},
        {Validation::EmailAddress, u"a", 1, u'~', u'~'},
        {Validation::EmailAddress, u"a", 1, u'`', u'`'},
        {Validation::EmailAddress, u"a", 1, u' ', 0},
        {Validation::EmailAddress, u"a", 1, u'(', 0},
    };
    InputField* field = NewField();
    for (const Case& c : cases)
    {
        field->set_characterValidation(c.validation);
        SCOPED_TRACE(Utf8(S(c.text)) + " + " + Utf8(S(std::u16string(1, c.ch))));
        EXPECT_EQ(int32_t(field->Validate(S(c.text), c.pos, c.ch)), int32_t(c.expected));
    }
    // A disabled field validates nothing.
    field->set_characterValidation(Validation::Integer);
    field->set_enabled(false);
    EXPECT_EQ(field->Validate(S(u""), 0, u'x'), u'x');
}

TEST_F(InputFieldTest, TypedKeysAreValidatedInsertedAndReported)
{
    InputField* field = NewField();
    field->set_contentType(ContentType::Name);
    Focus(field);
    EXPECT_EQ(Shown(field), "");
    EXPECT_TRUE(m_Placeholder->enabled());

    const UITesting::Strings events = Type(u"john  smITh");
    EXPECT_EQ(Utf8(field->text()), "John Smith");
    EXPECT_EQ(Shown(field), "John Smith");
    EXPECT_FALSE(m_Placeholder->enabled());
    EXPECT_EQ(field->caretPosition(), 10);
    // One change per accepted character, none for the rejected second space.
    const UITesting::Strings changes = Only(events, "changed");
    ASSERT_EQ(changes.size(), 10u);
    EXPECT_EQ(changes.back(), "changed John Smith");

    // Control characters, the delete character and a tab in a single-line field are dropped.
    Type(u"\x01\x7f\t\x1b");
    EXPECT_EQ(Utf8(field->text()), "John Smith");
}

TEST_F(InputFieldTest, PasswordsShowOneAsteriskPerCharacterAndStayOutOfTheClipboard)
{
    InputField* field = NewField();
    field->set_contentType(ContentType::Password);
    field->set_asteriskChar(u'#');
    Focus(field);
    Type(u"secret");
    EXPECT_EQ(Shown(field), "######");
    // A pending composition counts as characters too.
    m_Input->SetCompositionString("ab");
    Type(u"");
    field->set_caretPosition(0);
    Press(KeyCode::None);
    EXPECT_EQ(Shown(field), "########");
    m_Input->SetCompositionString("");

    GUIUtility::set_systemCopyBuffer(S(u"before"));
    Press(KeyCode::A, kControl);
    Press(KeyCode::C, kControl);
    EXPECT_EQ(Utf8(GUIUtility::systemCopyBuffer()), "before");
    // Cutting still removes the text.
    Press(KeyCode::X, kControl);
    EXPECT_EQ(Utf8(GUIUtility::systemCopyBuffer()), "before");
    EXPECT_EQ(Utf8(field->text()), "");
}

TEST_F(InputFieldTest, TheCharacterLimitStopsTypingAndPastingButAReplacementStillDeletes)
{
    InputField* field = NewField();
    field->set_characterLimit(5);
    Focus(field);
    Type(u"abcdefg");
    EXPECT_EQ(Utf8(field->text()), "abcde");

    // At the limit a replacement still deletes the selection first.
    field->set_selectionAnchorPosition(1);
    field->set_selectionFocusPosition(3);
    Type(u"XYZ");
    EXPECT_EQ(Utf8(field->text()), "aXYde");

    // A paste drops tabs (a line break reaches it as a space: the copy buffer is read as a
    // single-line editor reads it) and stops at the limit.
    GUIUtility::set_systemCopyBuffer(S(u"1\t2\n345"));
    field->set_text(S(u""));
    field->set_characterLimit(4);
    Press(KeyCode::V, kControl);
    EXPECT_EQ(Utf8(field->text()), "12 3");
    field->set_text(S(u""));
    field->set_characterLimit(0);
    Press(KeyCode::V, kControl);
    EXPECT_EQ(Utf8(field->text()), "12 345");
}

TEST_F(InputFieldTest, ReturnEndsEditingExceptInMultiLineNewlineModeAndEscapeRestoresTheText)
{
    struct Case
    {
        LineType line;
        KeyCode key;
        bool ends;
    };
    const Case cases[] = {
        {LineType::SingleLine, KeyCode::Return, true},
        {LineType::SingleLine, KeyCode::KeypadEnter, true},
        {LineType::MultiLineSubmit, KeyCode::Return, true},
        {LineType::MultiLineNewline, KeyCode::Return, false},
        {LineType::MultiLineNewline, KeyCode::KeypadEnter, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int32_t(c.line) * 1000 + int32_t(c.key));
        InputField* field = NewField();
        field->set_lineType(c.line);
        Focus(field);
        Type(u"ab");
        const UITesting::Strings events = Press(c.key, 0, u'\r');
        EXPECT_EQ(field->isFocused(), !c.ends);
        EXPECT_EQ(Utf8(field->text()), c.ends ? "ab" : "ab\n");
        EXPECT_EQ(Only(events, "end"), c.ends ? UITesting::Strings{"end ab"} : UITesting::Strings{});
        m_System->SetSelectedGameObject(nullptr);
        ZemraEngine::Object::DestroyImmediate(field->gameObject());
    }

    InputField* field = NewField();
    field->set_text(S(u"kept"));
    Focus(field);
    Type(u"typed over");
    const UITesting::Strings events = Press(KeyCode::Escape);
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(field->wasCanceled());
    EXPECT_EQ(Utf8(field->text()), "kept");
    EXPECT_EQ(Only(events, "end"), UITesting::Strings{"end kept"});
}

TEST_F(InputFieldTest, ArrowsHomeAndEndMoveTheCaretAndShiftMovesOnlyTheSelectionsEnd)
{
    struct Case
    {
        int32_t caret, anchor;
        KeyCode key;
        int32_t modifiers;
        int32_t expectedCaret, expectedAnchor;
    };
    // In "one two.three": words begin at 0, 4 and 8.
    const Case cases[] = {
        {5, 5, KeyCode::LeftArrow, kShift, 4, 5},
        {5, 5, KeyCode::LeftArrow, 0, 4, 4},
        {3, 7, KeyCode::LeftArrow, 0, 3, 3},
        {7, 3, KeyCode::LeftArrow, 0, 3, 3},
        {3, 7, KeyCode::RightArrow, 0, 7, 7},
        {5, 5, KeyCode::RightArrow, kShift, 6, 5},
        {1, 1, KeyCode::RightArrow, kControl, 4, 4},
        {5, 5, KeyCode::RightArrow, kControl, 8, 8},
        {10, 10, KeyCode::LeftArrow, kControl, 8, 8},
        {6, 6, KeyCode::LeftArrow, kControl, 4, 4},
        {1, 1, KeyCode::LeftArrow, kControl, 0, 0},
        {4, 4, KeyCode::LeftArrow, kControl, 0, 0},
        {8, 8, KeyCode::LeftArrow, kControl, 4, 4},
        {6, 3, KeyCode::LeftArrow, kShift, 5, 3},
        {0, 0, KeyCode::LeftArrow, 0, 0, 0},
        {13, 13, KeyCode::RightArrow, 0, 13, 13},
        {5, 5, KeyCode::Home, 0, 0, 0},
        {5, 5, KeyCode::Home, kShift, 0, 5},
        {5, 5, KeyCode::End, kShift, 13, 5},
        {5, 5, KeyCode::UpArrow, 0, 0, 0},
        {5, 5, KeyCode::DownArrow, kShift, 13, 5},
        {5, 5, KeyCode::A, kControl, 0, 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.caret) + "/" + std::to_string(c.anchor) + " key " +
                     std::to_string(int32_t(c.key)) + " mods " + std::to_string(c.modifiers));
        InputField* field = FieldWith(u"one two.three", c.caret, c.anchor);
        Press(c.key, c.modifiers);
        EXPECT_EQ(field->selectionFocusPosition(), c.expectedCaret);
        EXPECT_EQ(field->selectionAnchorPosition(), c.expectedAnchor);
        EXPECT_EQ(Utf8(field->text()), "one two.three");
        m_System->SetSelectedGameObject(nullptr);
        ZemraEngine::Object::DestroyImmediate(field->gameObject());
    }
}

TEST_F(InputFieldTest, BackspaceAndDeleteRemoveOneCharacterOrTheSelection)
{
    struct Case
    {
        int32_t caret, anchor;
        KeyCode key;
        std::string expected;
        int32_t expectedCaret;
        bool reported;
    };
    const Case cases[] = {
        {3, 3, KeyCode::Backspace, "abde", 2, true},   {3, 3, KeyCode::Delete, "abce", 3, true},
        {1, 4, KeyCode::Backspace, "ae", 1, true},     {4, 1, KeyCode::Delete, "ae", 1, true},
        {0, 0, KeyCode::Backspace, "abcde", 0, false}, {5, 5, KeyCode::Delete, "abcde", 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.caret) + "/" + std::to_string(c.anchor) + " key " +
                     std::to_string(int32_t(c.key)));
        InputField* field = FieldWith(u"abcde", c.caret, c.anchor);
        const UITesting::Strings events = Press(c.key);
        EXPECT_EQ(Utf8(field->text()), c.expected);
        EXPECT_EQ(field->caretPosition(), c.expectedCaret);
        EXPECT_EQ(Only(events, "changed").size(), c.reported ? 1u : 0u);
        m_System->SetSelectedGameObject(nullptr);
        ZemraEngine::Object::DestroyImmediate(field->gameObject());
    }
}

TEST_F(InputFieldTest, CopyCutAndPasteGoThroughTheSystemCopyBuffer)
{
    InputField* field = FieldWith(u"hello world", 11, 6);
    Press(KeyCode::C, kControl);
    EXPECT_EQ(Utf8(GUIUtility::systemCopyBuffer()), "world");
    EXPECT_EQ(Utf8(InputField::clipboard()), "world");
    // With another modifier the key is a character like any other.
    Press(KeyCode::C, kControl | kShift, u'C');
    EXPECT_EQ(Utf8(field->text()), "hello C");

    field->set_selectionAnchorPosition(0);
    field->set_selectionFocusPosition(5);
    const UITesting::Strings events = Press(KeyCode::X, kControl);
    EXPECT_EQ(Utf8(GUIUtility::systemCopyBuffer()), "hello");
    EXPECT_EQ(Utf8(field->text()), " C");
    EXPECT_EQ(Only(events, "changed"), UITesting::Strings{"changed  C"});
    Press(KeyCode::End);
    Press(KeyCode::V, kControl);
    EXPECT_EQ(Utf8(field->text()), " Chello");
    // Without a selection the copy buffer keeps its text.
    Press(KeyCode::C, kControl);
    EXPECT_EQ(Utf8(GUIUtility::systemCopyBuffer()), "hello");
}

TEST_F(InputFieldTest, FocusComesAFrameAfterTheSelectAndEndsOnDeselectOrDisable)
{
    InputField* field = NewField();
    field->set_text(S(u"abc"));
    field->Select();
    EXPECT_FALSE(field->isFocused());
    Step();
    EXPECT_TRUE(field->isFocused());
    // Focus selects all of it.
    EXPECT_EQ(field->selectionAnchorPosition(), 3);
    EXPECT_EQ(field->selectionFocusPosition(), 0);

    UITesting::Strings events;
    m_System->SetSelectedGameObject(nullptr);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(Only(UITesting::Events(), "end"), UITesting::Strings{"end abc"});
    EXPECT_EQ(field->caretPosition(), 0);

    Focus(field);
    UITesting::Events().clear();
    field->set_enabled(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(Only(UITesting::Events(), "end"), UITesting::Strings{"end abc"});

    // Without a font nothing activates.
    field->set_enabled(true);
    field->textComponent()->set_font(nullptr);
    field->ActivateInputField();
    Step();
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ALeftClickFocusesAndAClickInTheFocusedFieldPlacesTheCaret)
{
    InputField* field = NewField();
    field->set_text(S(u"abcdef"));
    PointerTo(290, 150);
    LeftButton(true);
    LeftButton(false);
    Step();
    ASSERT_TRUE(field->isFocused());

    // A press left of the text puts the caret at its start, far right at its end.
    PointerTo(101, 150);
    LeftButton(true);
    EXPECT_EQ(field->caretPosition(), 0);
    LeftButton(false);
    PointerTo(299, 150);
    LeftButton(true);
    EXPECT_EQ(field->caretPosition(), 6);
    LeftButton(false);
}

TEST_F(InputFieldTest, TheOnScreenKeyboardsTextIsValidatedIntoTheField)
{
    SettingsTesting::Set("device.keyboard_supported", "yes");
    InputField* field = NewField();
    field->set_contentType(ContentType::Pin);
    field->set_characterLimit(4);
    field->set_text(S(u"12"));
    Focus(field);
    ASSERT_TRUE(ShellKeyboardIsActive());
    EXPECT_EQ(ShellKeyboardGetText(), "12");
    const ShellKeyboardSettings settings = ShellKeyboardGetSettings();
    EXPECT_EQ(settings.keyboardType, int(TouchScreenKeyboardType::NumberPad));
    EXPECT_TRUE(settings.secure);
    EXPECT_FALSE(settings.autocorrection);

    // Rejected characters are dropped, the rest cut to the limit and written back.
    ShellKeyboardSetText("1x2345");
    UITesting::Strings events = Step();
    EXPECT_EQ(Utf8(field->m_Text), "1234");
    EXPECT_EQ(ShellKeyboardGetText(), "1234");
    EXPECT_EQ(Only(events, "changed"), UITesting::Strings{"changed 1234"});
    // In-place editing is off: keys and appends do nothing.
    field->Append(S(u"9"));
    EXPECT_EQ(Utf8(field->m_Text), "1234");

    ShellKeyboardFinish(false);
    events = Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(Only(events, "end"), UITesting::Strings{"end 1234"});
    EXPECT_EQ(InputField::m_Keyboard(), nullptr);

    // A cancel restores the text held at activation.
    Focus(field);
    ShellKeyboardSetText("77");
    Step();
    ShellKeyboardFinish(true);
    events = Step();
    EXPECT_TRUE(field->wasCanceled());
    EXPECT_EQ(Utf8(field->text()), "1234");
    EXPECT_EQ(Only(events, "end"), UITesting::Strings{"end 1234"});
}

TEST_F(InputFieldTest, AKeyboardReturnEndsAMultiLineSubmitFieldKeepingTheTextBeforeIt)
{
    SettingsTesting::Set("device.keyboard_supported", "yes");
    InputField* field = NewField();
    field->set_lineType(LineType::MultiLineSubmit);
    Focus(field);
    EXPECT_TRUE(ShellKeyboardGetSettings().multiline);
    ShellKeyboardSetText("line\rrest");
    const UITesting::Strings events = Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(Utf8(field->text()), "line");
    EXPECT_EQ(Only(events, "end"), UITesting::Strings{"end line"});

    // A single-line e-mail field hands the line break to its validation, which rejects it.
    field->set_contentType(ContentType::EmailAddress);
    field->set_text(S(u""));
    Focus(field);
    ShellKeyboardSetText("a\nb");
    Step();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(Utf8(field->m_Text), "ab");
}

TEST_F(InputFieldTest, TheCaretBlinksInUnscaledTimeAndIsSteadyAtRateZero)
{
    InputField* field = NewField();
    Focus(field);
    Type(u"ab");
    EXPECT_EQ(CaretVertexCount(field), 4);
    // 1.7 blinks per second: hidden from about 0.29 s to 0.59 s after the last edit.
    Step(0.35);
    EXPECT_FALSE(field->m_CaretVisible);
    EXPECT_EQ(CaretVertexCount(field), 0);
    Step(0.3);
    EXPECT_TRUE(field->m_CaretVisible);
    EXPECT_EQ(CaretVertexCount(field), 4);
    // Typing restarts the phase.
    Step(0.35);
    Type(u"c");
    EXPECT_EQ(CaretVertexCount(field), 4);

    field->set_caretBlinkRate(0.0f);
    for (int i = 0; i < 6; ++i)
    {
        Step(0.17);
        EXPECT_EQ(CaretVertexCount(field), 4);
    }
    // Not focused: nothing drawn.
    m_System->SetSelectedGameObject(nullptr);
    Step();
    EXPECT_EQ(CaretVertexCount(field), 0);
}

TEST_F(InputFieldTest, TheCaretAndTheSelectionAreDrawnAtTheCharacters)
{
    ProbeInputField* field = NewField<ProbeInputField>("Field", Vector2(200, 60));
    field->set_caretBlinkRate(0.0f);
    field->set_shouldHideMobileInput(true);
    field->set_text(S(u"abcdef"));
    Focus(field);
    field->set_caretPosition(2);
    Step();
    TextGenerator* gen = field->textComponent()->cachedTextGenerator();
    const UICharInfo third = (*gen->characters())[2];
    std::vector<UIVertex> caret = field->Fill();
    ASSERT_EQ(caret.size(), 4u);
    EXPECT_NEAR(caret[1].position.x - caret[0].position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(caret[2].position.y - caret[1].position.y, 14.0f, 1e-4f);
    EXPECT_NEAR(caret[0].position.x, third.cursorPos.x, 0.51f);
    EXPECT_EQ(caret[0].color.a, 255);

    // Characters 1..3 selected: one quad from the second character's left edge to the fourth's
    // right edge, in the selection colour.
    field->set_selectionAnchorPosition(1);
    field->set_selectionFocusPosition(4);
    const std::vector<UIVertex> highlight = field->Fill();
    ASSERT_EQ(highlight.size(), 4u);
    const UICharInfo second = (*gen->characters())[1];
    const UICharInfo fourth = (*gen->characters())[3];
    EXPECT_NEAR(highlight[0].position.x, second.cursorPos.x, 0.51f);
    EXPECT_NEAR(highlight[1].position.x, fourth.cursorPos.x + fourth.charWidth, 0.51f);
    EXPECT_GT(highlight[2].position.y, highlight[1].position.y);
    EXPECT_EQ(highlight[0].color.b, 255);
    EXPECT_EQ(highlight[0].color.a, 192);

    // Two lines of a multi-line field: one quad each.
    field->set_lineType(LineType::MultiLineNewline);
    field->set_text(S(u"ab\ncd"));
    field->set_selectionAnchorPosition(1);
    field->set_selectionFocusPosition(5);
    Step();
    EXPECT_EQ(field->Fill().size(), 8u);
}

TEST_F(InputFieldTest, ALongSingleLineTextScrollsToKeepTheCaretVisible)
{
    InputField* field = NewField("Field", Vector2(60, 30));
    field->set_caretBlinkRate(0.0f);
    Focus(field);
    const std::u16string typed = u"abcdefghijklmnopqrstuvwxyz0123456789";
    Type(typed);
    EXPECT_GT(field->m_DrawStart, 0);
    EXPECT_EQ(field->m_DrawEnd, int32_t(typed.size()));
    const std::string shown = Shown(field);
    EXPECT_LT(shown.size(), typed.size());
    EXPECT_EQ(shown, Utf8(S(typed.substr(size_t(field->m_DrawStart)))));

    Press(KeyCode::Home);
    EXPECT_EQ(field->m_DrawStart, 0);
    EXPECT_EQ(Shown(field), Utf8(S(typed.substr(0, size_t(field->m_DrawEnd)))));
    EXPECT_LT(field->m_DrawEnd, int32_t(typed.size()));
}

TEST_F(InputFieldTest, AMultiLineWindowFollowsTheCaretByLines)
{
    InputField* field = NewField("Field", Vector2(200, 40));
    field->set_lineType(LineType::MultiLineNewline);
    field->set_caretBlinkRate(0.0f);
    Focus(field);
    Type(u"one\ntwo\nthree\nfour\nfive");
    // Two lines of the 14-point font fit: the last two show.
    EXPECT_GT(field->m_DrawStart, 0);
    EXPECT_EQ(Shown(field), Utf8(field->text()).substr(size_t(field->m_DrawStart)));
    EXPECT_EQ(Shown(field).rfind("five"), Shown(field).size() - 4);
    Press(KeyCode::Home);
    EXPECT_EQ(field->m_DrawStart, 0);
    EXPECT_EQ(Shown(field).rfind("one", 0), 0u);
    EXPECT_LT(field->m_DrawEnd, field->text()->Length());
}

TEST_F(InputFieldTest, ADragAcrossTheFocusedFieldSelects)
{
    InputField* field = NewField();
    field->set_text(S(u"abcdef"));
    Focus(field);
    PointerTo(101, 150);
    LeftButton(true);
    EXPECT_EQ(field->caretPosition(), 0);
    for (float x : {150.0f, 250.0f, 299.0f})
        PointerTo(x, 150);
    EXPECT_EQ(field->selectionAnchorPosition(), 0);
    EXPECT_EQ(field->selectionFocusPosition(), 6);
    LeftButton(false);
    EXPECT_EQ(Utf8(field->GetSelectedString()), "abcdef");
}

TEST_F(InputFieldTest, MultiLineUpAndDownKeepTheColumn)
{
    InputField* field = FieldWith(u"abcd\nefgh\nij", 7);
    field->set_lineType(LineType::MultiLineNewline);
    Type(u"");
    Press(KeyCode::UpArrow);
    EXPECT_EQ(field->caretPosition(), 2);
    Press(KeyCode::UpArrow);
    EXPECT_EQ(field->caretPosition(), 0);
    field->set_caretPosition(7);
    Press(KeyCode::DownArrow, kShift);
    EXPECT_EQ(field->selectionFocusPosition(), 12);
    EXPECT_EQ(field->selectionAnchorPosition(), 7);
}

TEST_F(InputFieldTest, OddCharactersAndVeryLongTextsAreHandled)
{
    InputField* field = NewField();
    Focus(field);
    // Surrogate pairs and lone halves, control codes, a zero character, a very long paste.
    const char16_t typed[] = u"\xd83d\xde00 \xd800 \xdfff \x07\x00\x1f";
    Type(std::u16string(typed, std::size(typed) - 1));
    EXPECT_EQ(U(field->text()), u"\xd83d\xde00 \xd800 \xdfff ");
    // A copy buffer holding a lone surrogate reads as empty: nothing is pasted.
    GUIUtility::set_systemCopyBuffer(S(u"x\xdbffy"));
    Press(KeyCode::V, kControl);
    EXPECT_EQ(field->text()->Length(), 7);
    std::u16string longText(3000, u'w');
    longText[1000] = u'\xdbff';
    longText[1001] = u'\xdfff';
    GUIUtility::set_systemCopyBuffer(S(longText));
    Press(KeyCode::A, kControl);
    Press(KeyCode::V, kControl);
    EXPECT_EQ(U(field->text()), longText);
    field->set_contentType(ContentType::Name);
    Press(KeyCode::End);
    Type(u"\xd83d\xde00\x01 a");
    Press(KeyCode::Backspace);
    field->set_text(S(std::u16string(3000, u'\x01')));
    Step();
    EXPECT_EQ(field->text()->Length(), 3000);
    EXPECT_THROW(field->set_text(nullptr), zrt::ManagedException);
}
} // namespace
