#include "Runtime/BaseClasses/ModuleInterfaces.h"

namespace
{
// One slot per interface; written only by the modules' start-up and clean-up.
template <class Interface> Interface*& Slot()
{
    static Interface* slot = nullptr;
    return slot;
}
} // namespace

IAnimationStateNetworkProvider* GetAnimationNetworkProvider()
{
    return Slot<IAnimationStateNetworkProvider>();
}

void SetAnimationNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    Slot<IAnimationStateNetworkProvider>() = provider;
}

IPhysics* GetPhysicsModuleInterface()
{
    return Slot<IPhysics>();
}

IPhysics* SetPhysicsModuleInterface(IPhysics* physics)
{
    return Slot<IPhysics>() = physics;
}

IRaycast* GetRaycastInterface()
{
    return Slot<IRaycast>();
}

IRaycast* SetRaycastInterface(IRaycast* raycast)
{
    return Slot<IRaycast>() = raycast;
}

ITerrainManager* GetTerrainManager()
{
    return Slot<ITerrainManager>();
}

void SetTerrainManager(ITerrainManager* terrain)
{
    Slot<ITerrainManager>() = terrain;
}

IAudio* GetAudioModuleInterface()
{
    return Slot<IAudio>();
}

void SetAudioModuleInterface(IAudio* audio)
{
    Slot<IAudio>() = audio;
}

IAnimation* GetAnimationInterface()
{
    return Slot<IAnimation>();
}

IAnimation* SetAnimationInterface(IAnimation* animation)
{
    return Slot<IAnimation>() = animation;
}

IPhysics2DManager* GetPhysics2DManagerPtr()
{
    return Slot<IPhysics2DManager>();
}

void SetPhysics2DManagerPtr(IPhysics2DManager* manager)
{
    Slot<IPhysics2DManager>() = manager;
}
