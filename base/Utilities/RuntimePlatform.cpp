#include "base/Utilities/RuntimePlatform.h"

int32_t GetRuntimePlatform()
{
    return kRuntimePlatformCode;
}
