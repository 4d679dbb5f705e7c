#include "Runtime/BaseClasses/ModuleInterfaces.h"

namespace
{
IAnimationStateNetworkProvider* gAnimationNetworkProvider = nullptr;
IPhysics* gPhysics = nullptr;
IRaycast* gRaycast = nullptr;
ITerrainManager* gTerrain = nullptr;
IAudio* gAudio = nullptr;
IAnimation* gAnimation = nullptr;
IPhysics2DManager* gPhysics2DManager = nullptr;
} // namespace

IAnimationStateNetworkProvider* GetAnimationNetworkProvider()
{
    return gAnimationNetworkProvider;
}

void SetAnimationNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    gAnimationNetworkProvider = provider;
}

IPhysics* GetPhysicsModuleInterface()
{
    return gPhysics;
}

IPhysics* SetPhysicsModuleInterface(IPhysics* physics)
{
    gPhysics = physics;
    return physics;
}

IRaycast* GetRaycastInterface()
{
    return gRaycast;
}

IRaycast* SetRaycastInterface(IRaycast* raycast)
{
    gRaycast = raycast;
    return raycast;
}

ITerrainManager* GetTerrainManager()
{
    return gTerrain;
}

void SetTerrainManager(ITerrainManager* terrain)
{
    gTerrain = terrain;
}

IAudio* GetAudioModuleInterface()
{
    return gAudio;
}

void SetAudioModuleInterface(IAudio* audio)
{
    gAudio = audio;
}

IAnimation* GetAnimationInterface()
{
    return gAnimation;
}

IAnimation* SetAnimationInterface(IAnimation* animation)
{
    gAnimation = animation;
    return animation;
}

IPhysics2DManager* GetPhysics2DManagerPtr()
{
    return gPhysics2DManager;
}

void SetPhysics2DManagerPtr(IPhysics2DManager* manager)
{
    gPhysics2DManager = manager;
}
