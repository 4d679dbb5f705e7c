#include "Runtime/GameCode/RaycastInterface.h"

namespace
{
IRaycast* gRaycastInterface = nullptr;
} // namespace

void SetRaycastInterface(IRaycast* raycast)
{
    gRaycastInterface = raycast;
}

IRaycast* GetRaycastInterface()
{
    return gRaycastInterface;
}
