#pragma once
// Start-up of the font area: the Font and TextMesh classes (their class start-up starts and
// stops FreeType) with the mesh area's start-up below them, and "built-in font" at the
// graphics level: the built-in resource table answers Font "Arial.ttf" with the built-in
// font, and a dynamic font's texture rebuild reaches its script object (nothing while no
// script runtime runs).

namespace Zemra
{
void RegisterFontStartup();
} // namespace Zemra
