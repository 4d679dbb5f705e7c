#include "scripting-api/UI/Controls/ControlSettings.h"

#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Textures.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_STRUCT(ColorBlock, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(m_NormalColor);
    ZRT_FIELD(m_HighlightedColor);
    ZRT_FIELD(m_PressedColor);
    ZRT_FIELD(m_DisabledColor);
    ZRT_FIELD(m_ColorMultiplier);
    ZRT_FIELD(m_FadeDuration);
    ZRT_METHOD_NAMED("get_defaultColorBlock", defaultColorBlock);
ZRT_END_CLASS()

// The nested enum's script name is "Mode", in the struct's name as its namespace.
using Mode = Navigation::Mode;
ZRT_BEGIN_ENUM(Mode, ZemraUI::kUIAssemblyName, "Navigation")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(Horizontal);
    ZRT_ENUM_VALUE(Vertical);
    ZRT_ENUM_VALUE(Automatic);
    ZRT_ENUM_VALUE(Explicit);
ZRT_END_ENUM()

ZRT_BEGIN_STRUCT(Navigation, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(m_Mode);
    ZRT_FIELD(m_SelectOnUp);
    ZRT_FIELD(m_SelectOnDown);
    ZRT_FIELD(m_SelectOnLeft);
    ZRT_FIELD(m_SelectOnRight);
    ZRT_METHOD_NAMED("get_defaultNavigation", defaultNavigation);
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(SpriteState, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(m_HighlightedSprite).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_PressedSprite).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_DisabledSprite).Private().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_highlightedSprite", highlightedSprite);
    ZRT_METHOD(set_highlightedSprite);
    ZRT_METHOD_NAMED("get_pressedSprite", pressedSprite);
    ZRT_METHOD(set_pressedSprite);
    ZRT_METHOD_NAMED("get_disabledSprite", disabledSprite);
    ZRT_METHOD(set_disabledSprite);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(AnimationTriggers, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(m_NormalTrigger).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_HighlightedTrigger).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_PressedTrigger).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_DisabledTrigger).Private().Attribute<SerializeField>();
    ZRT_METHOD_NAMED("get_normalTrigger", normalTrigger);
    ZRT_METHOD(set_normalTrigger);
    ZRT_METHOD_NAMED("get_highlightedTrigger", highlightedTrigger);
    ZRT_METHOD(set_highlightedTrigger);
    ZRT_METHOD_NAMED("get_pressedTrigger", pressedTrigger);
    ZRT_METHOD(set_pressedTrigger);
    ZRT_METHOD_NAMED("get_disabledTrigger", disabledTrigger);
    ZRT_METHOD(set_disabledTrigger);
ZRT_END_CLASS()

ColorBlock ColorBlock::defaultColorBlock()
{
    ColorBlock block;
    block.m_NormalColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    block.m_HighlightedColor = Color(245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f);
    block.m_PressedColor = Color(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f);
    block.m_DisabledColor = Color(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock::Equals(const ColorBlock& other) const
{
    auto same = [](float a, float b) { return a == b || (a != a && b != b); };
    return m_NormalColor.Equals(other.m_NormalColor) && m_HighlightedColor.Equals(other.m_HighlightedColor) &&
           m_PressedColor.Equals(other.m_PressedColor) && m_DisabledColor.Equals(other.m_DisabledColor) &&
           same(m_ColorMultiplier, other.m_ColorMultiplier) && same(m_FadeDuration, other.m_FadeDuration);
}

Navigation Navigation::defaultNavigation()
{
    Navigation navigation;
    navigation.m_Mode = Mode::Automatic;
    return navigation;
}

bool Navigation::Equals(const Navigation& other) const
{
    return m_Mode == other.m_Mode && m_SelectOnUp == other.m_SelectOnUp &&
           m_SelectOnDown == other.m_SelectOnDown && m_SelectOnLeft == other.m_SelectOnLeft &&
           m_SelectOnRight == other.m_SelectOnRight;
}

bool SpriteState::Equals(const SpriteState& other) const
{
    return m_HighlightedSprite == other.m_HighlightedSprite && m_PressedSprite == other.m_PressedSprite &&
           m_DisabledSprite == other.m_DisabledSprite;
}

void RegisterControlSettingsClasses()
{
    zrt::RegisterClasses<ColorBlock, Navigation, SpriteState, AnimationTriggers>();
    zrt::ClassOf<Navigation::Mode>();
}
} // namespace ZemraEngine::UI
