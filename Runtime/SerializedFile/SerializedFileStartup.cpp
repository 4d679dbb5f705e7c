#include "Runtime/SerializedFile/SerializedFileStartup.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Utilities/StartupDriver.h"

void RegisterSerializedFileStartup()
{
    RegisterObjectModelStartup();
    StartupDriver::Register(StartupLevel::Serialization, "persistent manager", &InitPersistentManager,
                            &CleanupPersistentManager);
}
