#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "base/Math/GUIStyle.h"

namespace
{
// The hint every button asks its control ID with.
constexpr int32_t kButtonHint = 2001146706;
constexpr uint16_t kSpaceCharacter = 32;

enum GUIStyleStateIndex : int32_t
{
    kStyleNormal = 0,
    kStyleHover = 1,
    kStyleActive = 2,
    kStyleFocused = 3,
    kStyleOnNormal = 4,
};

bool IsUsable(const GUIStyle& style, int32_t index)
{
    if (index < 0)
        return false;
    Object* texture = PPtrToObject(style.m_States[index].m_Background.instanceID);
    return texture != nullptr && texture->IsDerivedFromClassID(ClassID(Texture2D));
}

bool Contains(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}
} // namespace

int32_t GetGUIStyleStateIndex(const GUIStyle& style, const GUIState& state, const GUIStyleDrawFlags& flags)
{
    const int32_t onOffset = flags.on ? kStyleOnNormal : 0;
    const int32_t hover = kStyleHover + onOffset;
    const int32_t focused = kStyleFocused + onOffset;
    const int32_t active = kStyleActive + onOffset;
    int32_t chosen = -1;
    if (flags.isHover && IsUsable(style, hover))
        chosen = hover;
    if (flags.hasKeyboardFocus)
    {
        if (IsUsable(style, focused))
            chosen = focused;
        else if (IsUsable(style, hover))
            chosen = hover;
    }
    if (flags.isActive && flags.isHover && IsUsable(style, active))
        chosen = active;
    if (state.m_Enabled != 0 && IsUsable(style, chosen))
        return chosen;
    if (flags.on && IsUsable(style, kStyleOnNormal))
        return kStyleOnNormal;
    return kStyleNormal;
}

GUIStyleDrawFlags DrawGUIStyleWithControlID(GUIState& state, const GUIStyle& style, const Rectf& position,
                                            const GUIContent& content, int32_t controlID, bool on)
{
    const int32_t hot = state.m_EternalState->m_HotControl;
    const bool isHot = hot == controlID;
    const bool mouseIn = Contains(position, state.GetCurrentEvent().mousePosition);
    GUIStyleDrawFlags flags;
    flags.on = on;
    bool tooltipEligible = false;
    if (mouseIn && state.m_ClipState.m_InsideClip != 0)
    {
        state.m_MouseUsed = 1;
        flags.isHover = isHot || hot == 0;
        tooltipEligible = true;
    }
    flags.hasKeyboardFocus =
        controlID == state.m_KeyboardControl && state.m_Enabled != 0 && state.m_ViewHasKeyboardFocus != 0;
    flags.isActive = isHot && mouseIn && state.m_Enabled != 0;
    DrawGUIStyle(state, style, position, content, flags);
    if (!content.tooltip.empty())
    {
        if (flags.isActive || tooltipEligible || isHot)
            state.SetMouseTooltip(content.tooltip);
        if (flags.hasKeyboardFocus)
            state.SetKeyboardTooltip(content.tooltip);
    }
    return flags;
}

namespace IMGUI
{
void GUILabel(GUIState& state, const Rectf& position, const GUIContent& content, const GUIStyle& style)
{
    const InputEvent& event = state.GetCurrentEvent();
    if (event.type != kInputRepaint)
        return;
    DrawGUIStyle(state, style, position, content, GUIStyleDrawFlags());
    if (content.tooltip.empty())
        return;
    if (Contains(position, event.mousePosition) &&
        Contains(state.m_ClipState.m_VisibleRect, event.mousePosition))
        state.SetMouseTooltip(content.tooltip);
}

bool GUIButton(GUIState& state, const Rectf& position, const GUIContent& content, const GUIStyle& style)
{
    const int32_t id = state.GetControlID(kButtonHint, kGUIFocusNative, &position);
    InputEvent& event = state.GetCurrentEvent();
    GUIEternalState& eternal = *state.m_EternalState;
    const bool mouseIn = Contains(position, event.mousePosition);
    bool clicked = false;
    switch (event.GetTypeForControl(state, id))
    {
    case kInputMouseDown:
        if (mouseIn)
        {
            eternal.m_HotControl = id;
            event.type = kInputUsed;
        }
        break;
    case kInputMouseUp:
        if (eternal.m_HotControl == id)
        {
            eternal.m_HotControl = 0;
            event.type = kInputUsed;
            clicked = mouseIn;
        }
        break;
    case kInputMouseDrag:
        if (eternal.m_HotControl == id)
            event.type = kInputUsed;
        break;
    case kInputKeyDown:
        if (event.character == kSpaceCharacter && state.m_KeyboardControl == id)
        {
            event.type = kInputUsed;
            clicked = true;
        }
        break;
    case kInputRepaint:
        DrawGUIStyleWithControlID(state, style, position, content, id, false);
        break;
    default:
        break;
    }
    if (clicked)
        state.m_Changed = 1;
    return clicked;
}
} // namespace IMGUI
