#pragma once
// A level's preload list read from the bytes (its stored name and asset references). The object
// model starts once per process through the start-up driver.

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/SerializedFile/PreloadData.h"
#include "Runtime/Utilities/StartupDriver.h"

inline PreloadData* CreateFuzzPreloadData()
{
    static const bool s_Started = []
    {
        RegisterPreloadDataClass();
        RegisterObjectModelStartup();
        StartupDriver::Run(StartupLevel::Objects);
        return true;
    }();
    (void)s_Started;
    return static_cast<PreloadData*>(
        CreateObjectByClassId(ClassID(PreloadData), 0, kMemBaseObject, CreateDefault));
}
