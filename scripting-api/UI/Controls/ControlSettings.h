#pragma once
// The per-control settings of the interactive controls, plain serialized values with
// field-by-field equality: ColorBlock (the tint of the normal, highlighted, pressed and disabled
// states, a multiplier and a fade time), Navigation (how keyboard or gamepad navigation leaves a
// control: a mode and four explicit targets) and SpriteState (the sprites of the highlighted,
// pressed and disabled states); and AnimationTriggers, the trigger names of the four states
// (a reference type).
//
// Fields are stored by position: the older names some of them were once stored under
// ("normalColor", "m_SelectedColor", "mode", "m_SelectedSprite", "m_SelectedTrigger", ...)
// need nothing as long as the declared order stays.

#include "scripting-api/UI/Support/UIBehaviour.h"
#include "scripting-api/ZemraEngine/Color.h"

#include <cstdint>

namespace ZemraEngine
{
class Sprite;
}

namespace ZemraEngine::UI
{
// The base of the interactive controls (Selectable.h).
class Selectable;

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
    [[nodiscard]] bool Equals(const ColorBlock& other) const;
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
    [[nodiscard]] bool Equals(const Navigation& other) const;
};
ZRT_ENUM(Navigation::Mode);

struct SpriteState
{
    ZRT_STRUCT(SpriteState)

    Sprite* m_HighlightedSprite = nullptr;
    Sprite* m_PressedSprite = nullptr;
    Sprite* m_DisabledSprite = nullptr;

    Sprite* highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }

    // The sprites by identity.
    [[nodiscard]] bool Equals(const SpriteState& other) const;
};

class AnimationTriggers : public zrt::Object
{
    ZRT_CLASS(AnimationTriggers, zrt::Object)
public:
    static constexpr const char* kDefaultNormalAnimName = "Normal";
    static constexpr const char* kDefaultSelectedAnimName = "Highlighted";
    static constexpr const char* kDefaultPressedAnimName = "Pressed";
    static constexpr const char* kDefaultDisabledAnimName = "Disabled";

    zrt::String* m_NormalTrigger = zrt::String::New(kDefaultNormalAnimName);
    zrt::String* m_HighlightedTrigger = zrt::String::New(kDefaultSelectedAnimName);
    zrt::String* m_PressedTrigger = zrt::String::New(kDefaultPressedAnimName);
    zrt::String* m_DisabledTrigger = zrt::String::New(kDefaultDisabledAnimName);

    static AnimationTriggers* New() { return zrt::New<AnimationTriggers>(); }

    zrt::String* normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(zrt::String* value) { m_NormalTrigger = value; }
    zrt::String* highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(zrt::String* value) { m_HighlightedTrigger = value; }
    zrt::String* pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(zrt::String* value) { m_PressedTrigger = value; }
    zrt::String* disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(zrt::String* value) { m_DisabledTrigger = value; }
};

void RegisterControlSettingsClasses();
} // namespace ZemraEngine::UI
