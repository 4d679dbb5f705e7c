#pragma once
// What the settings area keeps while its classes run: the default cursor and the graphics
// layers' services table. One object that the PlayerSettings class start-up makes and its
// clean-up ends, so a second start finds nothing of the first. Main thread only.

#include "Runtime/Settings/PlayerSettings.h"

#include <optional>

struct SettingsGraphicsServices;

namespace Zemra
{
struct SettingsState
{
    std::optional<DefaultCursorState> cursor;
    // Not owned: the graphics area's table, valid until it empties the slot.
    const SettingsGraphicsServices* graphics = nullptr;
};

// Null while the settings classes are not started.
SettingsState* GetSettingsState();
void CreateSettingsState();
void DestroySettingsState();
} // namespace Zemra
