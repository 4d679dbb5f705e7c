#pragma once
// The value of a GUI style: its name, eight states (a background texture and a text
// colour each), four edge offsets, the font and the text layout settings. Textures and
// the font are held as instance IDs (0 for none) and serialized as references
// ("PPtr<Texture2D>", "PPtr<Font>"), so this value knows no engine class.

#include "base/Math/ColorRGBAf.h"
#include "base/Math/RectOffset.h"
#include "base/Math/Vector2.h"

#include <cstdint>
#include <string>

// A reference to a texture or a font by instance ID, serialized as a PPtr of that class.
template <const char* TypeName> struct GUIStyleReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return TypeName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(instanceID, TypeName);
    }
};
inline constexpr char kGUIStyleTextureTypeName[] = "PPtr<Texture2D>";
inline constexpr char kGUIStyleFontTypeName[] = "PPtr<Font>";
using GUIStyleTexture = GUIStyleReference<kGUIStyleTextureTypeName>;
using GUIStyleFont = GUIStyleReference<kGUIStyleFontTypeName>;

// A float colour serialized as "ColorRGBA" with "r", "g", "b", "a" (hidden floats).
struct GUIStyleTextColor
{
    ColorRGBAf value{0.0f, 0.0f, 0.0f, 1.0f};

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.r, "r", 1);
        transfer.Transfer(value.g, "g", 1);
        transfer.Transfer(value.b, "b", 1);
        transfer.Transfer(value.a, "a", 1);
    }
};

struct GUIStyleState
{
    GUIStyleTexture m_Background;
    GUIStyleTextColor m_TextColor;

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor", kVectorValueMetaFlag);
    }
    // The meta flag of float colours and two-float vectors in a style's layout.
    static constexpr int32_t kVectorValueMetaFlag = 0x200000;
};

struct GUIStyle
{
    static constexpr int kStateCount = 8;
    static constexpr const char* kStateNames[kStateCount] = {"m_Normal",   "m_Hover",    "m_Active",
                                                             "m_Focused",  "m_OnNormal", "m_OnHover",
                                                             "m_OnActive", "m_OnFocused"};

    std::string m_Name;
    // normal, hover, active, focused, on-normal, on-hover, on-active, on-focused
    GUIStyleState m_States[kStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    GUIStyleFont m_Font;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        for (int i = 0; i < kStateCount; ++i)
            transfer.Transfer(m_States[i], kStateNames[i]);
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_Margin, "m_Margin");
        transfer.Transfer(m_Padding, "m_Padding");
        transfer.Transfer(m_Overflow, "m_Overflow");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(m_ContentOffset, "m_ContentOffset", GUIStyleState::kVectorValueMetaFlag);
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
        transfer.Align();
    }

    // The nine references in their fixed order: the eight state backgrounds, then the font.
    template <class Visit> void VisitReferences(Visit&& visit)
    {
        for (GUIStyleState& state : m_States)
            visit(state.m_Background.instanceID);
        visit(m_Font.instanceID);
    }
};
