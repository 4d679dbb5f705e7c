#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/AnimationInterface.h"
#include "Runtime/GameCode/AnimationNetworkProvider.h"
#include "Runtime/GameCode/AssetBundle.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameCodeState.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/GameCode/RaycastInterface.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/ScriptComponentQueries.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/SerializedFile/PreloadData.h"
#include "Runtime/SerializedFile/SerializedFileStartup.h"
#include "base/Utilities/Seams.h"

namespace Zemra
{
void RegisterGameCodeClasses()
{
    // The classes keep their managers and tables in the area's state.
    RegisterGameCodeStateStartup();
    ProvideClassImplementation(ClassID(GameObject), &GameObject::RegisterClass, &GameObject::StaticInitialize,
                               nullptr, &GameObject::StaticCleanup);
    ProvideClassImplementation(ClassID(Component), &Component::RegisterClass);
    ProvideClassImplementation(ClassID(Transform), &Transform::RegisterClass);
    ProvideClassImplementation(ClassID(RectTransform), &UI::RectTransform::RegisterClass,
                               &UI::RectTransform::InitializeClass);
    ProvideClassImplementation(ClassID(Behaviour), &Behaviour::RegisterClass, &Behaviour::StaticInitialize,
                               nullptr, &Behaviour::StaticCleanup);
    ProvideClassImplementation(ClassID(TimeManager), &TimeManager::RegisterClass);
    ProvideClassImplementation(ClassID(DelayedCallManager), &DelayedCallManager::RegisterClass);
    RegisterClassCallbacks_TagManager();
    RegisterClassCallbacks_BuildSettings();
    RegisterClassCallbacks_ResourceManager();
    ::RegisterPreloadDataClass();
    RegisterClassCallbacks_AssetBundle();
}

namespace
{
bool HasScriptComponentQueries()
{
    return GetScriptComponentQueries() != nullptr;
}

bool HasAnimationNetworkProvider()
{
    return GetAnimationNetworkProvider() != nullptr;
}
} // namespace

void RegisterGameCodeStartup()
{
    RegisterSerializedFileStartup();
    ZEMRA_DECLARE_SEAM(
        SetRaycastInterface, SeamKind::Optional, StartupLevel::Objects,
        [] { return GetRaycastInterface() != nullptr; },
        "the 3D physics start-up (particle collisions cast through it); empty: particles pass "
        "through everything");
    ZEMRA_DECLARE_SEAM(
        Zemra::SetScriptComponentQueries, SeamKind::Optional, StartupLevel::Scripting,
        &HasScriptComponentQueries,
        "the script bridge when the runtime starts; empty: no script answers the component rules");
    ZEMRA_DECLARE_SEAM(
        Zemra::UI::SetReapplyDrivenPropertiesHook, SeamKind::Optional, StartupLevel::Scripting,
        [] { return UI::GetReapplyDrivenPropertiesHook() != nullptr; },
        "the script bridge when the runtime starts (RectTransform.SendReapplyDrivenProperties); "
        "empty: driven rect transform properties are not re-applied");
    ZEMRA_DECLARE_SEAM(Zemra::SetAnimationNetworkProvider, SeamKind::Optional, StartupLevel::Objects,
                       &HasAnimationNetworkProvider,
                       "the Animation class start-up (legacy animation states of network views); empty: no "
                       "animation state is synchronised");
    ZEMRA_DECLARE_SEAM(
        SetAudioModuleInterface, SeamKind::Optional, StartupLevel::GameCode,
        [] { return GetAudioModuleInterface() != nullptr; },
        "the audio area's start-up (the player's pause, script behaviours' audio filters); empty: "
        "pausing and script behaviours skip audio");
    ZEMRA_DECLARE_SEAM(
        SetPhysicsModuleInterface, SeamKind::Optional, StartupLevel::Objects,
        [] { return GetPhysicsModuleInterface() != nullptr; },
        "the PhysicsManager class start-up once the kit's SDK runs (meshes' collision meshes, "
        "particle gravity, terrain height fields, audio velocities, network body states, "
        "collision script objects); empty: callers skip physics");
    ZEMRA_DECLARE_SEAM(
        SetAnimationInterface, SeamKind::Optional, StartupLevel::Objects,
        [] { return GetAnimationInterface() != nullptr; },
        "the Animator class start-up (skinned meshes' bone matrices from an animator's "
        "skeleton); empty: such meshes keep their bind pose");
    RegisterGameCodeClasses();
    RegisterComponentRequirementStartup();
    RegisterTagManagerStartup();
}
} // namespace Zemra
