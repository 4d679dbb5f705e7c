#pragma once
// The natively implemented controls (label and button) and the parts of style drawing they
// share: which of a style's eight states a control shows, and the hover, active, focus and
// tooltip bookkeeping of a control under the mouse. Main thread only.

#include "Runtime/IMGUI/GUIContent.h"
#include "base/Math/Rectf.h"

#include <cstdint>

struct GUIState;
struct GUIStyle;

// The flags a style is drawn with.
struct GUIStyleDrawFlags
{
    bool isHover = false;
    bool isActive = false;
    bool on = false;
    bool hasKeyboardFocus = false;
};

// Index 0..7 of the state (normal, hover, active, focused, then the "on" variants) shown for
// these flags: a state counts only when its background texture is a live Texture2D.
int32_t GetGUIStyleStateIndex(const GUIStyle& style, const GUIState& state, const GUIStyleDrawFlags& flags);

// Draws control `controlID` at `position` (the mouse in the current clip's coordinates) with
// the flags it works out and answers them; sets the mouse-used flag when the mouse is over it
// inside the clip, and the mouse and keyboard tooltips from the content.
GUIStyleDrawFlags DrawGUIStyleWithControlID(GUIState& state, const GUIStyle& style, const Rectf& position,
                                            const GUIContent& content, int32_t controlID, bool on);

namespace IMGUI
{
// Repaint only: draws the content with the style (no hover, active, on or focus), and the
// label's tooltip becomes the mouse tooltip while the mouse is over it and inside the visible
// clip.
void GUILabel(GUIState& state, const Rectf& position, const GUIContent& content, const GUIStyle& style);
// True once, on the release inside the rect after a press inside it (or Space while it has
// keyboard focus); sets GUI.changed then. A repaint draws it as control `id`.
[[nodiscard]] bool GUIButton(GUIState& state, const Rectf& position, const GUIContent& content,
                             const GUIStyle& style);
} // namespace IMGUI
