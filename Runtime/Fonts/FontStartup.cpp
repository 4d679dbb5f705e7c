#include "Runtime/Fonts/FontStartup.h"

#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/Seams.h"
#include "Runtime/Utilities/StartupDriver.h"

namespace
{
// A dynamic font rebuilt its texture: its script object hears of it (nothing when the font
// has no script object or the engine API offers no such call).
void NotifyScriptFontTextureRebuilt(Font& font)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().fontInvokeTextureRebuilt;
    if (method == kScriptingMethodNone)
        return;
    zrt::Object* instance = ScriptingObjectFromNative(&font);
    if (instance == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.Invoke();
}

void StartBuiltinFont()
{
    RegisterBuiltinFontResource();
    SetFontTextureRebuiltCallback(&NotifyScriptFontTextureRebuilt);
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
    Seams::Declare({"SetFontTextureRebuiltCallback", "Runtime/Fonts", SeamKind::Required,
                    StartupLevel::Graphics, &HasFontTextureRebuiltCallback,
                    "the font area's start-up (the font's script object hears of a rebuilt texture)"});
    Seams::Declare({"SetApplyAllTextMeshesHook", "Runtime/Fonts", SeamKind::Required, StartupLevel::Objects,
                    &HasApplyAllTextMeshesHook,
                    "the TextMesh class start-up (text meshes follow a rebuilt font)"});
    RegisterFontClasses();
    StartupDriver::Register(StartupLevel::Graphics, "built-in font", &StartBuiltinFont, &StopBuiltinFont);
}
} // namespace Zemra
