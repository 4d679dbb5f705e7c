#pragma once
// The button panels that a settings text of the application's data describes (the login
// buttons and the payment buttons): layouts of up to three buttons, each button a slot of the
// panel, and a table of looks that a packed number of the server's configuration picks per
// slot. Main thread only; the text is outside input, so every member is checked.
//
// {"ButtonNum": [ {"showBtnNum": n, "showBtn0": slot, ...}, ... ],
//  "ButtonSetting": [ {"BtnName": .., "BtnIcom": .., ...}, ... ]}
// Numbers may be JSON numbers or decimal text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SettingButton
{
    int32_t slot = 0;
    int32_t setting = 0; // index into "ButtonSetting"
    // The look's "type" (login buttons); none when the look has no number there.
    std::optional<int32_t> type;
    // The label and icon; none hides them (a value whose JSON text holds "None").
    std::optional<std::string> caption;
    std::optional<std::string> icon;
    std::string sprite; // "BtnColor"
    std::string action; // "BtnAction"
};

struct SettingLayout
{
    // "showBtnNum" of the layout; none when the text or the layout could not be read.
    std::optional<int32_t> count;
    // The buttons read before the first fault, in layout order.
    std::vector<SettingButton> buttons;
    // Empty when every button of the layout was read.
    std::string error;
};

constexpr int32_t kSettingSlots = 3;

// Reads layout `layout` of `text` with the look index of each slot; a layout of more than
// kSettingSlots buttons reads none (its count is kept for the caller's message).
SettingLayout ReadSettingLayout(const std::string& text, int32_t layout,
                                const std::array<int32_t, kSettingSlots>& settingBySlot);
