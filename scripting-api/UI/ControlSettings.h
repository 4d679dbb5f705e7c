#pragma once
// The per-control settings of the interactive controls, plain serialized values with
// field-by-field equality: ColorBlock (the tint of the normal, highlighted, pressed and disabled
// states, a multiplier and a fade time) and Navigation (how keyboard or gamepad navigation
// leaves a control: a mode and four explicit targets).
//
// Selectable is declared here as the navigation targets' type; the controls fill it in.

#include "scripting-api/UI/UIBehaviour.h"
#include "scripting-api/ZemraEngine/Color.h"

#include <cstdint>

namespace ZemraEngine::UI
{
// The base of the interactive controls (the navigation targets).
class Selectable : public EventSystems::UIBehaviour
{
    ZRT_CLASS(Selectable, EventSystems::UIBehaviour)
};

struct ColorBlock
{
    ZRT_STRUCT(ColorBlock)

    Color m_NormalColor{};
    Color m_HighlightedColor{};
    Color m_PressedColor{};
    Color m_DisabledColor{};
    float m_ColorMultiplier = 0.0f;
    float m_FadeDuration = 0.0f;

    Color normalColor() const { return m_NormalColor; }
    void set_normalColor(const Color& value) { m_NormalColor = value; }
    Color highlightedColor() const { return m_HighlightedColor; }
    void set_highlightedColor(const Color& value) { m_HighlightedColor = value; }
    Color pressedColor() const { return m_PressedColor; }
    void set_pressedColor(const Color& value) { m_PressedColor = value; }
    Color disabledColor() const { return m_DisabledColor; }
    void set_disabledColor(const Color& value) { m_DisabledColor = value; }
    float colorMultiplier() const { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    // White, 245/255 grey, 200/255 grey and half-transparent 200/255 grey; multiplier 1, fade 0.1 s.
    static ColorBlock defaultColorBlock();
    // Exact per float (a NaN equals a NaN).
    bool Equals(const ColorBlock& other) const;
};

struct Navigation
{
    ZRT_STRUCT(Navigation)

    // Used as bits by the search: Horizontal | Vertical == Automatic.
    enum class Mode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Automatic = 3,
        Explicit = 4,
    };

    Mode m_Mode = Mode::None;
    Selectable* m_SelectOnUp = nullptr;
    Selectable* m_SelectOnDown = nullptr;
    Selectable* m_SelectOnLeft = nullptr;
    Selectable* m_SelectOnRight = nullptr;

    Mode mode() const { return m_Mode; }
    void set_mode(Mode value) { m_Mode = value; }
    Selectable* selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }

    // Automatic, no explicit targets.
    static Navigation defaultNavigation();
    // The mode by value, the targets by identity.
    bool Equals(const Navigation& other) const;
};
ZRT_ENUM(Navigation::Mode);

void RegisterControlSettingsClasses();
} // namespace ZemraEngine::UI
