#include "Runtime/GameCode/GameCodeState.h"

#include "Runtime/GameCode/AnimationInterface.h"
#include "Runtime/GameCode/AnimationNetworkProvider.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/GameCode/RaycastInterface.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/ScriptComponentQueries.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"

#include <string>

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
GameCodeState* gGameCodeState = nullptr;

void CreateGameCodeState()
{
    if (gGameCodeState == nullptr)
        gGameCodeState = new GameCodeState;
}

void DestroyGameCodeState()
{
    delete gGameCodeState;
    gGameCodeState = nullptr;
}

// Fills a slot of the running area. Filling one while the area is not started would be lost:
// that is a fault of the caller, said in the log (emptying one then is the normal clean-up order).
template <class T> void SetSlot(T GameCodeState::*slot, T value, const char* name)
{
    if (gGameCodeState != nullptr)
        gGameCodeState->*slot = value;
    else if (value != nullptr)
        ErrorString((std::string(name) + " was filled while the game code area is not started").c_str());
}

template <class T> T GetSlot(T GameCodeState::*slot)
{
    return gGameCodeState != nullptr ? gGameCodeState->*slot : nullptr;
}
} // namespace

GameCodeState::GameCodeState() : builtinResources(std::make_unique<BuiltinResourceManager>()) {}

GameCodeState::~GameCodeState() = default;

GameCodeState* GetGameCodeState()
{
    return gGameCodeState;
}

bool IsGameCodeStateRunning()
{
    return gGameCodeState != nullptr;
}

void SetAnimationInterface(IAnimation* animation)
{
    SetSlot(&GameCodeState::animation, animation, "The animation interface");
}

IAnimation* GetAnimationInterface()
{
    return GetSlot(&GameCodeState::animation);
}

void SetAnimationNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    SetSlot(&GameCodeState::animationNetworkProvider, provider, "The animation network provider");
}

IAnimationStateNetworkProvider* GetAnimationNetworkProvider()
{
    return GetSlot(&GameCodeState::animationNetworkProvider);
}

void SetScriptComponentQueries(ScriptComponentQueries* queries)
{
    SetSlot(&GameCodeState::scriptComponentQueries, queries, "The script component queries");
}

ScriptComponentQueries* GetScriptComponentQueries()
{
    return GetSlot(&GameCodeState::scriptComponentQueries);
}

void UI::SetReapplyDrivenPropertiesHook(UI::ReapplyDrivenPropertiesHook hook)
{
    SetSlot(&GameCodeState::reapplyDrivenProperties, hook, "The reapply-driven-properties hook");
}

UI::ReapplyDrivenPropertiesHook UI::GetReapplyDrivenPropertiesHook()
{
    return GetSlot(&GameCodeState::reapplyDrivenProperties);
}

GameCodeState* EnsureGameCodeState()
{
    if (gGameCodeState == nullptr)
        RegisterGameCodeStateStartup();
    return gGameCodeState;
}

void RegisterGameCodeStateStartup()
{
    StartupDriver::Register(StartupLevel::Core, "game code state", &CreateGameCodeState,
                            &DestroyGameCodeState);
}
} // namespace Zemra

void SetAudioModuleInterface(IAudio* module)
{
    Zemra::SetSlot(&Zemra::GameCodeState::audio, module, "The audio module interface");
}

IAudio* GetAudioModuleInterface()
{
    return Zemra::GetSlot(&Zemra::GameCodeState::audio);
}

void SetPhysicsModuleInterface(IPhysics* module)
{
    Zemra::SetSlot(&Zemra::GameCodeState::physics, module, "The physics module interface");
}

IPhysics* GetPhysicsModuleInterface()
{
    return Zemra::GetSlot(&Zemra::GameCodeState::physics);
}

void SetRaycastInterface(IRaycast* raycast)
{
    Zemra::SetSlot(&Zemra::GameCodeState::raycast, raycast, "The raycast interface");
}

IRaycast* GetRaycastInterface()
{
    return Zemra::GetSlot(&Zemra::GameCodeState::raycast);
}
