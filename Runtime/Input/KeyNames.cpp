#include "Runtime/Input/KeyNames.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/STLAllocator.h"

#include <cstdio>
#include <functional>
#include <map>
#include <new>

namespace Zemra
{
namespace
{
using CodeToName = std::map<int32_t, std::string, std::less<int32_t>,
                            stl_allocator<std::pair<const int32_t, std::string>, kMemInput>>;
using NameToCode = std::map<std::string, int32_t, std::less<std::string>,
                            stl_allocator<std::pair<const std::string, int32_t>, kMemInput>>;

struct KeyNameTables
{
    CodeToName codeToName;
    NameToCode nameToCode;
};

// Null outside the input manager class's start-up .. clean-up. The tables are freed
// and rebuilt together, so a second start-up in one process finds them filled again.
KeyNameTables* gTables = nullptr;

// A run of consecutive codes with explicit names; the list ends at the first null.
struct NamedRange
{
    int32_t firstCode;
    const char* names[26];
};

// Codes 8 to 322 with explicit names; runs of consecutive codes.
const NamedRange kExplicitNames[] = {
    {8, {"backspace", "tab"}},
    {12, {"clear", "return"}},
    {19, {"pause"}},
    {27, {"escape"}},
    {32, {"space", "!", "\"", "#", "$"}},
    {38, {"&", "'", "(", ")", "*", "+", ",", "-", ".", "/"}},
    {48, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {58, {":", ";", "<", "=", ">", "?", "@"}},
    {91, {"[", "\\", "]", "^", "_", "`"}},
    {97, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
          "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"}},
    {127, {"delete"}},
    {256, {"[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]"}},
    {266, {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals"}},
    {273, {"up", "down", "right", "left", "insert", "home", "end", "page up", "page down"}},
    {300, {"numlock",     "caps lock", "scroll lock", "right shift", "left shift",   "right ctrl",
           "left ctrl",   "right alt", "left alt",    "right cmd",   "left cmd",     "left super",
           "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
           "break",       "menu",      "power",       "euro",        "undo"}},
};

std::string Formatted(const char* format, int32_t a, int32_t b = 0)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

void FillTables(KeyNameTables& tables)
{
    CodeToName& codeToName = tables.codeToName;
    for (const NamedRange& range : kExplicitNames)
    {
        int32_t code = range.firstCode;
        for (const char* name : range.names)
        {
            if (name == nullptr)
                break;
            codeToName[code++] = name;
        }
    }
    for (int32_t n = 0; n < 96; ++n)
        codeToName[160 + n] = Formatted("world %d", n);
    for (int32_t n = 1; n <= 15; ++n)
        codeToName[281 + n] = Formatted("f%d", n);
    for (int32_t n = 0; n < 7; ++n)
        codeToName[kMouseButtonKeyCode + n] = Formatted("mouse %d", n);
    for (int32_t joystick = 0; joystick < 12; ++joystick)
        for (int32_t button = 0; button < 20; ++button)
            codeToName[kJoystickButtonKeyCode + 20 * joystick + button] =
                joystick == 0 ? Formatted("joystick button %d", button)
                              : Formatted("joystick %d button %d", joystick, button);

    tables.nameToCode.clear();
    for (const auto& [code, name] : codeToName)
        tables.nameToCode[name] = code;
}
} // namespace

void BuildKeyNameTables()
{
    if (gTables != nullptr)
        return;
    void* memory =
        MemoryAllocate(sizeof(KeyNameTables), alignof(KeyNameTables), kMemInput, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    gTables = new (memory) KeyNameTables();
    FillTables(*gTables);
}

void CleanupKeyNameTables()
{
    if (gTables == nullptr)
        return;
    gTables->~KeyNameTables();
    MemoryFree(gTables, kMemInput);
    gTables = nullptr;
}

int32_t KeyNameToCode(const std::string& name)
{
    if (gTables == nullptr)
        return 0;
    const auto found = gTables->nameToCode.find(name);
    return found != gTables->nameToCode.end() ? found->second : 0;
}

std::string KeyCodeToName(int32_t code)
{
    if (gTables == nullptr)
        return std::string();
    const auto found = gTables->codeToName.find(code);
    return found != gTables->codeToName.end() ? found->second : std::string();
}
} // namespace Zemra
