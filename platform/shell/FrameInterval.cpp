#include "platform/shell/FrameInterval.h"

int GetFrameIntervalForTargetFrameRate(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        targetFrameRate = 30;
    else if (targetFrameRate > 60)
        targetFrameRate = 60;
    return 60 / targetFrameRate;
}
