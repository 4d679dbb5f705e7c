#pragma once
// The editable text control: a selectable that owns a string, shows it through a separate Text
// (and an optional placeholder graphic while the string is empty), and draws its own caret or
// selection highlight on a hidden sibling object made on first use. A content type presets the
// on-screen keyboard, the line mode and a per-character validation; a character limit caps the
// length. Text is edited in place from the queued key events where the device has no on-screen
// keyboard, else through the one shared keyboard, whose text is validated into the field each
// frame. Focus starts in the frame after a select, click or submit and ends on deselect, on
// Return (not in MultiLineNewline mode) or Escape (which restores the text held at
// activation), on the keyboard's done or cancel, and on disable; each end reports the text
// through onEndEdit. Every change of the text reports through onValueChange. The caret blinks
// at caretBlinkRate blinks per second of unscaled time (0: drawn steadily). Main thread only.

#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/TouchScreenKeyboard.h"

#include <cstdint>
#include <string>

namespace ZemraEngine
{
class CanvasRenderer;
class RectTransform;
} // namespace ZemraEngine

namespace ZemraEngine::UI
{
class Text;

class InputField : public Selectable
{
    ZRT_CLASS(InputField, Selectable)
public:
    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };

    class SubmitEvent : public Events::ZemraEvent<zrt::String*>
    {
        ZRT_CLASS(SubmitEvent, Events::ZemraEvent<zrt::String*>)
    public:
        static SubmitEvent* New() { return zrt::New<SubmitEvent>(); }
    };
    class OnChangeEvent : public Events::ZemraEvent<zrt::String*>
    {
        ZRT_CLASS(OnChangeEvent, Events::ZemraEvent<zrt::String*>)
    public:
        static OnChangeEvent* New() { return zrt::New<OnChangeEvent>(); }
    };
    // Decides the character to insert at charIndex of text: addedChar, another one, or 0 to
    // reject it. A function with the object it was made for.
    class OnValidateInput : public zrt::MulticastDelegate
    {
        ZRT_CLASS(OnValidateInput, zrt::MulticastDelegate)
    public:
        using Function = char16_t (*)(zrt::Object* target, zrt::String* text, int32_t charIndex,
                                      char16_t addedChar);
        static OnValidateInput* New(Function function, zrt::Object* target = nullptr);
        char16_t Invoke(zrt::String* text, int32_t charIndex, char16_t addedChar);

        Function m_Function = nullptr;
    };

    // Stored, in this order (fields are read by position; older names in brackets).
    Text* m_TextComponent = nullptr; // ("text")
    Graphic* m_Placeholder = nullptr;
    ContentType m_ContentType = ContentType::Standard;
    InputType m_InputType = InputType::Standard;                               // ("inputType")
    char16_t m_AsteriskChar = u'*';                                            // ("asteriskChar")
    TouchScreenKeyboardType m_KeyboardType = TouchScreenKeyboardType::Default; // ("keyboardType")
    LineType m_LineType = LineType::SingleLine;
    bool m_HideMobileInput = false;                                        // ("hideMobileInput")
    CharacterValidation m_CharacterValidation = CharacterValidation::None; // ("validation")
    int32_t m_CharacterLimit = 0;                                          // 0: none ("characterLimit")
    SubmitEvent* m_EndEdit = SubmitEvent::New();                           // ("m_OnSubmit", "onSubmit")
    OnChangeEvent* m_OnValueChange = OnChangeEvent::New();                 // ("onValueChange")
    OnValidateInput* m_OnValidateInput = nullptr;                          // never stored data
    Color m_SelectionColor{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    zrt::String* m_Text = zrt::String::Empty(); // ("mValue")
    // Blinks per second, 0 to 8 in editing tools.
    float m_CaretBlinkRate = 1.7f;

    // Run time. The selection's ends in m_Text: the anchor and the moving end.
    int32_t m_CaretPosition = 0;
    int32_t m_CaretSelectPosition = 0;
    RectTransform* caretRectTrans = nullptr;
    CanvasRenderer* m_CachedInputRenderer = nullptr;
    zrt::Array<UIVertex>* m_CursorVerts = nullptr;
    TextGenerator* m_InputTextCache = nullptr;
    bool m_PreventFontCallback = false;
    VertexList* m_Vbo = VertexList::New();
    bool m_AllowInput = false;
    bool m_ShouldActivateNextUpdate = false;
    bool m_UpdateDrag = false;
    bool m_DragPositionOutOfBounds = false;
    bool m_CaretVisible = false;
    bool m_WasCanceled = false;
    bool m_HasDoneFocusTransition = false;
    Coroutine* m_BlinkCoroutine = nullptr;
    Coroutine* m_DragCoroutine = nullptr;
    // Unscaled seconds.
    float m_BlinkStartTime = 0.0f;
    // The visible window of the displayed text.
    int32_t m_DrawStart = 0;
    int32_t m_DrawEnd = 0;
    zrt::String* m_OriginalText = zrt::String::Empty();
    // Made with its native record on first use.
    Event* m_ProcessingEvent = nullptr;
    // The field's own copy of the two handlers the text component dirties.
    Events::ZemraAction* m_MarkGeometryAction = nullptr;
    Events::ZemraAction* m_UpdateLabelAction = nullptr;

    // The one on-screen keyboard all fields share, kept by the running scripted UI
    // (ScriptingUIState.h); null when none is open.
    static TouchScreenKeyboard*& m_Keyboard();
    // Seconds between the steps of a drag scrolling beyond the text.
    static constexpr float kHScrollSpeed = 0.05f;
    static constexpr float kVScrollSpeed = 0.1f;
    static constexpr char16_t kEmailSpecialCharacters[] = u"!#$%&'*+-/=?^_`{|}~";

    // ---- Positions: the composition string's length is added on reading; setters clamp ----
    int32_t caretPositionInternal();
    void set_caretPositionInternal(int32_t value);
    int32_t caretSelectPositionInternal();
    void set_caretSelectPositionInternal(int32_t value);
    [[nodiscard]] bool hasSelection() { return caretPositionInternal() != caretSelectPositionInternal(); }
    int32_t caretPosition();
    void set_caretPosition(int32_t value);
    // Ignored while a composition is pending.
    int32_t selectionAnchorPosition();
    void set_selectionAnchorPosition(int32_t value);
    int32_t selectionFocusPosition();
    void set_selectionFocusPosition(int32_t value);

    // ---- Properties ----
    // The open keyboard's text while it is active, else the field's. Setting a different text
    // stores it unvalidated (null raises ArgumentNullException), copies it into the open
    // keyboard, pulls the caret back inside it, reports it and shows it.
    zrt::String* text();
    void set_text(zrt::String* value);
    [[nodiscard]] bool isFocused() { return m_AllowInput; }
    [[nodiscard]] bool multiLine() { return m_LineType != LineType::SingleLine; }
    [[nodiscard]] bool wasCanceled() { return m_WasCanceled; }
    Text* textComponent() { return m_TextComponent; }
    void set_textComponent(Text* value);
    Graphic* placeholder() { return m_Placeholder; }
    void set_placeholder(Graphic* value);
    SubmitEvent* onEndEdit() { return m_EndEdit; }
    void set_onEndEdit(SubmitEvent* value);
    OnChangeEvent* onValueChange() { return m_OnValueChange; }
    void set_onValueChange(OnChangeEvent* value);
    OnValidateInput* onValidateInput() { return m_OnValidateInput; }
    void set_onValidateInput(OnValidateInput* value);
    int32_t characterLimit() { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    char16_t asteriskChar() { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    // Only the device platforms show a text line above their keyboard; elsewhere it is hidden.
    [[nodiscard]] bool shouldHideMobileInput();
    void set_shouldHideMobileInput(bool value);
    Color selectionColor() { return m_SelectionColor; }
    void set_selectionColor(Color value);
    float caretBlinkRate() { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    ContentType contentType() { return m_ContentType; }
    void set_contentType(ContentType value);
    LineType lineType() { return m_LineType; }
    void set_lineType(LineType value);
    InputType inputType() { return m_InputType; }
    void set_inputType(InputType value);
    TouchScreenKeyboardType keyboardType() { return m_KeyboardType; }
    void set_keyboardType(TouchScreenKeyboardType value);
    CharacterValidation characterValidation() { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    TextGenerator* cachedInputTextGenerator();
    // The system copy buffer, through a text editor as the immediate-mode GUI's fields use it.
    static zrt::String* clipboard();
    static void set_clipboard(zrt::String* value);

    // ---- Focus ----
    // Focus starts in the next LateUpdate; nothing without a text component with a font, or
    // while inactive or not interactable.
    void ActivateInputField();
    void DeactivateInputField();

    // ---- Editing ----
    void ProcessEvent(Event* e);
    EditState KeyPressed(Event* evt);
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveDown(bool shift, bool goToLastChar);
    int32_t FindtNextWordBegin();
    int32_t FindtPrevWordBegin();
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar);
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar);
    void SelectAll();
    void OnFocus() { SelectAll(); }
    zrt::String* GetSelectedString();
    // 0 rejects ch, typed at pos of text; the rules of the character validation.
    char16_t Validate(zrt::String* text, int32_t pos, char16_t ch);
    [[nodiscard]] bool IsValidChar(char16_t c);

    // ---- Positions from points ----
    Vector2 ScreenToLocal(Vector2 screen);
    int32_t GetCharacterIndexFromPosition(Vector2 pos);

    // ---- Selectable overrides ----
    void OnEnable() override;
    void OnDisable() override;
    // Frees the generator's native record.
    void OnDestroy() override;
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnSelect(EventSystems::BaseEventData* eventData) override;
    void OnDeselect(EventSystems::BaseEventData* eventData) override;
    void DoStateTransition(SelectionState state, bool instant) override;

    // ---- The virtual operations after Selectable's, in order ----
    virtual void LateUpdate();
    virtual void OnBeginDrag(EventSystems::PointerEventData* eventData);
    virtual void OnDrag(EventSystems::PointerEventData* eventData);
    virtual void OnEndDrag(EventSystems::PointerEventData* eventData);
    virtual void OnUpdateSelected(EventSystems::BaseEventData* eventData);
    // Nothing where the on-screen keyboard edits the text; characters below 32 are dropped.
    virtual void Append(zrt::String* input);
    virtual void Append(char16_t input);
    // The caret's geometry at the LatePreRender stage.
    virtual void Rebuild(CanvasUpdate update);
    // The left button only.
    virtual void OnPointerClick(EventSystems::PointerEventData* eventData);
    virtual void OnSubmit(EventSystems::BaseEventData* eventData);
    [[nodiscard]] virtual bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    virtual Transform* get_transform() { return transform(); }

protected:
    void UpdateLabel();
    void MarkGeometryAsDirty();
    void SendOnValueChanged();
    void SendOnSubmit();
    void Backspace();
    void ForwardSpace();
    void Delete();
    void Insert(char16_t c);
    void UpdateGeometry();
    // The caret (a 1-unit-wide bar of the text's height) or the selection's quads, one per line,
    // in the text's local space; nothing unless focused.
    void OnFillVBO(VertexList* vbo);

private:
    // The text's UTF-16 units (none for null) and back; a null text's length is 0.
    static std::u16string Units(zrt::String* text);
    static zrt::String* ToString(const std::u16string& units);
    static int32_t Length(zrt::String* text);
    // The length of the keyboard's composition string.
    static int32_t CompositionLength();
    // The caret moves: to a text end (the select end alone with shift), the selection collapsed
    // to one position, and a step of the select end that the caret follows without shift.
    void MoveToTextEnd(int32_t position, bool shift);
    void CollapseSelectionTo(int32_t position);
    void StepCaretTo(int32_t position, bool shift);
    // The selection to the clipboard, except from a password field (the clipboard keeps its text).
    void CopySelection();
    // Validate's rules for a validation other than None, on the text's units.
    char16_t ValidateUnits(const std::u16string& units, int32_t pos, char16_t ch);
    // The text component; a missing one raises NullReferenceException.
    Text* LiveTextComponent();
    void EnforceContentType();
    void SetToCustom();
    void SetToCustomIfContentTypeIsNot(ContentType a, ContentType b);
    template <class T> void SetSetting(T& field, T value);
    void ActivateInputFieldInternal();
    [[nodiscard]] bool MayDrag(EventSystems::PointerEventData* eventData);
    [[nodiscard]] bool InPlaceEditing();
    zrt::Enumerator CaretBlink();
    zrt::Enumerator MouseDragOutsideRect(EventSystems::PointerEventData* eventData);
    void SetCaretVisible();
    void SetCaretActive();
    int32_t ClampPos(int32_t pos);
    int32_t GetUnclampedCharacterLineFromPosition(Vector2 pos, TextGenerator* generator);
    int32_t DetermineCharacterLine(int32_t charPos, TextGenerator* generator);
    static int32_t GetLineStartPosition(TextGenerator* gen, int32_t line);
    static int32_t GetLineEndPosition(TextGenerator* gen, int32_t line);
    void SetDrawRangeToContainCaretPosition(TextGenerator* gen, int32_t caretPos);
    void AssignPositioningIfNeeded();
    void CreateCursorVerts();
    float CaretHeight(TextGenerator* gen);
    void GenerateCursor(VertexList* vbo, Vector2 roundingOffset);
    void GenerateHightlight(VertexList* vbo, Vector2 roundingOffset);
};
ZRT_ENUM(InputField::ContentType);
ZRT_ENUM(InputField::InputType);
ZRT_ENUM(InputField::CharacterValidation);
ZRT_ENUM(InputField::LineType);
ZRT_ENUM(InputField::EditState);

void RegisterInputFieldClasses();
} // namespace ZemraEngine::UI
