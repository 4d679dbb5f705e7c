#pragma once
// The internal calls of the scripting API's GUI, GUILayoutUtility, GUIStyle and GUIStyleState
// (RectOffset's and the style's Init and Cleanup are the script bridge's own), and the
// conversion of a script GUIContent.

#include "Runtime/IMGUI/GUIContent.h"

namespace zrt
{
class Object;
}

// Text, tooltip and image of a script GUIContent; null warns "GUIContent is null. Use
// GUIContent.none." and answers an empty content.
GUIContent GUIContentFromScript(zrt::Object* content);

namespace Zemra
{
void AddIMGUIBindingCalls();
}
