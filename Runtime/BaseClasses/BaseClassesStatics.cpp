#include "Runtime/BaseClasses/BaseClassesStatics.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/BaseClasses/SharedConstString.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Utilities/StaticCallbacks.h"

namespace
{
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

void CreateRegistryAndInstanceIdTable()
{
    CreateClassRegistry();
    CreateInstanceIdTable();
    SetSerializedReferenceMapping(&kReferenceMapping);
}

void DestroyRegistryAndInstanceIdTable()
{
    SetSerializedReferenceMapping(nullptr);
    DestroyInstanceIdTable();
    DestroyClassRegistry();
}

const int kRegistrationOwner = 0;
} // namespace

void RegisterBaseClassesStaticCallbacks()
{
    RegisterStaticCallback(&kRegistrationOwner, &CreateRegistryAndInstanceIdTable,
                           &DestroyRegistryAndInstanceIdTable, 0);
    RegisterStaticCallback(&kRegistrationOwner, &CreateObjectEventPool, &DestroyObjectEventPool, 0);
    RegisterStaticCallback(&kRegistrationOwner, &CreateCommonStringTable, &DestroyCommonStringTable, 0);
}

void InitializeObjectModelForTests()
{
    CreateRegistryAndInstanceIdTable();
    CreateObjectEventPool();
    CreateCommonStringTable();
}

void CleanupObjectModelForTests()
{
    DestroyCommonStringTable();
    DestroyObjectEventPool();
    DestroyRegistryAndInstanceIdTable();
}
