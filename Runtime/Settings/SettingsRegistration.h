#pragma once
// Start-up of the settings managers.

namespace Zemra
{
// Hands the registry the player and quality settings classes (before RegisterAllClasses).
void RegisterSettingsClasses();
} // namespace Zemra
