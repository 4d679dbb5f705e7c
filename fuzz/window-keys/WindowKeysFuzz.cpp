// What the window system hands the player's window (WindowKeys.h: one event a record, with the
// application showing the keyboard and taking its text back in between), translated as the
// window translates its events and handed to the device's touch table, pointer and on-screen
// keyboard at each frame record. Then, after every frame: while every text that went in was
// UTF-8, the keyboard's text still is, its caret on a character's first byte or at the end; the
// touch table holds each finger id once, and a frame reads each of its touches. The shell starts
// afresh for every input.

#include "fuzz/FuzzTarget.h"
#include "fuzz/window-keys/WindowKeys.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellStartup.h"
#include "platform/shell/ShellTouches.h"
#include "platform/shell/ShellWindow.h"

#include "base/Utilities/StartupDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace
{
bool IsUtf8(const std::string& text)
{
    size_t at = 0;
    while (at < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

// The first `count` characters of a UTF-8 text (a field's character limit).
std::string FirstCharacters(const std::string& text, size_t count)
{
    size_t at = 0;
    for (size_t taken = 0; at < text.size() && taken < count; ++taken)
        do
            ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    return text.substr(0, at);
}

std::string TakeText(FuzzInput& in, size_t most)
{
    const size_t length = std::min<size_t>(in.Take<uint8_t>() % (most + 1), in.RestSize());
    std::string text(reinterpret_cast<const char*>(in.Rest()), length);
    for (size_t i = 0; i < length; ++i)
        (void)in.Take<uint8_t>();
    return text;
}

void Check(bool allUtf8)
{
    const std::string text = ShellKeyboardGetText();
    const size_t caret = ShellKeyboardCaret();
    const bool caretInside = caret == text.size() || (static_cast<unsigned char>(text[caret]) & 0xC0) != 0x80;
    if (allUtf8 && (!IsUtf8(text) || !caretInside))
        std::abort();
    std::set<int> fingers;
    for (const ShellTouch& touch : GetShellTouches())
        if (!fingers.insert(touch.fingerId).second)
            std::abort();
    const int active = GetActiveTouchCount();
    ScriptTouchRecord record{};
    for (int i = 0; i < active; ++i)
        if (!GetTouchByIndex(i, record))
            std::abort();
    if (GetTouchByIndex(active, record))
        std::abort();
}

SDL_Event Event(uint32_t type, uint32_t milliseconds)
{
    SDL_Event event{};
    event.type = type;
    event.common.timestamp = milliseconds;
    return event;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterShellStartup();
    if (!StartupDriver::Run(StartupLevel::Core))
        std::abort();
    FuzzInput in(data, size);
    ShellWindowEventState state;
    state.windowHeight = 640;
    ShellWindowInput input;
    bool allUtf8 = true;
    uint32_t milliseconds = 0;
    while (in.RestSize() > 0)
    {
        milliseconds += 16;
        const uint8_t kind = in.Take<uint8_t>() % WindowKeys::kKinds;
        SDL_Event event{};
        switch (kind)
        {
        case WindowKeys::kText:
        {
            event = Event(SDL_TEXTINPUT, milliseconds);
            const std::string text = TakeText(in, sizeof(event.text.text) - 1);
            // The window reads the text up to its first NUL.
            allUtf8 = allUtf8 && IsUtf8(text.substr(0, text.find('\0')));
            text.copy(event.text.text, text.size());
            break;
        }
        case WindowKeys::kKeyDown:
        case WindowKeys::kKeyUp:
            event = Event(kind == WindowKeys::kKeyDown ? SDL_KEYDOWN : SDL_KEYUP, milliseconds);
            event.key.keysym.sym = in.Take<int32_t>();
            event.key.repeat = in.Take<uint8_t>();
            break;
        case WindowKeys::kPress:
        case WindowKeys::kRelease:
            event = Event(kind == WindowKeys::kPress ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, milliseconds);
            event.button.button = in.Take<uint8_t>();
            event.button.clicks = in.Take<uint8_t>();
            event.button.x = in.Take<int16_t>();
            event.button.y = in.Take<int16_t>();
            break;
        case WindowKeys::kMotion:
            event = Event(SDL_MOUSEMOTION, milliseconds);
            event.motion.x = in.Take<int16_t>();
            event.motion.y = in.Take<int16_t>();
            break;
        case WindowKeys::kWheel:
            event = Event(SDL_MOUSEWHEEL, milliseconds);
            event.wheel.x = in.Take<int16_t>();
            event.wheel.y = in.Take<int16_t>();
            event.wheel.direction = in.Take<uint8_t>() & 1 ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
            break;
        case WindowKeys::kWindow:
            event = Event(SDL_WINDOWEVENT, milliseconds);
            event.window.event = in.Take<uint8_t>() % (SDL_WINDOWEVENT_HIT_TEST + 1);
            event.window.data1 = in.Take<int16_t>();
            event.window.data2 = in.Take<int16_t>();
            break;
        case WindowKeys::kFrame:
            ReportShellWindowInput(input);
            input = ShellWindowInput();
            Check(allUtf8);
            BeginShellTouchFrame();
            continue;
        case WindowKeys::kShow:
        {
            const std::string text = TakeText(in, 64);
            allUtf8 = allUtf8 && IsUtf8(text);
            ShellKeyboardShow(text.c_str(), ShellKeyboardSettings());
            allUtf8 = allUtf8 && IsUtf8(ShellKeyboardGetText());
            continue;
        }
        case WindowKeys::kLimit:
            ShellKeyboardSetText(FirstCharacters(ShellKeyboardGetText(), in.Take<uint8_t>()));
            continue;
        case WindowKeys::kHide:
            if (in.Take<uint8_t>() & 1)
                ShellKeyboardSetInputHidden(!ShellKeyboardIsInputHidden());
            else
                ShellKeyboardHide();
            continue;
        }
        TranslateShellWindowEvent(event, state, input);
    }
    ReportShellWindowInput(input);
    Check(allUtf8);
    StartupDriver::Shutdown();
    return 0;
}
