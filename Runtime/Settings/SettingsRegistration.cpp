#include "Runtime/Settings/SettingsRegistration.h"

#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"

namespace Zemra
{
void RegisterSettingsClasses()
{
    ProvideClassImplementation(ClassID(PlayerSettings), &PlayerSettings::RegisterClass,
                               &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass,
                               &PlayerSettings::CleanupClass);
    ProvideClassImplementation(ClassID(QualitySettings), &QualitySettings::RegisterClass);
}
} // namespace Zemra
