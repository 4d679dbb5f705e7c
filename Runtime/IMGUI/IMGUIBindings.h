#pragma once
// The internal calls of the scripting API's GUI, GUILayoutUtility, GUIStyle and GUIStyleState
// (RectOffset's and the style's Init and Cleanup are the script bridge's own), and the
// conversion of a script GUIContent.

#include "Runtime/IMGUI/GUIContent.h"

#include <cstdint>

class Object;
namespace zrt
{
class Object;
}

struct GUIStyle;

// The native style behind a script GUIStyle; null for a null object or pointer.
const GUIStyle* NativeGUIStyleOf(zrt::Object* style);

// Text, tooltip and image of a script GUIContent; null warns "GUIContent is null. Use
// GUIContent.none." and answers an empty content.
GUIContent GUIContentFromScript(zrt::Object* content);

// The built-in "Arial.ttf" font, kept by instance ID and looked up again once gone; none
// logs "Couldn't load default font or font material!".
Object* GetGUIBuiltinFont();
// The default GUI font: the given font, or with 0 the built-in "Arial.ttf" (0 when missing).
void SetDefaultGUIFont(int32_t fontInstanceID);
int32_t GetDefaultGUIFont();
// The built-in "GameSkin/GameSkin.guiskin" script asset, kept by instance ID; none when missing.
Object* GetGUIBuiltinSkin();

namespace Zemra
{
void AddIMGUIBindingCalls();
}
