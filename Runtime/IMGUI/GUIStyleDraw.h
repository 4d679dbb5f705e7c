#pragma once
// Drawing and measuring a GUI content with a style: the background of the state a control
// shows (nine-sliced, widened by the overflow), then image and text placed by the image
// position and the alignment inside the padding, clipped to the visible part of the innermost
// clip. Text goes through the text mesh generator cache; sizes come from the same generators.
// Main thread only.

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "base/Math/Color.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector2.h"

#include <cstdint>

class Font;
class TextMeshGenerator;
struct GUIState;
struct GUIStyle;

enum GUIImagePosition : int32_t
{
    kGUIImageLeft = 0,
    kGUIImageAbove = 1,
    kGUIImageOnly = 2,
    kGUITextOnly = 3,
};

// Where image and text go inside a content rect; rects not set stay (0, 0, 0, 0).
struct GUIContentPlacement
{
    Rectf imageRect;
    Rectf textRect;
    Vector2f contentSize;
};
GUIContentPlacement PlaceGUIContent(const Rectf& contentRect, int32_t imagePosition, int32_t alignment,
                                    const Vector2f& imageSize, const Vector2f& textSize,
                                    const Vector2f& contentOffset);

// The style's font, else the default GUI font, else the built-in GUI font (null when none).
Font* GetGUIStyleFont(const GUIStyle& style);
// The generator of the content's text laid out in `rect` less the padding; null for ImageOnly.
TextMeshGenerator* GetGUIStyleGenerator(const GUIStyle& style, const Rectf& rect, const GUIContent& content,
                                        ColorRGBA32 color);

// Background and content of the state chosen for the flags, at `position` in the innermost
// clip's coordinates. Skipped when the rect lies wholly above or below the visible rect.
void DrawGUIStyle(GUIState& state, const GUIStyle& style, const Rectf& position, const GUIContent& content,
                  const GUIStyleDrawFlags& flags);

Vector2f CalcGUIStyleSize(GUIState& state, const GUIStyle& style, const GUIContent& content);
float CalcGUIStyleHeight(GUIState& state, const GUIStyle& style, const GUIContent& content, float width);
void CalcGUIStyleMinMaxWidth(const GUIStyle& style, const GUIContent& content, float& minWidth,
                             float& maxWidth);
// The current font's line height at the style's font size (0 without a font).
float GetGUIStyleLineHeight(const GUIStyle& style);
// Where the text cursor before `index` lies when the content is drawn at `position`.
Vector2f GetGUIStyleCursorPixelPosition(GUIState& state, const GUIStyle& style, const Rectf& position,
                                        const GUIContent& content, int32_t index);
