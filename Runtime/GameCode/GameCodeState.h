#pragma once
// What the game-code area keeps while it runs: the behaviour managers, the active game object
// lists, the tag and component requirement tables, the built-in resources' table and the module slots
// other areas fill (the script bridge fills its two while the runtime runs). One object
// that the area's first start-up step ("game code state", before the object model's classes start) makes and
// its last clean-up ends, so a second start finds nothing of the first. The parts that classes own are made
// and emptied by those classes' start-up and clean-up. Main thread only, except the slots' readers.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/GameCodeStartup.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class IAudio;
class IPhysics;
class IRaycast;

namespace Zemra
{
class BehaviourManager;
class BuiltinResourceManager;
class FixedBehaviourManager;
class LateBehaviourManager;
class UpdateManager;
class IAnimation;
class IAnimationStateNetworkProvider;
struct ActiveGameObjectLists;
class ScriptComponentQueries;
namespace UI
{
class RectTransform;
}

struct RequirementTables
{
    std::set<int32_t> requirements[kClassCount];
    std::set<int32_t> conflicts[kClassCount];
    std::set<int32_t> multipleAllowed;
    bool built = false;
};

struct TagTables
{
    static constexpr int kLayerCount = 32;
    std::map<uint32_t, std::string> tagNames;
    std::map<std::string, int32_t> tagNumbers;
    std::map<std::string, int32_t> layerNumbers;
    std::string layerNames[kLayerCount];
};

struct GameCodeState
{
    GameCodeState();
    ~GameCodeState();

    std::unique_ptr<BehaviourManager> behaviours;
    std::unique_ptr<FixedBehaviourManager> fixedBehaviours;
    std::unique_ptr<LateBehaviourManager> lateBehaviours;
    std::unique_ptr<UpdateManager> updates;
    std::unique_ptr<ActiveGameObjectLists> activeLists;
    std::unique_ptr<RequirementTables> requirements;
    std::unique_ptr<TagTables> tags;
    // The engine's built-in assets by name and class, filled by the player's graphics start-up.
    std::unique_ptr<BuiltinResourceManager> builtinResources;

    IAnimation* animation = nullptr;
    IAnimationStateNetworkProvider* animationNetworkProvider = nullptr;
    IAudio* audio = nullptr;
    IPhysics* physics = nullptr;
    IRaycast* raycast = nullptr;
    // The script bridge's, filled by its "scripting" step and emptied by its stop.
    ScriptComponentQueries* scriptComponentQueries = nullptr;
    void (*reapplyDrivenProperties)(UI::RectTransform& rect) = nullptr;

    // How deep Transform's path searches are nested (a search from a message a search sent).
    int findNesting = 0;
};

// Null while the area is not started.
GameCodeState* GetGameCodeState();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area registers
// the state step here (it starts at once once the core level has run). Null when it has not.
GameCodeState* EnsureGameCodeState();
} // namespace Zemra
