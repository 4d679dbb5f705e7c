#pragma once
// The internal calls of the scripting API's Font and TextGenerator: a font's material,
// names, size and glyph cache (requests and glyph records as script code reads them), and
// the text generator's native record (kept in the script object's m_Ptr) with its layout
// results as arrays or filled into the caller's lists. Conventions as the mesh calls
// (Runtime/Filters/MeshInternalCalls.h): booleans as int32, value types by address.

#include "Runtime/Mono/InternalCallRegistration.h"

class Font;

namespace Zemra
{
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddFontInternalCalls();
// The script layer's answer to a rebuilt font texture (install it with
// SetFontTextureRebuiltCallback): the font's script object runs InvokeTextureRebuilt_Internal;
// nothing happens for a font without one or while the engine API offers no such method.
void NotifyScriptFontTextureRebuilt(Font& font);
} // namespace Zemra
