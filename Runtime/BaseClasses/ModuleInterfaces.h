#pragma once
// Slots through which the core reaches optional modules. A module installs its interface
// object when it starts and empties the slot when it stops; callers skip an empty slot.
// The interfaces' operations are declared by the modules' own areas as they land.

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
};

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
};

class IAudio
{
public:
    virtual ~IAudio() = default;
};

class IAnimation
{
public:
    virtual ~IAnimation() = default;
};

// The 2D physics manager that the 3D physics area reaches for shared settings.
class IPhysics2DManager
{
public:
    virtual ~IPhysics2DManager() = default;
};

IAnimationStateNetworkProvider* GetAnimationNetworkProvider();
void SetAnimationNetworkProvider(IAnimationStateNetworkProvider* provider);
IPhysics* GetPhysicsModuleInterface();
IPhysics* SetPhysicsModuleInterface(IPhysics* physics);
IRaycast* GetRaycastInterface();
IRaycast* SetRaycastInterface(IRaycast* raycast);
ITerrainManager* GetTerrainManager();
void SetTerrainManager(ITerrainManager* terrain);
IAudio* GetAudioModuleInterface();
void SetAudioModuleInterface(IAudio* audio);
IAnimation* GetAnimationInterface();
IAnimation* SetAnimationInterface(IAnimation* animation);
IPhysics2DManager* GetPhysics2DManagerPtr();
void SetPhysics2DManagerPtr(IPhysics2DManager* manager);
