#pragma once
// The window the player shows its frames in when asked ("--window"): an SDL2 window the
// size of the app framebuffer, which the user may resize. Headless stays the default; where
// no display exists Open fails with the reason and the caller goes on without a window.
// The window's events reach the application as ShellWindowInput: its new size, the left
// mouse button as one finger, the pointer hovering with no button held and the wheel, the
// keys the on-screen keyboard and the device's back key take, and the close request. While it
// is open, the shell's clipboard is the window system's (ShellClipboard.h).
// Main thread only.

#include "base/Utilities/Expected.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellTouches.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// A keyboard event of the window that the device has a counterpart for, in event order.
struct ShellWindowKey
{
    enum class Kind
    {
        Text,           // typed text (SDL's text input, UTF-8): what the on-screen keyboard types
        DeleteBackward, // Backspace: the on-screen keyboard's delete key
        DeleteForward,  // Delete: the character after the keyboard's caret
        MoveCaret,      // the arrow keys, Home and End: the keyboard's caret in its text line
        Return,         // Return or keypad Enter: the on-screen keyboard's done key
        BackDown,       // Escape pressed: the device's back key
        BackUp,         // Escape released
    };
    Kind kind = Kind::Text;
    std::string text;                                          // Text only
    ShellKeyboardCaretMove move = ShellKeyboardCaretMove::End; // MoveCaret only
};

// What the window's events since the last poll ask of the application.
struct ShellWindowInput
{
    bool closeRequested = false;
    // The last of the poll: the window was minimized or hidden (false), or shown again (true),
    // as the device's application goes to the background and comes back. Shown means neither
    // hidden nor minimized: a maximized or restored window that is still unmapped stays out of
    // sight.
    std::optional<bool> shown;
    // The last of the poll: the window lost (false) or gained (true) the keyboard focus.
    std::optional<bool> focused;
    // The drawable area changed size; width and height hold the last size reported.
    bool resized = false;
    int32_t width = 0;
    int32_t height = 0;
    // The mouse as one finger, in event order: pressing the left button begins the touch,
    // moving with the button held moves it, releasing it ends it; the window hidden while it is
    // held cancels it (the finger is taken away). Pixels, origin at the bottom left of the window.
    std::vector<ShellTouchEvent> touches;
    // The pointer moved with no button held: its last place (pixels, origin at the bottom
    // left). Steps of the wheel: x to the right, y away from the user.
    bool hovered = false;
    Vector2f hover;
    Vector2f scroll;
    std::vector<ShellWindowKey> keys;
};

// What the translation remembers between events.
struct ShellWindowEventState
{
    int32_t windowHeight = 0; // pixels; flips the mouse's top-left origin
    bool buttonDown = false;  // the left button is held (the finger is down)
    int tapCount = 1;         // clicks in the series the held press started
    // Where the pointer was last seen in the window (pixels from its top left corner); not
    // known before its first motion and after it left the window.
    bool pointerKnown = false;
    Vector2f pointer;
    // Polls a press has waited for the frame that takes the pointer's hover.
    int pressWaits = 0;
    // The window was hidden with the left button held, or another window took the button's
    // release (releaseMissedPolls), and the finger was taken away: SDL counts the
    // button held until it sees a release (pressOwed). When the button is up meanwhile, SDL never
    // saw that release and takes the next press for no change: only its release comes
    // (pressEaten), and it is the whole tap.
    bool pressOwed = false;
    bool pressEaten = false;
    // Polls in a row that ended with the left button held in the window and up on the window
    // system: a window of another program mapped under the pointer took its release.
    int releaseMissedPolls = 0;
    // The window is unmapped (hidden), or iconified (minimized), as SDL last said. A window
    // manager may maximize or restore the size of an iconified window without showing it.
    bool hidden = false;
    bool minimized = false;
    // The window moved since the last poll: a pointer that stayed still stands elsewhere in it.
    bool moved = false;
    // Events at the head of SDL's queue that the window system sent before the last level load
    // ended (ShellWindow::ForgetPressesBeforeNow), and a press among them dropped, whose motion
    // and release are dropped with it.
    int eventsBeforeLoad = 0;
    bool pressDropped = false;
    // The left button's clicks as the window system timed its presses (the X server's clock,
    // milliseconds), once one press came with its time: the series' count, and its last press's
    // time and place (pixels from the top left). Without it SDL's own count stands.
    bool pressTimesKnown = false;
    uint8_t timedClicks = 0;
    uint32_t lastPressTime = 0;
    int32_t lastPressX = 0;
    int32_t lastPressY = 0;
};

// The touch identity of the mouse's finger.
constexpr uintptr_t kShellMouseTouchKey = 1;

// Adds what one window event means to the input; events of no interest change nothing. The
// pointer leaving the window hovers it off the window (below its bottom left corner). A release
// with no press is nothing, unless SDL took the press for none (pressEaten): then it is a tap.
void TranslateShellWindowEvent(const SDL_Event& event, ShellWindowEventState& state, ShellWindowInput& input);
// Takes the pending events from SDL's queue (the event subsystem must be running), in order.
// A press of the left button waits in the queue while the pointer's arrival at its place has
// not been taken by a frame (a hover of this poll, or one reported and not yet taken): the
// pointer hovers there first, so the toolkit hears it leave what it hovered before, as a
// person's hand moves before it presses. A press where the pointer was never seen hovers
// there first too. A press waits at most kShellPressWaitPolls polls. While SDL owes the
// release of a press the hidden window lost, it asks the window system whether the button is
// still held; when it is not, the next release is the tap whose press SDL takes for nothing.
// While the button is held, it asks too: a press whose release another window took (the window
// system says the button is up at the end of two polls running) is cancelled the same way.
// A left press among the first eventsBeforeLoad events is dropped, and its motion and release
// with it: the finger went down before the screen it would act on was drawn. A press already
// taken before then goes on as it was.
void DrainShellWindowEvents(ShellWindowEventState& state, ShellWindowInput& input);
constexpr int kShellPressWaitPolls = 30;
// Hands the input to the device's reports for the next frame, as the device's screen and
// keyboard would: the finger to the touch table (a cancelled one is withdrawn from it: the
// player paused with the hidden window, and the pause let go of its press), the pointer and the
// wheel to the shell's pointer reports, typed text, Backspace and Return to the on-screen
// keyboard while it is active, and Escape as the back key (key code 27) with its release, in
// every state: an active keyboard is cancelled by it as well. The window's size is the caller's
// (it remakes the surface).
void ReportShellWindowInput(const ShellWindowInput& input);

class ShellWindow
{
public:
    ShellWindow() = default;
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;
    ~ShellWindow();

    // Fails, saying why, when no display is reachable or SDL cannot make the window. A
    // display is a DISPLAY or WAYLAND_DISPLAY, or a video driver named in SDL_VIDEODRIVER
    // (such as "dummy", which shows nothing). On X the window opens on the screen DISPLAY
    // names, centred, drawing through a TrueColor visual (on an 8-bit or a 30-bit screen one of
    // 24 or 32 bits where the screen has one; without, Open fails naming the screen's pixels). On
    // a display smaller than width x height it opens scaled down to fit, its shape kept, and the
    // first PollInput reports that size as a resize.
    Status Open(const char* title, int width, int height);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_Window != nullptr; }
    // Shows one frame of width x height RGBA8 pixels whose first row is the bottom one (as
    // the GL framebuffer reads back), scaled to the window.
    void Present(const uint8_t* rgbaBottomUp, int width, int height);
    // Handles the pending window events; false when the window is not open. A window another
    // program destroyed asks to close. A resized window hovers the pointer where it now is in the
    // window (off it when it is outside), since a pointer that did not move reports no motion. The input
    // method (its dead keys, its pinyin composition) hears the keys only while the on-screen keyboard is
    // open; when it opened or closed since the last poll, or was shown again for another field, whatever the
    // input method had begun composing is dropped, so that it does not land in the next field.
    [[nodiscard]] bool PollInput(ShellWindowInput& input);
    // A level load has just ended: at the next poll, a press the window system sent before then
    // (made while the old screen still showed, or while nothing was drawn) is dropped with its
    // motion and release, so that it does not act on the new screen as a tap on what it shows.
    // So is a press the last poll took that no frame has read yet (the frame that ends the load
    // reads its input after the load): it leaves the touch table at once.
    // Called for the window's loss of the focus the last poll brought, it does nothing: the
    // press that brings the focus back is a tap.
    void ForgetPressesBeforeNow();
    // Sleeps until the window has an event or `milliseconds` have passed, leaving the event
    // for PollInput; false (at once) when the window is not open.
    [[nodiscard]] bool WaitForInput(int milliseconds);

private:
    // The display's screen saver follows the device's idle timer (ShellDevice.h): allowed to
    // start while the timer is enabled, held off while it is disabled and the window shows.
    void FollowIdleTimer();

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    bool m_VideoStarted = false;
    bool m_ClipboardShared = false; // the shell's clipboard is the window system's
    int m_Width = 0;                // of the texture frames are shown through
    int m_Height = 0;
    bool m_SizeOwed = false; // the window opened at another size than asked; not yet reported
    ShellWindowEventState m_Events;
    bool m_LoadEnded = false;                 // ForgetPressesBeforeNow was called since the last poll
    bool m_FocusJustLost = false;             // the last poll brought the loss of the keyboard focus
    bool m_Typing = false;                    // the on-screen keyboard was open at the last poll
    uint64_t m_KeyboardShows = 0;             // and had been shown so many times
    std::optional<bool> m_ScreenSaverAllowed; // as last followed; none before the window
    bool m_OnX = false; // the window is an X window (its screen saver is held off by hand)
    std::chrono::steady_clock::time_point m_ScreenSaverHeld; // when the X server's was last held off

    // Gives the keys to the input method while the on-screen keyboard is open, afresh for each
    // field shown.
    void FollowKeyboard();
};
