#include "platform/shell/ShellWindow.h"

#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellDevice.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellPointerAndKeys.h"
#include "platform/shell/ShellXClipboard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif
// Xlib's name for its int results; ours is the engine's Status.
#undef Status

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace
{
// The frames' pixels as the window takes them: the GL read-back's red, green and blue bytes and a
// fourth left out, so that a window whose visual carries alpha (32 bits) shows them opaque.
constexpr uint32_t kFrameFormat = SDL_PIXELFORMAT_XBGR8888;

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool HasDisplay()
{
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER");
}

// Where the display variables point, for the message of a display that cannot be opened:
// "DISPLAY ':99'", "WAYLAND_DISPLAY 'wayland-0'" and the like, those set.
std::string DisplayVariables()
{
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    {
        if (!IsSet(name))
            continue;
        named += (named.empty() ? "" : ", ") + std::string(name) + " '" + std::getenv(name) + "'";
    }
    return named;
}

// The pointer's place in the window, origin at the bottom left.
Vector2f PointerAt(const ShellWindowEventState& state, int32_t x, int32_t y)
{
    return Vector2f(static_cast<float>(x), static_cast<float>(state.windowHeight - y));
}

void AddMouseTouch(ShellWindowInput& input, const ShellWindowEventState& state, TouchPhase phase, int32_t x,
                   int32_t y, uint32_t milliseconds)
{
    ShellTouchEvent touch;
    touch.touchKey = kShellMouseTouchKey;
    touch.position = PointerAt(state, x, y);
    touch.phase = phase;
    touch.timestamp = milliseconds / 1000.0;
    touch.tapCount = state.tapCount;
    input.touches.push_back(touch);
}

void Hover(ShellWindowInput& input, ShellWindowEventState& state, int32_t x, int32_t y)
{
    input.hovered = true;
    input.hover = PointerAt(state, x, y);
    state.pointerKnown = true;
    state.pointer = Vector2f(static_cast<float>(x), static_cast<float>(y));
}

// Whatever the pointer hovered, it hovers no more: it is off the window.
void HoverOff(ShellWindowInput& input, ShellWindowEventState& state)
{
    input.hovered = true;
    input.hover = Vector2f(-1.0f, -1.0f);
    state.pointerKnown = false;
}

// The window system takes the finger away (the button's release will never reach the window):
// the held press is cancelled, and SDL, which counts the button held until it sees a release,
// owes one (see ShellWindowEventState::pressOwed).
void TakeFingerAway(ShellWindowInput& input, ShellWindowEventState& state, uint32_t milliseconds)
{
    state.buttonDown = false;
    state.pressOwed = true;
    state.releaseMissedPolls = 0;
    AddMouseTouch(input, state, TouchPhase::kCanceled, static_cast<int32_t>(state.pointer.x),
                  static_cast<int32_t>(state.pointer.y), milliseconds);
}

// The left button's press, or the release that is a whole tap because SDL took its press for
// none (see ShellWindowEventState::pressEaten).
bool IsLeftPress(const SDL_Event& event, const ShellWindowEventState& state)
{
    if ((event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) ||
        event.button.button != SDL_BUTTON_LEFT || state.buttonDown)
        return false;
    return event.type == SDL_MOUSEBUTTONDOWN || state.pressEaten;
}

// A left press that must wait for the frame that takes the pointer's hover at its place (see
// DrainShellWindowEvents); it hovers the pointer there when the pointer was elsewhere.
bool PressWaitsForHover(const SDL_Event& event, ShellWindowEventState& state, ShellWindowInput& input)
{
    if (!IsLeftPress(event, state))
        return false;
    if (state.pressWaits >= kShellPressWaitPolls)
    {
        state.pressWaits = 0;
        return false;
    }
    const bool arrived = state.pointerKnown && state.pointer == Vector2f(static_cast<float>(event.button.x),
                                                                         static_cast<float>(event.button.y));
    if (arrived && !input.hovered && !ShellPointerHoverPending())
    {
        state.pressWaits = 0;
        return false;
    }
    if (!arrived)
        Hover(input, state, event.button.x, event.button.y);
    ++state.pressWaits;
    return true;
}

// A left press the window system sent before the last level load ended, or the motion or
// release of one: dropped (see DrainShellWindowEvents). The pointer still hovers where it went.
bool DropsPressFromBeforeLoad(const SDL_Event& event, ShellWindowEventState& state, ShellWindowInput& input)
{
    if (state.pressDropped)
    {
        if (event.type == SDL_MOUSEMOTION)
            Hover(input, state, event.motion.x, event.motion.y);
        else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT)
        {
            state.pressDropped = false;
            Hover(input, state, event.button.x, event.button.y);
        }
        else
            return false;
        return true;
    }
    if (state.eventsBeforeLoad <= 0 || !IsLeftPress(event, state))
        return false;
    // A release that is a whole tap (its press taken by SDL for none) is dropped alone.
    state.pressDropped = event.type == SDL_MOUSEBUTTONDOWN;
    state.pressOwed = false;
    state.pressEaten = false;
    Hover(input, state, event.button.x, event.button.y);
    return true;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// On X the paste from another program goes through a connection of its own (SDL's asks for
// UTF-8 only, cannot take a text handed over in pieces, and takes the clipboard from a program
// slow to answer); the window's own copy, which SDL serves to others, is read back through SDL.
struct XPaste
{
    ShellXClipboard clipboard;
    Display* display = nullptr; // the window's
    unsigned long ownOwner = 0; // SDL's window that holds the window's copy
    bool opened = false;        // the own connection tried, at the first paste
};
XPaste gXPaste;

// SDL's answer waits as long for a program that does not answer.
constexpr std::chrono::milliseconds kXPasteWait{1000};
#endif

// The window system's clipboard through SDL (its video subsystem running, on its thread: the
// main one). On X the window serves what it copied to other programs while it takes its events.
std::string GetWindowClipboardText()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // Without its own connection the paste is SDL's.
    if (gXPaste.display != nullptr && !std::exchange(gXPaste.opened, true))
        if (const Status opened = gXPaste.clipboard.Open(DisplayString(gXPaste.display)); !opened.HasValue())
            std::fprintf(stderr, "%s\n", opened.Error().c_str());
    if (std::optional<std::string> pasted = gXPaste.clipboard.Paste(gXPaste.ownOwner, kXPasteWait))
        return *pasted;
#endif
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}

void SetWindowClipboardText(const std::string& text)
{
    (void)SDL_SetClipboardText(text.c_str());
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gXPaste.display != nullptr)
        gXPaste.ownOwner =
            XGetSelectionOwner(gXPaste.display, XInternAtom(gXPaste.display, "CLIPBOARD", False));
#endif
}

const ShellSystemClipboard kWindowClipboard{GetWindowClipboardText, SetWindowClipboardText};

// Where the pointer stands in the window by SDL's global pointer position and the window's place.
bool PointerInWindowBySDL(SDL_Window* window, int& x, int& y)
{
    int windowX = 0, windowY = 0;
    (void)SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    x -= windowX;
    y -= windowY;
    return true;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The open window's X window, which another program may destroy (as xdotool's windowclose
// does): every request on it then fails, and Xlib's own handler ends the process at the first
// such error. Errors naming the window are taken as the window gone instead; the rest go to the
// handler that was set before. Xlib's handler is the process's: the one open window is kept here.
struct XWindowWatch
{
    std::atomic<unsigned long> window{0};
    std::atomic<bool> gone{false};
    std::atomic<bool> displayLost{false};
    XErrorHandler previous = nullptr;
    XIOErrorHandler previousIO = nullptr;
};
XWindowWatch gXWindowWatch;

int TakeXError(Display* display, XErrorEvent* error)
{
    if (error->resourceid != 0 && error->resourceid == gXWindowWatch.window)
    {
        gXWindowWatch.gone = true;
        return 0;
    }
    return gXWindowWatch.previous != nullptr ? gXWindowWatch.previous(display, error) : 0;
}

// The connection to the X server lost (the server ended): Xlib's own handlers would end the
// process here, in the middle of a frame and before the quit path. The window is taken as gone
// instead; every later request on the broken connection returns at once.
int SayDisplayLost(Display* display)
{
    std::fprintf(stderr, "The connection to the X display %s was lost; the window is closed\n",
                 DisplayString(display));
    return 0;
}

void TakeLostDisplay(Display*, void*)
{
    gXWindowWatch.displayLost = true;
    gXWindowWatch.gone = true;
}

// The window's X display, or null when SDL shows it some other way.
Display* XDisplayOf(SDL_Window* window, unsigned long* xWindow = nullptr)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    if (xWindow != nullptr)
        *xWindow = info.info.x11.window;
    return info.info.x11.display;
}

// SDL counts the clicks of a series by when it reads their presses: a double click whose clicks a
// long frame leaves for two polls would be two single clicks, and two slow clicks read in one
// poll a double. Here each left press is counted by its own time on the X server instead, in
// SDL's way otherwise (a press within its double-click time and radius of the series' last one
// goes on with the series), and the count goes into SDL's press and release events before they
// are queued. The window system's events themselves are not queued.
constexpr uint32_t kDoubleClickMilliseconds = 500;
constexpr int32_t kDoubleClickRadius = 32;

int SDLCALL CountClicksByPressTime(void* userdata, SDL_Event* event)
{
    auto& state = *static_cast<ShellWindowEventState*>(userdata);
    if (event->type == SDL_SYSWMEVENT)
    {
        const SDL_SysWMmsg* message = event->syswm.msg;
        if (message != nullptr && message->subsystem == SDL_SYSWM_X11 &&
            message->msg.x11.event.type == ButtonPress && message->msg.x11.event.xbutton.button == Button1)
        {
            const XButtonEvent& press = message->msg.x11.event.xbutton;
            const uint32_t time = static_cast<uint32_t>(press.time);
            const bool goesOn = state.pressTimesKnown &&
                                time - state.lastPressTime <= kDoubleClickMilliseconds &&
                                std::abs(press.x - state.lastPressX) <= kDoubleClickRadius &&
                                std::abs(press.y - state.lastPressY) <= kDoubleClickRadius;
            state.timedClicks = goesOn && state.timedClicks < UINT8_MAX ? state.timedClicks + 1 : 1;
            state.pressTimesKnown = true;
            state.lastPressTime = time;
            state.lastPressX = press.x;
            state.lastPressY = press.y;
        }
        return 0;
    }
    if ((event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP) &&
        event->button.button == SDL_BUTTON_LEFT && state.pressTimesKnown)
        event->button.clicks = state.timedClicks;
    return 1;
}

// The window system's events come to CountClicksByPressTime while the window is open.
void CountClicksOnX(ShellWindowEventState* state)
{
    SDL_SetEventFilter(state != nullptr ? &CountClicksByPressTime : nullptr, state);
    (void)SDL_EventState(SDL_SYSWMEVENT, state != nullptr ? SDL_ENABLE : SDL_DISABLE);
}

void WatchXWindow(SDL_Window* window)
{
    unsigned long xWindow = 0;
    Display* display = XDisplayOf(window, &xWindow);
    if (display == nullptr)
        return;
    gXWindowWatch.gone = false;
    gXWindowWatch.displayLost = false;
    gXWindowWatch.window = xWindow;
    gXWindowWatch.previous = XSetErrorHandler(&TakeXError);
    gXWindowWatch.previousIO = XSetIOErrorHandler(&SayDisplayLost);
    XSetIOErrorExitHandler(display, &TakeLostDisplay, nullptr);
    gXPaste.display = display;
    gXPaste.ownOwner = 0;
    gXPaste.opened = false;
}

// Destroys the window; the errors its requests draw when another program destroyed it come
// back before the video subsystem ends, while they are still taken. SDL puts back its own
// handler as its video ends.
void DestroyWatchedWindow(SDL_Window* window)
{
    Display* display = XDisplayOf(window);
    gXPaste.clipboard.Close();
    gXPaste.display = nullptr;
    gXPaste.ownOwner = 0;
    gXPaste.opened = false;
    // SDL hides a window it counts as shown before it destroys it, and waits for the window's
    // unmapping. A window another program destroyed sends no more of it (the one it sent may
    // already be read, while SDL still counts the window shown): SDL would wait for good. The
    // unmapping it waits for is handed to it instead.
    XWindowAttributes attributes;
    if (display != nullptr && gXWindowWatch.window != 0 && !gXWindowWatch.displayLost &&
        XGetWindowAttributes(display, gXWindowWatch.window, &attributes) == 0)
    {
        XEvent unmapped{};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.display = display;
        unmapped.xunmap.event = gXWindowWatch.window;
        unmapped.xunmap.window = gXWindowWatch.window;
        XPutBackEvent(display, &unmapped);
    }
    SDL_DestroyWindow(window);
    if (display != nullptr && gXWindowWatch.window != 0)
        XSync(display, False);
    // A lost connection keeps the handler that returns: the video's end still talks on it.
    if (gXWindowWatch.window != 0 && !gXWindowWatch.gone)
        (void)XSetIOErrorHandler(gXWindowWatch.previousIO);
    gXWindowWatch.window = 0;
}

bool XWindowGone()
{
    return gXWindowWatch.window != 0 && gXWindowWatch.gone;
}

// Starts the X server's idle time again, as input does, so that its screen saver waits anew.
void HoldXScreenSaverOff(SDL_Window* window)
{
    Display* display = XDisplayOf(window);
    if (display == nullptr || gXWindowWatch.displayLost)
        return;
    XResetScreenSaver(display);
    XFlush(display);
}

// The window's display connection was lost: nothing more can be said to it. SDL would wait on
// it for the window's unmapping, which never comes, so what SDL holds of the window is left to
// the process's end.
bool TakeWindowOfLostDisplay()
{
    if (gXWindowWatch.window == 0 || !gXWindowWatch.displayLost)
        return false;
    gXWindowWatch.window = 0;
    return true;
}

// The visual of that identity on that screen (screens may number their visuals alike), or false.
bool VisualInfoOf(Display* display, int screen, VisualID id, XVisualInfo& visual)
{
    XVisualInfo wanted{};
    wanted.visualid = id;
    wanted.screen = screen;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
    if (found != nullptr && count > 0)
        visual = found[0];
    if (found != nullptr)
        XFree(found);
    return count > 0;
}

// The window's X visual, with the display it is on; false when SDL shows it some other way.
bool WindowVisual(SDL_Window* window, Display*& display, XVisualInfo& visual)
{
    unsigned long xWindow = 0;
    display = XDisplayOf(window, &xWindow);
    XWindowAttributes attributes;
    return display != nullptr && XGetWindowAttributes(display, xWindow, &attributes) != 0 &&
           VisualInfoOf(display, XScreenNumberOfScreen(attributes.screen),
                        XVisualIDFromVisual(attributes.visual), visual);
}

// Whether the window stands on the X screen that DISPLAY names (":0.1" is screen 1).
bool IsOnDisplaysScreen(SDL_Window* window)
{
    Display* display = nullptr;
    XVisualInfo visual;
    return !WindowVisual(window, display, visual) || visual.screen == DefaultScreen(display);
}

// The window's screen with its own pixels, for a window that cannot draw there: "the X screen 0
// of DISPLAY ':1' has 8-bit PseudoColor pixels"; empty when SDL shows it some other way.
std::string DescribeWindowScreen(SDL_Window* window)
{
    Display* display = nullptr;
    XVisualInfo visual;
    if (!WindowVisual(window, display, visual))
        return std::string();
    const std::string screen =
        "the X screen " + std::to_string(visual.screen) + " of DISPLAY '" + DisplayString(display) + "'";
    if (!VisualInfoOf(display, visual.screen, XVisualIDFromVisual(DefaultVisual(display, visual.screen)),
                      visual))
        return screen + " cannot show it";
    static const char* const kClasses[] = {"StaticGray",  "GrayScale", "StaticColor",
                                           "PseudoColor", "TrueColor", "DirectColor"};
    const char* kind = visual.c_class >= 0 && visual.c_class < 6 ? kClasses[visual.c_class] : "unknown";
    return screen + " has " + std::to_string(visual.depth) + "-bit " + kind + " pixels";
}

// A TrueColor visual of the window's screen for the window to draw through instead of the one SDL
// gave it, or 0 when that one serves. SDL takes a DirectColor visual where the screen has one: its
// colour map of its own shows the frame's colours only while it is installed (a window manager
// installs it for the window with the focus; without one the screen's own map shows), and at
// 16 bits SDL fills it a step off (red and blue 3 of 31 show as 4). On a screen whose pixels SDL
// cannot draw (`drawable` false: 8 or 30 bits) one of 8-bit channels is looked for, 24 or 32 bits
// deep (the composite extension offers the latter).
unsigned long TrueColorVisualFor(SDL_Window* window, bool drawable)
{
    Display* display = nullptr;
    XVisualInfo current;
    if (!WindowVisual(window, display, current) || (drawable && current.c_class == TrueColor))
        return 0;
    XVisualInfo wanted{};
    wanted.screen = current.screen;
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
    const VisualID screenDefault = XVisualIDFromVisual(DefaultVisual(display, current.screen));
    // The window's own depth where SDL draws on it, else 24 bits, else 32; the screen's default
    // visual before another of the same rank.
    const auto rank = [&](const XVisualInfo& visual)
    {
        const bool eightBitChannels =
            visual.red_mask == 0xff0000 && visual.green_mask == 0xff00 && visual.blue_mask == 0xff;
        const int kind = drawable && visual.depth == current.depth ? 3
                         : visual.depth == 24 && eightBitChannels  ? 2
                         : visual.depth == 32 && eightBitChannels  ? 1
                                                                   : 0;
        return kind == 0 ? 0 : kind * 2 + (visual.visualid == screenDefault ? 1 : 0);
    };
    unsigned long best = 0;
    int bestRank = 0;
    for (int i = 0; i < count; ++i)
        if (const int r = rank(visuals[i]); r > bestRank)
        {
            bestRank = r;
            best = visuals[i].visualid;
        }
    if (visuals != nullptr)
        XFree(visuals);
    return best;
}

// Where the pointer stands in the window now, as the X server tells it: false when it is on
// another screen. SDL's own global pointer position follows the pointer's raw motion, which a
// move made by another program (through the X server's test extension) need not send, and may
// stand where the pointer was before.
// Waits until the X server has handled every request so far: the input events it sent before
// then have reached the window's connection.
void SyncWithWindowSystem(SDL_Window* window)
{
    if (Display* display = XDisplayOf(window); display != nullptr && !gXWindowWatch.displayLost)
        XSync(display, False);
}

bool PointerInWindow(SDL_Window* window, int& x, int& y)
{
    unsigned long xWindow = 0;
    Display* display = XDisplayOf(window, &xWindow);
    if (display == nullptr || gXWindowWatch.displayLost)
        return PointerInWindowBySDL(window, x, y);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, xWindow, &root, &child, &rootX, &rootY, &x, &y, &buttons) != False;
}
#else
void* XDisplayOf(SDL_Window*)
{
    return nullptr;
}
void HoldXScreenSaverOff(SDL_Window*) {}
void SyncWithWindowSystem(SDL_Window*) {}
bool IsOnDisplaysScreen(SDL_Window*)
{
    return true;
}
std::string DescribeWindowScreen(SDL_Window*)
{
    return std::string();
}
unsigned long TrueColorVisualFor(SDL_Window*, bool)
{
    return 0;
}
void WatchXWindow(SDL_Window*) {}
void CountClicksOnX(ShellWindowEventState*) {}
bool PointerInWindow(SDL_Window* window, int& x, int& y)
{
    return PointerInWindowBySDL(window, x, y);
}
void DestroyWatchedWindow(SDL_Window* window)
{
    SDL_DestroyWindow(window);
}
bool XWindowGone()
{
    return false;
}
bool TakeWindowOfLostDisplay()
{
    return false;
}
#endif

// The window's size on SDL's first display (where it opens): the frame's, or scaled down with its
// shape kept to fit the display's usable area, so that the whole screen of the game can be reached.
void FitToDisplay(int& width, int& height)
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1 || usable.h < 1 ||
        (width <= usable.w && height <= usable.h))
        return;
    const double scale = std::min(double(usable.w) / width, double(usable.h) / height);
    width = std::max(1, int(width * scale));
    height = std::max(1, int(height * scale));
}

SDL_Window* MakeHiddenWindow(const char* title, int width, int height)
{
    return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
}

// The window, hidden: centred on SDL's first display at the size that fits it (FitToDisplay),
// drawing through a TrueColor visual (TrueColorVisualFor). Null with the reason.
SDL_Window* MakeFittedWindow(const char* title, int width, int height, std::string& problem)
{
    int fittedWidth = width, fittedHeight = height;
    FitToDisplay(fittedWidth, fittedHeight);
    SDL_Window* window = MakeHiddenWindow(title, fittedWidth, fittedHeight);
    if (window == nullptr)
    {
        problem = SDL_GetError();
        return nullptr;
    }
    if (const unsigned long visual = TrueColorVisualFor(window, SDL_GetWindowSurface(window) != nullptr);
        visual != 0)
    {
        char id[32];
        std::snprintf(id, sizeof(id), "0x%lx", visual);
        int shownWidth = width, shownHeight = height;
        SDL_GetWindowSize(window, &shownWidth, &shownHeight);
        SDL_DestroyWindow(window);
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
        window = MakeHiddenWindow(title, shownWidth, shownHeight);
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, "");
        if (window == nullptr)
        {
            problem = SDL_GetError();
            return nullptr;
        }
    }
    if (SDL_GetWindowSurface(window) == nullptr)
    {
        const std::string screen = DescribeWindowScreen(window);
        problem = screen.empty() ? std::string(SDL_GetError())
                                 : screen +
                                       ", and the window draws only in true colour of 15, 16, 24 or 32 "
                                       "bits (SDL: " +
                                       SDL_GetError() + ")";
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

void AddKey(ShellWindowInput& input, ShellWindowKey::Kind kind, std::string text = std::string())
{
    input.keys.push_back(ShellWindowKey{kind, std::move(text)});
}

// The keys that edit the keyboard's text line.
std::optional<ShellWindowKey> EditingKey(SDL_Keycode key)
{
    using Kind = ShellWindowKey::Kind;
    using Move = ShellKeyboardCaretMove;
    static const std::pair<SDL_Keycode, ShellWindowKey> kKeys[] = {
        {SDLK_BACKSPACE, {Kind::DeleteBackward, {}, {}}}, {SDLK_DELETE, {Kind::DeleteForward, {}, {}}},
        {SDLK_LEFT, {Kind::MoveCaret, {}, Move::Left}},   {SDLK_RIGHT, {Kind::MoveCaret, {}, Move::Right}},
        {SDLK_HOME, {Kind::MoveCaret, {}, Move::Start}},  {SDLK_END, {Kind::MoveCaret, {}, Move::End}},
    };
    for (const auto& [code, editing] : kKeys)
        if (code == key)
            return editing;
    return std::nullopt;
}

void TranslateKey(const SDL_KeyboardEvent& key, ShellWindowInput& input)
{
    const bool down = key.type == SDL_KEYDOWN;
    switch (key.keysym.sym)
    {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        // A held key repeats its press; the back key counts once.
        if (key.repeat == 0)
            AddKey(input, down ? ShellWindowKey::Kind::BackDown : ShellWindowKey::Kind::BackUp);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (down && key.repeat == 0)
            AddKey(input, ShellWindowKey::Kind::Return);
        break;
    default:
        // Every press, a held key's repeats too.
        if (std::optional<ShellWindowKey> editing = EditingKey(key.keysym.sym); editing && down)
            input.keys.push_back(std::move(*editing));
        break;
    }
}
} // namespace

void TranslateShellWindowEvent(const SDL_Event& event, ShellWindowEventState& state, ShellWindowInput& input)
{
    switch (event.type)
    {
    case SDL_QUIT:
        input.closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            input.closeRequested = true;
        else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                 event.window.event == SDL_WINDOWEVENT_HIDDEN)
        {
            (event.window.event == SDL_WINDOWEVENT_HIDDEN ? state.hidden : state.minimized) = true;
            input.shown = false;
            // Whatever the button does meanwhile, the window never hears its release.
            if (state.buttonDown)
                TakeFingerAway(input, state, event.window.timestamp);
        }
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                 event.window.event == SDL_WINDOWEVENT_SHOWN ||
                 event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
        {
            // Maximized or restored (SDL's end of minimized either way), or mapped again. The
            // size of an iconified window can change while it stays unmapped.
            (event.window.event == SDL_WINDOWEVENT_SHOWN ? state.hidden : state.minimized) = false;
            input.shown = !state.hidden && !state.minimized;
        }
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                 event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            input.focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE && !state.buttonDown)
            HoverOff(input, state);
        else if (event.window.event == SDL_WINDOWEVENT_MOVED)
            state.moved = true;
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && event.window.data1 > 0 &&
                 event.window.data2 > 0)
        {
            input.resized = true;
            input.width = event.window.data1;
            input.height = event.window.data2;
            state.windowHeight = event.window.data2;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || state.buttonDown)
            break;
        state.pressOwed = false;
        state.pressEaten = false;
        state.buttonDown = true;
        state.tapCount = event.button.clicks > 0 ? event.button.clicks : 1;
        AddMouseTouch(input, state, TouchPhase::kBegan, event.button.x, event.button.y,
                      event.button.timestamp);
        break;
    case SDL_MOUSEMOTION:
        if (state.buttonDown)
        {
            AddMouseTouch(input, state, TouchPhase::kMoved, event.motion.x, event.motion.y,
                          event.motion.timestamp);
            // The finger carries the pointer along.
            state.pointer = Vector2f(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        }
        else
            Hover(input, state, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEWHEEL:
    {
        // A "natural" wheel reports its steps the other way round.
        const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.scroll = input.scroll + Vector2f(sign * static_cast<float>(event.wheel.x),
                                               sign * static_cast<float>(event.wheel.y));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, input);
        break;
    case SDL_TEXTINPUT:
        if (event.text.text[0] != '\0')
            AddKey(input, ShellWindowKey::Kind::Text, event.text.text);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT)
            break;
        state.pressOwed = false;
        if (!state.buttonDown)
        {
            // A release without its press: nothing, unless SDL took the press for none.
            if (!state.pressEaten)
                break;
            state.pressEaten = false;
            state.tapCount = event.button.clicks > 0 ? event.button.clicks : 1;
            AddMouseTouch(input, state, TouchPhase::kBegan, event.button.x, event.button.y,
                          event.button.timestamp);
        }
        state.buttonDown = false;
        AddMouseTouch(input, state, TouchPhase::kEnded, event.button.x, event.button.y,
                      event.button.timestamp);
        state.pointer = Vector2f(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        break;
    default:
        break;
    }
}

void DrainShellWindowEvents(ShellWindowEventState& state, ShellWindowInput& input)
{
    SDL_PumpEvents();
    // SDL still counts the button held that the hidden window lost. Once its own state says it
    // is up, its release is in the queue; when the window system says it is up and SDL does not,
    // SDL missed the release and will take the next press for no change.
    if (state.pressOwed && !state.buttonDown)
    {
        if ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0)
            state.pressOwed = false;
        else if ((SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0)
        {
            state.pressOwed = false;
            state.pressEaten = true;
        }
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
    {
        const bool dropped = DropsPressFromBeforeLoad(event, state, input);
        if (!dropped && PressWaitsForHover(event, state, input))
            break;
        (void)SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        state.eventsBeforeLoad = std::max(state.eventsBeforeLoad - 1, 0);
        if (!dropped)
            TranslateShellWindowEvent(event, state, input);
    }
    // A window another program maps under the held pointer can take the button's release: SDL
    // never hears it and counts the button held, and the finger would stay down. A release on
    // its way is taken by the next poll's events, so only a button the window system has said
    // is up at the end of two polls running was released elsewhere.
    if (state.buttonDown && (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0 &&
        (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0)
    {
        if (++state.releaseMissedPolls >= 2)
            TakeFingerAway(input, state, SDL_GetTicks());
    }
    else
        state.releaseMissedPolls = 0;
}

void ReportShellWindowInput(const ShellWindowInput& input)
{
    for (const ShellTouchEvent& touch : input.touches)
    {
        if (touch.phase == TouchPhase::kCanceled)
            WithdrawShellTouch(touch.touchKey);
        else
            ReportShellTouchEvent(touch);
    }
    if (input.hovered)
        ReportShellPointerHover(input.hover);
    if (input.scroll.x != 0.0f || input.scroll.y != 0.0f)
        ReportShellScroll(input.scroll);
    for (const ShellWindowKey& key : input.keys)
    {
        switch (key.kind)
        {
        case ShellWindowKey::Kind::Text:
            (void)ShellKeyboardInsertText(key.text);
            break;
        case ShellWindowKey::Kind::DeleteBackward:
            (void)ShellKeyboardDeleteBackward();
            break;
        case ShellWindowKey::Kind::DeleteForward:
            (void)ShellKeyboardDeleteForward();
            break;
        case ShellWindowKey::Kind::MoveCaret:
            (void)ShellKeyboardMoveCaret(key.move);
            break;
        case ShellWindowKey::Kind::Return:
            if (ShellKeyboardIsActive())
                ShellKeyboardFinish(false);
            break;
        case ShellWindowKey::Kind::BackDown:
            // The back key reaches the game whatever has the focus; an open keyboard is
            // dismissed with it, its input cancelled.
            if (ShellKeyboardIsActive())
                ShellKeyboardFinish(true);
            ReportShellKeyEvent(kShellBackKeyCode, true);
            break;
        case ShellWindowKey::Kind::BackUp:
            ReportShellKeyEvent(kShellBackKeyCode, false);
            break;
        }
    }
}

ShellWindow::~ShellWindow()
{
    Close();
}

Status ShellWindow::Open(const char* title, int width, int height)
{
    Close();
    if (!HasDisplay())
        return Failure("no display (neither DISPLAY, WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set)");
    // The video's events would take SIGINT and SIGTERM for a quit event of the window: they
    // stay the application's, which stops through its own quit path, windowed or not.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window is the device's screen, where every tap acts: SDL would drop a press that
    // comes right after the window took the keyboard focus (the click that focuses a desktop
    // window), and under a long frame the focus and a quick tap arrive in one poll.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL would keep the display's screen saver off while the window is open: it follows the
    // device's idle timer instead (FollowIdleTimer).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Failure(std::string(SDL_GetError()) + " (" + DisplayVariables() + ")");
    m_VideoStarted = true;
    // A display that refuses (no server behind DISPLAY) makes the video system fall back to a
    // window drawn nowhere; only asked for by name (the tests' "dummy") is that a window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!IsSet("SDL_VIDEODRIVER") && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    {
        Close();
        return Failure("the display cannot be opened (" + DisplayVariables() + ")");
    }
    // The window never touches OpenGL: the engine's context (surfaceless EGL) is current on
    // this thread, and the GL dispatch allows one current context per thread across EGL and
    // GLX, so a GL renderer or a GL-backed window surface fails on an X display (BadAccess
    // from X_GLXMakeCurrent) or would take the engine's context away. Frames arrive as read-back
    // pixels anyway; SDL's software renderer copies them into the window's own surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::string problem;
    m_Window = MakeFittedWindow(title, width, height, problem);
    // SDL makes a window on the X screen of its first display, and lists the screens in their
    // order unless the one DISPLAY names has a primary output: on another screen (":0.1"), the
    // video starts again without the screens' outputs, knowing DISPLAY's screen alone.
    if (m_Window != nullptr && !IsOnDisplaysScreen(m_Window))
    {
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
        m_VideoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "1");
        if (m_VideoStarted)
            m_Window = MakeFittedWindow(title, width, height, problem);
        else
            problem = SDL_GetError();
    }
    if (m_Window == nullptr)
    {
        Close();
        return Failure(problem);
    }
    SDL_ShowWindow(m_Window);
    m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
    if (m_Renderer != nullptr)
        m_Texture = SDL_CreateTexture(m_Renderer, kFrameFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (m_Texture == nullptr)
    {
        Failure failed(SDL_GetError());
        Close();
        return failed;
    }
    WatchXWindow(m_Window);
    m_OnX = XDisplayOf(m_Window) != nullptr;
    FollowIdleTimer();
    m_Width = width;
    m_Height = height;
    m_Events = ShellWindowEventState();
    CountClicksOnX(m_OnX ? &m_Events : nullptr);
    // SDL starts with its text input on; the first poll turns it on again when a field is open.
    SDL_StopTextInput();
    m_Typing = false;
    m_KeyboardShows = ShellKeyboardShows();
    int shownWidth = width, shownHeight = height;
    SDL_GetWindowSize(m_Window, &shownWidth, &shownHeight);
    m_Events.windowHeight = shownHeight;
    // A window fitted to a smaller screen: the surface follows it as after a resize.
    m_SizeOwed = shownWidth != width || shownHeight != height;
    SetShellSystemClipboard(&kWindowClipboard);
    m_ClipboardShared = true;
    return Done{};
}

void ShellWindow::Close()
{
    CountClicksOnX(nullptr);
    // The next window follows the idle timer afresh.
    m_ScreenSaverAllowed.reset();
    m_OnX = false;
    if (m_ClipboardShared)
        SetShellSystemClipboard(nullptr);
    m_ClipboardShared = false;
    if (m_Window != nullptr && TakeWindowOfLostDisplay())
    {
        m_Texture = nullptr;
        m_Renderer = nullptr;
        m_Window = nullptr;
        m_VideoStarted = false;
        return;
    }
    if (m_Texture != nullptr)
        SDL_DestroyTexture(m_Texture);
    if (m_Renderer != nullptr)
        SDL_DestroyRenderer(m_Renderer);
    if (m_Window != nullptr)
        DestroyWatchedWindow(m_Window);
    m_Texture = nullptr;
    m_Renderer = nullptr;
    m_Window = nullptr;
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_VideoStarted = false;
}

void ShellWindow::Present(const uint8_t* rgbaBottomUp, int width, int height)
{
    if (m_Renderer == nullptr || rgbaBottomUp == nullptr || width < 1 || height < 1)
        return;
    // The frame follows the surface, which follows the window's size.
    if (m_Texture == nullptr || width != m_Width || height != m_Height)
    {
        if (m_Texture != nullptr)
            SDL_DestroyTexture(m_Texture);
        m_Texture = SDL_CreateTexture(m_Renderer, kFrameFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
        m_Width = m_Texture != nullptr ? width : 0;
        m_Height = m_Texture != nullptr ? height : 0;
        if (m_Texture == nullptr)
            return;
    }
    // XBGR8888 on a little-endian machine is R, G, B and a byte left out in memory: the GL
    // read-back order, its alpha unused. The rows are turned top-down as they are copied: the software
    // renderer's flipped copy would make (and clear) a whole new surface every frame.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_Texture, nullptr, &pixels, &pitch) != 0)
        return;
    const size_t rowBytes = size_t(width) * 4;
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(pixels) + size_t(row) * size_t(pitch),
                    rgbaBottomUp + size_t(height - 1 - row) * rowBytes, rowBytes);
    SDL_UnlockTexture(m_Texture);
    SDL_RenderCopy(m_Renderer, m_Texture, nullptr, nullptr);
    SDL_RenderPresent(m_Renderer);
}

void ShellWindow::FollowIdleTimer()
{
    // The device's idle timer lets its screen darken and sleep when nothing touches it; the
    // display's screen saver is its counterpart. On X the window holds the saver off itself, as
    // input would (SDL's own switch, once it held it off, lets go only through a session bus).
    const bool allowed = !IsShellIdleTimerDisabled();
    const bool onX = m_OnX;
    if (m_ScreenSaverAllowed != allowed)
    {
        m_ScreenSaverAllowed = allowed;
        m_ScreenSaverHeld = std::chrono::steady_clock::time_point();
        if (!onX && allowed)
            SDL_EnableScreenSaver();
        else if (!onX)
            SDL_DisableScreenSaver();
    }
    // Like the device's, the disabled timer keeps the screen awake only while the window shows.
    const auto now = std::chrono::steady_clock::now();
    if (allowed || !onX || (SDL_GetWindowFlags(m_Window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0 ||
        now - m_ScreenSaverHeld < std::chrono::seconds(1))
        return;
    m_ScreenSaverHeld = now;
    HoldXScreenSaverOff(m_Window);
}

bool ShellWindow::WaitForInput(int milliseconds)
{
    if (m_Window == nullptr)
        return false;
    (void)SDL_WaitEventTimeout(nullptr, milliseconds);
    return true;
}

void ShellWindow::FollowKeyboard()
{
    const bool typing = ShellKeyboardIsActive();
    const uint64_t shows = ShellKeyboardShows();
    const bool changed = typing != m_Typing || (typing && shows != m_KeyboardShows);
    m_Typing = typing;
    m_KeyboardShows = shows;
    if (!changed)
        return;
    // Stopping the text input resets the input method (its composition too; starting it resets
    // only the X input context) and flushes the text events still queued: what was typed before
    // the change is taken out and put back, in order, around it.
    std::vector<SDL_Event> queued;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        queued.push_back(event);
    SDL_StopTextInput();
    if (typing)
        SDL_StartTextInput();
    if (!queued.empty())
        (void)SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_ADDEVENT, SDL_FIRSTEVENT,
                             SDL_LASTEVENT);
}

void ShellWindow::ForgetPressesBeforeNow()
{
    if (m_FocusJustLost)
        return;
    m_LoadEnded = true;
    if (ForgetShellTouchesNoFrameRead(kShellMouseTouchKey))
    {
        // Still held, its motion and release go the way of a press dropped at the next poll.
        m_Events.pressDropped = m_Events.buttonDown;
        m_Events.buttonDown = false;
    }
}

bool ShellWindow::PollInput(ShellWindowInput& input)
{
    if (m_Window == nullptr)
        return false;
    PumpShellClipboard();
    FollowIdleTimer();
    // The input method hears the keys only while a field is open, and starts afresh for each
    // field: neither a dead key's accent nor a composition begun in one field lands in the next,
    // and with no field open the keys (Escape the back key among them) are the game's.
    FollowKeyboard();
    if (m_SizeOwed)
    {
        m_SizeOwed = false;
        input.resized = true;
        SDL_GetWindowSize(m_Window, &input.width, &input.height);
    }
    if (std::exchange(m_LoadEnded, false))
    {
        // What the window system sent up to now is in SDL's queue, at its head.
        SDL_PumpEvents();
        SyncWithWindowSystem(m_Window);
        SDL_PumpEvents();
        m_Events.eventsBeforeLoad = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    DrainShellWindowEvents(m_Events, input);
    m_FocusJustLost = input.focused == false;
    // A window resized or moved under a pointer that stays still hears no motion, and the
    // hover it reported last (from the bottom left) now stands elsewhere: the pointer hovers
    // where it is in the window now, or off the window.
    // A window manager may size the window in one poll and move it in the next (a restored
    // window goes back to its place after its size), so a move alone places the hover again too.
    const bool moved = std::exchange(m_Events.moved, false);
    if ((input.resized || moved) && m_Events.pointerKnown && !m_Events.buttonDown)
    {
        int pointerX = 0, pointerY = 0, width = 0, height = 0;
        const bool onScreen = PointerInWindow(m_Window, pointerX, pointerY);
        SDL_GetWindowSize(m_Window, &width, &height);
        if (onScreen && pointerX >= 0 && pointerY >= 0 && pointerX < width && pointerY < height)
            Hover(input, m_Events, pointerX, pointerY);
        else
            HoverOff(input, m_Events);
    }
    // Destroyed by another program: as good as closed.
    if (XWindowGone())
        input.closeRequested = true;
    return true;
}
