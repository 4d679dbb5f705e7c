#include "Runtime/Settings/SettingsRegistration.h"

#include "Runtime/Misc/Preferences.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/SettingsGraphicsServices.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Seams.h"

namespace
{
bool HasSettingsGraphicsServices()
{
    return GetSettingsGraphicsServices() != nullptr;
}
} // namespace

namespace Zemra
{
void RegisterSettingsClasses()
{
    Seams::Declare(
        {"SetSettingsGraphicsServices", "Runtime/Settings", SeamKind::Optional, StartupLevel::Graphics,
         &HasSettingsGraphicsServices,
         "the texture area's start-up (quality levels reach the texture limits); empty: they reach "
         "nothing"});
    // The slots of math and misc, which have no start-up function of their own.
    Seams::Declare({"SetActiveColorSpaceProvider", "base/Math", SeamKind::Optional, StartupLevel::Objects,
                    &HasActiveColorSpaceProvider,
                    "the PlayerSettings class start-up (the project's colour space); empty: gamma space"});
    Seams::Declare({"SetPreferenceStore", "Runtime/Misc", SeamKind::Optional, StartupLevel::GameCode,
                    &HasPreferenceStore,
                    "the device layer's step \"player preferences\" (the preference file); empty: engine "
                    "preferences (the quality level) answer their defaults and writes are skipped"});
    ProvideClassImplementation(ClassID(PlayerSettings), &PlayerSettings::RegisterClass,
                               &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass,
                               &PlayerSettings::CleanupClass);
    ProvideClassImplementation(ClassID(QualitySettings), &QualitySettings::RegisterClass);
}
} // namespace Zemra
