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
    ZEMRA_DECLARE_SEAM(
        SetSettingsGraphicsServices, SeamKind::Optional, StartupLevel::Graphics, &HasSettingsGraphicsServices,
        "the texture area's start-up (quality levels reach the texture limits); empty: they reach "
        "nothing");
    // The slots of math and misc, which have no start-up function of their own.
    DeclareColorSpaceSeams();
    DeclarePreferenceSeams();
    ProvideClassImplementation(ClassID(PlayerSettings), &PlayerSettings::RegisterClass,
                               &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass,
                               &PlayerSettings::CleanupClass);
    ProvideClassImplementation(ClassID(QualitySettings), &QualitySettings::RegisterClass);
}
} // namespace Zemra
