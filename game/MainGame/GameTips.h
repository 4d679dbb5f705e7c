#pragma once
// The main game's tips by code: the text each code shows on the tip panel, how long it stays and
// what happens when it closes. The controller's tip routine ("ShowTip") runs one pass a frame.

#include <string>

namespace GameTips
{
enum class Group
{
    Balance,    // 3 s, the panel stays open with its confirm button
    Disconnect, // 3 s, the controls come back, the panel stays open
    Admin,      // 8 s
    Prop,       // 2 s, then the prop and auto-play buttons are restored
    Short,      // 2 s
    Brief,      // 1 s
    Receipt,    // 2 s, refreshes the points; code-specific closing actions
    Payment,    // closes on its first pass, the panel stays open
    Default,    // 3 s
};

struct Tip
{
    // Empty: the label keeps its text (an unknown code, or a text the caller sets).
    std::string text;
    Group group;
};

// The tip of a code; `showShop` picks the low-balance text.
Tip ForCode(const std::string& code, bool showShop);

// Seconds a tip of the group shows before its closing pass; none for the payment group.
float Limit(Group group);

// Whether closing a tip of the group ends auto play.
[[nodiscard]] bool EndsAutoPlay(Group group);
} // namespace GameTips
