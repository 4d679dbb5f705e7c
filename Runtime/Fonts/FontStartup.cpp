#include "Runtime/Fonts/FontStartup.h"

#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontInternalCalls.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Fonts/TextMesh.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
void StartBuiltinFont()
{
    RegisterBuiltinFontResource();
    SetFontTextureRebuiltCallback(&Zemra::NotifyScriptFontTextureRebuilt);
}

void StopBuiltinFont()
{
    SetFontTextureRebuiltCallback(nullptr);
}
} // namespace

namespace Zemra
{
void RegisterFontStartup()
{
    RegisterFiltersStartup();
    ZEMRA_DECLARE_SEAM(SetFontTextureRebuiltCallback, SeamKind::Required, StartupLevel::Graphics,
                       &HasFontTextureRebuiltCallback,
                       "the font area's start-up (the font's script object hears of a rebuilt texture)");
    ZEMRA_DECLARE_SEAM(SetApplyAllTextMeshesHook, SeamKind::Required, StartupLevel::Objects,
                       &HasApplyAllTextMeshesHook,
                       "the TextMesh class start-up (text meshes follow a rebuilt font)");
    RegisterFontClasses();
    StartupDriver::Register(StartupLevel::Graphics, "built-in font", &StartBuiltinFont, &StopBuiltinFont);
}
} // namespace Zemra
