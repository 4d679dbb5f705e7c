#include "Runtime/BaseClasses/ObjectModelStartup.h"

#include "Runtime/Allocator/CoreStartup.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModelState.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/ScriptingObjectBindings.h"
#include "Runtime/BaseClasses/SharedConstString.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

// Set by "object statics" and cleared by its clean-up.
ObjectModelState* ObjectModelDetail::gState = nullptr;

void BeginObjectModelState()
{
    if (ObjectModelDetail::gState != nullptr)
        return;
    ObjectModelDetail::gState = new ObjectModelState();
    ClearGameManagerTable();
}

void EndObjectModelState()
{
    delete ObjectModelDetail::gState;
    ObjectModelDetail::gState = nullptr;
}

namespace
{
constexpr const char* kPendingEraseHook = "deleted object IDs";

// References in serialized files go through the persistent manager's mapping.
const SerializedReferenceMapping kReferenceMapping = {
    [](int32_t instanceId, int32_t& fileID, int32_t& pathID)
    {
        SerializedObjectIdentifier identifier;
        InstanceIdToSerializedId(instanceId, identifier);
        fileID = identifier.fileID;
        pathID = identifier.pathID;
    },
    [](int32_t fileID, int32_t pathID, int32_t& instanceId)
    {
        SerializedObjectIdentifier identifier;
        identifier.fileID = fileID;
        identifier.pathID = pathID;
        SerializedIdToInstanceId(identifier, instanceId);
    },
};

void CreateObjectStatics()
{
    BeginObjectModelState();
    CreateClassRegistry();
    CreateInstanceIdTable();
    SetSerializedReferenceMapping(&kReferenceMapping);
    CreateObjectEventPool();
    CreateCommonStringTable();
    // The instance-ID table's deferred erases are all done by the end of each frame.
    if (!FrameHooks::Add(FrameStage::PostRender, kPendingEraseHook, &FlushPendingInstanceIdErases))
        StartupDriver::Fail();
}

void DestroyObjectStatics()
{
    (void)FrameHooks::Remove(FrameStage::PostRender, kPendingEraseHook);
    DestroyCommonStringTable();
    DestroyObjectEventPool();
    SetSerializedReferenceMapping(nullptr);
    DestroyInstanceIdTable();
    DestroyClassRegistry();
    EndObjectModelState();
}

void RegisterClasses()
{
    RegisterAllClasses();
    RegisterAllClassesPass();
    ClearGameManagerTable();
    InitializeGameManagerClassIds();
}

void ForgetClasses()
{
    ClearGameManagerTable();
    ClearProvidedClassImplementations();
}

void StartMessages()
{
    RegisterBuiltinMessages();
    InitMessageHandlerTable();
    RunClassStartUpCallbacks();
    BuildMessageHandlerTable();
    RunClassPostStartUpCallbacks();
}

void StopMessages()
{
    RunClassCleanUpCallbacks();
    CleanupMessageHandlerTable();
    FreeRegisteredMessages();
}

bool HasPersistentManagerInterface()
{
    return GetPersistentManagerInterface() != nullptr;
}

bool HasScriptingObjectBindings()
{
    return GetScriptingObjectBindings() != nullptr;
}

void DeclareObjectModelSeams()
{
    DeclareSerializeSeams();
    ZEMRA_DECLARE_SEAM(SetPersistentManagerInterface, SeamKind::Optional, StartupLevel::Serialization,
                       &HasPersistentManagerInterface,
                       "the loading area's persistent manager; empty: nothing is read on demand");
    ZEMRA_DECLARE_SEAM(SetScriptingObjectBindings, SeamKind::Optional, StartupLevel::Scripting,
                       &HasScriptingObjectBindings,
                       "the script bridge when the runtime starts; empty: objects have no script wrappers");
}
} // namespace

void RegisterObjectModelStartup()
{
    RegisterCoreStartup();
    DeclareObjectModelSeams();
    StartupDriver::Register(StartupLevel::Objects, "object statics", &CreateObjectStatics,
                            &DestroyObjectStatics);
    StartupDriver::Register(StartupLevel::Objects, "classes", &RegisterClasses, &ForgetClasses);
    StartupDriver::Register(StartupLevel::Objects, "messages", &StartMessages, &StopMessages);
}
