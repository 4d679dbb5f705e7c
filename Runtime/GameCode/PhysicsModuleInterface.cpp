#include "Runtime/GameCode/PhysicsModuleInterface.h"

namespace
{
IPhysics* gPhysicsModule = nullptr;
} // namespace

void SetPhysicsModuleInterface(IPhysics* module)
{
    gPhysicsModule = module;
}

IPhysics* GetPhysicsModuleInterface()
{
    return gPhysicsModule;
}
