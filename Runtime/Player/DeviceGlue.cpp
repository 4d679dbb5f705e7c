#include "Runtime/Player/DeviceGlue.h"

int32_t ActivateDisplayIOS(void*)
{
    return 0;
}

void* GetTargetDisplayRecord(int32_t)
{
    return nullptr;
}
