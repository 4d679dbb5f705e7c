#include "Runtime/SerializedFile/SerializedFileStartup.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/SerializedFile/SerializedFileState.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
bool HasUnloadUnusedAssetsHandlerInstalled()
{
    return GetUnloadUnusedAssetsHandler() != nullptr;
}

bool HasDeferredUploadsHandlerInstalled()
{
    return GetDeferredUploadsHandler() != nullptr;
}

bool HasProceduralUpdateHandlerInstalled()
{
    return GetProceduralUpdateHandler() != nullptr;
}
} // namespace

void RegisterSerializedFileStartup()
{
    RegisterObjectModelStartup();
    RegisterSerializedFileStateStartup();
    ZEMRA_DECLARE_SEAM(SetUnloadUnusedAssetsHandler, SeamKind::Optional, StartupLevel::GameCode,
                       &HasUnloadUnusedAssetsHandlerInstalled,
                       "the player's preload queue (unused assets collected after replacing level loads)");
    ZEMRA_DECLARE_SEAM(
        SetDeferredUploadsHandler, SeamKind::Optional, StartupLevel::GameCode,
        &HasDeferredUploadsHandlerInstalled,
        "the textures (uploads of what the loading thread read); empty: each texture's awake uploads it");
    ZEMRA_DECLARE_SEAM(SetProceduralUpdateHandler, SeamKind::Optional, StartupLevel::GameCode,
                       &HasProceduralUpdateHandlerInstalled,
                       "the procedural textures (their update while queued materials wait); empty: "
                       "only the player loop's frame updates them");
    ZEMRA_DECLARE_SEAM(
        AwakeAfterLoadQueue::SetExecutionOrderCallback, SeamKind::Optional, StartupLevel::Objects,
        &AwakeAfterLoadQueue::HasExecutionOrderCallback,
        "the MonoBehaviour class start-up (scripts' execution order); empty: every behaviour is 0");
    StartupDriver::Register(StartupLevel::Serialization, "persistent manager", &InitPersistentManager,
                            &CleanupPersistentManager);
}
