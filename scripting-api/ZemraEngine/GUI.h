#pragma once
// The immediate-mode GUI's script side as far as the engine reaches it: the event record and
// the style record (native records kept in their first field), the static methods the engine
// calls around each behaviour's GUI pass, each window and each frame's mouse messages; and
// what game and toolkit code use of it: content, the text editor over the copy buffer, and
// the layout label.

#include "platform/script-runtime/ScriptRuntime.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine
{
// The modifier keys held during an event, as bits.
enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};
ZRT_ENUM(EventModifiers);

// What an event is; the numbers are the engine's input event types.
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
};
ZRT_ENUM(EventType);

// How a control takes the keyboard focus; any value above Passive counts as Keyboard.
enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};
ZRT_ENUM(FocusType);

// One input event. The engine keeps the native event record in m_Ptr (made by the
// constructor, freed when the wrapper is finalized).
class Event : public zrt::Object
{
    ZRT_CLASS(Event, zrt::Object)
public:
    // The script constructor: makes the native record.
    void Init();
    void Finalize() override;

    // The event the GUI code is handling now; null before the engine made one current.
    static Event* current();
    // The engine's entry point before it hands an event to GUI code: the master event (made
    // on first use, kept for the process) becomes current, and the engine's GUI state is
    // pointed at its native record.
    static void Internal_MakeMasterEventCurrent();
    // Moves the oldest queued input event of this frame into `outEvent`; false when none is
    // left (GUI code used or nothing was queued).
    [[nodiscard]] static bool PopEvent(Event* outEvent);

    // The event type as the GUI sees it: clicks outside the current clip and everything but
    // Repaint, Layout and Used while the GUI is disabled read as Ignore.
    EventType type();
    // The type unfiltered.
    EventType rawType();
    // Marks the event used (type Used), so later GUI code ignores it.
    void Use();
    // Where the mouse or finger was, GUI pixels.
    Vector2 mousePosition();
    EventModifiers modifiers();
    // What a key event typed, one UTF-16 unit; 0 for none.
    char16_t character();
    // The command of a command event; empty for any other event.
    zrt::String* commandName();
    KeyCode keyCode();

    void* m_Ptr = nullptr; // the native event record
};

class GUIContent;
class GUIStyle;

// One state of a style (normal, hover, ...): the native state inside its style, which the
// wrapper keeps alive.
class GUIStyleState : public zrt::Object
{
    ZRT_CLASS(GUIStyleState, zrt::Object)
public:
    void set_textColor(const Color& value);

    void* m_Ptr = nullptr; // the native state, owned by m_SourceStyle's native style
    GUIStyle* m_SourceStyle = nullptr;
};

// A GUI style. The engine keeps the native style in m_Ptr; the script bridge copies stored
// styles into it when it reads a script's fields.
class GUIStyle : public zrt::Object
{
    ZRT_CLASS(GUIStyle, zrt::Object)
public:
    // A new style with the native defaults.
    static GUIStyle* New();
    // The script constructor: makes the native style.
    void Init();
    void Finalize() override;

    // The state a control shows when nothing presses, hovers or focuses it.
    GUIStyleState* normal();
    // The pixels the content takes in this style (padding included).
    Vector2 CalcSize(GUIContent* content);

    void* m_Ptr = nullptr; // the native style
};

// What a control shows: its text.
class GUIContent : public zrt::Object
{
    ZRT_CLASS(GUIContent, zrt::Object)
public:
    static GUIContent* New(zrt::String* text = nullptr);
    // The empty text when none was set.
    zrt::String* text();
    void set_text(zrt::String* value) { m_Text = value; }

    zrt::String* m_Text = nullptr;
};

// Editing state over a content's text: the cursor (pos) and the other end of the selection
// (selectPos), as character indices. Copy and Paste go through the system copy buffer
// (GUIUtility.systemCopyBuffer, the shell's clipboard).
class TextEditor : public zrt::Object
{
    ZRT_CLASS(TextEditor, zrt::Object)
public:
    // With an empty content.
    static TextEditor* New();

    // Selects the whole text.
    void OnFocus();
    // The selection to the copy buffer; nothing without a selection or in a password field.
    void Copy();
    // The copy buffer's text in place of the selection (line breaks become spaces unless the
    // editor is multi-line); false, nothing changed, when the buffer is empty.
    [[nodiscard]] bool Paste();
    // Replaces the selection (or inserts at the cursor) and puts the cursor after the text.
    void ReplaceSelection(zrt::String* replacement);

    GUIContent* content = nullptr;
    int32_t pos = 0;
    int32_t selectPos = 0;
    bool multiline = false;
    bool isPasswordField = false;
};

// Controls of the immediate-mode GUI placed by automatic layout: in a behaviour's OnGUI (with
// useGUILayout, the default), one column from the top-left corner of the screen, each control as
// large as its content. The layout event of a pass places the controls; the other events of that
// pass (repaint among them) take the same places in the same order.
class GUILayout
{
public:
    // A text label; drawn on repaint.
    static void Label(zrt::String* text);
};

// The engine's calls around one behaviour's GUI pass (each GUI event): they mark the pass and,
// for a pass with automatic layout, start the behaviour's layout afresh on the layout event.
// There is no skin: labels draw in the native style's defaults with white text.
class GUIUtility : public zrt::Object
{
    ZRT_CLASS(GUIUtility, zrt::Object)
public:
    // Before the pass: the skin mode, the instance ID of the behaviour whose GUI runs, and
    // whether the pass uses automatic layout.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    // After a pass that raised no exception.
    static void EndGUI(int32_t layoutType);
    // After a pass that raised `exception`: true when the exception only ended the pass (the
    // engine then swallows it); false lets the engine log it. No call of this API ends a pass
    // by an exception, so every exception is the script's own and is logged.
    [[nodiscard]] static bool EndGUIFromException(zrt::Object* exception);

    // The ID of the next control with this hint in the running GUI code; a fresh number
    // outside GUI code.
    static int32_t GetControlID(int32_t hint, FocusType focus);
    // The number of GUI passes running now.
    static int32_t guiDepth();

    // The instance ID of the behaviour whose GUI pass runs now; 0 outside a pass.
    static int32_t guiOwner();

    // The system copy buffer (the shell's clipboard); null sets the empty text.
    static zrt::String* systemCopyBuffer();
    static void set_systemCopyBuffer(zrt::String* value);
};

// A window's contents: the function the window's ID is passed to.
class WindowFunction : public zrt::MulticastDelegate
{
    ZRT_CLASS(WindowFunction, zrt::MulticastDelegate)
public:
    using Function = void (*)(int32_t windowID);

    static WindowFunction* New(Function function);
    void Invoke(int32_t windowID);

    Function m_Function = nullptr;
};

class GUI : public zrt::Object
{
    ZRT_CLASS(GUI, zrt::Object)
public:
    // A label at the rectangle (pixels, origin top left), drawn on repaint. Only inside OnGUI:
    // elsewhere it logs an error and draws nothing.
    static void Label(const Rect& position, zrt::String* text);
    static void Label(const Rect& position, GUIContent* content, GUIStyle* style);

    // The engine's call that runs one window's contents: `callback` (the window's function)
    // is called with the window's ID; the skin, the force-rect flag, the window's size and its
    // style are the window's settings, which only the GUI layout classes read. A null
    // callback runs nothing.
    static void CallWindowDelegate(WindowFunction* callback, int32_t id, zrt::Object* skin, int32_t forceRect,
                                   float width, float height, GUIStyle* style);
};

// Sends the frame's mouse messages to what lies under the mouse. The engine calls it once
// per frame that handles input, when the build uses mouse messages: `mouseUsed` is 1 when
// the GUI used the frame's last mouse event, `skipRTCameras` 1 to leave cameras that draw
// into textures out.
class SendMouseEvents : public zrt::Object
{
    ZRT_CLASS(SendMouseEvents, zrt::Object)
public:
    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras);
};

// A screen-space text or texture, drawn by the GUILayer of each camera that sees its layer.
class GUIElement : public Behaviour
{
    ZRT_CLASS(GUIElement, Behaviour)
};

// On a camera's game object: draws the GUI elements the camera sees and finds them under a point.
class GUILayer : public Behaviour
{
    ZRT_CLASS(GUILayer, Behaviour)
public:
    // The topmost element under the screen position (pixels; z is ignored) as the last render
    // left the elements, or null. Elements on layer 2 (Ignore Raycast) are never hit.
    GUIElement* HitTest(const Vector3& screenPosition);
};

// The dialog of a pending camera or microphone permission request, on a hidden object the
// engine makes while the request waits; the GUI's events go to it alone. Return allows,
// Escape refuses (the dialog shows no text).
class UserAuthorizationDialog : public MonoBehaviour
{
    ZRT_CLASS(UserAuthorizationDialog, MonoBehaviour)
public:
    void OnGUI();
};

void RegisterGUIClasses();
} // namespace ZemraEngine
