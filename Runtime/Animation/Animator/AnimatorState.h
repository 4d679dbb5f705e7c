#pragma once
// What the animator area keeps while it runs: the animator manager, the animation interface it
// installs, the batch update's work lists (one per nesting depth, kept between passes so a
// steady frame allocates nothing) and the human muscle and bone names. One object that the
// area's first start-up step ("animator state") makes and its last clean-up ends, so a second
// start finds nothing of the first. The class start-up and the "animator data" step fill its
// members and their clean-ups empty them. Main thread only.

#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/KinemotAnimation.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Zemra
{
class Animator;

constexpr int32_t kKeptAnimatorWorkLists = 8;

struct AnimatorState
{
    std::unique_ptr<AnimatorManager> manager;
    std::unique_ptr<KinemotAnimation> animation;
    // An event or root-motion handler may update animators inside a pass, so each nesting depth
    // has lists of its own; nesting deeper than the kept lists uses a list of its own.
    std::array<std::vector<Animator*>, kKeptAnimatorWorkLists> workLists;
    int32_t workListDepth = 0;
    std::vector<std::string> humanMuscleNames;
    std::vector<std::string> humanBoneNames;
};

// Null while the area is not started.
AnimatorState* GetAnimatorState();
void RegisterAnimatorStateStartup();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area registers
// the state step here (it starts at once once the core level has run).
AnimatorState* EnsureAnimatorState();
} // namespace Zemra
