#pragma once

namespace Zemra
{
// Hands the Event and GUIUtility internal calls to the scripting bridge.
void AddIMGUIInternalCalls();
} // namespace Zemra
