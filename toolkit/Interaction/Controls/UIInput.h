#pragma once
// The toolkit's text field: a behaviour on an object with a collider, bound to a label that
// shows its text. It takes the input focus when the event system selects its object, edits
// its value through the device's on-screen keyboard (phones and tablets) or through keys, the
// typed input string and the input method's composition (machines with a hardware keyboard),
// filters every character through its validation, limits the length, masks passwords,
// scrolls a single-line text that does not fit, draws its own caret and selection highlight,
// keeps its value in the player preferences under `savedAs`, and runs `onChange` and
// `onSubmit`.
//
// A password field (masked, or validated as a password) never stores its value in the
// preferences and never copies or cuts to the clipboard. Text from the clipboard and from the on-screen
// keyboard passes the field's validation and length limit before it becomes the value.
//
// Only one field has the focus (`selection()`) and one on-screen keyboard is open at a time;
// the scroll position `mDrawStart` is shared and belongs to the selected field. Main thread
// only.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/TouchScreenKeyboard.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cstdint>
#include <string>

class UILabel;
class UITexture;
namespace ZemraEngine
{
class Texture2D;
}

class UIInput : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIInput, ZemraEngine::MonoBehaviour)
public:
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class Validation : int32_t
    {
        None = 0,
        Integer = 1,
        Float = 2,
        Alphanumeric = 3,
        Username = 4,
        Name = 5,
        Password = 6,
        InputLoudSpeaker = 7,
        InputPhoneNumber = 8,
    };
    // Handed to the on-screen keyboard as its layout.
    enum class KeyboardType : int32_t
    {
        Default = 0,
        ASCIICapable = 1,
        NumbersAndPunctuation = 2,
        URL = 3,
        NumberPad = 4,
        PhonePad = 5,
        NamePhonePad = 6,
        EmailAddress = 7,
    };
    enum class OnReturnKey : int32_t
    {
        Default = 0,
        Submit = 1,
        NewLine = 2,
    };

    // A custom filter: given the text accepted so far and the index where the character would
    // go, the character to insert, or 0 to drop it.
    class OnValidate : public zrt::MulticastDelegate
    {
        ZRT_CLASS(OnValidate, zrt::MulticastDelegate)
    public:
        using Function = char16_t (*)(zrt::Object* target, zrt::String* text, int32_t charIndex,
                                      char16_t addedChar);
        Function m_Function = nullptr;

        static OnValidate* New(Function function, zrt::Object* target = nullptr);
        char16_t Invoke(zrt::String* text, int32_t charIndex, char16_t addedChar)
        {
            return m_Function(m_target, text, charIndex, addedChar);
        }
    };

    // The field whose onSubmit or onChange list runs now, else null.
    static UIInput*& current();
    // The field with the input focus, else null.
    static UIInput*& selection();

    // ---- Stored ----
    UILabel* label = nullptr;
    InputType inputType = InputType::Standard;
    OnReturnKey onReturnKey = OnReturnKey::Default;
    KeyboardType keyboardType = KeyboardType::Default;
    // Hides the on-screen keyboard's own text line (single-line, non-password fields).
    bool hideInput = false;
    Validation validation = Validation::None;
    // Characters; 0 or less is no limit.
    int32_t characterLimit = 0;
    // The player-preferences key of the value; none keeps nothing.
    zrt::String* savedAs = nullptr;
    // Converted at start into the object's key navigation (down), then cleared.
    ZemraEngine::GameObject* selectOnTab = nullptr;
    ZemraEngine::Color activeTextColor = ZemraEngine::Color::white();
    ZemraEngine::Color caretColor = ZemraEngine::Color(1.0f, 1.0f, 1.0f, 0.8f);
    ZemraEngine::Color selectionColor = ZemraEngine::Color(1.0f, 223.0f / 255.0f, 141.0f / 255.0f, 0.5f);
    zrt::List<EventDelegate*>* onSubmit = zrt::List<EventDelegate*>::New();
    zrt::List<EventDelegate*>* onChange = zrt::List<EventDelegate*>::New();
    // Replaces `validation` when set.
    OnValidate* onValidate = nullptr;
    zrt::String* mValue = nullptr;
    // ---- Run-time ----
    // Placeholder shown while empty and unfocused, and its colour (the label's, at Init).
    zrt::String* mDefaultText = zrt::String::Empty();
    ZemraEngine::Color mDefaultColor = ZemraEngine::Color::white();
    // The label's local x at Init.
    float mPosition = 0.0f;
    bool mDoInit = true;
    UIWidget::Pivot mPivot = UIWidget::Pivot::Left;
    bool mLoadSavedValue = true;
    // Index of the first character shown while a single-line text is scrolled.
    static int32_t& mDrawStart();
    static zrt::String*& mLastIME();
    static ZemraEngine::TouchScreenKeyboard*& mKeyboard();
    // A keyboard was requested and has not become active yet.
    static bool& mWaitForKeyboard();
    // The selection's anchor and the caret (its other end), character indices.
    int32_t mSelectionStart = 0;
    int32_t mSelectionEnd = 0;
    UITexture* mHighlight = nullptr;
    UITexture* mCaret = nullptr;
    ZemraEngine::Texture2D* mBlankTex = nullptr;
    // Unscaled seconds.
    float mNextBlink = 0.0f;
    float mLastAlpha = 0.0f;
    // The last text exchanged with the on-screen keyboard.
    zrt::String* mCached = zrt::String::Empty();
    // The frame in which the field was selected; -1 when no selection is pending.
    int32_t mSelectMe = -1;

    // ---- Properties ----
    zrt::String* value();
    void set_value(zrt::String* text);
    zrt::String* text() { return value(); }
    void set_text(zrt::String* text) { set_value(text); }
    zrt::String* defaultText() { return mDefaultText; }
    void set_defaultText(zrt::String* text);
    [[nodiscard]] bool isSelected() { return selection() == this; }
    void set_isSelected(bool selected);
    [[nodiscard]] bool selected() { return isSelected(); }
    void set_selected(bool value) { set_isSelected(value); }
    int32_t cursorPosition();
    void set_cursorPosition(int32_t value);
    int32_t selectionStart();
    void set_selectionStart(int32_t value);
    int32_t selectionEnd() { return cursorPosition(); }
    void set_selectionEnd(int32_t value) { set_cursorPosition(value); }
    UITexture* caret() { return mCaret; }
    [[nodiscard]] bool inputShouldBeHidden();

    // ---- Operations ----
    // The text filtered character by character and cut to the limit.
    zrt::String* Validate(zrt::String* text);
    // The character accepted at pos after `text` (possibly changed), or 0.
    char16_t Validate(zrt::String* text, int32_t pos, char16_t ch);
    // Replaces the selection with the filtered text (a backspace character deletes instead).
    virtual void Insert(zrt::String* text);
    void DoBackspace();
    void Submit();
    void SaveToPlayerPrefs(zrt::String* text);
    void SaveValue() { SaveToPlayerPrefs(mValue); }
    void LoadValue();
    void RemoveFocus() { set_isSelected(false); }
    void ExecuteOnChange();
    void UpdateLabel();
    zrt::String* GetLeftText();
    zrt::String* GetRightText();
    zrt::String* GetSelection();
    int32_t GetCharUnderMouse();
    void RestoreLabelPivot();
    void SetPivotToLeft();
    void SetPivotToRight();
    virtual void Cleanup();
    void Init();

    // A key pressed while the field is selected, with the modifiers held; true when handled.
    [[nodiscard]] virtual bool ProcessEvent(ZemraEngine::KeyCode key, bool control, bool shift);

    // ---- Messages ----
    void Start();
    virtual void Update();
    void OnDisable();
    virtual void OnSelect(bool isSelected);
    virtual void OnPress(bool isPressed);
    virtual void OnDrag(ZemraEngine::Vector2 delta);

    // Whether this device edits text through the on-screen keyboard.
    [[nodiscard]] static bool UsesOnScreenKeyboard();

private:
    static void ReleaseKeyboard();
    void OnSelectEvent();
    void OnDeselectEvent();
    void BeginEditing();
    void UpdateKeyboard();
    void UpdateTypedInput();
    void ProcessKeyEvents();
    [[nodiscard]] bool IsActiveField();
    [[nodiscard]] bool ShowsCaret();
    [[nodiscard]] bool KeyboardIsVisible();
    [[nodiscard]] bool HoldsPassword();
    // A unit index of the value as an index of the label's shown text, and back: they differ in a
    // password, whose mask has one character for each of the value's characters.
    int32_t ShownIndex(int32_t index);
    int32_t ValueIndex(int32_t shownIndex);
    // The event system's current input is the mouse or a finger.
    [[nodiscard]] static bool PointerScheme();
    char16_t Filter(const std::u16string& accepted, char16_t ch);
    void SetCaret(int32_t position, bool moveAnchor);
    UITexture* OverlayWidget(UITexture* widget, const char* name);
    void ConvertSelectOnTab();
};

ZRT_ENUM(UIInput::InputType);
ZRT_ENUM(UIInput::Validation);
ZRT_ENUM(UIInput::KeyboardType);
ZRT_ENUM(UIInput::OnReturnKey);
