#include "Runtime/BaseClasses/BaseClassesStatics.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/SharedConstString.h"
#include "Runtime/Utilities/StaticCallbacks.h"

namespace
{
void CreateRegistryAndInstanceIdTable()
{
    CreateClassRegistry();
    CreateInstanceIdTable();
}

void DestroyRegistryAndInstanceIdTable()
{
    DestroyInstanceIdTable();
    DestroyClassRegistry();
}

const int kRegistrationOwner = 0;
} // namespace

void RegisterBaseClassesStaticCallbacks()
{
    RegisterStaticCallback(&kRegistrationOwner, &CreateRegistryAndInstanceIdTable, &DestroyRegistryAndInstanceIdTable,
                           0);
    RegisterStaticCallback(&kRegistrationOwner, &CreateCommonStringTable, &DestroyCommonStringTable, 0);
}

void InitializeObjectModelForTests()
{
    CreateRegistryAndInstanceIdTable();
    CreateCommonStringTable();
}

void CleanupObjectModelForTests()
{
    DestroyCommonStringTable();
    DestroyRegistryAndInstanceIdTable();
}
