// Seeds: a login typed in two fields with a character limit, edited with the arrow keys and the
// delete keys; a tap, a drag and a hidden window with the button held; a wheel and a resize.

#include "fuzz/FuzzTarget.h"
#include "fuzz/window-keys/WindowKeys.h"

#include <SDL.h>

#include <string>

namespace
{
using namespace WindowKeys;

struct Writer
{
    std::vector<uint8_t> bytes;

    void Record(Kind kind) { bytes.push_back(kind); }
    void Text(Kind kind, const std::string& text)
    {
        Record(kind);
        bytes.push_back(static_cast<uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void Key(int32_t symbol, bool down = true, uint8_t repeat = 0)
    {
        Record(down ? kKeyDown : kKeyUp);
        AppendFuzzBytes(bytes, symbol);
        bytes.push_back(repeat);
    }
    void Button(bool press, int16_t x, int16_t y, uint8_t clicks = 1)
    {
        Record(press ? kPress : kRelease);
        bytes.push_back(SDL_BUTTON_LEFT);
        bytes.push_back(clicks);
        AppendFuzzBytes(bytes, x);
        AppendFuzzBytes(bytes, y);
    }
    void Motion(int16_t x, int16_t y)
    {
        Record(kMotion);
        AppendFuzzBytes(bytes, x);
        AppendFuzzBytes(bytes, y);
    }
    void Window(uint8_t event, int16_t width = 0, int16_t height = 0)
    {
        Record(kWindow);
        bytes.push_back(event);
        AppendFuzzBytes(bytes, width);
        AppendFuzzBytes(bytes, height);
    }
};
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    Writer login;
    login.Motion(480, 226);
    login.Button(true, 480, 226);
    login.Button(false, 480, 226);
    login.Record(kFrame);
    login.Text(kShow, "");
    login.Text(kText, "张三");
    login.Text(kText, "x");
    login.Key(SDLK_BACKSPACE);
    login.Key(SDLK_LEFT);
    login.Text(kText, "é");
    login.Key(SDLK_HOME);
    login.Key(SDLK_DELETE);
    login.Key(SDLK_END);
    login.Record(kFrame);
    login.Record(kLimit);
    login.bytes.push_back(2);
    login.Record(kFrame);
    login.Key(SDLK_RETURN);
    login.Record(kFrame);
    login.Text(kShow, "12345");
    login.Record(kHide);
    login.bytes.push_back(1);
    login.Text(kText, "6");
    login.Key(SDLK_LEFT);
    login.Key(SDLK_BACKSPACE, true, 1);
    login.Record(kFrame);
    login.Key(SDLK_ESCAPE);
    login.Key(SDLK_ESCAPE, false);
    login.Record(kFrame);
    seeds.Add("login", login.bytes);

    Writer pointer;
    pointer.Window(SDL_WINDOWEVENT_SIZE_CHANGED, 960, 640);
    pointer.Button(true, 100, 500, 2);
    pointer.Motion(150, 480);
    pointer.Record(kFrame);
    pointer.Motion(300, 400);
    pointer.Window(SDL_WINDOWEVENT_HIDDEN);
    pointer.Button(false, 300, 400);
    pointer.Record(kFrame);
    pointer.Window(SDL_WINDOWEVENT_SHOWN);
    pointer.Button(false, 300, 400);
    pointer.Record(kWheel);
    AppendFuzzBytes(pointer.bytes, int16_t(0));
    AppendFuzzBytes(pointer.bytes, int16_t(-3));
    pointer.bytes.push_back(1);
    pointer.Window(SDL_WINDOWEVENT_LEAVE);
    pointer.Record(kFrame);
    seeds.Add("pointer", pointer.bytes);
}
