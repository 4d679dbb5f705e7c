#pragma once
// Key codes and their names. Every key, mouse button and joystick button is a code from
// 0 to 569 (0: no key); in data files and wherever a key is named in text it is a short
// lower-case name such as "left ctrl". The two process-wide tables that translate
// between them exist from the input manager class's start-up to its clean-up and are
// written only there (main thread).

#include <cstdint>
#include <string>

namespace Zemra
{
constexpr int32_t kKeyCodeCount = 570;
// Mouse button n is key code kMouseButtonKeyCode + n (buttons 0 to 6).
constexpr int32_t kMouseButtonKeyCode = 323;
// Button b of any joystick is 330 + b; of joystick j (1 to 11) 330 + 20 * j + b.
constexpr int32_t kJoystickButtonKeyCode = 330;

// The code of the name, compared byte for byte; 0 for an unknown name.
int32_t KeyNameToCode(const std::string& name);
// The name of the code; "" for 0, for unnamed codes and for codes outside 0..569.
std::string KeyCodeToName(int32_t code);

// Allocates both tables and fills them; a second call while they exist does nothing.
void BuildKeyNameTables();
// Frees both tables; a later BuildKeyNameTables builds them again.
void CleanupKeyNameTables();
} // namespace Zemra
